// The terminal settings' logic: the block's field map, OK's checks, the start-page list, the
// rescale arithmetic and the write of the block and the picture capacity.

#include "app/drawtypegraph.h"
#include "app/projectfile.h"
#include "app/projectsettings.h"
#include "app/velm.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace projectsettings;
using platform::binio::readFile;

namespace
{

// A project file of 800 x 480 with the fields below set away from New Project's values.
QByteArray sampleProject()
{
    // The block that the settings read and rebuild starts at file offset 2, so an index here is a
    // block index plus 2: d[19] is byte 17 of file.mid(2, 2048). The indexes below are file
    // offsets, the same numbering the expectations use.
    QByteArray d = projectfile::NewProjectBytes({});
    d[5] = char(0xBF); // bit 7 set, working brightness 63
    d[6] = 0x1E;
    d[7] = 0x25; // mode 2, time 5
    d[12] = 3;
    d[14] = 7; // start page 7
    d[16] = 2;
    d[19] = 0x55; // reserved byte, carried
    d[21] = 9;    // stale current page
    d[23] = 4;
    d[33] = 2;
    d[41] = 0x77; // never written by the settings
    // Byte 6 starts as 0x1E with its top bit clear. The rebuilt block has 0x9E there because bit 7
    // of byte 5 is copied in, so this value shows both that the low bits survive and that the bit
    // is added.
    d[43] = 0x0A;
    d[66] = char(0x81);
    d[170] = 1;
    d[171] = 2;
    d[1026] = 1;
    d[1027] = 1;
    return d;
}

// Builds a record with the two corner points given. Only the points matter to the rescale test;
// the attributes are filler. The pointer is shared, so a test can list one record twice and still
// read the result through its own copy.
std::shared_ptr<CDrawTypeGraph> rect(int x1, int y1, int x2, int y2)
{
    std::array<int32_t, 30> attr{};
    attr[0] = 0x31;
    return std::make_shared<CDrawTypeGraph>(QPoint(x1, y1), QPoint(x2, y2), attr, std::array<uint32_t, 10>{});
}

} // namespace

// Reads a block into settings and builds it again from those settings alone. The result is not a
// copy of the input: fields held in the settings return, fixed and derived bytes get their own
// values, and the rest becomes 0. The stale 9 at offset 21 turns into the start page 7, and the
// 0x77 at 41 is dropped.
TEST(SettingsBlock, ReadThenRebuildRewritesBytes2To2049)
{
    const QByteArray file = sampleProject();
    const SystemSettings s = ReadSystemSettings(file.mid(2, 2048));
    EXPECT_EQ(s.m_nWorkBrightness, 63);
    EXPECT_EQ(s.m_nBrightnessBit7, 1);
    EXPECT_EQ(s.m_nBuzzerMode, 2);
    EXPECT_EQ(s.m_nBuzzerTime, 5);
    EXPECT_EQ(s.m_nStartPage, 7);
    EXPECT_EQ(s.m_nCommandReply, 1);
    EXPECT_EQ(s.m_nCheckReply, 0);
    EXPECT_EQ(s.m_nSlideMenu, 1);
    EXPECT_EQ(s.m_nSystemMenu, 0);
    EXPECT_EQ((s.m_nMirror), (std::array<int, 4>{0, 1, 0, 1}));
    EXPECT_TRUE(s.m_b485Port);
    EXPECT_EQ(s.m_nPortMode, 1);
    EXPECT_EQ(s.m_nReserved11, 0x55);

    // The size is passed in separately and ends up at offsets 1028 to 1031, low byte first: 800 =
    // 0x0320 gives 20 03 and 480 = 0x01E0 gives e0 01.
    const QByteArray block = BuildSystemBlock(s, 800, 480);
    ASSERT_EQ(block.size(), 2048);
    // File offsets 2..44: 25..32 become 0, 21..22 copy 14..15, 13 = 2, 17 = 0x1B, 35 and 36 = 1,
    // 41 = 0, bit 7 of byte 5 is copied into byte 6.
    EXPECT_EQ(block.left(42).toHex(),
              QByteArray("000306bf9e25000000000302070002"   // 2..16
                         "1b005506070004000000000000000000" // 17..32
                         "020001010000000000000a"));        // 33..43
    EXPECT_EQ(uint8_t(block[66 - 2]), 0x81);
    EXPECT_EQ(uint8_t(block[170 - 2]), 1);
    EXPECT_EQ(uint8_t(block[171 - 2]), 2);
    EXPECT_EQ(block.mid(1026 - 2, 6).toHex(), QByteArray("01012003e001"));
    // Every other byte is 0.
    QByteArray rest = block;
    // Clears each offset that may hold a value, so one comparison with 2048 zeros covers all the
    // others. A new byte written by BuildSystemBlock fails here until its file offset is added to
    // this list.
    for (int off : {3,  4,  5,  6,  7,  12,  13,  14,   16,   17,   19,   20,   21,  23,
                    33, 35, 36, 43, 66, 170, 171, 1026, 1027, 1028, 1029, 1030, 1031})
        rest[off - 2] = 0;
    EXPECT_EQ(rest, QByteArray(2048, '\0'));
}

