// The page editor's editing commands as the view carries them: enable rules, history and
// clipboard between pages, order commands, the full-screen window and the bitmap export.
#include "editor/velmview.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/bitmapexport.h"
#include "editor/createbmpdlg.h"
#include "editor/drawrenderer.h"
#include "editor/fangdadlg.h"
#include "platform/bmp.h"
#include "platform/commands.h"
#include "platform/gdi.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace platform::cmd;
using platform::gdi::fromRgb;

namespace
{

// Runs the editing commands on two open pages that share one application object, then checks the
// record lists, selection, clipboard and drawn pixels. Most tests put records straight into
// m_arrGraph, select them with simulated presses and dispatch a command through the view. Dialogs
// are answered by handlers queued in the scripted UI, which have to be in place before the command
// that opens them. The BitmapExport tests call the export functions directly, without a view.
std::shared_ptr<CDrawTypeGraph> box(QPoint a, QPoint b, uint32_t fill = 0x0000FF,
                                    int kind = editor::KIND_RECTANGLE)
{
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    attr[0] = kind;
    attr[1] = 1; // filled
    std::array<uint32_t, 10> color{};
    color[2] = fill;
    color[3] = fill;
    return std::make_shared<CDrawTypeGraph>(a, b, attr, color);
}

// doc is declared before view, so a Page destroyed without close() also drops the view first.
// close() may run twice, since resetting an empty pointer does nothing; TearDown relies on that
// after a test has closed page 1 itself.
struct Page {
    std::unique_ptr<CVELMDoc> doc;
    std::unique_ptr<CVELMView> view;
    // The view goes before its document.
    void close()
    {
        view.reset();
        doc.reset();
    }
};

struct EditFixture : ::testing::Test {
    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    Page page1, page2;

    Page open(int number, uint32_t background)
    {
        // The page list is replaced, not extended, before the document and view are made. After
        // SetUp it holds the entry of page 2 only.
        theApp().m_arrPageInfo = {CHuaTypeGraph::Make(number, 0, 0, background, 0)};
        Page p;
        p.doc = std::make_unique<CVELMDoc>();
        p.view = std::make_unique<CVELMView>();
        p.view->resize(400, 300);
        p.view->SetDocument(p.doc.get());
        p.view->OnInitialUpdate();
        // Cleared last, so that a test can tie IsModified() to its own command and not to the
        // opening of the page.
        p.doc->SetModifiedFlag(false);
        return p;
    }
    void SetUp() override
    {
        // The clipboard lives in the application object, so a fresh one keeps records from leaking
        // between tests. The page size and project folder are set before the pages open.
        CVELMApp::resetInstance();
        theApp().m_nWidth = 320;
        theApp().m_nHeight = 240;
        theApp().m_strProjectDir = dir.path();
        page1 = open(1, 0xFFFFFF);
        page2 = open(2, 0x123456);
    }
    void TearDown() override
    {
        // The pages go while the application object they were opened under still exists. Fixture
        // members are destroyed only after TearDown, which would be too late.
        page1.close();
        page2.close();
        CVELMApp::resetInstance();
    }
    CVELMView &view() { return *page1.view; }
    void select(CVELMView &v, QList<unsigned> indexes)
    {
        v.m_arrSelection.clear();
        v.m_bShowHandles = 0;
        for (unsigned i : indexes) {
            // The selection step of a Ctrl press on each record's top-left pixel.
            v.m_bCtrlDown = 1;
            const CDrawTypeGraph &g = *v.m_arrGraph[qsizetype(i)];
            // The start point is moved from page to view coordinates. The press has to hit this
            // very record, so records selected this way must not be covered by another at that
            // pixel.
            v.OnLButtonDown(g.m_ptStart + v.PageOrigin());
            v.OnLButtonUp(g.m_ptStart + v.PageOrigin());
        }
        v.m_bCtrlDown = 0;
    }
    bool enabled(CVELMView &v, int id)
    {
        platform::CCmdUI cmdUi(id);
        // A command without an update handler fails here and does not pass on the initial state of
        // cmdUi.
        EXPECT_TRUE(v.DispatchUpdate(cmdUi)) << id;
        return cmdUi.m_bEnabled;
    }
};

} // namespace

