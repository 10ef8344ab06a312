// The display-effect preview: the chooser's page lists, layer sorting, the merge of the two
// layers, a page with a popup page over it, and damaged or missing page files.

#include "app/childfrm.h"
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "debug/diejiayanshidlg.h"
#include "debug/drawyanshidlg.h"
#include "debug/terminalrender.h"
#include "debug/terminalrenderpreview.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <initializer_list>

using debug::makeSurface;
using debug::pixelValue;

namespace {

// Builds a drawing record with attr[0] as its kind and attributes 28 and 29 preset to 1. The attrs
// pairs are applied after these presets, so a test can override any of them, the kind included.
// Everything not named stays zero, and the indexes are not range-checked, so they must lie below
// kAttrCount and kColorCount.
std::shared_ptr<CDrawTypeGraph> rec(int kind, QPoint start, QPoint end,
                                    std::initializer_list<std::pair<int, int32_t>> attrs = {},
                                    std::initializer_list<std::pair<int, uint32_t>> colors = {})
{
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    std::array<uint32_t, CDrawTypeGraph::kColorCount> color{};
    attr[0] = kind;
    attr[28] = 1;
    attr[29] = 1;
    for (const auto &[i, v] : attrs)
        attr[i] = v;
    for (const auto &[i, v] : colors)
        color[i] = v;
    return std::make_shared<CDrawTypeGraph>(start, end, attr, color);
}

// Gives each test its own temporary directory with a fresh project file in it. Tests add pages
// through page(), or use WriteSlot() and writeFile() separately when the slot and the page file
// are meant to disagree.
class Project : public ::testing::Test {
protected:
    QTemporaryDir dir;
    debug::PreviewProject project;

    void SetUp() override
    {
        // theApp() is shared by the whole process and some tests fill in its fields, so it is
        // reset both before and after each test to keep one test's project from showing up in the
        // next.
        CVELMApp::resetInstance();
        project.projectDir = dir.path();
        project.projectFile = dir.path() + "/p.kvgc";
        // The file closes when f goes out of scope at the end of SetUp(), which flushes the bytes
        // before a test's first WriteSlot() call opens the same path.
        QFile f(project.projectFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(projectfile::NewProjectBytes({}));
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    // Registers the page name in the project file's slot and then writes the matching page file,
    // so the two agree. It returns void because ASSERT_TRUE needs that; a failed assertion leaves
    // only this helper, not the calling test.
    void page(int number, const QByteArray &name, int type, uint32_t background,
              const QList<std::shared_ptr<CDrawTypeGraph>> &records = {})
    {
        ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, number, true, name));
        writeFile(name, CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(number, type, 0, background, 0xFFFFFF), records));
    }

    // Writes raw bytes under a page name without touching the project file, which lets tests plant
    // short or damaged page files.
    void writeFile(const QByteArray &name, const QByteArray &bytes)
    {
        QFile f(dir.path() + "/" + QString::fromLatin1(name) + ".kvx");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The clock is pinned to one moment, so anything drawn from the time comes out the same on
    // each run.
    CYanshiDrawGraph renderer() const
    {
        return CYanshiDrawGraph(dir.path(), [] { return QDateTime(QDate(2024, 1, 1), QTime(1, 2, 3)); });
    }
};

TEST_F(Project, ListsSplitNormalAndPopupPagesByTheTypeByte)
{
    // The pages are created out of number order, yet the lists below come out ascending: 3 before
    // 12 and 7 before 20. Type 1 alone goes to the popup list; types 0 and 2 both count as normal.
    page(12, "C", 2, 0);
    page(3, "A", 0, 0);
    page(7, "B", 1, 0);
    page(20, "ABCDEFGHIJ", 1, 0); // a name of exactly ten bytes
    const debug::YanshiPageLists lists = debug::BuildPageLists(project);
    ASSERT_TRUE(lists.projectFound);
    EXPECT_EQ(lists.normal, QStringList({"0003:A", "0012:C"}));
    EXPECT_EQ(lists.popup, QStringList({"0007:B", "0020:ABCDEFGHIJ"}));

    // The page file is read at byte 23, the page record's type byte.
    QFile f(dir.path() + "/B.kvx");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().at(23), '\x01');

