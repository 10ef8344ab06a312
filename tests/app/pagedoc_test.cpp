/*
 * Exercises how a page document is saved to, read from and rejected as a page file, and how a page
 * view takes over its page record. The fixture puts a project file in a temporary folder and
 * points the application object at it; a test then enters page slots, opens a page on a view and
 * document pair, and checks the bytes on disk, the view's lists and the messages shown. The
 * application object is shared state: the page record has to be in it before a view is built, and
 * it is reset around each fixture test. Much of the checking turns on whether a page belongs to
 * the project, because such a page has its list tidied and its register blocks made on saving,
 * while other pages are written as they are.
 */
#include "app/projectfile.h"
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/archive.h"
#include "platform/binio.h"
#include "editor/velmview.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a control record from its kind, two corner points and slot counts, with everything else
// zero. In the page file a record without slots takes 176 bytes: 16 for the four coordinates, 30 *
// 4 = 120 for the attributes and 10 * 4 = 40 for the last array.
std::shared_ptr<CDrawTypeGraph> rec(int kind, QPoint a, QPoint b, int names = 0, int texts = 0)
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    attr[28] = names;
    attr[29] = texts;
    return std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that uses
// the result as a baseline has to check that it is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The function returns void because ASSERT_TRUE needs that. A failed assertion leaves only this
// helper: the test is marked as failed, but the caller carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A project folder with a project file whose page table holds the given slots (header size
// 2048, 1024 slots: flags at 2052, names at 3076).
class PageDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVELMApp::resetInstance();
        CVELMApp &app = theApp();
        app.m_strProjectDir = dir.path();
        app.m_strProjectFile = dir.filePath(QStringLiteral("P.kvgc"));
        app.m_nWidth = 800;
        app.m_nHeight = 480;
        project = projectfile::NewProjectBytes({});
        writeAll(app.m_strProjectFile, project);
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    // Marks slot n as used and overwrites the start of its 10-byte name entry, then writes the
    // whole project file again. For slot 4 the flag is at 2056 and the name at 3116. The replaced
    // length equals the name's length, so later offsets do not shift; a name over 10 bytes would
    // run into the next slot.
    void enterSlot(int n, const QByteArray &name)
    {
        project[2052 + n] = 1;
        project.replace(3076 + 10 * n, name.size(), name);
        writeAll(theApp().m_strProjectFile, project);
    }

    // A view on a fresh page record and its document named after the page.
    void openPage(int number, int typeWord, const QString &title)
    {
        std::array<int32_t, 10> header{};
        header[0] = number;
        header[1] = typeWord;
        // This has to come before the view is made, since the view picks up its page record from
        // here when it is constructed.
        theApp().m_arrPageInfo = {std::make_shared<CHuaTypeGraph>(header, std::array<uint32_t, 2>{0x00FF8040, 0})};
        view = std::make_unique<PageViewData>();
        doc = std::make_unique<CVELMDoc>();
        doc->SetView(view.get());
        doc->SetTitle(title);
    }

    QString pagePath(const QString &name) const { return dir.filePath(name + QStringLiteral(".kvx")); }

    QTemporaryDir dir;
    QByteArray project;
    // Collects the messages shown to the user, so tests can check both their text and that none
    // appeared.
    testsupport::ScriptedUi ui;
    // Members are destroyed in reverse order, so the document goes before the view it points to,
    // and the temporary folder goes last.
    std::unique_ptr<PageViewData> view;
    std::unique_ptr<CVELMDoc> doc;
};

// A class header as the archive writes it at a class's first use: the tag FFFF, the schema 1, the
// name's length and the name, all little-endian words. With 13 letters this one takes 19 bytes;
// the control header, with 14, takes 20. The offsets used in the tests below rest on these two
// sizes.
const QByteArray kPageClassHeader = QByteArray::fromHex("FFFF01000D00") + "CHuaTypeGraph";
const QByteArray kControlClassHeader = QByteArray::fromHex("FFFF01000E00") + "CDrawTypeGraph";

} // namespace

