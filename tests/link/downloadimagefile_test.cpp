// Download image files: what the generator writes for each section, how files are joined, and
// that a generated file streamed by the production download gives the terminal exactly the
// units a project download sends.
#include "link/downloadimagefile.h"
#include "link/downloadlink.h"
#include "link/downloadsectionfiles.h"
#include "link/productiondownload.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/simterminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

// The term i / 256 keeps the bytes from repeating every 256 positions: with salt 1, byte 0 is 13
// and byte 256 is 14. Blocks of 2048 bytes therefore differ from each other, and swapped, repeated
// or shifted units fail a comparison. Different salts shift the values so that sections cannot be
// mistaken for one another.
QByteArray pattern(int size, int salt)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + salt * 13 + i / 256) & 0xFF);
    return b;
}

// A short write counts as a failure. An existing file is truncated, which the tests use to put a
// known old content under a target name.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives an empty array for a file that cannot be opened, so an expected empty file needs a
// separate check that it exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A UserHZK.hex record: number, name (25 bytes), page size, page count, width, height, encoding.
QByteArray hzkRecord(uint16_t number, const QByteArray &name, uint16_t pageSize, uint16_t pages, uint8_t w, uint8_t h,
                     uint8_t enc)
{
    // The parts add up to 60 bytes: 2 + 25 + 2 + 2 + 3 + 26. The words are stored low byte first.
    QByteArray r;
    r.append(char(number & 0xFF)).append(char(number >> 8));
    // Pads with zeros and, through the last argument, cuts a longer name, so the fields behind it
    // keep their offsets.
    r.append(name.leftJustified(25, '\0', true));
    r.append(char(pageSize & 0xFF)).append(char(pageSize >> 8));
    r.append(char(pages & 0xFF)).append(char(pages >> 8));
    r.append(char(w)).append(char(h)).append(char(enc));
    r.append(QByteArray(26, '\0'));
    return r;
}

QByteArray hzkHeader()
{
    return hexBytes("00 01 3C 00 19 00 00 00 00 00");
}

// Register section and font registry handed over as fixed bytes (K7700R sizes).
class FakeSections : public DownloadSectionBuilder
{
public:
    // The three blocks are whole numbers of 2048-byte units: 1, 5 (32 × 320 = 10240) and 4 (256 ×
    // 32 = 8192). The streaming test cuts them up by these counts.
    QByteArray variables = pattern(2048, 1);
    QByteArray strings = pattern(32 * 320, 2);
    QByteArray registry = pattern(256 * 32, 3);
    // Filled by the fixture's SetUp, which also writes the font files the entries name.
    QList<FontDownloadEntry> fonts;
    // A name set here makes the register section fail with that file name; empty means success.
    QString missingRegisterFile;
    bool fontLibraryMissing = false;

    // An empty return value means success, otherwise it names the missing file. A failure is
    // reported before anything is written.
    QString WriteRegisterSection(QIODevice &file, qint64 base, const DownloadSizes &, const QString &) override
    {
        if (!missingRegisterFile.isEmpty())
            return missingRegisterFile;
        // Sections follow one another in one file, so this one has to start where the caller says
        // and not at byte 0.
        file.seek(base);
        file.write(hexBytes("7F 7F 03 29 01 00 CE 02") + variables + hexBytes("7F 7F 03 2A 05 00 3C C2") + strings);
        return {};
    }
    bool BuildFontRegistry(const QString &, const DownloadSizes &, QByteArray &out, QList<FontDownloadEntry> &list) override
    {
        // On failure both output arguments stay as they were.
        if (fontLibraryMissing)
            return false;
        out = registry;
        list = fonts;
        return true;
    }
};

} // namespace

