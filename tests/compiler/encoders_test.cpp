/*
 * Runs a whole project build in a temporary directory and checks the files it leaves behind. Each
 * test writes a needle bitmap and a project file, describes the widgets as in-memory records, and
 * hands them to the compiler through a host that returns that page and collects the build lines.
 * After the run the tests search the image for expected command and picture bytes; the first also
 * checks the listing and the project file's picture table. The run must come first, since the
 * files read afterwards are its output.
 */
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "compiler/picture.h"
#include "compiler/projectcompiler.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "support/imagevalidator.h"

#include <gtest/gtest.h>

using namespace compiler;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Builds a widget record from sparse index/value pairs; attributes not named stay zero. Values
// pass as uint32_t and are cast back, so uint32_t(-90) arrives as -90.
std::shared_ptr<CDrawTypeGraph> control(int kind, QPoint a, QPoint b, std::initializer_list<std::pair<int, uint32_t>> attrs,
                                        const QByteArray &name, const QByteArray &picture = {})
{
    std::array<int32_t, 30> attr{};
    attr[0] = kind;
    for (auto [i, v] : attrs)
        attr[size_t(i)] = int32_t(v);
    // Set after the loop, so a pair for index 28 or 29 in the list has no effect.
    attr[28] = 1;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
    r->SetNameSlot(0, picture);
    r->SetTextSlot(0, name);
    return r;
}

class Host : public CompileHost {
public:
    CompilePage page;
    QStringList lines;
    // Ignores the path and returns the same page each time, which is why the .kvx files on disk
    // can stay empty.
    std::optional<CompilePage> OpenPage(const QString &) override { return page; }
    bool SavePage(const QString &) override { return true; }
    void AddBuildString(const QString &line) override { lines << line; }
    void MessageBox(const QString &) override {}
};

} // namespace

