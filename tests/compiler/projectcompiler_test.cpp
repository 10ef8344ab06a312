/*
 * Runs the project compiler on small projects in a temporary folder and compares the files it
 * writes, its log lines and its counters with exact expectations. The project file and the
 * pictures are real files, while page contents come from a fake host that keeps them in a map by
 * path and records lines, saves and message boxes. A test adjusts the settings, calls
 * writeProject, then addPage, which needs the project file, and then runs the compiler. In the
 * image the first page's blocks start at 4122, and the picture registry follows the pages.
 */
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "compiler/downloadimage.h"
#include "compiler/picture.h"
#include "compiler/projectcompiler.h"
#include "platform/binio.h"
#include "platform/bmp.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "support/damagedpictures.h"
#include "support/imagevalidator.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

using namespace compiler;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
// The hex strings give bytes in file order, so 16-bit values appear low byte first: 800 is written
// 2003.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
QByteArray gbk(const char *s) { return platform::gbk::fromUnicode(QString::fromUtf8(s)); }

// Builds a control whose attributes are zero except for the kind and elements 28 and 29. Tests
// that need more, such as those with pointers, set the attributes after the call. Picture and name
// go to slot 0 of separate slot lists, so a control may have either, both or neither.
std::shared_ptr<CDrawTypeGraph> control(int kind, QPoint a, QPoint b, const QByteArray &picture = {},
                                        const QByteArray &name = {})
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    attr[28] = 1;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
    r->SetNameSlot(0, picture);
    r->SetTextSlot(0, name);
    return r;
}

// Takes the place of the editor. Page contents are looked up by full path in a map, so the page
// file on disk may stay empty, and a path absent from the map opens as nothing. Lines, saves and
// boxes are recorded in call order for the tests to compare.
class FakeHost : public CompileHost {
public:
    std::map<QString, CompilePage> pages;
    QStringList lines, saved, boxes;
    std::optional<CompilePage> OpenPage(const QString &path) override
    {
        const auto it = pages.find(path);
        if (it == pages.end())
            return std::nullopt;
        // The page is returned by value: its control list is separate from the one in the map, but
        // the shared pointers in both lead to the same controls.
        return it->second;
    }
    bool SavePage(const QString &path) override
    {
        saved << path;
        return true;
    }
    void AddBuildString(const QString &line) override { lines << line; }
    void MessageBox(const QString &text) override { boxes << text; }
    // A fixed clock lets the log and the listing headers be compared as whole strings. The
    // one-digit month, hour, minute and second also show that none of them is padded: 2021-4-14
    // 9:5:3.
    QDateTime Now() override { return QDateTime(QDate(2021, 4, 14), QTime(9, 5, 3)); }
};

// Each test gets its own folder, host and settings. The compiler is given state, while the project
// file is created from np, so a portrait test sets np.portrait before writeProject and also
// exchanges the width and height in state.
class ProjectCompilerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeHost host;
    ProjectState state;
    projectfile::NewProjectSettings np;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(u("图片文件"));
        state.projectName = "demo";
        state.projectDir = dir.path();
        // Only the path is set here. The file comes into being in writeProject, so a test that
        // skips that call runs without a project file.
        state.projectFile = file("demo.kvgc");
        state.settings.series = 0;
        state.settings.width = 800;
        state.settings.height = 480;
        state.settings.varRegBytes = 8192;
        state.settings.stringRegCount = 384;
    }
    QString file(const QString &name) const { return QDir(dir.path()).filePath(name); }
    void writeProject()
    {
        ASSERT_TRUE(projectfile::CreateProjectFile(state.projectFile, np));
    }
    // A used page slot with its (empty) page file and the page the editor holds.
    void addPage(int slot, const QByteArray &name, int type = 0, uint32_t background = 0x0000FF,
                 QList<std::shared_ptr<CDrawTypeGraph>> controls = {})
    {
        // Three things must agree for a page to compile: the slot in the project file, a file on
        // disk at the page's path, and a map entry under exactly that path.
        // PageChecksAndWidgetEncoders writes a slot without the other two to get a lost page.
        ASSERT_TRUE(projectfile::WriteSlot(state.projectFile, slot, true, name));
        const QString path = file(platform::gbk::toUnicode(name) + ".kvx");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        host.pages[path] = CompilePage{CHuaTypeGraph::Make(slot, type, 0, background, 0), controls};
    }
    QByteArray read(const QString &name) const
    {
        // A missing file reads as a marker text, so it cannot pass for an empty one in a
        // comparison.
        return platform::binio::readFile(file(name)).value_or(QByteArray("<missing>"));
    }
    QString summary() const { return host.lines.isEmpty() ? QString() : host.lines.back(); }
};

} // namespace