TEST_F(EditFixture, EnableRulesFollowListsSelectionAndClipboard)
{
    CVELMView &v = view();
    EXPECT_FALSE(enabled(v, ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(v, ID_EDIT_REDO));
    EXPECT_TRUE(enabled(v, ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(enabled(v, ID_EXPORT_BMP));
    EXPECT_TRUE(v.HasHandler(ID_FULL_SCREEN));
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_EDIT_PASTE, ID_BRING_TO_TOP, ID_ALIGN_LEFT})
        EXPECT_FALSE(enabled(v, id)) << id;

    v.m_arrGraph = {box({10, 10}, {50, 50}), box({100, 10}, {150, 50})};
    select(v, {0});
    // Undo follows the record list and not a log of commands: records placed in m_arrGraph
    // directly are enough to enable it.
    EXPECT_TRUE(enabled(v, ID_EDIT_UNDO));
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_BRING_TO_TOP, ID_SEND_TO_BOTTOM})
        EXPECT_TRUE(enabled(v, id)) << id;
    // Alignment and spacing need a second record to work against, so one selected record leaves
    // them off. With two selected, bringing to the top is off instead.
    for (int id : {ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_SAME_WIDTH,
                   ID_SAME_HEIGHT, ID_SAME_SIZE, ID_EQUAL_SPACING_H, ID_EQUAL_SPACING_V})
        EXPECT_FALSE(enabled(v, id)) << id;
    select(v, {0, 1});
    EXPECT_FALSE(enabled(v, ID_BRING_TO_TOP));
    EXPECT_TRUE(enabled(v, ID_EQUAL_SPACING_V));
    EXPECT_TRUE(v.DispatchCommand(ID_EDIT_COPY));
    EXPECT_TRUE(enabled(v, ID_EDIT_PASTE));
    EXPECT_TRUE(enabled(*page2.view, ID_EDIT_PASTE)); // the clipboard is the application's
    v.DispatchCommand(ID_EDIT_UNDO);
    EXPECT_TRUE(enabled(v, ID_EDIT_REDO));
}

TEST_F(EditFixture, CutOnOnePagePastesSelectedCopiesOnAnother)
{
    CVELMView &v = view();
    v.m_arrGraph = {box({10, 10}, {50, 50}), box({100, 10}, {150, 50}), box({10, 100}, {50, 150})};
    const auto second = v.m_arrGraph[1], third = v.m_arrGraph[2];
    select(v, {1, 2});
    v.DispatchCommand(ID_EDIT_CUT);
    EXPECT_FALSE(v.m_bShowHandles);
    EXPECT_TRUE(v.m_arrSelection.isEmpty());
    EXPECT_TRUE(page1.doc->IsModified());
    // The records are taken from the highest index down, which keeps the lower indexes valid, so
    // third comes before second.
    EXPECT_EQ(theApp().m_arrClipboard, (QList<std::shared_ptr<CDrawTypeGraph>>{third, second}));
    EXPECT_EQ(v.m_arrDeleted, theApp().m_arrClipboard);
    // Two records leave and two delete markers join the list: 3 - 2 + 2 = 3.
    ASSERT_EQ(v.m_arrGraph.size(), 3);
    EXPECT_EQ(v.m_arrGraph[1]->Kind(), editor::KIND_DELETE_MARKER);

    // v refers to the view destroyed here and must not be used below this line.
    page1.close(); // the page closes; its records live on in the clipboard
    CVELMView &w = *page2.view;
    w.DispatchCommand(ID_EDIT_PASTE);
    ASSERT_EQ(w.m_arrGraph.size(), 3);
    // Each copy is shifted by 10 in both directions and keeps the clipboard order: third comes
    // first, and its (10,100) becomes (20,110). The paste marker follows the copies.
    EXPECT_EQ(w.m_arrGraph[0]->m_ptStart, QPoint(20, 110));
    EXPECT_EQ(w.m_arrGraph[1]->m_ptStart, QPoint(110, 20));
    EXPECT_EQ(w.m_arrGraph[2]->Kind(), editor::KIND_PASTE_MARKER);
    EXPECT_NE(w.m_arrGraph[0], third);
    EXPECT_TRUE(w.m_bShowHandles);
    QList<int> sel;
    for (const auto &e : w.m_arrSelection)
        sel.append(e->m_pAttr[1]);
    EXPECT_EQ(sel, (QList<int>{0, 1}));
    EXPECT_EQ(w.m_nCur, 1u);
    EXPECT_TRUE(page2.doc->IsModified());
    // The copies are drawn: the page shows the pasted rectangle's fill.
    EXPECT_EQ(fromRgb(w.Canvas().pixel(30, 120)), 0x0000FFu);
}