    testsupport::ScriptedUi ui;
    CDiejiaYanshiDlg chooser(project);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(chooser.m_comboPage->count(), 2);
    // Before any input the chooser already holds the first entry of each list, 3 from "0003:A" and
    // 7 from "0007:B".
    EXPECT_EQ(chooser.m_nPage, 3);
    EXPECT_EQ(chooser.m_nPopupPage, 7);
    chooser.m_comboPopup->setCurrentIndex(1);
    chooser.m_checkPopup->setChecked(true);
    // The combo box choice and the check box are read back after accept(): index 1 of the popup
    // list is "0020:ABCDEFGHIJ", hence page 20.
    chooser.accept();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.m_nPopupPage, 20);
    EXPECT_TRUE(chooser.m_bPopup);

    // A typed text is read by its leading digits; the popup flag follows the check box alone.
    CDiejiaYanshiDlg typed(project);
    typed.m_comboPage->setEditText("12x");
    typed.accept();
    EXPECT_EQ(typed.m_nPage, 12);
    EXPECT_EQ(typed.m_nPopupPage, 7);
    EXPECT_FALSE(typed.m_bPopup);
}

TEST_F(Project, MissingOrUnreadablePageFilesAreListedAsNormalPages)
{
    // A readable popup page sits beside the bad ones, to show that they fall back to the normal
    // list without disturbing the sorting of the others.
    page(1, "P", 1, 0);
    // Each slot fails in a different way: "gone" has no file, "a/b" has a path separator in its
    // name, and "short" has a file of three bytes, too few to reach the type byte at offset 23.
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 2, true, "gone"));
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 4, true, "a/b"));
    writeFile("short", "abc");
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 5, true, "short"));
    const debug::YanshiPageLists lists = debug::BuildPageLists(project);
    EXPECT_EQ(lists.normal, QStringList({"0002:gone", "0004:a/b", "0005:short"}));
    EXPECT_EQ(lists.popup, QStringList({"0001:P"}));
}

TEST_F(Project, MissingProjectFileShowsItsPathAndEmptyLists)
{
    project.projectFile = dir.path() + "/none.kvgc";
    testsupport::ScriptedUi ui;
    CDiejiaYanshiDlg chooser(project);
    EXPECT_EQ(ui.messageTexts(), QStringList({"无法找到" + project.projectFile}));
    EXPECT_EQ(chooser.m_comboPage->count(), 0);
    EXPECT_EQ(chooser.m_comboPopup->count(), 0);
    chooser.accept();
    // With both combo boxes empty there is no number to read, so accept() yields kNoPage for both
    // pages rather than 0.
    EXPECT_EQ(chooser.m_nPage, debug::kNoPage);
    EXPECT_EQ(chooser.m_nPopupPage, debug::kNoPage);

    CDrawYanshiDlg preview(nullptr, 40, 30);
    preview.OnInitDialog(project);
    // The same ui records both dialogs, so the total of 2 means the preview added exactly one
    // message to the chooser's.
    EXPECT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(preview.m_scene.layer0.isEmpty());
}

TEST(PreviewLists, PageNumberFromTheFirstFourCharacters)
{
    struct Case {
        const char *text;
        int number;
    };
    // At most four characters count, so "12345" gives 1234, and reading stops at the first
    // non-digit, so "12ab" gives 12. Text without leading digits gives 0.
    for (const Case &c : {Case{"0007:B", 7}, Case{"1023:x", 1023}, Case{"12345", 1234}, Case{"12ab", 12},
                          Case{"abc", 0}, Case{"", 0}, Case{"0", 0}}) {
        EXPECT_EQ(debug::PageNumberFromText(QString::fromUtf8(c.text)), c.number) << c.text;
    }
}