// The texts stand in the order work brightness, saver brightness, saver time, buzzer time, refresh
// interval. Several rows hold more than one bad value, and only the first in that order may be
// reported: "64", "99", "-1" names the work brightness.
TEST(SettingsBlock, ChecksInOrderReturnFirstFailure)
{
    struct Case {
        std::array<QString, FieldCount> texts;
        std::optional<Field> field;
        const char *message;
    };
    // The first row holds limits that are still accepted. Text that is not a number is no error in
    // itself: "abc" passes where 0 is allowed, while "x" fails for the interval, whose range
    // starts at 1. The twenty-digit number must be refused, not wrapped into the range.
    const Case cases[] = {
        {{"63", "0", "255", "15", "20"}, std::nullopt, ""},
        {{"64", "99", "-1", "16", "0"}, FieldWorkBrightness, "请填写0-63之间的正整数！"},
        {{"1", "-3", "-1", "16", "0"}, FieldSaverBrightness, "请填写0-63之间的正整数！"},
        {{"1", "1", "-1", "0", "1"}, FieldSaverTime, "请填写0-255之间的正整数！"},
        {{"1", "1", "256", "0", "1"}, FieldSaverTime, "请填写0-255之间的正整数！"},
        {{"abc", " 2x", "7", "16", "1"}, FieldBuzzerTime, "请填写0-15之间的正整数！"},
        {{"0", "0", "0", "0", "x"}, FieldRefreshInterval, "请填写1-20之间的正整数！"},
        {{"0", "0", "0", "0", "21"}, FieldRefreshInterval, "请填写1-20之间的正整数！"},
        {{"0", "0", "0", "0", "99999999999999999999"}, FieldRefreshInterval, "请填写1-20之间的正整数！"},
    };
    for (const Case &c : cases) {
        SystemSettings s;
        const auto failure = CheckFields(c.texts, &s);
        // Checked first, and fatal, because the lines below dereference c.field, which is empty
        // for the accepted row.
        ASSERT_EQ(failure.has_value(), c.field.has_value()) << c.texts[0].toStdString();
        if (failure) {
            EXPECT_EQ(failure->field, *c.field);
            EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        }
    }
    SystemSettings s;
    // A leading blank and a plus sign are accepted, and on success the parsed numbers are stored
    // in the settings passed in.
    ASSERT_FALSE(CheckFields({" 12", "+3", "200", "9", "20"}, &s));
    EXPECT_EQ(s.m_nWorkBrightness, 12);
    EXPECT_EQ(s.m_nSaverBrightness, 3);
    EXPECT_EQ(s.m_nSaverTime, 200);
    EXPECT_EQ(s.m_nBuzzerTime, 9);
    EXPECT_EQ(s.m_nRefreshInterval, 20);
}