// Builds a compiled image and its font files in one temporary folder and generates into another.
// The expected sections are put together by hand from the same blocks, so the tests compare whole
// files byte by byte.
class DownloadImageFileTest : public ::testing::Test
{
protected:
    // May be called again within a test: it rewrites the compiled image, both font files and the
    // font list. It does not reset the two failure switches of the sections object.
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid());
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(QDir(project.path()).mkpath(QStringLiteral("Configuration")));
        properties = pattern(2048, 10);
        properties[0] = char(0x05);
        // Byte 15 receives the station. Starting it at 0 makes a station written to the wrong
        // place, or into the compiled image, visible.
        properties[15] = char(0x00);
        properties[39] = char(0x02);
        pageRegistry = pattern(2048, 11);
        page = pattern(4096, 12);
        // 72 records of 32 bytes, matching the 48 (hexadecimal) in the registry frame below. The
        // 2304 bytes are not a multiple of 2048, so the last unit of this block is a short one.
        pictureRegistry = pattern(72 * 32, 13);
        // 41 × 50 pixels of two bytes each, the 29 and 32 (hexadecimal) of the picture frame
        // below. It runs 4 bytes past two units, which tests both the fill and a very short last
        // unit.
        picture = pattern(4100, 14);
        pageFrame = withCrc(hexBytes("7F 7F 07 20 00 00 02 00 03 00"));
        registryFrame = withCrc(hexBytes("7F 7F 03 23 48 00"));
        pictureFrame = withCrc(hexBytes("7F 7F 09 22 00 00 00 00 29 00 32 00"));
        projectSection = hexBytes("7F 7F 01 25 E8 63") + properties + hexBytes("7F 7F 03 21 01 00 4F C0") + pageRegistry
                         + pageFrame + page;
        // In the file the picture is filled with zeros to three full units, 6144 bytes; the
        // registry before it is not filled.
        pictureSection = registryFrame + pictureRegistry + pictureFrame + picture + QByteArray(6144 - 4100, '\0');
        ASSERT_TRUE(writeFile(imagePath(), projectSection + pictureSection));

        hzk = pattern(3000, 20);
        // One full page of 2112 bytes and a part of a second, so the last page has to be filled
        // up.
        yzkPixels = pattern(2112 + 1000, 21);
        QByteArray yzkHeader(30, '\0');
        yzkHeader[0] = char(20);
        yzkHeader[1] = char(30);
        yzkHeader[2] = char(3);
        ASSERT_TRUE(writeFile(configPath(QStringLiteral("abc.hzk")), hzk));
        // The 30 header bytes and the 600 bytes behind them do not belong to the font section; the
        // pages start at byte 630 of this file.
        ASSERT_TRUE(writeFile(configPath(QStringLiteral("art.yzk")), yzkHeader + pattern(600, 22) + yzkPixels));
        // Each entry holds the file name, font number, position in the list, page count and page
        // size. The last four return in the font's frame, for example 01 00, 02 00, 05 00 and 40
        // 08 (2112) for the second font.
        sections.fonts = {{QStringLiteral("abc.hzk"), 4, 0, 2, 2048}, {QStringLiteral("art.yzk"), 5, 1, 2, 2112}};
    }

    QString imagePath() const { return project.filePath(QStringLiteral("HuamianBianyi.byp")); }
    QString configPath(const QString &name) const { return project.filePath(QStringLiteral("Configuration/") + name); }
    QString target(const char *name) const { return out.filePath(QString::fromLatin1(name)); }

    // Each font is filled to whole pages of its own size: 3000 bytes become 2 × 2048 = 4096, and
    // 3112 bytes become 2 × 2112 = 4224.
    QByteArray fontSection() const
    {
        return hexBytes("7F 7F 03 26 00 01 3E 51") + sections.registry
               + withCrc(hexBytes("7F 7F 0B 27 00 00 02 00 04 00 00 08 01 00")) + hzk + QByteArray(4096 - 3000, '\0')
               + withCrc(hexBytes("7F 7F 0B 27 01 00 02 00 05 00 40 08 01 00")) + yzkPixels
               + QByteArray(2 * 2112 - yzkPixels.size(), '\0');
    }

    QTemporaryDir project;
    QTemporaryDir out;
    FakeSections sections;
    DownloadSizes sizes = DownloadSizes::forSeries(1, 0);
    QByteArray properties, pageRegistry, page, pictureRegistry, picture;
    QByteArray pageFrame, registryFrame, pictureFrame, projectSection, pictureSection;
    QByteArray hzk, yzkPixels;
};