TEST(PreviewLayers, RecordsSortIntoLayersByKindAndFloatingFlag)
{
    // One LayerOf() case: 0 is the lower layer, 1 the upper, and -1 means that the record is in
    // neither and is not drawn on a normal page.
    struct Case {
        int kind;
        int attr10;
        int attr12;
        int layer;
    };
    // Attribute 12 does not decide for every kind. 0x30 moves from layer 0 to 1 when it is set,
    // while 0x68 and 0x6D are in the upper layer without it. 0x64 goes by attribute 10 instead:
    // 0x40 puts it in layer 1, and 0 leaves it in layer 0 even with attribute 12 set. Kind 0x66
    // can land in any of the three results, depending on attribute 10.
    const Case cases[] = {
        {0x30, 0, 0, 0},    {0x30, 0, 1, 1},    {0x34, 0, 1, 1},    {0x33, 0, 0, 0},    {7, 0, 1, 1},
        {0x62, 0x40, 0, 0}, {0x62, 0, 1, 1},    {0x69, 0, 1, 1},    {0x6B, 0, 0, 0},    {0x68, 0, 0, 1},
        {0x6D, 0, 0, 1},    {0x66, 0, 0, 1},    {0x66, 2, 1, 0},    {0x66, 4, 0, -1},   {0x64, 0x40, 0, 1},
        {0x64, 0, 1, 0},    {0x6E, 0x40, 0, 1}, {0x6F, 0, 0, 0},    {0x6C, 0, 1, -1},   {0x70, 0x40, 1, -1},
        {0x71, 0, 0, -1},   {0x72, 0, 0, -1},   {0x73, 1, 1, -1},   {0x99, 0, 1, -1},
    };
    for (const Case &c : cases) {
        const auto r = rec(c.kind, {}, {}, {{10, c.attr10}, {12, c.attr12}});
        EXPECT_EQ(debug::LayerOf(*r), c.layer) << std::hex << c.kind << " " << c.attr10 << " " << c.attr12;
    }
    // A popup page's records all go to the upper layer.
    debug::YanshiScene scene;
    // LayerOf() would give -1 for the 0x71 record and 0 for the 0x30 one, so three records in
    // layer1 show that popup records bypass that sorting.
    debug::AddPopupRecords(scene, {rec(0x73, {}, {}), rec(0x71, {}, {}), rec(0x30, {}, {})});
    EXPECT_EQ(scene.layer1.size(), 3);
    EXPECT_TRUE(scene.layer0.isEmpty());
}

TEST(PreviewMerge, MarkedPixelsAddAndOthersCover)
{
    struct Case {
        uint32_t upper;
        uint32_t lower;
        uint32_t merged;
    };
    // Bit 0 of a pixel is the mark, so it is never part of the resulting colour. In the first case
    // each channel is 0x80 + 0xA0 = 0x120, capped to 0xFF; in the last, the channels add up to
    // 0x10 + 0x20, 0x20 + 0x20 and 0x30 + 0x20, giving 0x304050.
    const Case cases[] = {
        {0x00808081, 0x00A0A0A0, 0x00FFFFFF}, // marked: added, each channel capped
        {0x00808080, 0x00A0A0A0, 0x00808080}, // opaque: covers
        {0x00000001, 0x00A0A0A1, 0x00A0A0A0}, // transparent: unchanged apart from bit 0
        {0x00202021, 0x00102031, 0x00304050}, // marked on marked: both lose bit 0
    };
    for (const Case &c : cases) {
        QImage lower = makeSurface(2, 1, c.lower);
        const QImage upper = makeSurface(2, 1, c.upper);
        // The result is written into lower, so both surfaces are made anew for each case.
        debug::MergeLayers(lower, upper);
        // The second pixel of the row is read, so a merge that stopped after the first one would
        // fail.
        EXPECT_EQ(pixelValue(lower, 1, 0), c.merged) << std::hex << c.upper;
    }
}