TEST_F(PageDocTest, EmptyPageFileIs71Bytes)
{
    openPage(3, 1, QStringLiteral("Image3.kvx")); // popup page, not in the project
    ASSERT_TRUE(doc->OnSaveDocument(pagePath(QStringLiteral("Image3"))));
    // 19 bytes of class header, 40 of header words (number 3, type 1, eight zeros), 8 for the two
    // colours and 4 for the record count make 71. The colour 0x00FF8040 appears as 40 80 FF 00
    // because values are stored low byte first.
    const QByteArray expected = kPageClassHeader + QByteArray::fromHex(
        "03000000" "01000000"
        "0000000000000000000000000000000000000000000000000000000000000000"
        "4080FF00" "00000000"
        "00000000");
    EXPECT_EQ(readAll(pagePath(QStringLiteral("Image3"))), expected);
    EXPECT_EQ(expected.size(), 71);
    EXPECT_FALSE(doc->IsModified());
}

// The archive numbers classes and objects in one sequence: 1 is the page class, 2 the page record,
// 3 the control class, 4 the record a. A later use of a class is its number with the high bit set,
// so class 3 is 0x8003, stored as 03 80; a repeated object is its bare number.
TEST_F(PageDocTest, RecordsClassReferencesBackReferencesAndRoundTrip)
{
    openPage(2, 2, QStringLiteral("Draw")); // drawing page: written as it is
    auto a = rec(0x31, {10, 20}, {30, 40});
    auto b = rec(0x67, {1, 2}, {3, 4}, 3, 2);
    b->SetNameSlot(2, "p.bmp");
    b->SetTextSlot(0, "sw");
    view->m_arrGraph = {a, b, a};
    const QString path = pagePath(QStringLiteral("Draw"));
    ASSERT_TRUE(doc->OnSaveDocument(path));
    const QByteArray file = readAll(path);
    // In order: the empty page part, the control class header, a, the class reference, b, and the
    // reference back to a. So a starts at 91 and ends at 267, where the class reference stands.
    // The slots of b, three names and two texts, add 588 bytes to the plain 176.
    ASSERT_EQ(file.size(), 71 + 20 + 176 + 2 + 764 + 2);
    EXPECT_EQ(file.mid(67, 4), QByteArray::fromHex("03000000"));
    EXPECT_EQ(file.mid(71, 20), kControlClassHeader);
    // x1 10, y1 20, x2 30, y2 40, kind 0x31.
    EXPECT_EQ(file.mid(91, 20), QByteArray::fromHex("0A000000140000001E0000002800000031000000"));
    EXPECT_EQ(file.mid(267, 2), QByteArray::fromHex("0380")); // second record: class reference
    EXPECT_EQ(file.right(2), QByteArray::fromHex("0400"));    // the first record again: object 4
    QByteArray stored;
    platform::CArchive ar(&stored);
    doc->Serialize(ar);
    EXPECT_EQ(stored, file);

    // Opening appends the page record after the one in use and the records in order.
    openPage(2, 2, QStringLiteral("Draw"));
    // Kept to tell identity from equality: entry 0 must still be this very object, while entry 1
    // is a separate record read from the file with equal values.
    const auto inUse = view->PageRecord();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(view->m_arrPage.size(), 2);
    EXPECT_EQ(view->m_arrPage[0], inUse);
    EXPECT_EQ(*view->m_arrPage[1], *inUse);
    ASSERT_EQ(view->m_arrGraph.size(), 3);
    EXPECT_EQ(*view->m_arrGraph[0], *a);
    EXPECT_EQ(*view->m_arrGraph[1], *b);
    EXPECT_EQ(view->m_arrGraph[2], view->m_arrGraph[0]); // the same object again
    EXPECT_EQ(view->m_arrGraph[1]->NameSlot(2), QByteArray("p.bmp"));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Draw.kvx"));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Saves a project page whose list mixes entries to drop with entries to keep. The page is 800 by
// 480, and the position cases are judged against that area. Survivors must be the same objects in
// the same order, not copies.
TEST_F(PageDocTest, SavingAProjectPageTidiesTheList)
{
    enterSlot(4, "Main");
    openPage(4, 0, QStringLiteral("Main.kvx"));
    auto named = rec(0x34, {0, 0}, {10, 10}, 1, 0);
    named->SetNameSlot(0, "a.bmp");
    // Has a name and differs from the kept picture only in its zero height, so it is the flatness
    // that removes it.
    auto flatNamed = rec(0x34, {0, 0}, {10, 0}, 1, 0);
    flatNamed->SetNameSlot(0, "a.bmp");
    // Both records run from a larger corner to a smaller one. The rectangle's corners are sorted
    // by the save, (50,40)-(10,5) becoming (10,5)-(50,40), but a line keeps its direction.
    auto rect = rec(0x31, {50, 40}, {10, 5});
    auto line = rec(0x30, {100, 50}, {20, 10});
    auto partly = rec(0x31, {-10, -10}, {5, 5});
    struct Case {
        const char *what;
        std::shared_ptr<CDrawTypeGraph> r;
        bool stays;
    } cases[] = {
        {"selection entry", rec(6, {0, 0}, {5, 5}), false},
        {"delete marker", rec(7, {0, 0}, {5, 5}), false},
        {"paste marker", rec(8, {0, 0}, {5, 5}), false},
        {"kind 256", rec(256, {0, 0}, {5, 5}), false},
        {"zero size", rec(0x31, {7, 7}, {7, 7}), false},
        {"reversed rectangle", rect, true},
        {"reversed line", line, true},
        {"left of the page", rec(0x31, {-20, 0}, {-1, 5}), false},
        {"x1 = 65536", rec(0x31, {65536, 0}, {65540, 5}), false},
        {"partly on the page", partly, true},
        {"nameless picture", rec(0x34, {0, 0}, {10, 10}, 1, 0), false},
        {"picture without slots", rec(0x34, {0, 0}, {10, 10}), false},
        {"flat picture", flatNamed, false},
        {"named picture", named, true},
    };
    QList<std::shared_ptr<CDrawTypeGraph>> kept;
    for (const Case &c : cases) {
        view->m_arrGraph.append(c.r);
        if (c.stays)
            kept.append(c.r);
    }
    view->m_arrRedo = {rec(0x31, {0, 0}, {1, 1})};
    view->m_arrDeleted = {cases[1].r};
    theApp().AddToClipboard(cases[1].r);

    ASSERT_TRUE(doc->OnSaveDocument(pagePath(QStringLiteral("Main"))));
    ASSERT_EQ(view->m_arrGraph.size(), kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        EXPECT_EQ(view->m_arrGraph[i], kept[i]) << i;
    EXPECT_EQ(rect->m_ptStart, QPoint(10, 5));
    EXPECT_EQ(rect->m_ptEnd, QPoint(50, 40));
    EXPECT_EQ(line->m_ptStart, QPoint(100, 50));
    EXPECT_EQ(line->m_ptEnd, QPoint(20, 10));
    EXPECT_TRUE(view->m_arrRedo.isEmpty());
    EXPECT_TRUE(view->m_arrDeleted.isEmpty());
    // Taken out of the page's lists only: the test and the clipboard still hold it.
    EXPECT_EQ(cases[1].r.use_count(), 2);

    const QByteArray file = readAll(pagePath(QStringLiteral("Main")));
    EXPECT_EQ(file.mid(67, 4), QByteArray::fromHex("04000000"));
    // The page got its (empty) register blocks; the first save shows the re-creation messages.
    const QString conf = theApp().ConfigDir();
    // A block header is three little-endian words: page number 4, zero records, and the record
    // size, 0x32 = 50 bytes here and 0x190 = 400 for the strings.
    EXPECT_EQ(readAll(conf + QStringLiteral("/变量寄存器配置.hex")), QByteArray::fromHex("040000003200"));
    EXPECT_EQ(readAll(conf + QStringLiteral("/字符串寄存器配置.hex")), QByteArray::fromHex("040000009001"));
}

TEST_F(PageDocTest, PageIsFoundWithOrWithoutExtension)
{
    enterSlot(9, "Page9");
    for (const QString title : {QStringLiteral("Page9"), QStringLiteral("Page9.kvx")}) {
        openPage(9, 0, title);
        // A kind 7 entry is dropped only when the page is recognised as the project's, so an empty
        // list after the save proves that the title matched the slot name.
        view->m_arrGraph = {rec(7, {0, 0}, {5, 5})};
        ASSERT_TRUE(doc->OnSaveDocument(pagePath(QStringLiteral("Page9"))));
        EXPECT_TRUE(view->m_arrGraph.isEmpty()) << title.toStdString();
    }
}

// Title and page number match the slot in both cases, so only the folder can tell them apart. The
// comparison has to see through different spellings of one path, yet a copy elsewhere must leave
// the project's register files alone.
TEST_F(PageDocTest, APageOfTheSameNameFromAnotherFolderIsNotTheProjectsPage)
{
    enterSlot(0, "Main");
    // The project's own page: its register blocks are made when it is saved.
    openPage(0, 0, QStringLiteral("Main.kvx"));
    ASSERT_TRUE(doc->OnSaveDocument(pagePath(QStringLiteral("Main"))));
    const QString conf = theApp().ConfigDir();
    const QString varFile = conf + QStringLiteral("/变量寄存器配置.hex");
    const QByteArray blocks = readAll(varFile);
    ASSERT_FALSE(blocks.isEmpty());

    // The folder is needed by both cases: the first saves into it, and the second path passes
    // through it before going back up.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
    const QString other = dir.filePath(QStringLiteral("other/Main.kvx"));
    struct Case {
        const char *what;
        QString path;
        bool projectPage;
    } cases[] = {
        {"same title and number in another folder", other, false},
        {"the project folder written another way", dir.path() + QStringLiteral("/other/../Main.kvx"), true},
    };
    for (const Case &c : cases) {
        writeAll(varFile, blocks + QByteArray::fromHex("AA55")); // stands for the user's own values
        openPage(0, 0, QStringLiteral("Main.kvx"));
        auto marker = rec(8, {0, 0}, {5, 5});
        view->m_arrGraph = {marker};
        ASSERT_TRUE(doc->OnSaveDocument(c.path)) << c.what;
        EXPECT_EQ(view->m_arrGraph.isEmpty(), c.projectPage) << c.what;
        if (!c.projectPage)
            EXPECT_EQ(readAll(varFile), blocks + QByteArray::fromHex("AA55")) << c.what;
    }
    EXPECT_EQ(readAll(other).mid(67, 4), QByteArray::fromHex("01000000")); // written whole
}

// Each case misses the conditions for a project page in a different way. The marker and the
// reversed rectangle would both be changed by tidying, so two untouched records, a kept redo list
// and no configuration folder show that the whole project step was skipped.
TEST_F(PageDocTest, DrawingPagesAndPagesOutsideTheProjectAreWrittenWhole)
{
    enterSlot(1, "One");
    struct Case {
        const char *what;
        int number;
        int typeWord;
        QString title;
    } cases[] = {
        {"drawing page in a used slot", 1, 2, QStringLiteral("One.kvx")},
        {"other name in the slot", 1, 0, QStringLiteral("Copy.kvx")},
        {"free slot", 2, 0, QStringLiteral("Two.kvx")},
        {"number outside the table", 5000, 0, QStringLiteral("One.kvx")},
        {"scratch page", -1, 1, QStringLiteral("One.kvx")},
    };
    for (const Case &c : cases) {
        openPage(c.number, c.typeWord, c.title);
        auto marker = rec(8, {0, 0}, {5, 5});
        auto reversed = rec(0x31, {9, 9}, {1, 1});
        view->m_arrGraph = {marker, reversed};
        view->m_arrRedo = {marker};
        const QString path = pagePath(QStringLiteral("W"));
        ASSERT_TRUE(doc->OnSaveDocument(path)) << c.what;
        EXPECT_EQ(view->m_arrGraph.size(), 2) << c.what;
        EXPECT_EQ(view->m_arrRedo.size(), 1) << c.what;
        EXPECT_EQ(reversed->m_ptStart, QPoint(9, 9)) << c.what;
        EXPECT_EQ(readAll(path).mid(67, 4), QByteArray::fromHex("02000000")) << c.what;
    }
    EXPECT_FALSE(QDir(theApp().ConfigDir()).exists());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Without the project file the page cannot be matched to a slot, so it is treated as outside the
// project: the marker stays in the list and is written, giving 71 + 20 + 176 bytes.
TEST_F(PageDocTest, MissingProjectFileIsReportedAndThePageStillWritten)
{
    QFile::remove(theApp().m_strProjectFile);
    openPage(0, 0, QStringLiteral("A.kvx"));
    view->m_arrGraph = {rec(7, {0, 0}, {5, 5})};
    ASSERT_TRUE(doc->OnSaveDocument(pagePath(QStringLiteral("A"))));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("无法找到") + theApp().m_strProjectFile});
    EXPECT_EQ(view->m_arrGraph.size(), 1);
    EXPECT_EQ(readAll(pagePath(QStringLiteral("A"))).size(), 71 + 20 + 176);
}

TEST_F(PageDocTest, FailedWriteReportsAndKeepsTheDocumentModified)
{
    // Type 2 is a drawing page, which is written without the project step, so the only thing that
    // can fail here is the write itself.
    openPage(0, 2, QStringLiteral("A.kvx"));
    doc->SetModifiedFlag(true);
    const QString path = pagePath(QStringLiteral("A"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("A.kvx"))); // a folder stands where the file goes
    EXPECT_FALSE(doc->OnSaveDocument(path));
    EXPECT_TRUE(doc->IsModified());
    // One box, with the writer's reason after the file's name.
    ASSERT_EQ(ui.messages.size(), 1);
    // Only the fixed start of the message is compared, because the reason after it comes from the
    // writer; the size check below makes sure that some reason is there.
    const QString head = QStringLiteral("保存文档失败。\n无法写入文件 %1\n").arg(QDir::toNativeSeparators(path));
    EXPECT_TRUE(ui.messageTexts()[0].startsWith(head)) << ui.messageTexts()[0].toStdString();
    EXPECT_GT(ui.messageTexts()[0].size(), head.size());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("P.kvgc")});
}