TEST_F(DownloadImageFileTest, SectionsAreWrittenInOrderForTheChosenOptions)
{
    QByteArray stationProject = projectSection;
    // The image starts with a 6-byte frame, so byte 15 of the properties block is byte 21 of the
    // file.
    stationProject[21] = char(0x1A);
    const QByteArray registers = hexBytes("7F 7F 03 29 01 00 CE 02") + sections.variables
                                 + hexBytes("7F 7F 03 2A 05 00 3C C2") + sections.strings;
    const struct {
        const char *name;
        // The flags stand for project, pictures, registers and fonts in that order, followed by
        // the station.
        DownloadImageOptions options;
        QByteArray expected;
    } cases[] = {
        {"everything", {true, true, true, true, 0x1A}, stationProject + pictureSection + registers + fontSection()},
        {"project only, station in byte 21", {true, false, false, false, 0x1A}, stationProject},
        {"pictures only, byte 21 untouched", {false, true, false, false, 0x1A}, pictureSection},
        {"registers only", {false, false, true, false, 0}, registers},
        {"pictures and fonts", {false, true, false, true, 0}, pictureSection + fontSection()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same name serves each case, and the longest result comes first, so leftovers of an
        // earlier file would show as a wrong size.
        const QString path = target("a.kvt");
        ASSERT_EQ(DownloadImageFile::Generate(path, c.options, project.path(), sizes, sections), QString());
        const QByteArray written = readAll(path);
        EXPECT_EQ(written.size(), c.expected.size());
        // Compared as a bool so that a failure does not print thousands of bytes; the size check
        // before it gives the first hint.
        EXPECT_TRUE(written == c.expected);
    }
    // The compiled image itself keeps its station byte.
    EXPECT_EQ(uint8_t(readAll(imagePath())[21]), 0x00);
}

TEST_F(DownloadImageFileTest, RealRegisterAndFontFilesGiveTheirSectionsAndFills)
{
    // Empty configuration files count as present: the section still gets its full size, and no
    // missing-file message appears.
    for (const char *name : {"变量寄存器配置.hex", "波形寄存器配置.hex", "字符串寄存器配置.hex"})
        ASSERT_TRUE(writeFile(configPath(QString::fromUtf8(name)), QByteArray()));
    // A .dzk font of 5000 bytes (3 pages) and a WordArt font of 630 + 4 × 2112 bytes (4 pages).
    const QByteArray dzk = pattern(5000, 30);
    // 3 + 627 = 630 bytes stand ahead of the four pages, the part that must not reach the download
    // file.
    const QByteArray yzk = QByteArray::fromHex("141e03") + QByteArray(627, '\x01') + pattern(4 * 2112, 31);
    ASSERT_TRUE(writeFile(configPath(QStringLiteral("f.dzk")), dzk));
    ASSERT_TRUE(writeFile(configPath(QStringLiteral("g.yzk")), yzk));
    ASSERT_TRUE(writeFile(configPath(QStringLiteral("UserHZK.hex")),
                          hzkHeader() + hzkRecord(4, "f.dzk", 2048, 3, 8, 16, 0) + hzkRecord(6, "g.yzk", 2112, 4, 24, 32, 3)));
    DownloadSectionFiles files;

    DownloadImageOptions registersOnly{false, false, true, false, 0};
    ASSERT_EQ(DownloadImageFile::Generate(target("r.kvt"), registersOnly, project.path(), sizes, files), QString());
    const QByteArray r = readAll(target("r.kvt"));
    // Two 8-byte frames, one unit of variables and 10240 bytes of strings.
    ASSERT_EQ(r.size(), 16 + 2048 + 32 * 320);
    EXPECT_EQ(r.left(8), hexBytes("7F 7F 03 29 01 00 CE 02"));
    EXPECT_EQ(r.mid(8 + 2048, 8), hexBytes("7F 7F 03 2A 05 00 3C C2"));

    DownloadImageOptions fontsOnly{false, false, false, true, 0};
    ASSERT_EQ(DownloadImageFile::Generate(target("f.kvt"), fontsOnly, project.path(), sizes, files), QString());
    const QByteArray f = readAll(target("f.kvt"));
    // The registry frame and registry, then a 16-byte frame ahead of each font: 3 pages of 2048
    // are 6144 bytes, 4 pages of 2112 are 8448.
    ASSERT_EQ(f.size(), 8 + 8192 + 16 + 6144 + 16 + 8448);
    EXPECT_EQ(f.left(8), hexBytes("7F 7F 03 26 00 01 3E 51"));
    EXPECT_EQ(f.mid(8 + 8192, 16), withCrc(hexBytes("7F 7F 0B 27 00 00 03 00 04 00 00 08 01 00")));
    EXPECT_EQ(f.mid(8 + 8192 + 16, 5000), dzk);
    // 5000 bytes in three pages leave 6144 - 5000 = 1144 bytes of fill.
    EXPECT_EQ(f.mid(8 + 8192 + 16 + 5000, 1144), QByteArray(1144, '\0'));
    EXPECT_EQ(f.mid(8 + 8192 + 16 + 6144, 16), withCrc(hexBytes("7F 7F 0B 27 01 00 04 00 06 00 40 08 01 00")));
    // Reads to the end of the file, so it also shows that a font of exactly four pages gets no
    // fill.
    EXPECT_EQ(f.mid(8 + 8192 + 32 + 6144), yzk.mid(630));
}

TEST_F(DownloadImageFileTest, FailuresShowTheirMessageAndLeaveNoFile)
{
    const QString path = target("x.kvt");
    ASSERT_TRUE(writeFile(path, "old"));
    struct Case {
        const char *name;
        // The lambdas refer to the fixture and run when called, not when the table is built, so
        // each one damages the freshly restored project.
        std::function<void()> damage;
        DownloadImageOptions options;
        QString message;
    } cases[] = {
        {"image missing", [&] { QFile::remove(imagePath()); }, {false, true, false, false, 0},
         QStringLiteral("无法找到") + imagePath()},
        {"image without picture registry", [&] { writeFile(imagePath(), projectSection); }, {true, false, false, false, 0},
         QStringLiteral("编译文件丢失，请编译后下载！")},
        {"variable file", [&] { sections.missingRegisterFile = QStringLiteral("变量寄存器配置.hex"); },
         {false, false, true, false, 0}, QStringLiteral("变量配置文件丢失！")},
        {"waveform file", [&] { sections.missingRegisterFile = QStringLiteral("波形寄存器配置.hex"); },
         {false, false, true, false, 0}, QStringLiteral("波形配置文件丢失！")},
        {"string file", [&] { sections.missingRegisterFile = QStringLiteral("字符串寄存器配置.hex"); },
         {false, false, true, false, 0}, QStringLiteral("字符串配置文件丢失！")},
        {"font library", [&] { sections.fontLibraryMissing = true; }, {false, false, false, true, 0},
         QStringLiteral("用户字库配置文件丢失！")},
        {"font file", [&] { QFile::remove(configPath(QStringLiteral("art.yzk"))); }, {false, false, false, true, 0},
         QStringLiteral("字库5文件无法打开\r\n")},
        {"font name with a path", [&] { sections.fonts[0].fileName = QStringLiteral("../abc.hzk"); },
         {false, false, false, true, 0}, QStringLiteral("字库4文件无法打开\r\n")},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the damage of the previous case; the two switches after it are not covered by
        // SetUp and are cleared by hand. The damage has to come after all three.
        SetUp();
        sections.missingRegisterFile.clear();
        sections.fontLibraryMissing = false;
        c.damage();
        EXPECT_EQ(DownloadImageFile::Generate(path, c.options, project.path(), sizes, sections), c.message);
        // Holds also for the case where the second font fails, after the first was found.
        EXPECT_EQ(readAll(path), QByteArray("old")); // no half-written image replaces anything
    }
}

TEST(DownloadImageFileNames, ExtensionsFiltersAndConfirmation)
{
    // The colour depth picks the extension, 0 for .kvt and 1 for .kvn, when the name has none of
    // the two yet.
    EXPECT_EQ(DownloadImageFile::completePath(QStringLiteral("/a/b"), 0), QStringLiteral("/a/b.kvt"));
    EXPECT_EQ(DownloadImageFile::completePath(QStringLiteral("/a/b"), 1), QStringLiteral("/a/b.kvn"));
    // An extension the user typed wins over the colour depth.
    EXPECT_EQ(DownloadImageFile::completePath(QStringLiteral("/a/b.kvn"), 0), QStringLiteral("/a/b.kvn"));
    // The comparison is case-sensitive: .KVT is not recognised and .kvt is added behind it.
    EXPECT_EQ(DownloadImageFile::completePath(QStringLiteral("/a/b.KVT"), 0), QStringLiteral("/a/b.KVT.kvt"));
    // Each chosen section brings a blank on both sides, hence the two blanks between neighbours.
    EXPECT_EQ(DownloadImageFile::confirmationText({true, false, true, true, 0}),
              QStringLiteral("确定生成 工程  寄存器  用户字库 文件？"));
    EXPECT_EQ(DownloadImageFile::confirmationText({false, true, false, false, 0}), QStringLiteral("确定生成 图片 文件？"));
    // A single .kvn among the names is enough for 1; the upper-case .KVN below does not count.
    EXPECT_EQ(DownloadImageFile::joinedColorDepth({QStringLiteral("a.kvt"), QStringLiteral("c.kvn")}), 1);
    EXPECT_EQ(DownloadImageFile::joinedColorDepth({QStringLiteral("a.kvt"), QStringLiteral("c.KVN")}), 0);
    EXPECT_EQ(DownloadImageFile::joinedColorDepth({}), 0);
}

TEST(DownloadImageFileJoin, JoinsInOrderAndRefusesAMissingFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.kvt")), b = dir.filePath(QStringLiteral("b.kvt")),
                  c = dir.filePath(QStringLiteral("c.kvn")), t = dir.filePath(QStringLiteral("t.kvn"));
    ASSERT_TRUE(writeFile(a, "AAA"));
    ASSERT_TRUE(writeFile(b, "BB"));
    ASSERT_TRUE(writeFile(c, "C"));
    // A file may be listed twice and is then written twice.
    EXPECT_EQ(DownloadImageFile::Join({a, b, c, a}, t), QString());
    EXPECT_EQ(readAll(t), QByteArray("AAABBCAAA"));
    // An empty list succeeds and replaces the earlier content with an empty file.
    EXPECT_EQ(DownloadImageFile::Join({}, t), QString());
    EXPECT_TRUE(QFile::exists(t));
    EXPECT_EQ(readAll(t), QByteArray());
    ASSERT_TRUE(writeFile(t, "keep"));
    const QString gone = dir.filePath(QStringLiteral("gone.kvt"));
    // The missing file comes second, so the target must stay untouched even though the first one
    // could be read.
    EXPECT_EQ(DownloadImageFile::Join({a, gone, b}, t), QStringLiteral("无法找到") + gone);
    EXPECT_EQ(readAll(t), QByteArray("keep"));
}

// A joined .kvn file streams every picture with 24-bit sizes: a .kvt file with pictures cannot
// join one, a .kvt file of registers and fonts can.
TEST(DownloadImageFileJoin, SixteenBitPicturesAreNotJoinedIntoATwentyFourBitFile)
{
    QTemporaryDir dir;
    // Uses EXPECT_TRUE because ASSERT_TRUE needs a function returning void, and this lambda
    // returns the path.
    auto make = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    };
    const QByteArray registers = hexBytes("7F 7F 03 29 01 00 CE 02") + pattern(2048, 1);
    const QByteArray fonts = hexBytes("7F 7F 03 26 00 01 3E 51") + pattern(8192, 2)
                             + withCrc(hexBytes("7F 7F 0B 27 00 00 01 00 04 00 00 08 01 00")) + pattern(2048, 3);
    // Carries a picture registry, two records in 64 bytes, but no picture frame, so it must not
    // count as holding pictures.
    const QByteArray project = hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 4) + withCrc(hexBytes("7F 7F 03 23 02 00"))
                               + pattern(64, 5);
    // The 2 × 1 picture needs 4 bytes but occupies a whole unit of 2048, as in a generated file.
    const QByteArray picture = withCrc(hexBytes("7F 7F 09 22 00 00 00 00 02 00 01 00")) + pattern(2048, 6);
    const QString regs = make("r.kvt", registers + fonts), noPictures = make("p.kvt", project),
                  withPictures = make("q.kvt", project + picture), garbage = make("g.kvt", "not frames"),
                  deep = make("d.kvn", project + picture);
    const struct {
        QString path;
        bool pictures;
    } files[] = {{regs, false}, {noPictures, false}, {withPictures, true}, {garbage, false}, {deep, true}};
    // The answer follows from the frames and not from the extension: the .kvn file counts as well,
    // and bytes that form no frames give false.
    for (const auto &f : files)
        EXPECT_EQ(DownloadImageFile::holdsPictures(f.path), f.pictures) << f.path.toStdString();

    EXPECT_EQ(DownloadImageFile::sixteenBitPicturesAmongTwentyFour({regs, noPictures, deep}), QString());
    // Without a .kvn in the list, pictures in a .kvt file are no obstacle.
    EXPECT_EQ(DownloadImageFile::sixteenBitPicturesAmongTwentyFour({withPictures, regs}), QString());
    // The result is the path of the conflicting file, found here although it comes after the .kvn.
    EXPECT_EQ(DownloadImageFile::sixteenBitPicturesAmongTwentyFour({regs, deep, withPictures}), withPictures);
}