TEST_F(EditFixture, BringToTopHidesHandlesAndUndoTakesTheRecordOff)
{
    CVELMView &v = view();
    v.m_arrGraph = {box({10, 10}, {50, 50}), box({100, 10}, {150, 50}), box({10, 100}, {50, 150})};
    const auto first = v.m_arrGraph[0];
    select(v, {0});
    v.m_nTool = 0x31;
    v.DispatchCommand(ID_BRING_TO_TOP);
    EXPECT_EQ(v.m_arrGraph.last(), first);
    EXPECT_FALSE(v.m_bShowHandles);
    EXPECT_EQ(v.m_arrSelection.size(), 1); // the list keeps its old index
    EXPECT_EQ(v.m_nTool, 0);
    // The old entry names index 0, now another record: a press on it deselects it.
    v.OnLButtonDown(QPoint(100, 10) + v.PageOrigin());
    v.OnLButtonUp(QPoint(100, 10) + v.PageOrigin());
    EXPECT_TRUE(v.m_arrSelection.isEmpty());
    v.DispatchCommand(ID_EDIT_UNDO);
    // Undo takes the last record off the list, which is the one just moved to the top, and puts it
    // into the redo list. It does not bring back the old order, so two records remain.
    EXPECT_EQ(v.m_arrGraph.size(), 2);
    EXPECT_EQ(v.m_arrRedo, (QList<std::shared_ptr<CDrawTypeGraph>>{first}));

    select(v, {1});
    v.DispatchCommand(ID_SEND_TO_BOTTOM);
    EXPECT_EQ(v.m_arrGraph[0]->m_ptStart, QPoint(10, 100));
}