// ScaleCoordinate takes the value, the new size and the old size, and yields value * new / old:
// 400 * 1024 / 800 = 512. RescaleRecords takes the old width and height before the new ones.
TEST(SettingsRescale, IntegerArithmetic)
{
    // 800 x 480 -> 1024 x 600.
    EXPECT_EQ(ScaleCoordinate(400, 1024, 800), 512);
    EXPECT_EQ(ScaleCoordinate(240, 600, 480), 300);
    EXPECT_EQ(ScaleCoordinate(500, 1024, 800), 640);
    EXPECT_EQ(ScaleCoordinate(300, 600, 480), 375);
    // Truncated quotient: 1 * 480 / 800 = 0.6 -> 0; 799 * 320 / 800 = 319.6 -> 319.
    EXPECT_EQ(ScaleCoordinate(1, 480, 800), 0);
    EXPECT_EQ(ScaleCoordinate(799, 320, 800), 319);
    // No overflow of the product.
    EXPECT_EQ(ScaleCoordinate(2000000000, 1280, 320), 2147483647);
    // The product 120000000000 does not fit in 32 bits although the quotient 200000000 does, so
    // the multiplication needs a wider type. In the line above, the quotient itself, 8000000000,
    // is too large and is held at the 32-bit maximum.
    EXPECT_EQ(ScaleCoordinate(100000000, 1200, 600), 200000000);

    auto a = rect(400, 240, 500, 300);
    auto portrait = rect(400, 240, 400, 240);
    // The same record twice in the list is scaled once.
    ASSERT_TRUE(RescaleRecords({a, a, portrait}, 800, 480, 1024, 600));
    // Scaling the listed duplicate again would move x from 512 to 655, so 512 shows that it was
    // skipped.
    EXPECT_EQ(a->m_ptStart, QPoint(512, 300));
    EXPECT_EQ(a->m_ptEnd, QPoint(640, 375));
    auto b = rect(400, 240, 10, 10);
    ASSERT_TRUE(RescaleRecords({b}, 800, 480, 480, 800));
    EXPECT_EQ(b->m_ptStart, QPoint(240, 400));

    // A zero old size is refused and nothing changes.
    auto c = rect(10, 20, 30, 40);
    // The old sizes are divisors, so either one being 0 has to be caught before a point is
    // touched.
    EXPECT_FALSE(RescaleRecords({c}, 0, 480, 1024, 600));
    EXPECT_FALSE(RescaleRecords({c}, 800, 0, 1024, 600));
    EXPECT_EQ(c->m_ptStart, QPoint(10, 20));
}

// Applies settings four times to one app and one file, each step building on the state the last
// one left. The last two arguments are the resolution index and portrait flag in force before the
// call; a difference from the new settings is what asks for a rescale.
TEST(SettingsApply, WritesBlockAndPictureCapacityAndUpdatesApp)
{
    QTemporaryDir dir;
    CVELMApp app;
    app.InitProjectDefaults();
    app.m_strProjectDir = dir.path();
    app.m_strProjectFile = dir.filePath("p.kvgc");
    app.m_nWidth = 800;
    app.m_nHeight = 480;
    app.m_nResolutionIndex = 3;
    const QByteArray before = sampleProject();
    ASSERT_TRUE(platform::binio::replaceFile(app.m_strProjectFile, before));

    SystemSettings s = ReadSystemSettings(before.mid(2, 2048));
    s.m_bRotate180 = true; // rotation alone: no rescale
    s.m_nFlashSize = 4;
    s.m_nSeries = 3;
    ApplyResult r = ApplySystemSettings(app, s, 3, false);
    ASSERT_TRUE(r.written);
    EXPECT_FALSE(r.rescale);
    QByteArray after = *readFile(app.m_strProjectFile);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(uint8_t(after[18]), 1);
    // 648 = 0x0288, stored low byte first. The offset is 2052 + 11 * 1024 = 13316, the two bytes
    // directly behind a table of 1024 slots.
    EXPECT_EQ(after.mid(13316, 2), QByteArray::fromHex("8802")); // P = 648
    // Beyond the block, which ends at 2049, the capacity is the only change allowed. The page
    // table must come through byte for byte.
    EXPECT_EQ(after.mid(2050), before.mid(2050).replace(13316 - 2050, 2, QByteArray::fromHex("8802")));
    EXPECT_EQ(after.left(2), before.left(2));
    EXPECT_EQ(app.m_nPictureSlots, 648u);
    EXPECT_EQ(app.m_nSeries, 3);
    EXPECT_EQ(app.m_nVarRegBytes, 2048u);
    EXPECT_TRUE(app.m_bRotate180);

    s.m_nResolution = 5;
    r = ApplySystemSettings(app, s, 3, false);
    ASSERT_TRUE(r.written && r.rescale);
    EXPECT_EQ(r.oldWidth, 800u);
    EXPECT_EQ(r.newWidth, 1024u);
    EXPECT_EQ(r.newHeight, 600u);
    after = *readFile(app.m_strProjectFile);
    EXPECT_EQ(after.mid(1028, 4), QByteArray::fromHex("00045802"));
    EXPECT_EQ(app.m_nResolutionIndex, 5);

    // The resolution stays at 5, so the portrait flag alone causes this rescale, and the app's
    // size becomes 1024 x 600 exchanged.
    s.m_bPortrait = true;
    r = ApplySystemSettings(app, s, 5, false);
    EXPECT_TRUE(r.rescale);
    EXPECT_EQ(app.m_nWidth, 600u);
    EXPECT_EQ(app.m_nHeight, 1024u);

    QFile::remove(app.m_strProjectFile);
    r = ApplySystemSettings(app, s, 5, true);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error, QStringLiteral("无法找到") + app.m_strProjectFile);
}