// Damages a good two-record file in many ways. Each result must be refused with the same single
// message and must leave the view's page list and records as they were, so nothing read before the
// damage was found may reach the view.
TEST_F(PageDocTest, DamagedPageFilesFailWithTheFormatMessage)
{
    openPage(0, 2, QStringLiteral("G"));
    view->m_arrGraph = {rec(0x31, {0, 0}, {5, 5}, 1, 1), rec(0x73, {0, 0}, {5, 5}, 0, 2)};
    const QByteArray good = CVELMDoc::PageFileBytes(view->PageRecord(), view->m_arrGraph);

    QList<QPair<QString, QByteArray>> bad;
    // Cuts at every length below 100, which covers the class headers, the page record, the count
    // and the start of the first control, and then at steps of 37 to keep the number of cases
    // down.
    for (qsizetype n = 0; n < good.size(); n += (n < 100 ? 1 : 37))
        bad.append({QStringLiteral("truncated at %1").arg(n), good.left(n)});
    QByteArray wrongName = good;
    wrongName[8] = 'X';
    QByteArray wrongSchema = good;
    wrongSchema[2] = 2;
    QByteArray absurdCount = good;
    absurdCount.replace(67, 4, QByteArray::fromHex("FFFFFFFF"));
    // Claims three records where two are stored, so the reader runs out of data while looking for
    // the third.
    QByteArray slightlyMore = good;
    slightlyMore.replace(67, 4, QByteArray::fromHex("03000000"));
    QByteArray absurdSlots = good;
    // The first control starts at 91; its 16 bytes of coordinates and 28 attributes of 4 bytes put
    // the name slot count at 219. The new value is 0x10000000, far more slots than the file could
    // hold.
    absurdSlots.replace(91 + 16 + 28 * 4, 4, QByteArray::fromHex("00000010"));
    QByteArray pageForControl = good;
    // The reference 0x8001 is valid in itself but names the page class. The padding keeps the
    // file's length, so the class is what is wrong rather than a missing byte.
    pageForControl.replace(71, 20, QByteArray::fromHex("0180") + QByteArray(18, '\0')); // class 1 = page record
    // Skips the 19 bytes of the page class header and puts the control class header in their
    // place.
    const QByteArray controlFirst = kControlClassHeader + good.mid(19);
    bad.append({QStringLiteral("wrong class name"), wrongName});
    bad.append({QStringLiteral("schema 2"), wrongSchema});
    bad.append({QStringLiteral("absurd record count"), absurdCount});
    bad.append({QStringLiteral("count one too many"), slightlyMore});
    bad.append({QStringLiteral("absurd slot count"), absurdSlots});
    bad.append({QStringLiteral("page record class where a control is expected"), pageForControl});
    bad.append({QStringLiteral("control record where the page record is expected"), controlFirst});

    const QString path = pagePath(QStringLiteral("Bad"));
    for (const auto &[what, bytes] : bad) {
        writeAll(path, bytes);
        openPage(0, 2, QStringLiteral("Bad"));
        ui.messages.clear();
        EXPECT_FALSE(doc->OnOpenDocument(path)) << what.toStdString();
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("意外的文件格式。")}) << what.toStdString();
        EXPECT_EQ(view->m_arrPage.size(), 1) << what.toStdString();
        EXPECT_TRUE(view->m_arrGraph.isEmpty()) << what.toStdString();
    }
    ui.messages.clear();
    EXPECT_FALSE(doc->OnOpenDocument(pagePath(QStringLiteral("Missing"))));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("打开文档失败。")});
}