// A run with no encoder installed by hand compiles every widget kind: commands in list order,
// listing lines, pointer frames in the project file's picture table and in the picture section,
// and the waveform's sample interval in the project-properties block.
TEST(WidgetEncoders, InstalledWithTheStaticShapes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    d.mkdir(u("图片文件"));
    QImage needle(20, 20, QImage::Format_RGB32);
    needle.fill(qRgb(255, 255, 255));
    // The pointer record names only "n.bmp"; the bitmap itself lies in this subfolder of the
    // project.
    ASSERT_TRUE(needle.save(QDir(d.filePath(u("图片文件"))).filePath("n.bmp")));

    ProjectState state;
    state.projectName = "demo";
    state.projectDir = dir.path();
    state.projectFile = d.filePath("demo.kvgc");
    state.settings.series = 0;
    state.settings.width = 800;
    state.settings.height = 480;
    state.settings.varRegBytes = 8192;
    state.settings.stringRegCount = 384;
    ASSERT_TRUE(projectfile::CreateProjectFile(state.projectFile, projectfile::NewProjectSettings{}));
    ASSERT_TRUE(projectfile::WriteSlot(state.projectFile, 0, true, "main"));
    QFile pageFile(d.filePath("main.kvx"));
    ASSERT_TRUE(pageFile.open(QIODevice::WriteOnly));
    pageFile.close();

    Host host;
    host.page.page = CHuaTypeGraph::Make(0, 0, 0, 0, 0);
    host.page.controls = {
        control(KIND_BIT_BUTTON, {0, 0}, {100, 50}, {{8, 0x10}, {10, 0x01}}, "12b"),
        control(KIND_WAVEFORM, {0, 0}, {200, 100}, {{13, 0x00800007}}, "wave"),
        control(KIND_POINTER, {100, 100}, {120, 120},
                {{10, 0x50}, {15, 45}, {16, (110u << 16) | 110u}, {17, 90}}, "p", "n.bmp"),
    };
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    EXPECT_EQ(out.buildSucceeded, 1u) << host.lines.join("").toStdString();

    const QByteArray img = platform::binio::readFile(d.filePath("HuamianBianyi.byp")).value_or(QByteArray());
    EXPECT_VALID_IMAGE(img);
    // Numbers are little-endian: 6400 is 100 and 3200 is 50, the button's far corner. The third
    // byte counts what follows it: 0x15 is 21, for a command of 24 bytes. The closing 0C00 is 12,
    // the leading digits of the name "12b".
    const qsizetype bit = img.indexOf(hex("1B1B15A0" "0000" "0000" "6400" "3200" "1000" "FFFFFFFF" "01" "00" "0000" "0C00"));
    const qsizetype wave = img.indexOf(hex("1B1B1FAB" "0000" "0000" "C800" "6400" "0000" "0000" "00" "00" "0000" "0700"
                                           "0000" "0000" "00" "00" "00" "00" "00" "00" "02" "FF"));
    // The picture number 0200 is 2, the last of the three frames numbered 0 to 2.
    const qsizetype pointer = img.indexOf(hex("1B1B14A4" "6400" "6400" "7800" "7800" "0000" "0000" "0000" "0000" "0200" "50"));
    EXPECT_GT(bit, 0);
    // A search that fails gives -1, so these chained comparisons prove both that each command is
    // present and that list order is kept.
    EXPECT_GT(wave, bit);
    EXPECT_GT(pointer, wave);
    EXPECT_EQ(uint8_t(img.at(30)), 7); // channel 1's sample interval

    const QByteArray record = platform::binio::readFile(d.filePath("Record.txt")).value_or(QByteArray());
    // The listing is stored as GBK, so the UTF-8 literals are converted before the bytes are
    // compared.
    const auto gbk = [](const char *s) { return platform::gbk::fromUnicode(u(s)); };
    // Bit address 0x10 is 16: byte 16 / 8 = 2, bit 16 % 8 = 0, hence 0x0002 and the masks 0xFE and
    // 0x01.
    EXPECT_TRUE(record.contains(
        gbk("#define 12b 0x0002 ////位按钮 位寄存器 bit0  bit0置0:寄存器内数值&0xFE; bit0置1:寄存器内数值|0x01; \r\n")));
    EXPECT_TRUE(record.contains(gbk("#define ChannelSwitch 0x1FCD ////波形通道开关 字节寄存器 \r\n")));
    EXPECT_TRUE(record.contains(gbk("#define p 0x0000 ////指针 字节寄存器 \r\n")));

    // Three frames at 0, 45 and 90 degrees about (10, 10), one picture each.
    const QByteArray project = platform::binio::readFile(state.projectFile).value_or(QByteArray());
    // Length 6 takes in the terminating zero, so a longer name that merely starts the same way
    // does not match.
    const qsizetype first = project.indexOf(QByteArray("n.bmp", 6));
    ASSERT_GT(first, 0);
    const unsigned angles[] = {0, 45, 90};
    for (int k = 0; k < 3; ++k) {
        // Table records are 100 bytes each and the three frames occupy consecutive ones.
        const QByteArray rec = project.mid(first + 100 * k, 100);
        EXPECT_TRUE(rec.startsWith(QByteArray("n.bmp", 6))) << k;
        EXPECT_EQ(uint8_t(rec[29]), 15) << k;
        // The fallback 0xFFFF differs from all three angles; a fallback of 0 would let a failed
        // read pass as frame 0.
        EXPECT_EQ(platform::binio::u16At(rec, 30).value_or(0xFFFF), angles[k]) << k;
        // The centre is stored relative to the widget: 110 - 100 = 10 on both axes.
        EXPECT_EQ(platform::binio::u16At(rec, 32).value_or(0), 10u) << k;
        EXPECT_EQ(platform::binio::u16At(rec, 34).value_or(0), 10u) << k;
    }
    EXPECT_TRUE(host.lines.contains(u("1> 正在提取图片2\r\n")));
}