TEST_F(Project, PopupPageOverAPage)
{
    // Page 1: a white background, a non-floating red box and a floating green box over its
    // right half, a waveform (left out on a normal page).
    page(1, "main", 0, 0x00A0A0A0,
         {rec(0x31, {0, 0}, {20, 10}, {{1, 1}}, {{3, 0x000000FF}}),
          rec(0x31, {10, 0}, {20, 10}, {{1, 1}, {12, 1}}, {{3, 0x0000FF00}}),
          rec(0x6C, {30, 0}, {40, 10}, {}, {{2, 0x00FFFFFF}})});
    // Popup page 2: background 0x20 per channel, a QR code (shown on a popup) and a
    // semi-transparent blue box.
    page(2, "pop", 1, 0x00202020,
         {rec(0x73, {0, 20}, {21, 41}, {}, {{2, 0x00FFFFFF}, {3, 0}}),
          rec(0x31, {30, 20}, {40, 30}, {{1, 1}, {12, 2}}, {{3, 0x00400000}})});

    testsupport::ScriptedUi ui;
    CDrawYanshiDlg preview(nullptr, 50, 45);
    preview.m_nPage = 1;
    preview.m_nPopupPage = 2;
    preview.m_bPopup = true;
    // The preview takes ownership of the renderer. It is set before OnInitDialog() and carries the
    // fixed clock.
    preview.SetRenderer(std::make_unique<CYanshiDrawGraph>(renderer()));
    preview.OnInitDialog(project);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(preview.geometry(), QRect(0, 0, 50, 45));
    // Layer 0 holds just the red box. Layer 1 holds the green box followed by the popup's two
    // records, and the waveform is in neither.
    EXPECT_EQ(preview.m_scene.layer0.size(), 1);
    EXPECT_EQ(preview.m_scene.layer1.size(), 3);
    EXPECT_EQ(preview.m_scene.upperBackground, 0x00202020u);

    const QImage img = preview.RenderImage();
    // Colours have red in the low byte, and a drawn 0xFF reads back as 0xF8, as the popup-free
    // check further down shows. Here 0xF8 + 0x20 = 0x118 is capped to 0xFF, while green and blue
    // get only the 0x20 of the popup background.
    EXPECT_EQ(pixelValue(img, 5, 5), 0x002020FFu);   // red box plus the popup background, capped
    // The green box replaces the popup background within the upper layer, so neither the red below
    // nor the extra 0x20 comes through.
    EXPECT_EQ(pixelValue(img, 15, 5), 0x0000F800u);  // opaque floating box covers
    EXPECT_EQ(pixelValue(img, 35, 5), 0x00C0C0C0u);  // waveform left out: page background + 0x20
    EXPECT_EQ(pixelValue(img, 45, 10), 0x00C0C0C0u);
    // Blue is 0xA0 + 0x40 = 0xE0. The other channels stay at 0xA0 because the box also replaces
    // the popup background where it is drawn.
    EXPECT_EQ(pixelValue(img, 35, 25), 0x00E0A0A0u); // semi-transparent blue box added
    // The QR code covers its square with black and white only.
    int qr = 0;
    for (int y = 20; y < 41; ++y)
        for (int x = 0; x < 21; ++x) {
            const uint32_t v = pixelValue(img, x, y);
            // The page below is 0xA0A0A0, so a black module treated as transparent would let that
            // grey through and not be counted. All 21 x 21 = 441 pixels must match.
            qr += v == 0 || v == 0x00F8F8F8u;
        }
    EXPECT_EQ(qr, 441);

    // Without the popup the upper background adds nothing.
    preview.m_bPopup = false;
    // Running the initialisation again on the same dialog must rebuild the scene from scratch; the
    // last check reads a spot where the QR code was before.
    preview.OnInitDialog(project);
    const QImage alone = preview.RenderImage();
    EXPECT_EQ(pixelValue(alone, 35, 5), 0x00A0A0A0u);
    EXPECT_EQ(pixelValue(alone, 5, 5), 0x000000F8u);
    EXPECT_EQ(pixelValue(alone, 5, 30), 0x00A0A0A0u);
}