// Follows the open page count through the life of several views. A numbered page counts, a page
// numbered -1 does not, and destroying a view must treat the count the way its construction did.
TEST_F(PageDocTest, ViewHandOverAndOpenPageCount)
{
    CVELMApp &app = theApp();
    app.m_nPictureSlots = 648;
    app.m_arrPageInfo = {CHuaTypeGraph::Make(5, 0, 1, 0x112233, 0x445566)};
    auto first = std::make_unique<PageViewData>();
    EXPECT_EQ(app.m_nOpenPages, 1u);
    EXPECT_EQ(first->m_arrPage.size(), 1);
    EXPECT_EQ(first->PageRecord(), app.m_arrPageInfo[0]);
    EXPECT_EQ(first->m_nPageWidth, 800u);
    EXPECT_EQ(first->m_nPageHeight, 480u);
    EXPECT_EQ(first->m_nPictureSlots, 648u);
    EXPECT_EQ(first->m_clrBackground, 0x112233u);
    EXPECT_EQ(first->m_clrDefaultFore, 0x445566u);

    // The default foreground passed here, 0x123456, differs from white on purpose, so the check
    // shows that the view replaces it.
    app.m_arrPageInfo = {CHuaTypeGraph::Make(-1, 0, 0, 0, 0x123456)};
    auto scratch = std::make_unique<PageViewData>();
    EXPECT_EQ(scratch->m_clrDefaultFore, 0xFFFFFFu); // white on a scratch page
    EXPECT_EQ(app.m_nOpenPages, 1u);                 // and not counted
    scratch.reset();
    EXPECT_EQ(app.m_nOpenPages, 1u);

    // Close Project zeroes the count while a view still exists: closing it later never wraps.
    app.m_nOpenPages = 0;
    first.reset();
    EXPECT_EQ(app.m_nOpenPages, 0u);

    // No hand-over at all: an uncounted scratch page rather than a crash.
    app.m_arrPageInfo.clear();
    PageViewData none;
    EXPECT_EQ(none.PageRecord()->PageNumber(), -1);
    EXPECT_EQ(app.m_nOpenPages, 0u);
}