TEST_F(EditFixture, SelectAllDeleteAndAlignThroughTheView)
{
    CVELMView &v = view();
    v.m_arrGraph = {box({0, 0}, {320, 240}, 0xFF0000, editor::KIND_STATIC_PICTURE), box({30, 40}, {60, 70}),
                    box({100, 10}, {120, 30})};
    v.DispatchCommand(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(v.m_bShowHandles);
    // The picture at index 0 covers the whole page and stays out of the selection, so two of the
    // three records are selected and m_nCur is the index of the last.
    EXPECT_EQ(v.m_arrSelection.size(), 2);
    EXPECT_EQ(v.m_nCur, 2u);
    v.DispatchCommand(ID_ALIGN_TOP);
    // The first selected box, (30,40)-(60,70), is the reference. The other moves to y 40 and then
    // takes the size 30 x 30, which puts its end at (130,70).
    EXPECT_EQ(v.m_arrGraph[2]->m_ptStart, QPoint(100, 40));
    EXPECT_TRUE(v.m_bShowHandles); // the selection stays
    v.DispatchCommand(ID_SAME_SIZE);
    EXPECT_EQ(v.m_arrGraph[2]->m_ptEnd, QPoint(130, 70));
    EXPECT_TRUE(page1.doc->IsModified());

    v.DispatchCommand(ID_EDIT_DELETE);
    EXPECT_FALSE(v.m_bShowHandles);
    ASSERT_EQ(v.m_arrGraph.size(), 3);
    // The delete markers carry the old indexes in attribute 1, 2 before 1. One undo turns both
    // back into records, so the list has three entries before and after it.
    EXPECT_EQ(v.m_arrGraph[1]->m_pAttr[1], 2);
    EXPECT_EQ(v.m_arrGraph[2]->m_pAttr[1], 1);
    v.DispatchCommand(ID_EDIT_UNDO);
    EXPECT_EQ(v.m_arrGraph.size(), 3);
    EXPECT_EQ(v.m_arrGraph[1]->m_ptStart, QPoint(30, 40));
    // The picture is back under the others, drawn at once.
    EXPECT_EQ(fromRgb(v.Canvas().pixel(40, 50)), 0x0000FFu);
}

TEST_F(EditFixture, EditPopupHasItsOwnItemsAndOpensFromTheMenuKey)
{
    CVELMView &v = view();
    v.m_arrGraph = {box({10, 10}, {50, 50}), box({100, 10}, {150, 50})};
    auto itemsOf = [](const QMenu &menu) {
        QList<QPair<QString, bool>> out;
        for (QAction *a : menu.actions())
            out.append({a->text(), a->isEnabled()});
        return out;
    };
    using Items = QList<QPair<QString, bool>>;
    QMenu menu;
    v.FillContextMenu(&menu);
    EXPECT_EQ(itemsOf(menu), (Items{{QStringLiteral("全选(&A)\tCtrl+A"), true},
                                    {QStringLiteral("剪切(&T)\tCtrl+X"), false},
                                    {QStringLiteral("复制(&C)\tCtrl+C"), false},
                                    {QStringLiteral("粘贴(&P)\tCtrl+V"), false},
                                    {QStringLiteral("删除(&D)\t Delete"), false}}));
    // A chosen item comes back to the view as its command.
    menu.actions().first()->trigger();
    EXPECT_EQ(v.m_arrSelection.size(), 2);
    EXPECT_TRUE(v.m_bShowHandles);

    // The keyboard's context-menu key opens the same popup, now with the selection's commands.
    Items shown;
    // The popup is open while sendEvent is still running, so the callback has to be queued
    // beforehand. It notes the items and closes the popup, which lets sendEvent return.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *popup = qobject_cast<QMenu *>(w);
            if (popup && popup->isVisible()) {
                shown = itemsOf(*popup);
                popup->close();
            }
        }
    });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), v.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&v, &key);
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[1], qMakePair(QStringLiteral("剪切(&T)\tCtrl+X"), true));
    EXPECT_EQ(shown[4], qMakePair(QStringLiteral("删除(&D)\t Delete"), true));
}

TEST_F(EditFixture, FullScreenShowsThePageWithoutBorderAndEscCloses)
{
    CVELMView &w = *page2.view;
    w.m_arrGraph = {box({10, 10}, {50, 50}), editor::MakePasteMarker(0)};
    bool ran = false;
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = qobject_cast<CFangdaDlg *>(d);
        EXPECT_NE(dlg, nullptr);
        // A failed EXPECT does not stop the handler, so the null case returns before dlg is used.
        // ASSERT does not compile here because the lambda returns a value.
        if (!dlg)
            return int(QDialog::Rejected);
        ran = true;
        EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(dlg->size(), QSize(320, 240));
        EXPECT_EQ(dlg->pos(), QPoint(0, 0));
        EXPECT_EQ(dlg->m_arrGraph, w.m_arrGraph);
        const QImage page = dlg->PageImage();
        EXPECT_EQ(page.size(), QSize(320, 240));
        EXPECT_EQ(fromRgb(page.pixel(0, 0)), 0x123456u); // no inverse border
        EXPECT_EQ(fromRgb(page.pixel(319, 239)), 0x123456u);
        EXPECT_EQ(fromRgb(page.pixel(20, 20)), 0x0000FFu);
        // The window is shown first, as a hidden one would pass the visibility check below without
        // any key. Releasing Esc is enough to close it; no press is sent.
        dlg->show();
        QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg, &esc);
        EXPECT_FALSE(dlg->isVisible());
        return dlg->result();
    });
    w.DispatchCommand(ID_FULL_SCREEN);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.dialogsRun, QList<QString>{QStringLiteral("CFangdaDlg")});
}