TEST_F(Project, BadPageFilesGiveTheirMessageAndAnEmptyLayer)
{
    // This intact popup page is laid over every bad page below, to prove that one failing page
    // does not stop the other from loading.
    page(1, "good", 1, 0x00202020, {rec(0x31, {0, 0}, {5, 5}, {{1, 1}}, {{3, 0xFFFFFF}})});
    QByteArray truncated = CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(2, 0, 0, 0, 0),
                                                   {rec(0x31, {0, 0}, {5, 5}, {{1, 1}})});
    truncated.chop(30);
    // With no records after it, the count is the last thing in the file. It becomes 0x7FFFFFFF in
    // little-endian order, far more records than the file could hold, and must be refused as a bad
    // format.
    QByteArray absurdCount = CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(3, 0, 0, 0, 0), {});
    absurdCount.replace(absurdCount.size() - 4, 4, QByteArray("\xff\xff\xff\x7f", 4));
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 2, true, "trunc"));
    writeFile("trunc", truncated);
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 3, true, "count"));
    writeFile("count", absurdCount);
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 4, true, "junk"));
    writeFile("junk", QByteArray(100, '\x5a'));
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 5, true, "gone"));
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 6, true, "../x"));

    struct Case {
        int page;
        QString message;
    };
    // Damaged content gives the format message and a missing file gives its path. The name "../x"
    // is refused with a message of its own. kNoPage and the unused slot 9 have no name, so their
    // path ends in a bare "/.kvx".
    const Case cases[] = {
        {2, "意外的文件格式。"},
        {3, "意外的文件格式。"},
        {4, "意外的文件格式。"},
        {5, "无法找到" + dir.path() + "/gone.kvx"},
        {6, CVELMApp::BadPageNameMessage("../x")},
        {debug::kNoPage, "无法找到" + dir.path() + "/.kvx"},
        {9, "无法找到" + dir.path() + "/.kvx"},
    };
    for (const Case &c : cases) {
        // A fresh recorder for each case makes the comparison below mean exactly one message per
        // bad page.
        testsupport::ScriptedUi ui;
        CDrawYanshiDlg preview(nullptr, 20, 20);
        preview.m_nPage = c.page;
        preview.m_nPopupPage = 1;
        preview.m_bPopup = true;
        preview.SetRenderer(std::make_unique<CYanshiDrawGraph>(renderer()));
        preview.OnInitDialog(project);
        EXPECT_EQ(ui.messageTexts(), QStringList({c.message})) << c.page;
        EXPECT_TRUE(preview.m_scene.layer0.isEmpty());
        // The popup page still shows over the page's black.
        const QImage img = preview.RenderImage();
        // The popup's white box is opaque and covers, so it stays at 0xF8 per channel. Outside it,
        // the popup background of 0x20 is added to black.
        EXPECT_EQ(pixelValue(img, 2, 2), 0x00F8F8F8u);
        EXPECT_EQ(pixelValue(img, 10, 10), 0x00202020u);
    }
}

TEST_F(Project, EscReleasedClosesThePreview)
{
    testsupport::ScriptedUi ui;
    CDrawYanshiDlg preview(nullptr, 20, 20);
    preview.show();
    // The press alone must leave the window open; only the release closes it. sendEvent() delivers
    // synchronously, so visibility can be checked straight after each event.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&preview, &press);
    EXPECT_TRUE(preview.isVisible());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&preview, &release);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(Project, CommandRunsTheChooserThenThePreviewAtTheTerminalSize)
{
    page(3, "A", 0, 0x00102030);
    CVELMApp &app = theApp();
    app.m_bProjectOpen = true;
    app.m_strProjectDir = project.projectDir;
    app.m_strProjectFile = project.projectFile;
    app.m_nWidth = 64;
    app.m_nHeight = 48;
    // Of the series numbers 0 to 5, the command is available for 0 and 2 only, and an open project
    // is needed as well.
    for (int series = 0; series < 6; ++series) {
        app.m_nSeries = series;
        EXPECT_EQ(debug::DisplayEffectEnabled(), series == 0 || series == 2) << series;
    }
    app.m_bProjectOpen = false;
    EXPECT_FALSE(debug::DisplayEffectEnabled());
    app.m_bProjectOpen = true;

    testsupport::ScriptedUi ui;
    QImage shown;
    QRect geometry;
    // Handlers answer the dialogs in the order they are pushed. This one stands for the user
    // pressing OK: accept() makes the chooser read its fields, with page 3 preselected as the only
    // page, and the Accepted result lets the command go on.
    ui.dialogHandlers.push_back([](QDialog *d) {
        d->accept();
        return int(QDialog::Accepted);
    });
    // The image and geometry are captured while the preview is running, because the test has no
    // other access to that dialog. If the preview never came up, shown would stay null and the
    // size check below would stop the test.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        auto *preview = qobject_cast<CDrawYanshiDlg *>(d);
        if (preview) {
            shown = preview->RenderImage();
            geometry = preview->geometry();
        }
        return int(QDialog::Rejected);
    });
    debug::RunDisplayEffect(nullptr);
    EXPECT_EQ(ui.dialogsRun, QStringList({"CDiejiaYanshiDlg", "CDrawYanshiDlg"}));
    EXPECT_EQ(geometry, QRect(0, 0, 64, 48));
    ASSERT_EQ(shown.size(), QSize(64, 48));
    // The bottom right pixel shows that the page background fills the whole 64 x 48 area.
    EXPECT_EQ(pixelValue(shown, 63, 47), 0x00102030u);
    EXPECT_TRUE(ui.messages.isEmpty());

    // Cancel in the chooser: no preview.
    testsupport::ScriptedUi cancel;
    debug::RunDisplayEffect(nullptr);
    EXPECT_EQ(cancel.dialogsRun, QStringList({"CDiejiaYanshiDlg"}));
}