TEST(SettingsApply, AHeaderTooSmallForTheBlockIsNeverWrittenOver)
{
    // A project file whose header size H is 1500: the slot count lies at 1502 and the slot
    // table from 1504, inside the 2048 bytes the settings write from offset 2. Writing them
    // would wipe the page table; the file is refused and stays as it was.
    QTemporaryDir dir;
    CVELMApp app;
    app.InitProjectDefaults();
    app.m_strProjectFile = dir.filePath("p.kvgc");
    app.m_nWidth = 800;
    app.m_nHeight = 480;
    // Each slot takes 11 bytes: the 1024 used flags come first and the names follow them, which is
    // why "Main" goes to 1504 + 1024. Two more bytes close the file.
    QByteArray d(1504 + 11 * 1024 + 2, '\0');
    d[0] = char(0xDC); // H = 1500
    d[1] = 0x05;
    d[1503] = 0x04; // S = 1024
    d[1504] = 1;    // slot 0 used: "Main"
    d.replace(1504 + 1024, 4, "Main");
    ASSERT_TRUE(platform::binio::replaceFile(app.m_strProjectFile, d));

    projectfile::ProjectSettings opened;
    EXPECT_EQ(projectfile::OpenProject(app.m_strProjectFile, &opened), projectfile::Status::Damaged);
    // Opening already reports the file as damaged, but the write is tried directly too, since it
    // must refuse by its own check.
    const ApplyResult r = ApplySystemSettings(app, ReadSystemSettings(QByteArray(2048, '\0')), 0, false);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(*readFile(app.m_strProjectFile), d);
}

TEST(SettingsStartPages, NormalPagesOnlyAndFallBackToFirst)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("p.kvgc");
    ASSERT_TRUE(projectfile::CreateProjectFile(project, {}));
    // Enters page n in the project's slot table and writes its page file, 71 bytes with the type
    // at offset 23. Both are needed, as the list takes names from the slots and types from the
    // page files.
    auto page = [&](int n, const char *name, int type) {
        ASSERT_TRUE(projectfile::WriteSlot(project, n, true, name));
        QByteArray f(71, '\0');
        f[23] = char(type);
        ASSERT_TRUE(platform::binio::replaceFile(dir.filePath(QString::fromLatin1(name) + ".kvx"), f));
    };
    page(0, "A", 0);
    page(2, "Pop", 1);
    page(5, "B", 0xCD); // unset type reads as a normal page
    page(9, "C", 0);

    StartPageList l = BuildStartPageList(project, dir.path(), 9);
    EXPECT_EQ(l.items, (QStringList{"0000:A", "0005:B", "0009:C"}));
    // The selection is a position in the list, not a page number: page 9 is the third entry, so
    // index 2. The gaps between slots and the popup page 2 take up no position.
    EXPECT_EQ(l.selected, 2);
    EXPECT_EQ(l.startPage, 9);

    l = BuildStartPageList(project, dir.path(), 2); // a popup page as start page
    EXPECT_EQ(l.selected, 0);
    EXPECT_EQ(l.startPage, 0);

    QFile::remove(dir.filePath("B.kvx"));
    // A page file that cannot be found ends the list at that point: page 9 still exists but is not
    // reached, nothing is selected, and the path is handed back for the caller to report.
    l = BuildStartPageList(project, dir.path(), 9);
    EXPECT_EQ(l.items, QStringList{"0000:A"});
    EXPECT_EQ(l.selected, -1);
    EXPECT_EQ(l.missingPath, dir.path() + "/B.kvx");
}