TEST_F(ProjectCompilerTest, OnePageProjectWritesTheWholeImage)
{
    writeProject();
    addPage(0, "main");
    // Taken before the run, because the run rewrites the picture table in the project file.
    const QByteArray projectBefore = read("demo.kvgc");

    ProjectCompiler compiler(state, host);
    const CompileOutcome out = compiler.Run();

    // The error counter starts at 1, so 1 means no errors, and the summary line prints one less, 0
    // here. The counts in the other tests read the same way: 3 stands for two errors.
    EXPECT_EQ(out.buildErrors, 1u);
    EXPECT_EQ(out.buildSucceeded, 1u);
    EXPECT_EQ(out.pictureSlots, 1600u);
    const QStringList expectedLines = {
        u("1>------已启动全部重新生成：项目：demo ------\r\n"),
        u("1>生成启动时间为 2021-4-14 9:5:3\r\n"),
        u("1> 正在创建文件“\\HuamianBianyi.byp”\r\n"),
        u("1> 编译编号 0000 画面 \r\n"),
        u("1> 用户数据存储空间从第 0 块（首字节地址为 0x00000000）开始。\r\n"),
        u("1> \r\n"),
        u("1> 生成成功。\r\n"),
        u("1> \r\n"),
        u("========== 全部重新生成：成功 1 个，错误 0 个，警告 0 个 ========== \r\n"),
    };
    EXPECT_EQ(host.lines, expectedLines);
    EXPECT_EQ(host.saved, QStringList{file("main.kvx")});

    const QByteArray img = read("HuamianBianyi.byp");
    EXPECT_VALID_IMAGE(img);
    // The first 4110 bytes are 6 + 2048 for the properties and 8 + 2048 for the screen registry. A
    // 12-byte page header, one block of 2048 and the picture registry of 8 bytes plus 1600 entries
    // of 8 follow.
    ASSERT_EQ(img.size(), 4110 + 12 + 2048 + 8 + 1600 * 8);
    EXPECT_EQ(img.left(6), hex("7F7F0125E863"));
    // The properties are the 2048 bytes after the project file's two leading bytes, copied
    // unchanged.
    EXPECT_EQ(img.mid(6, 2048), projectBefore.mid(2, 2048));
    EXPECT_EQ(img.mid(2054, 8), hex("7F7F032101004FC0"));
    // Entries are two bytes each, indexed by page number, and hold the page's first block: page 0
    // starts at block 0, and page 1 does not exist, so its entry reads FFFF.
    EXPECT_EQ(img.mid(2062, 4), hex("0000FFFF"));
    // Bytes 4 and 5 are the page's start block, 0, and bytes 6 and 7 its block count, 1.
    EXPECT_EQ(img.mid(4110, 12), hex("7F7F072000000100000007F6"));
    EXPECT_EQ(img.mid(4122, 6), hex("1B1B0342007C")); // red background, normal page, ARGB1555
    // The third byte of a command counts the bytes after it, 3 for 42 00 7C. The whole command
    // takes 6 bytes, and FF fills the other 2048 - 6 = 2042 of the block.
    EXPECT_EQ(img.mid(4128, 2042), QByteArray(2042, '\xFF'));
    EXPECT_EQ(img.mid(6170, 8), hex("7F7F032390014250"));
    EXPECT_EQ(img.mid(6178), QByteArray(1600 * 8, '\xFF'));

    // The picture table was rebuilt empty behind the slot table.
    const QByteArray project = read("demo.kvgc");
    EXPECT_EQ(project.size(), 13318 + 1600 * 100);
    EXPECT_EQ(project.mid(13318), QByteArray(1600 * 100, '\0'));

    const QByteArray record = read("Record.txt");
    EXPECT_TRUE(record.endsWith(gbk("\r\n#define main 0x0000 ////画面 \r\n")));
    EXPECT_EQ(read("Record.h"), record);
    EXPECT_EQ(read("PictureRegistry.h"), gbk("////工程项目：demo \r\n////生成时间：2021-4-14 9:5:3 \r\n"));
    EXPECT_FALSE(QFile::exists(file("BmpXiangsu.byp")));
}