TEST_F(Project, WithTheMainWindowPagesOpenInTheEditorAndKeepTheRendererWrites)
{
    // Must come before InitInstance(), since QSettings applies a new path only to objects created
    // afterwards. On Unix systems it keeps the test away from the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/settings");
    testsupport::ScriptedUi ui;
    CVELMApp::resetInstance();
    ASSERT_TRUE(theApp().InitInstance({"qk7700builder"}, false));
    CVELMApp &app = theApp();
    // The project is not opened through the application, so the fields that describe an open
    // project are filled in by hand.
    app.m_bProjectOpen = true;
    app.m_strProjectDir = project.projectDir;
    app.m_strProjectFile = project.projectFile;
    app.m_nHeaderSize = projectfile::kHeaderSize;
    app.m_nPageSlots = projectfile::kPageSlots;
    app.m_nWidth = 40;
    app.m_nHeight = 40;
    // The record starts at (2, 3) and is stored with its end at (0, 0). Attribute 11 packs 16, 8
    // and 2 into bytes 0, 1 and 3, giving 0x02000810.
    page(1, "main", 0, 0x00102030, {rec(0x64, {2, 3}, {0, 0}, {{11, 16 | (8 << 8) | (2 << 24)}})});
    ASSERT_TRUE(projectfile::WriteSlot(project.projectFile, 2, true, "gone"));

    const unsigned before = app.m_nOpenPages;
    CDrawYanshiDlg preview(nullptr, 40, 40);
    preview.m_nPage = 1;
    preview.m_nPopupPage = 2;
    preview.m_bPopup = true;
    // Without an argument the project comes from theApp(), and pages are opened as editor frames.
    // The open count rises by one only, because the popup page has no file.
    preview.OnInitDialog();
    EXPECT_EQ(app.m_nOpenPages, before + 1);
    // The missing popup page is reported once, by the page opening.
    EXPECT_EQ(ui.messageTexts(), QStringList({"无法找到" + dir.path() + "/gone.kvx"}));
    EXPECT_EQ(preview.m_scene.lowerBackground, 0x00102030u);
    preview.RenderImage();

    bool alreadyOpen = false;
    CChildFrame *frame = app.OpenPageFrame(dir.path() + "/main.kvx", &alreadyOpen);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(alreadyOpen);
    const auto &graph = frame->GetDocument()->GetView()->m_arrGraph;
    ASSERT_EQ(graph.size(), 1);
    // The end is now the start (2, 3) plus 16 in each direction, instead of the stored (0, 0):
    // drawing the preview wrote it into the open document's record.
    EXPECT_EQ(graph[0]->m_ptEnd, QPoint(18, 19));
    ASSERT_EQ(preview.m_scene.layer0.size(), 1);
    // This compares pointers: the scene shares the document's record objects and holds no copies,
    // which is why the renderer's change is visible in the editor.
    EXPECT_EQ(graph[0], preview.m_scene.layer0[0]);
}

} // namespace