TEST_F(EditFixture, ExportWritesTheWholePageOrAClipRectangle)
{
    CVELMView &w = *page2.view;
    w.m_arrGraph = {box({10, 20}, {60, 40}, 0x00FF00)};
    const QString whole = dir.filePath(QStringLiteral("whole.bmp"));
    const QString clip = dir.filePath(QStringLiteral("clip.bmp"));
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = static_cast<CCreateBMPDlg *>(d);
        EXPECT_EQ(dlg->m_editWidth->text(), QStringLiteral("320"));
        EXPECT_EQ(dlg->m_editHeight->text(), QStringLiteral("240"));
        EXPECT_FALSE(dlg->m_editX->isEnabled());
        dlg->m_editPath->setText(whole);
        dlg->accept();
        return dlg->result();
    });
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = static_cast<CCreateBMPDlg *>(d);
        dlg->m_radioClip->click();
        EXPECT_TRUE(dlg->m_editX->isEnabled());
        dlg->m_editX->setText(QStringLiteral("10"));
        dlg->m_editY->setText(QStringLiteral("20"));
        dlg->m_editWidth->setText(QStringLiteral("0"));
        dlg->m_editHeight->setText(QStringLiteral("50"));
        dlg->m_editPath->setText(clip);
        dlg->accept(); // refused: width 0
        // The refused accept() leaves the dialog with its initial result, Rejected, so the same
        // dialog can be corrected and accepted again.
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        dlg->m_editWidth->setText(QStringLiteral("100"));
        dlg->accept();
        return dlg->result();
    });
    w.DispatchCommand(ID_EXPORT_BMP);
    w.DispatchCommand(ID_EXPORT_BMP);
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{QStringLiteral("位图生成!"), QStringLiteral("请填写1-65535之间的正整数！"),
                           QStringLiteral("位图生成!")}));

    const auto wholeImage = platform::bmp::read(whole);
    ASSERT_TRUE(wholeImage.has_value());
    EXPECT_EQ(wholeImage->size(), QSize(320, 240));
    EXPECT_EQ(fromRgb(wholeImage->pixel(0, 0)), 0x123456u);
    EXPECT_EQ(fromRgb(wholeImage->pixel(30, 30)), 0x00FF00u);

    QFile f(clip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file header takes 14 bytes and the info header 40. Width and height follow at offset 18
    // as little-endian 32-bit values, where 0x64 is 100 and 0x32 is 50.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.mid(0, 2), QByteArray("BM"));
    EXPECT_EQ(bytes.mid(18, 8), QByteArray::fromHex("6400000032000000")); // 100 x 50
    const auto clipImage = platform::bmp::decode(bytes);
    ASSERT_TRUE(clipImage.has_value());
    EXPECT_EQ(fromRgb(clipImage->pixel(0, 0)), 0x00FF00u); // the page's pixel (10, 20)
    EXPECT_EQ(fromRgb(clipImage->pixel(51, 0)), 0x123456u);
}

TEST_F(EditFixture, ExportThatCannotBeWrittenSaysSo)
{
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *dlg = static_cast<CCreateBMPDlg *>(d);
        // The folder does not exist, so the write fails after the dialog has accepted the path.
        dlg->m_editPath->setText(dir.filePath(QStringLiteral("missing/folder/x.bmp")));
        dlg->accept();
        return dlg->result();
    });
    ui.dialogHandlers.push_back([](QDialog *) { return int(QDialog::Rejected); });
    view().DispatchCommand(ID_EXPORT_BMP);
    view().DispatchCommand(ID_EXPORT_BMP); // cancelled: nothing at all
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("位图生成出错!")});
}