TEST_F(PageDocTest, ViewWidgetShowsAnEmptyPageAndMarksTheDocument)
{
    // The page is made larger than the 200 by 150 widget so that both scroll bars get a range:
    // page size less viewport size.
    theApp().m_nWidth = 320;
    theApp().m_nHeight = 240;
    // Red sits in the low byte of the colour value, so 0x0000FF is (255, 0, 0) on screen; a swap
    // of red and blue would show up in the pixel check.
    theApp().m_arrPageInfo = {CHuaTypeGraph::Make(0, 0, 0, 0x0000FF, 0)}; // red background
    CVELMDoc document;
    {
        CVELMView view;
        view.SetDocument(&document);
        EXPECT_EQ(view.GetDocument(), &document);
        EXPECT_EQ(document.GetView(), static_cast<PageViewData *>(&view));
        EXPECT_EQ(theApp().m_nOpenPages, 1u);
        view.resize(200, 150);
        view.show();
        view.OnInitialUpdate();
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), 320 - view.viewport()->width());
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 240 - view.viewport()->height());
        const QImage shot = view.viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
    }
    EXPECT_EQ(document.GetView(), nullptr);
    EXPECT_EQ(theApp().m_nOpenPages, 0u);
}

// A record that stands twice in the list is written once and referenced after; a file of more
// references than objects is damaged, however many it claims, and reading it stops at once
// instead of growing the list by a record per two bytes.
TEST(PageFileReferences, RepeatsAreReadButFloodsAreRefused)
{
    const auto page = CHuaTypeGraph::Make(3, 0, 0, 0, 0xFFFFFF);
    const auto r = rec(0x31, {1, 1}, {9, 9});
    const QByteArray twice = CVELMDoc::PageFileBytes(page, {r, r});
    EXPECT_EQ(twice.right(2), QByteArray::fromHex("0400")); // object index 4
    std::shared_ptr<CHuaTypeGraph> p;
    QList<std::shared_ptr<CDrawTypeGraph>> g;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(twice, &p, &g));
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0], g[1]);

    struct Case {
        int references;
        bool accepted;
    };
    // The file holds two objects, the page record and r, so two references are the most it may
    // carry and three are refused.
    for (const Case c : {Case{2, true}, Case{3, false}, Case{100000, false}}) {
        QByteArray flood = CVELMDoc::PageFileBytes(page, {r});
        // The count at offset 67 is raised to match the references appended, so the file agrees
        // with itself and only the limit on references can refuse it. For three references the
        // count is 4 and 6 bytes follow the first record.
        platform::binio::putU32(flood, 67, uint32_t(1 + c.references));
        flood += QByteArray::fromHex("0400").repeated(c.references);
        // The list still holds the records of the previous read; emptying it lets the size check
        // count this file's records alone.
        g.clear();
        EXPECT_EQ(CVELMDoc::ReadPageFile(flood, &p, &g), c.accepted) << c.references;
        if (c.accepted)
            EXPECT_EQ(g.size(), 1 + c.references);
    }
}