TEST_F(ProjectCompilerTest, ProjectWithoutPagesFailsOnTheStartPage)
{
    writeProject();
    // An image left by an earlier run. It must be gone after a failed run, or it would pass for
    // the result of the project as it is now.
    QFile old(file("HuamianBianyi.byp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_EQ(out.buildErrors, 2u);
    EXPECT_EQ(out.buildSucceeded, 0u);
    EXPECT_TRUE(host.lines.contains(u("1> 正在删除文件“\\HuamianBianyi.byp”\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1> 开机画面编号 0000 不存在工程中，请重新设置开机画面！\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1> 删除文件“\\HuamianBianyi.byp”,请重新编译生成。\r\n")));
    EXPECT_EQ(summary(), u("========== 全部重新生成：成功 0 个，错误 1 个，警告 0 个 ========== \r\n"));
    EXPECT_FALSE(QFile::exists(file("HuamianBianyi.byp")));
    // Both listings are written even though the run fails; without pages they hold three and two
    // line ends.
    EXPECT_EQ(read("Record.h").count("\r\n"), 3);
    EXPECT_EQ(read("PictureRegistry.h").count("\r\n"), 2);
}

TEST_F(ProjectCompilerTest, MissingProjectFileEndsWithAMessage)
{
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_TRUE(out.endedEarly);
    EXPECT_EQ(host.boxes, QStringList{u("无法找到") + state.projectFile});
    EXPECT_EQ(host.lines.size(), 2);
    CVELMApp app;
    app.m_nPictureSlots = 77;
    app.m_bPortrait = true;
    // StoreInApp copies the counters, but an outcome that ended early must not overwrite the
    // values that come from the project. The 77 slots and the portrait flag are set beforehand so
    // that an overwrite would show.
    ProjectCompiler::StoreInApp(out, app);
    EXPECT_EQ(app.m_nBuildErrors, 1u);
    EXPECT_EQ(app.m_nPictureSlots, 77u); // nothing was read: the project values stay
    EXPECT_TRUE(app.m_bPortrait);

    // A project file too short for its slot table is refused, not read past its end.
    QFile f(state.projectFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The leading 00 08 is 2048 with the low byte first, the length of the properties, yet only
    // 100 bytes follow.
    f.write(QByteArray::fromHex("0008") + QByteArray(100, '\0'));
    f.close();
    FakeHost second;
    const CompileOutcome damaged = ProjectCompiler(state, second).Run();
    EXPECT_EQ(damaged.buildSucceeded, 0u);
    EXPECT_TRUE(second.lines.contains(u("1>error: 工程文件已损坏！\r\n")));
}

TEST_F(ProjectCompilerTest, PageChecksAndWidgetEncoders)
{
    writeProject();
    addPage(0, "start", 1);   // a popup page cannot be the start page
    ASSERT_TRUE(projectfile::WriteSlot(state.projectFile, 1, true, "gone")); // no page file
    QList<std::shared_ptr<CDrawTypeGraph>> widgets;
    // With the button added below, 514 controls pass the limit of 512. The encoder still runs for
    // all 513 number controls, so the limit is reported without ending the page.
    for (int i = 0; i < 513; ++i)
        widgets << control(KIND_NUMBER, {0, 0}, {10, 10});
    widgets << control(KIND_BIT_BUTTON, {0, 0}, {10, 10}, {}, "b1");
    addPage(2, "many", 0, 0, widgets);

    ProjectCompiler compiler(state, host);
    // An empty function takes the encoder away, so the button ends in the error for a kind that
    // cannot be compiled.
    compiler.SetEncoder(KIND_BIT_BUTTON, {}); // a widget kind without encoder
    int encoded = 0;
    compiler.SetEncoder(KIND_NUMBER, [&](const CDrawTypeGraph &, EncodeContext &ctx) {
        ++encoded;
        EXPECT_EQ(ctx.page.pageNumber, 2u);
        // The second member says whether the command goes into the page: odd calls keep it and
        // even calls drop it. A dropped command is no error, as the count below shows.
        return EncodeResult{hex("1B1B0AA7") + QByteArray(9, '\x01'), encoded % 2 == 1}; // every 2nd left out
    });
    const CompileOutcome out = compiler.Run();

    EXPECT_EQ(encoded, 513);
    EXPECT_TRUE(host.lines.contains(u("1>error: 画面 0000 弹出画面不可做为开机画面！\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1>error: 编号 0001 画面丢失！\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1>error: K7700P系列控件个数不得超过512！\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1>error: 画面2 控件b1 类型0x69 无法编译！\r\n")));
    // The starting 1 plus four errors: the popup start page, the lost page 1, the control limit
    // and the button without encoder.
    EXPECT_EQ(out.buildErrors, 5u);
    EXPECT_FALSE(QFile::exists(file("HuamianBianyi.byp")));
    // Two saves for three used slots: the page without a file is passed over.
    EXPECT_EQ(host.saved.size(), 2);
    // Page 1 got no listing line.
    EXPECT_FALSE(read("Record.txt").contains("gone"));
}

TEST_F(ProjectCompilerTest, WidgetLimitAllowsExactly512)
{
    writeProject();
    QList<std::shared_ptr<CDrawTypeGraph>> widgets;
    for (int i = 0; i < 512; ++i)
        widgets << control(KIND_NUMBER, {0, 0}, {10, 10});
    addPage(0, "main", 0, 0, widgets);
    ProjectCompiler compiler(state, host);
    compiler.SetEncoder(KIND_NUMBER, [](const CDrawTypeGraph &, EncodeContext &) {
        return EncodeResult{hex("1B1B02A701"), true};
    });
    const CompileOutcome out = compiler.Run();
    EXPECT_EQ(out.buildSucceeded, 1u);
    // 6 + 512 * 5 = 2566 bytes: two blocks.
    const QByteArray img = read("HuamianBianyi.byp");
    EXPECT_VALID_IMAGE(img);
    EXPECT_EQ(img.mid(4110, 10), hex("7F7F0720000002000000"));
    // The padding runs from 2566 to 4096, 1530 bytes of FF. Appending the rest of the image to the
    // expected value lets the comparison run to the end of the file.
    EXPECT_EQ(img.mid(4122 + 2566), QByteArray(4096 - 2566, '\xFF').append(img.mid(4122 + 4096)));
}

TEST_F(ProjectCompilerTest, FullScreenPictureAndPictureSection)
{
    writeProject();
    QImage pic(800, 480, QImage::Format_RGB32);
    pic.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(pic.save(QDir(file(u("图片文件"))).filePath("bg.bmp")));
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(small.save(QDir(file(u("图片文件"))).filePath("s.bmp")));
    // The first picture covers the page from (0, 0) to (800, 480) and hides the page colour, so
    // the background command is left out. The static text and the control of kind 7 add no command
    // either.
    addPage(0, "main", 0, 0,
            {control(KIND_STATIC_PICTURE, {0, 0}, {800, 480}, "bg.bmp"),
             control(KIND_STATIC_PICTURE, {10, 20}, {110, 70}, "s.bmp"),
             control(KIND_STATIC_TEXT, {0, 0}, {10, 10}), control(7, {0, 0}, {0, 0})});

    const CompileOutcome out = ProjectCompiler(state, host).Run();
    ASSERT_EQ(out.buildSucceeded, 1u) << host.lines.join("").toStdString();

    const QByteArray img = read("HuamianBianyi.byp");
    // Each command takes 12 bytes and carries the picture number, X and Y after the 29. The second
    // one reads number 1 at (10, 20).
    EXPECT_VALID_IMAGE(img);
    // The background command is gone: the page starts with the two picture commands.
    EXPECT_EQ(img.mid(4122, 24), hex("1B1B092900000000000000001B1B092901000A00140000" "00"));
    EXPECT_EQ(img.mid(4146, 2048 - 24), QByteArray(2048 - 24, '\xFF'));

    // Picture registry: bg.bmp needs 800*480*2 = 768000 bytes = 6 units; s.bmp starts at unit 6.
    const qsizetype reg = 4122 + 2048;
    EXPECT_EQ(img.mid(reg, 8), hex("7F7F032390014250"));
    // An entry holds picture number, start unit, width and height, two bytes each: the second is
    // number 1, unit 6, 100 x 50.
    EXPECT_EQ(img.mid(reg + 8, 16), hex("000000002003E001" "0100060064003200"));
    const qsizetype pic0 = reg + 8 + 1600 * 8;
    EXPECT_EQ(img.mid(pic0, 4), hex("7F7F0922"));
    EXPECT_EQ(img.mid(pic0 + 14, 2), hex("007C"));
    const qsizetype pic1 = pic0 + 14 + 768000; // a whole number of packets
    // A picture frame is 14 bytes long and repeats the registry entry after its first four; its
    // last two bytes are left out of this comparison.
    EXPECT_EQ(img.mid(pic1, 14).left(12), hex("7F7F09220100060064003200"));
    EXPECT_EQ(img.mid(pic1 + 14, 2), hex("FF7F"));
    // The second picture has 100 * 50 * 2 = 10000 bytes, which are padded to five packets of 2048,
    // 10240 bytes.
    EXPECT_EQ(img.size(), pic1 + 14 + 10240);

    // Start units stored in the project's picture table.
    const QByteArray project = read("demo.kvgc");
    EXPECT_EQ(project.mid(13318, 6), QByteArray("bg.bmp"));
    // Record 1 begins 100 bytes into the table and keeps its start unit at offset 37.
    EXPECT_EQ(project.mid(13318 + 100 + 37, 2), hex("0600"));

    EXPECT_TRUE(host.lines.contains(u("1> 正在提取图片1\r\n")));
    // User data starts behind the pictures: 6 units for bg.bmp and 1 for s.bmp make 7, and 7 *
    // 0x20000 = 0xE0000.
    EXPECT_TRUE(host.lines.contains(u("1> 用户数据存储空间从第 7 块（首字节地址为 0x000e0000）开始。\r\n")));
    // The dot of the file name becomes an underscore, since a macro name cannot contain a dot.
    EXPECT_TRUE(read("PictureRegistry.h").contains("#define PicName1 s_bmp \r\n#define PicW1 100 \r\n"));
}

// Pictures are converted ahead of their turn while the ones before them are written: the section
// holds every picture in order, each exactly as converted alone, whatever sizes follow one another
// (a large picture's buffer serves the smaller one after it) and with a turned pointer, converted
// in its own turn, among them.
TEST_F(ProjectCompilerTest, PictureSectionHoldsEveryPictureInItsTurn)
{
    writeProject();
    const QDir folder(file(u("图片文件")));
    // What one picture of the section should be: its file, its box and, for a pointer frame, the
    // flags and the turning. The index in the vector serves as the picture number, so entries must
    // be pushed in the order in which the controls use them.
    struct Expected {
        QString path;
        QSize box;
        unsigned flags = 0;
        std::optional<PointerFrame> frame;
    };
    std::vector<Expected> expected;
    QList<std::shared_ptr<CDrawTypeGraph>> controls;
    // Picture sizes and the boxes they are shown in (some scaled), large and small in turn.
    const QList<std::pair<QSize, QSize>> pictures = {
        {{800, 480}, {800, 480}}, {{30, 20}, {30, 20}},  {{640, 100}, {320, 50}}, {{7, 5}, {70, 50}},
        {{800, 480}, {400, 240}}, {{1, 1}, {1, 1}},      {{300, 200}, {300, 200}}, {{64, 64}, {64, 64}},
        {{800, 480}, {800, 480}}, {{33, 17}, {33, 17}}, {{200, 120}, {100, 60}}, {{16, 9}, {16, 9}}};
    for (int n = 0; n < pictures.size(); ++n) {
        const auto [size, box] = pictures[n];
        const bool png = n % 2;
        QImage img(size, png ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The colours depend on the position and on n, so a swapped, shifted or leftover picture
        // differs from the expected one. Odd pictures are PNG files with varying alpha, even ones
        // are opaque BMP files.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, qRgba((x * 5 + n) & 0xFF, (y * 3) & 0xFF, n * 20, png ? (x + y) & 0xFF : 255));
        const QString name = QString("p%1.%2").arg(n).arg(png ? "png" : "bmp");
        ASSERT_TRUE(img.save(folder.filePath(name)));
        controls << control(KIND_STATIC_PICTURE, {0, 0}, {box.width(), box.height()}, name.toLatin1());
        expected.push_back({folder.filePath(name), box});
        if (n == 5) {
            // A pointer of two frames (-90 and 0 degrees) of a 20 x 20 needle, turned about (10, 10).
            QImage needle(20, 20, QImage::Format_RGB32);
            needle.fill(qRgb(255, 255, 255));
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 4; ++x)
                    needle.setPixel(x, y, qRgb(0, 255, 0));
            ASSERT_TRUE(needle.save(folder.filePath("n.bmp")));
            auto pointer = control(KIND_POINTER, {100, 100}, {120, 120}, "n.bmp");
            pointer->m_pAttr[10] = 0x50;
            // A step of 90 over the range from -90 to 0, set in elements 18 and 17, gives the two
            // frames.
            pointer->m_pAttr[15] = 90;
            // The pivot is given in page coordinates, 110 in each half of the word. Less the box's
            // corner at (100, 100) it becomes (10, 10) within the needle.
            pointer->m_pAttr[16] = int32_t((110u << 16) | 110u);
            pointer->m_pAttr[17] = 0;
            pointer->m_pAttr[18] = -90;
            controls << pointer;
            // One pointer control takes two picture numbers, 6 and 7, so p6.bmp becomes picture 8.
            // The angle of -90 is expected as 270.
            expected.push_back({folder.filePath("n.bmp"), {20, 20}, 15u << 8, PointerFrame{270, 10, 10, 0}});
            expected.push_back({folder.filePath("n.bmp"), {20, 20}, 15u << 8, PointerFrame{0, 10, 10, 0}});
        }
    }
    addPage(0, "main", 0, 0, controls);

    const CompileOutcome out = ProjectCompiler(state, host).Run();
    ASSERT_EQ(out.buildSucceeded, 1u) << host.lines.join("").toStdString();
    const QByteArray img = read("HuamianBianyi.byp");
    EXPECT_VALID_IMAGE(img);

    // The registry, then frame and pixels of each picture in the order of use.
    const qsizetype reg = img.indexOf(hex("7F7F032390014250"));
    ASSERT_GT(reg, 0);
    const QByteArray registry = img.mid(reg, 8 + 1600 * 8);
    QByteArray section;
    unsigned unit = 0;
    for (unsigned n = 0; n < expected.size(); ++n) {
        const Expected &e = expected[n];
        // Calling the conversion directly, one picture at a time, gives the reference bytes for
        // what the compiler converted ahead.
        const PreparedPicture alone = RotatePicture(PixelArgb1555, e.path, uint32_t(e.box.width()),
                                                    uint32_t(e.box.height()), e.flags, e.frame ? &*e.frame : nullptr);
        ASSERT_TRUE(alone.ok()) << n;
        const QByteArray entry = registry.mid(8 + n * 8, 8);
        // A registry built with this single entry supplies the expected 8 bytes at the place of
        // picture n.
        EXPECT_EQ(entry, PictureRegistry(1600, {{n, unit, unsigned(e.box.width()), unsigned(e.box.height())}})
                             .mid(8 + n * 8, 8))
            << n;
        section += PictureFrame(n, unit, unsigned(e.box.width()), unsigned(e.box.height())) + alone.data;
        // Start units run on from picture to picture: the first, 800 x 480, takes 6 units, so the
        // second starts at unit 6.
        unit += PictureUnits(PixelArgb1555, uint32_t(e.box.width()), uint32_t(e.box.height()));
    }
    // Compared as a bool because the section is megabytes long, and EXPECT_EQ would print both
    // sides on a mismatch.
    EXPECT_TRUE(img.mid(reg + 8 + 1600 * 8) == section);
    EXPECT_EQ(img.size(), reg + 8 + 1600 * 8 + section.size());
}

TEST_F(ProjectCompilerTest, PortraitExchangesRegisteredSizesAndMissingPicturesFail)
{
    np.portrait = true;
    writeProject();
    state.settings.width = 480;
    state.settings.height = 800;
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(qRgb(0, 0, 0));
    ASSERT_TRUE(small.save(QDir(file(u("图片文件"))).filePath("s.bmp")));
    addPage(0, "main", 0, 0,
            {control(KIND_STATIC_PICTURE, {10, 20}, {13, 22}, "s.bmp"),
             control(KIND_STATIC_PICTURE, {0, 0}, {5, 5}, "none.bmp")});
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_TRUE(out.portrait);
    EXPECT_EQ(out.buildErrors, 3u); // missing at the page and again at conversion
    EXPECT_TRUE(host.lines.contains(u("1>error: 画面0 图片none.bmp丢失！\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1>error: 图片none.bmp提取不成功！\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1> 正在提取图片0\r\n")));
    // The failed run leaves no image, but the picture table holds both pictures in order of use.
    const QByteArray project = read("demo.kvgc");
    EXPECT_EQ(project.mid(13318, 5), QByteArray("s.bmp"));
    // The project's table holds the size as drawn, 3 x 2. The exchange shows in the image's
    // registry, which PortraitImageLayout checks.
    EXPECT_EQ(project.mid(13318 + 25, 4), hex("03000200"));
    EXPECT_EQ(project.mid(13418, 8), QByteArray("none.bmp"));
}

TEST_F(ProjectCompilerTest, PortraitImageLayout)
{
    np.portrait = true;
    writeProject();
    state.settings.width = 480;
    state.settings.height = 800;
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(small.save(QDir(file(u("图片文件"))).filePath("s.bmp")));
    addPage(0, "main", 0, 0, {control(KIND_STATIC_PICTURE, {10, 20}, {13, 22}, "s.bmp")});
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    ASSERT_EQ(out.buildSucceeded, 1u) << host.lines.join("").toStdString();
    const QByteArray img = read("HuamianBianyi.byp");
    EXPECT_VALID_IMAGE(img);
    // (10, 20)-(13, 22) turned: X1 = 20, Y1 = 480 - 13 = 467.
    EXPECT_EQ(img.mid(4128, 12), hex("1B1B0929" "0000" "1400" "D301" "00" "00"));
    const qsizetype reg = 4122 + 2048;
    EXPECT_EQ(img.mid(reg + 8, 8), hex("0000000002000300")); // width and height exchanged
    const qsizetype pic0 = reg + 8 + 1600 * 8;
    EXPECT_EQ(img.mid(pic0, 12), hex("7F7F09220000000002000300"));
    // Six white pixels of two bytes make 12 bytes, which are padded to one packet of 2048.
    EXPECT_EQ(img.mid(pic0 + 14, 12), QByteArray::fromHex("FF7F").repeated(6));
    EXPECT_EQ(img.size(), pic0 + 14 + 2048);
}

TEST_F(ProjectCompilerTest, PageSpaceAndBlockCountLimits)
{
    state.settings.series = 1;
    writeProject();
    for (int slot = 0; slot <= 6; ++slot)
        addPage(slot, QByteArray("p") + QByteArray::number(slot), 0, 0, {control(KIND_NUMBER, {0, 0}, {1, 1})});
    ProjectCompiler compiler(state, host);
    compiler.SetEncoder(KIND_NUMBER, [](const CDrawTypeGraph &, EncodeContext &ctx) {
        const int blocks = ctx.page.pageNumber == 0 ? 256 : 255;
        // The 6 bytes taken off leave room for the background command. Page 0 thus fills exactly
        // 256 blocks, one over the limit, and the other pages 255, the most allowed.
        return EncodeResult{QByteArray(blocks * 2048 - 6, '\x01'), true};
    });
    const CompileOutcome out = compiler.Run();
    EXPECT_TRUE(host.lines.contains(u("1>error: 画面 0000 数据超过255块！\r\n")));
    const int spaceLine = host.lines.indexOf(u("1>error: 画面空间已超出！\r\n"));
    ASSERT_GT(spaceLine, 0);
    // Space runs out on page 5, and the run goes no further: the error follows that page's line
    // directly, page 6 is not started, and the listing ends before p5.
    EXPECT_EQ(host.lines[spaceLine - 1], u("1> 编译编号 0005 画面 \r\n"));
    EXPECT_FALSE(host.lines.contains(u("1> 编译编号 0006 画面 \r\n")));
    // Two errors above the starting 1: the size of page 0 and the page space.
    EXPECT_EQ(out.buildErrors, 3u);
    EXPECT_FALSE(read("Record.txt").contains("p5"));
    EXPECT_TRUE(read("Record.txt").contains("p4"));
}

TEST_F(ProjectCompilerTest, CompilesTheControlListTheSaveKept)
{
    writeProject();
    // A number control of zero size: the page save drops it, so the run must not meet it.
    addPage(0, "main", 0, 0x0000FF, {control(0x62, QPoint(5, 5), QPoint(5, 5), {}, "n")});
    // Acts like an editor whose save drops controls of zero size. The list in the map changes
    // during SavePage, so a run that used a list fetched before the save would still meet the
    // control.
    struct TidyingHost : FakeHost {
        bool SavePage(const QString &path) override
        {
            FakeHost::SavePage(path);
            auto &controls = pages[path].controls;
            controls.removeIf([](const auto &r) { return r->m_ptStart == r->m_ptEnd; });
            return true;
        }
    } tidying;
    tidying.pages = host.pages;
    ProjectCompiler compiler(state, tidying);
    const CompileOutcome out = compiler.Run();
    // The counter stays at its starting 1, because the control was gone by the time the page was
    // compiled.
    EXPECT_EQ(out.buildErrors, 1u) << tidying.lines.join(QString()).toStdString();
    EXPECT_EQ(tidying.saved.size(), 1);
}

// Static texts, group boxes and panels send nothing to the terminal, so a place past the page's
// left or top edge is no error for them.
TEST_F(ProjectCompilerTest, KindsWithoutCommandMayLiePastThePageEdge)
{
    writeProject();
    addPage(0, "main", 0, 0x0000FF,
            {control(KIND_STATIC_TEXT, {-4, 10}, {40, 30}, {}, "t"),
             control(KIND_GROUP_BOX, {-4, -3}, {50, 50}), control(KIND_PANEL, {10, -8}, {20, 20})});
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_EQ(out.buildSucceeded, 1u) << host.lines.join(QString()).toStdString();
    const QByteArray img = read("HuamianBianyi.byp");
    EXPECT_VALID_IMAGE(img);
    // The block holds the background command and nothing else: the three controls add neither
    // bytes nor a coordinate error.
    EXPECT_EQ(img.mid(4122, 6), hex("1B1B0342007C"));
    EXPECT_EQ(img.mid(4128, 2042), QByteArray(2042, '\xFF'));
}

// In portrait the commands carry turned points (X = y, Y = W - x): a control past the page's left
// edge gets a Y beyond W, one past its right edge a negative Y sent as its signed 16-bit value;
// one whose turned Y fits no 16-bit value is refused.
TEST_F(ProjectCompilerTest, PortraitCoordinateCheckLooksAtTheTurnedPoints)
{
    np.portrait = true;
    writeProject();
    state.settings.width = 480;
    state.settings.height = 800;
    addPage(0, "main", 0, 0x0000FF, {control(KIND_RECTANGLE, {-2, 10}, {30, 40})});
    ASSERT_EQ(ProjectCompiler(state, host).Run().buildSucceeded, 1u)
        << host.lines.join(QString()).toStdString();
    const QByteArray img = read("HuamianBianyi.byp");
    EXPECT_VALID_IMAGE(img);
    // X1 = 10, Y1 = 480 - 30 = 450, width 30, height 482 - 450 = 32.
    // 1B 1B 0D 5A, colour 0000, 0A00, C201, 1E00, 2000, style 00, FF.
    const QByteArray rectangle = hex("1B1B0D5A00000A00C2011E00200000FF");
    EXPECT_EQ(img.mid(4128, 16).toHex(), rectangle.toHex());

    // Past the right edge: X1 = 10, Y1 = 480 - 500 = -20 (EC FF), width 30, height 30.
    host.lines.clear();
    // Replacing the list in the map is enough for another run, since each run opens the page
    // through the host again. The lines are cleared so that the checks see this run alone.
    host.pages[file("main.kvx")].controls = {control(KIND_RECTANGLE, {470, 10}, {500, 40})};
    ASSERT_EQ(ProjectCompiler(state, host).Run().buildSucceeded, 1u)
        << host.lines.join(QString()).toStdString();
    EXPECT_EQ(read("HuamianBianyi.byp").mid(4128, 16).toHex(),
              hex("1B1B0D5A00000A00ECFF1E001E0000FF").toHex());

    host.lines.clear();
    // Here Y = 480 - 40010 = -39530, below -32768, the smallest signed 16-bit value. The message
    // gives the points as drawn, not as turned.
    host.pages[file("main.kvx")].controls = {control(KIND_RECTANGLE, {40000, 10}, {40010, 40})};
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_EQ(out.buildErrors, 2u);
    EXPECT_TRUE(host.lines.contains(u("1>error: 画面0 控件 坐标(40000,10)-(40010,40)超出范围！\r\n")))
        << host.lines.join(QString()).toStdString();
}

// The image validator finds a damaged CRC, broken padding, a wrong start block and a short file.
TEST_F(ProjectCompilerTest, ImageValidatorFindsDamage)
{
    // This is the well-known check value of the Modbus CRC-16, so the validator's own sum is
    // tested before it judges any image.
    EXPECT_EQ(testsupport::ModbusCrc("123456789"), 0x4B37u);
    writeProject();
    addPage(0, "main");
    // Slot 3 leaves a gap in the page numbers. Its registry entry lies at 2062 + 3 * 2 = 2068,
    // while its frame follows directly after the single block of page 0.
    addPage(3, "other");
    ASSERT_EQ(ProjectCompiler(state, host).Run().buildSucceeded, 1u);
    const QByteArray img = read("HuamianBianyi.byp");
    ASSERT_TRUE(testsupport::ValidateImage(img).isEmpty()) << testsupport::ValidateImage(img).join('\n').toStdString();
    struct Damage { const char *what; qsizetype offset; char value; };
    // Each case changes one byte. The second page's frame begins at 4122 + 2048, with the start
    // block at its byte 4. Offset 100 of the first block lies in the padding, because the only
    // command there is 6 bytes long.
    const Damage cases[] = {
        {"properties frame CRC", 5, 0x00},
        {"page padding", 4122 + 100, 0x00},
        {"second page start block", 4122 + 2048 + 4, 0x05},
        {"screen registry entry of the second page", 2062 + 6, 0x03},
        {"command length", 4122 + 2, 0x02},
    };
    for (const Damage &d : cases) {
        // Each case starts from a fresh copy of the good image, so an earlier damage cannot be
        // what the validator finds.
        QByteArray bad = img;
        bad[d.offset] = d.value;
        EXPECT_FALSE(testsupport::ValidateImage(bad).isEmpty()) << d.what;
    }
    // The length must match exactly: one byte too few and one byte too many are both errors.
    EXPECT_FALSE(testsupport::ValidateImage(img.left(img.size() - 1)).isEmpty());
    EXPECT_FALSE(testsupport::ValidateImage(img + QByteArray(1, '\0')).isEmpty());
}

TEST_F(ProjectCompilerTest, PictureSpaceUsedUpExactlyFailsTheCompile)
{
    writeProject();
    // Six picture units: one 800 x 480 picture of 768,000 bytes takes exactly 6 units of 0x20000.
    QByteArray project = read("demo.kvgc");
    projectfile::Layout layout;
    ASSERT_EQ(projectfile::ReadLayout(project, &layout), projectfile::Status::Ok);
    // Sets the picture count in the project file to 6, which the run takes as the number of
    // picture slots and as the units of picture space.
    ASSERT_TRUE(projectfile::WriteAt(state.projectFile, layout.pictureCountOffset(), hex("0600")));
    QImage pic(800, 480, QImage::Format_RGB32);
    pic.fill(qRgb(0, 128, 0));
    ASSERT_TRUE(pic.save(QDir(file(u("图片文件"))).filePath("bg.bmp")));
    addPage(0, "main", 0, 0, {control(KIND_STATIC_PICTURE, {0, 0}, {800, 480}, "bg.bmp")});

    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_EQ(out.pictureSlots, 6u);
    // The picture needs 768000 / 131072 = 5.86 units, rounded up to 6. It would just fit, but
    // taking the last unit already counts as running out, and nothing is left for user data.
    EXPECT_EQ(out.buildSucceeded, 0u);
    EXPECT_TRUE(host.lines.contains(u("1>error: 图片空间已超出！\r\n"))) << host.lines.join("").toStdString();
    EXPECT_TRUE(host.lines.contains(u("1> 用户数据无存储空间。\r\n")));
    EXPECT_TRUE(host.lines.contains(u("1> 生成失败。\r\n")));
    EXPECT_FALSE(QFile::exists(file("HuamianBianyi.byp")));
}

TEST_F(ProjectCompilerTest, PicturesThatDoNotDecodeFailTheCompile)
{
    writeProject();
    const QString folder = file(u("图片文件"));
    // All three files exist, so a check for a lost picture lets them pass. They have to be caught
    // later, by the conversion or by the check for a size of 0.
    for (const auto &[name, bytes] : {std::pair{QString("cut.bmp"), testsupport::damagedIndexedBmp(true)},
                                      std::pair{QString("wild.bmp"), testsupport::damagedIndexedBmp(false)},
                                      std::pair{QString("junk.bmp"), QByteArray("no picture")}}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A picture-style progress bar whose picture did not decode was drawn without a picture
    // size: its registry entry has width 0 and the picture section leaves it out.
    auto bar = control(KIND_PROGRESS_BAR, {100, 100}, {300, 140}, "junk.bmp");
    bar->m_pAttr[13] = 0;
    addPage(0, "main", 0, 0,
            {control(KIND_STATIC_PICTURE, {0, 0}, {8, 8}, "cut.bmp"),
             control(KIND_STATIC_PICTURE, {10, 0}, {18, 8}, "wild.bmp"), bar});

    const CompileOutcome out = ProjectCompiler(state, host).Run();
    const std::string log = host.lines.join("").toStdString();
    EXPECT_EQ(out.buildSucceeded, 0u) << log;
    EXPECT_TRUE(host.lines.contains(u("1>error: 图片cut.bmp提取不成功！\r\n"))) << log;
    EXPECT_TRUE(host.lines.contains(u("1>error: 图片wild.bmp提取不成功！\r\n"))) << log;
    // The bar's picture is registered third, so its number is 2. This line comes from the page's
    // picture check, not from the conversion as the two above do.
    EXPECT_TRUE(host.lines.contains(u("1>error: 画面0 编号2 图片junk.bmp无法读取或大小为0！\r\n"))) << log;
    EXPECT_FALSE(QFile::exists(file("HuamianBianyi.byp")));
}

TEST_F(ProjectCompilerTest, PointerSideFileNeverReplacesAPictureOfTheProject)
{
    writeProject();
    const QString folder = file(u("图片文件"));
    QImage needle(4, 4, QImage::Format_RGB32);
    needle.fill(qRgb(255, 255, 255));
    ASSERT_TRUE(needle.save(QDir(folder).filePath("needle.png")));
    // The user's own picture of the side file's name, shown by a static picture on the page: a
    // 32-bit bitmap of the frame's size, the same form a side file has.
    QImage own(4, 4, QImage::Format_RGB32);
    own.fill(qRgb(1, 2, 3));
    const QByteArray ownBytes = platform::bmp::encode(own, 32);
    {
        QFile f(QDir(folder).filePath("needle(2).bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ownBytes);
    }
    auto pointer = control(KIND_POINTER, {0, 0}, {4, 4}, "needle.png");
    pointer->m_pAttr[10] = 0x50;
    pointer->m_pAttr[15] = 1; // one frame at angle 0
    addPage(0, "main", 0, 0, {control(KIND_STATIC_PICTURE, {10, 10}, {14, 14}, "needle(2).bmp"), pointer});

    const CompileOutcome out = ProjectCompiler(state, host).Run();
    const std::string log = host.lines.join("").toStdString();
    EXPECT_EQ(out.buildSucceeded, 0u) << log;
    // The run would write the turned needle under needle(2).bmp. As that name is taken, it reports
    // both names and fails instead of overwriting.
    EXPECT_TRUE(host.lines.contains(
        u("1>error: 图片文件夹中已有文件needle(2).bmp，指针图片needle.png的旋转图片无法写入，请更改图片名称！\r\n")))
        << log;
    // Compared byte for byte, so even a rewritten bitmap of the same form would show.
    EXPECT_EQ(read(u("图片文件/needle(2).bmp")), ownBytes);
}

// A listing or the project file that cannot be written fails the run with a line naming the
// file, and no image is left: the image would not match what the files on disk say.
TEST_F(ProjectCompilerTest, FilesOfTheRunThatCannotBeWrittenFailIt)
{
    // Each round blocks one listing. The project file is made anew at the start and the folder is
    // removed at the end, so a round fails on its own file alone.
    for (const char *blocked : {"Record.txt", "PictureRegistry.h"}) {
        SCOPED_TRACE(blocked);
        writeProject();
        addPage(0, "main");
        // A folder with something in it where the file goes: it cannot be replaced.
        QFile::remove(file(QString::fromLatin1(blocked)));
        // A folder that is not empty can be neither overwritten nor deleted like a file, so the
        // write fails whatever rights the user running the test has.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(blocked) + "/in-the-way"));
        ASSERT_TRUE(QFileInfo(file(QString::fromLatin1(blocked))).isDir());
        host.lines.clear();

        ProjectCompiler compiler(state, host);
        const CompileOutcome out = compiler.Run();

        EXPECT_EQ(out.buildSucceeded, 0u) << host.lines.join(QString()).toStdString();
        EXPECT_TRUE(host.lines.contains(u("1>error: 无法写入文件“\\%1”！\r\n").arg(QString::fromLatin1(blocked))));
        // The failure must be reported exactly once, so a second attempt that logged it again
        // would be noticed.
        EXPECT_EQ(host.lines.count(u("1>error: 无法写入文件“\\%1”！\r\n").arg(QString::fromLatin1(blocked))), 1);
        EXPECT_TRUE(host.lines.contains(u("1> 生成失败。\r\n")));
        EXPECT_FALSE(QFile::exists(file("HuamianBianyi.byp")));
        QDir(file(QString::fromLatin1(blocked))).removeRecursively();
    }
}