// A pointer that starts at a negative angle: its frames are turned by that angle in the picture
// section, the same as by the equal positive angle (-90 and 270 degrees).
TEST(WidgetEncoders, PointerFramesTurnByNegativeAngles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    d.mkdir(u("图片文件"));
    // A needle that is not symmetric under any turn: red top half, a green stripe at the left.
    QImage needle(20, 20, QImage::Format_RGB32);
    needle.fill(qRgb(255, 255, 255));
    // The stripe is tested first, so it runs the full height and red fills only columns 4 to 19 of
    // the top half; the rest stays white.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (x < 4)
                needle.setPixel(x, y, qRgb(0, 255, 0));
            else if (y < 10)
                needle.setPixel(x, y, qRgb(255, 0, 0));
    const QString needlePath = QDir(d.filePath(u("图片文件"))).filePath("n.bmp");
    ASSERT_TRUE(needle.save(needlePath));

    ProjectState state;
    state.projectName = "demo";
    state.projectDir = dir.path();
    state.projectFile = d.filePath("demo.kvgc");
    state.settings.series = 0;
    state.settings.width = 800;
    state.settings.height = 480;
    state.settings.varRegBytes = 8192;
    state.settings.stringRegCount = 384;
    ASSERT_TRUE(projectfile::CreateProjectFile(state.projectFile, projectfile::NewProjectSettings{}));
    ASSERT_TRUE(projectfile::WriteSlot(state.projectFile, 0, true, "main"));
    QFile pageFile(d.filePath("main.kvx"));
    ASSERT_TRUE(pageFile.open(QIODevice::WriteOnly));
    pageFile.close();

    Host host;
    host.page.page = CHuaTypeGraph::Make(0, 0, 0, 0, 0);
    // Stepping by 90 from -90 up to 0 gives exactly two frames.
    host.page.controls = {control(KIND_POINTER, {100, 100}, {120, 120},
                                  {{10, 0x50}, {15, 90}, {16, (110u << 16) | 110u}, {17, 0}, {18, uint32_t(-90)}},
                                  "p", "n.bmp")};
    const CompileOutcome out = ProjectCompiler(state, host).Run();
    ASSERT_EQ(out.buildSucceeded, 1u) << host.lines.join("").toStdString();
    const QByteArray img = platform::binio::readFile(d.filePath("HuamianBianyi.byp")).value_or(QByteArray());

    // Frame 0 (picture 0, -90 degrees) and frame 1 (picture 1, 0 degrees), 20 x 20 at two bytes
    // a pixel, each padded to 2048 bytes behind its 14-byte picture frame.
    const qsizetype frame0 = img.indexOf(hex("7F7F0922" "0000" "0000" "1400" "1400"));
    const qsizetype frame1 = img.indexOf(hex("7F7F0922" "0100" "0100" "1400" "1400"));
    ASSERT_GT(frame0, 0);
    // The pixels take 20 * 20 * 2 = 800 bytes, padded to one 2048-byte packet, so the second
    // header starts 2062 bytes after the first.
    ASSERT_EQ(frame1, frame0 + 14 + 2048);
    const QByteArray turned = img.mid(frame0 + 14, 2048);
    const QByteArray upright = img.mid(frame1 + 14, 2048);

    const PointerFrame at270{270, 10, 10, 0};
    const PointerFrame at0{0, 10, 10, 0};
    // The expected bytes come from the same conversion the picture tests check, given 270 instead
    // of -90. Each call also writes n(2).bmp beside the needle, replacing the one from the call
    // before.
    const PreparedPicture expect270 = RotatePicture(PixelArgb1555, needlePath, 20, 20, 15u << 8, &at270);
    const PreparedPicture expect0 = RotatePicture(PixelArgb1555, needlePath, 20, 20, 15u << 8, &at0);
    ASSERT_TRUE(expect270.ok());
    ASSERT_TRUE(expect0.ok());
    EXPECT_EQ(turned, expect270.data);
    EXPECT_EQ(upright, expect0.data);
    // Without this check the comparisons above would still pass if turning had no effect at all.
    EXPECT_NE(turned, upright);
}