TEST(BitmapExport, FileBytesAtBothDepths)
{
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    // Rows are padded to a multiple of 4 bytes: two pixels take 6, so 8 are stored and the file is
    // 54 + 8 = 62 bytes long, 0x3e in the header. Pixels are stored as blue, green, red, so the
    // red one reads 00 00 ff.
    EXPECT_EQ(editor::BmpFileBytes(two, 24),
              QByteArray::fromHex("424d3e000000000000003600000028000000020000000100000001001800"
                                  "000000000800000000000000000000000000000000000000"
                                  "0000ffff00000000"));
    QImage one(1, 1, QImage::Format_RGB32);
    one.setPixel(0, 0, qRgb(0x56, 0x34, 0x12));
    EXPECT_EQ(editor::BmpFileBytes(one, 32),
              QByteArray::fromHex("424d3a000000000000003600000028000000010000000100000001002000"
                                  "000000000400000000000000000000000000000000000000"
                                  "12345600"));
    const auto info = editor::CreateBitmapInfoStruct(two, 24);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->imageSize, 8u);
    EXPECT_EQ(info->coloursUsed, 0u);
    EXPECT_FALSE(editor::CreateBitmapInfoStruct(QImage(), 24));
    // Three one-byte pixels are padded to 4 bytes, and two rows make 8. A depth of 8 comes with a
    // palette of 2^8 = 256 colours.
    const auto eight = editor::CreateBitmapInfoStruct(QImage(3, 2, QImage::Format_RGB32), 8);
    EXPECT_EQ(eight->imageSize, 8u);
    EXPECT_EQ(eight->coloursUsed, 256u);
    const int rounded[][2] = {{1, 1}, {2, 4}, {4, 4}, {5, 8}, {9, 16}, {17, 24}, {25, 32}, {32, 32}};
    for (const auto &r : rounded)
        EXPECT_EQ(editor::RoundedBitCount(r[0]), r[1]) << r[0];
}

TEST(BitmapExport, DialogChecksInOrder)
{
    using editor::CreateBmpInput;
    struct Case {
        CreateBmpInput input;
        const char *message; // nullptr: accepted
        int field;
    };
    const QString p = QStringLiteral("/tmp/x.bmp");
    // Some inputs break two rules, which fixes the order of the checks: with X at -5 the width of
    // 0 is not reported, and with a height of 65536 the empty path is not.
    const Case cases[] = {
        {{"0", "0", "100", "50", p}, nullptr, -1},
        {{"-5", "0", "0", "50", p}, "请填写0-65535之间的正整数！", editor::FieldClipX},
        {{"0", "65536", "1", "1", p}, "请填写0-65535之间的正整数！", editor::FieldClipY},
        {{"0", "0", "0", "50", p}, "请填写1-65535之间的正整数！", editor::FieldClipWidth},
        {{"0", "0", "10", "65536", ""}, "请填写1-65535之间的正整数！", editor::FieldClipHeight},
        {{"0", "0", "10", "10", ""}, "请确定生成的图片路径！", editor::FieldPath},
        // Leading digits pass the range checks; the exchange then refuses the rest.
        {{"12abc", "0", "10", "10", p}, "请输入一个正整数。", editor::FieldClipX},
        {{"1", "2", "3", "4x", p}, "请输入一个正整数。", editor::FieldClipHeight},
    };
    for (const Case &c : cases) {
        editor::CreateBmpValues values;
        const auto failure = editor::CheckCreateBmp(c.input, &values);
        if (!c.message) {
            EXPECT_FALSE(failure);
            EXPECT_EQ(values.width, 100u);
            EXPECT_EQ(values.height, 50u);
            EXPECT_EQ(values.path, p);
            continue;
        }
        ASSERT_TRUE(failure) << c.message;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->field, c.field) << c.message;
    }
    EXPECT_EQ(editor::WithBmpSuffix("a"), "a.bmp");
    EXPECT_EQ(editor::WithBmpSuffix("/d/a.bmp"), "/d/a.bmp");
    // The suffix test is case-sensitive, so .BMP is not recognised and a second ending is added.
    EXPECT_EQ(editor::WithBmpSuffix("a.BMP"), "a.BMP.bmp");
}

TEST(BitmapExport, ClipBeyondThePageIsBlack)
{
    QImage page(4, 4, QImage::Format_RGB32);
    page.fill(qRgb(1, 2, 3));
    // The rectangle covers x 2 to 5 and y 3 to 4 of a 4 x 4 page, so only output pixels (0,0) and
    // (1,0) have a source; (2,0) would be page pixel (4,3).
    const QImage out = editor::ClipPage(page, QRect(2, 3, 4, 2));
    ASSERT_EQ(out.size(), QSize(4, 2));
    EXPECT_EQ(out.pixel(1, 0), qRgb(1, 2, 3));
    EXPECT_EQ(out.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(0, 1), qRgb(0, 0, 0));
    // At 4 bytes a pixel this size would take about 17 GB. The result is a null image, which a
    // caller has to test for.
    EXPECT_TRUE(editor::ClipPage(page, QRect(0, 0, 65535, 65535)).isNull());
}