// A generated file replayed by the production download: the terminal receives the very units a
// project download with the same options sends, bytes 0 and 39 of the properties block as stored.
TEST_F(DownloadImageFileTest, GeneratedFileStreamsTheProjectDownloadUnits)
{
    PtyPair pty;
    PortFolder folder;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(folder.link(5, pty.slavePath()));
    const QString path = target("all.kvt");
    ASSERT_EQ(DownloadImageFile::Generate(path, {true, true, true, true, 0x1A}, project.path(), sizes, sections), QString());

    // The station is the one byte that differs from the compiled image.
    QByteArray sentProperties = properties;
    sentProperties[15] = char(0x1A);
    // Blocks are sent in units of up to 2048 bytes and a last one may be short: the picture
    // registry goes as 2048 + 256, the picture as 2048 + 2048 + 4. The zeros that fill the picture
    // up in the file are not sent.
    QList<QByteArray> units{hexBytes("7F 7F 01 25 E8 63"), sentProperties, hexBytes("7F 7F 03 21 01 00 4F C0"),
                            pageRegistry, pageFrame, page.left(2048), page.mid(2048),
                            registryFrame, pictureRegistry.left(2048), pictureRegistry.mid(2048),
                            pictureFrame, picture.left(2048), picture.mid(2048, 2048), picture.mid(4096),
                            hexBytes("7F 7F 03 29 01 00 CE 02"), sections.variables, hexBytes("7F 7F 03 2A 05 00 3C C2")};
    for (int i = 0; i < 5; ++i)
        units.append(sections.strings.mid(i * 2048, 2048));
    units.append(hexBytes("7F 7F 03 26 00 01 3E 51"));
    for (int i = 0; i < 4; ++i)
        units.append(sections.registry.mid(i * 2048, 2048));
    units.append(withCrc(hexBytes("7F 7F 0B 27 00 00 02 00 04 00 00 08 01 00")));
    units.append(hzk.left(2048));
    // Font pages do go out with their fill, unlike the picture: 952 bytes of the font and 1096
    // zeros make up this page.
    units.append(hzk.mid(2048) + QByteArray(4096 - 3000, '\0'));
    units.append(withCrc(hexBytes("7F 7F 0B 27 01 00 02 00 05 00 40 08 01 00")));
    units.append(yzkPixels.left(2112));
    // This font's units are 2112 bytes long, its page size: the last 1000 pixel bytes and 1112
    // zeros.
    units.append(yzkPixels.mid(2112) + QByteArray(2 * 2112 - yzkPixels.size(), '\0'));

    SimTerminal terminal(pty);
    terminal.expected = units;
    ProductionDownload download;
    // Keeps the timer from firing by itself, so the single onTimer() call below decides how many
    // requests go out.
    download.link().setTimerPeriod(kHandshakePeriodNeverDue);
    QStringList warnings;
    // Connected before the start, so that a warning raised while the download begins is caught
    // too.
    QObject::connect(&download, &ProductionDownload::warning, [&](const QString &t) { warnings.append(t); });
    download.setFilePath(path);
    ASSERT_TRUE(download.OnBnClickedDownload(5, 0));
    download.link().onTimer(); // the handshake timer's first tick: one request
    // The port closes at the end of the transfer, but the terminal may read the last bytes later,
    // so the soft reset gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !download.portOpened(); }, 20000)) << download.logText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty()) << terminal.expected.size() << " units not sent";
    // The 33 expected units and the soft reset, which comes last and is compared on the next line.
    EXPECT_EQ(terminal.units().size(), units.size() + 1);
    EXPECT_EQ(terminal.units().last().bytes, hexBytes("1B 00 04 1A AA 00 AA E6 86"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(download.logText(), QStringLiteral("下载...100%"));
}
