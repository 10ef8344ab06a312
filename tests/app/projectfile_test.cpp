/*
 * Pins the byte layout of a project file and checks how one is created, opened, changed slot by
 * slot and refused when damaged. NewProjectBytes builds the bytes in memory, a test may patch them
 * at fixed offsets, writeProject puts them on disk, and the readers work from the path. The layout
 * is a 2048-byte header, four bytes ending in the slot count, the used flags, the 10-byte names
 * and a two-byte picture count, numbers low byte first. Opening can rewrite the file, so the bytes
 * left on disk are checked too.
 */
#include "app/projectfile.h"

#include "platform/binio.h"
#include "platform/gbk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace projectfile;

namespace {

// Each call replaces p.kvgc in the folder, so one folder serves many cases in turn. The write is
// checked with EXPECT because gtest's ASSERT macros return no value and do not compile in a
// function returning QString.
QString writeProject(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("p.kvgc");
    EXPECT_TRUE(platform::binio::replaceFile(path, bytes));
    return path;
}

} // namespace

TEST(ProjectFile, NewProjectBytes)
{
    NewProjectSettings s;
    s.resolutionIndex = 5;
    s.width = 1024;
    s.height = 600;
    s.refreshInterval = 3;
    s.portrait = true;
    const QByteArray d = NewProjectBytes(s);
    ASSERT_EQ(d.size(), 13318);
    // H, then the block: version 0, resolution 5, baud 6, brightness 3F, saver 1E, buzzer 0.
    EXPECT_EQ(d.left(8), QByteArray::fromHex("0008000506 3F1E00").replace(' ', ""));
    EXPECT_EQ(d.mid(12, 14), QByteArray::fromHex("00020000001B0200060000030001"));
    EXPECT_EQ(d.mid(25, 9), QByteArray::fromHex("010101010101010103"));
    EXPECT_EQ(d.mid(34, 7), QByteArray::fromHex("00010100000000"));
    // Flash code at 1026 and colour depth at 1027 are both 0; width 1024 follows as 00 04, then
    // height 600 as 58 02.
    EXPECT_EQ(d.mid(1026, 6), QByteArray::fromHex("00000004 5802").replace(' ', ""));
    EXPECT_EQ(d.mid(2048, 4), QByteArray::fromHex("00000004"));
    // 1024 flags of one byte plus 1024 names of 10 bytes make 11264, which puts P at 2052 + 11264
    // = 13316.
    EXPECT_EQ(d.mid(2052, 11264), QByteArray(11264, '\0'));
    EXPECT_EQ(d.mid(13316, 2), QByteArray::fromHex("4006")); // P = 1600

    // P is not set here but follows from the settings. Flash code and series change together, so
    // this does not show which of them moves P.
    NewProjectSettings r;
    r.flashCode = 4;
    r.series = 1;
    const QByteArray e = NewProjectBytes(r);
    EXPECT_EQ(e.mid(13316, 2), QByteArray::fromHex("8802")); // P = 648
    EXPECT_EQ(uint8_t(e[171]), 1);
    EXPECT_EQ(uint8_t(e[1026]), 4);
}

TEST(ProjectFile, OpenRepairsUnsetFields)
{
    QTemporaryDir dir;
    QByteArray d = NewProjectBytes({});
    d[OffResolution] = 2; // 640 x 480
    d[OffRotation] = 2;   // portrait
    d[OffSeries] = char(0xCD);
    d[OffFlashSize] = char(0xCD);
    d[OffColorDepth] = char(0xCD);
    // Only the width is spoiled; the size expected below is that of the resolution index, 640 x
    // 480, turned to 480 x 640 for portrait.
    platform::binio::putU16(d, OffWidth, 0xCDCD);
    const QString path = writeProject(dir, d);

    ProjectSettings s;
    ASSERT_EQ(OpenProject(path, &s), Status::Ok);
    EXPECT_EQ(s.series, 0);
    EXPECT_EQ(s.flashCode, 0);
    EXPECT_EQ(s.colorDepth, 0);
    EXPECT_EQ(s.width, 480u);
    EXPECT_EQ(s.height, 640u);
    EXPECT_TRUE(s.portrait);
    EXPECT_EQ(s.pictureSlots, 1600u);

    // The repair must reach the disk as well: 480 is 0x01E0 and 640 is 0x0280, hence E0 01 80 02.
    const QByteArray after = *platform::binio::readFile(path);
    EXPECT_EQ(uint8_t(after[171]), 0);
    EXPECT_EQ(uint8_t(after[1026]), 0);
    EXPECT_EQ(uint8_t(after[1027]), 0);
    EXPECT_EQ(after.mid(1028, 4), QByteArray::fromHex("E0018002"));
    EXPECT_EQ(after.size(), d.size());
}

TEST(ProjectFile, SlotsAndPageList)
{
    QTemporaryDir dir;
    const QString path = writeProject(dir, NewProjectBytes({}));
    const QByteArray tenBytes = platform::gbk::fromUnicode(QStringLiteral("画面一二三")); // exactly 10 bytes
    ASSERT_EQ(tenBytes.size(), 10);
    ASSERT_TRUE(WriteSlot(path, 0, true, "Image 1"));
    ASSERT_TRUE(WriteSlot(path, 7, true, tenBytes));
    ASSERT_TRUE(WriteSlot(path, 1023, true, "last"));
    EXPECT_FALSE(WriteSlot(path, 1024, true, "x"));

    QList<PageSlot> pages;
    ASSERT_EQ(ReadPages(path, &pages), Status::Ok);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[1].number, 7);
    EXPECT_EQ(pages[1].name, tenBytes); // no terminator, read back whole
    EXPECT_EQ(PageListEntry(7, tenBytes), QStringLiteral("0007:画面一二三"));
    EXPECT_EQ(FirstFreeSlot(pages, 1024), 1);

    const QByteArray d = *platform::binio::readFile(path);
    // Slot n has its flag at 2052 + n and its name at 2052 + 1024 + 10n, so slot 7's name starts
    // at 3146.
    EXPECT_EQ(d.mid(2048 + 4 + 1024 + 70, 10), tenBytes);
    EXPECT_EQ(uint8_t(d[2052 + 7]), 1);

    bool used = false;
    QByteArray name;
    ASSERT_EQ(ReadSlot(path, 7, &used, &name), Status::Ok);
    EXPECT_TRUE(used);
    EXPECT_EQ(name, tenBytes);
    ASSERT_TRUE(WriteSlot(path, 7, false, {}));
    ASSERT_EQ(ReadSlot(path, 7, &used, &name), Status::Ok);
    EXPECT_FALSE(used);
}

TEST(ProjectFile, DamagedHeadersAreRefused)
{
    QTemporaryDir dir;
    struct Case { const char *what; QByteArray bytes; };
    QByteArray smallH = NewProjectBytes({});
    platform::binio::putU16(smallH, 0, 100);
    QByteArray hugeH = NewProjectBytes({});
    platform::binio::putU16(hugeH, 0, 0xFFFF);
    QByteArray zeroS = NewProjectBytes({});
    platform::binio::putU16(zeroS, 2050, 0);
    QByteArray bigS = NewProjectBytes({});
    // 5000 slots would need 55000 bytes of flags and names, more than the whole file.
    platform::binio::putU16(bigS, 2050, 5000);
    // A header of 4096 bytes with a slot table and picture count where H puts them: whole in
    // itself, but no frame of the compiler or field of the settings fits it.
    QByteArray otherH = NewProjectBytes({}).left(2048);
    platform::binio::putU16(otherH, 0, 4096);
    otherH.append(QByteArray(4096 - 2048, '\0'));
    otherH.append(NewProjectBytes({}).mid(2048));
    QByteArray nextH = otherH;
    platform::binio::putU16(nextH, 0, 2049);
    // Removing 2047 of the 2048 padding bytes starts the table at 2049, exactly where this H says.
    nextH.remove(2048, 4096 - 2049);
    const Case cases[] = {{"empty", {}},          {"small H", smallH}, {"huge H", hugeH},
                          {"zero S", zeroS},      {"big S", bigS},     {"truncated", NewProjectBytes({}).left(13000)},
                          {"H 4096", otherH},     {"H 2049", nextH}};
    for (const Case &c : cases) {
        const QString path = writeProject(dir, c.bytes);
        ProjectSettings s;
        EXPECT_EQ(OpenProject(path, &s), Status::Damaged) << c.what;
        QList<PageSlot> pages;
        EXPECT_EQ(ReadPages(path, &pages), Status::Damaged) << c.what;
    }
    ProjectSettings s;
    EXPECT_EQ(OpenProject(dir.filePath("none.kvgc"), &s), Status::Missing);
}

TEST(ProjectFile, RandomDamageNeverCrashes)
{
    // Bounded random mutations of a valid file: reading either succeeds or reports damage.
    QTemporaryDir dir;
    const QByteArray base = NewProjectBytes({});
    uint32_t salt = 12345;
    // The fixed seed repeats the same damage on each run; the shift drops the low bits, which vary
    // least in such a generator.
    auto next = [&salt] { salt = salt * 1103515245u + 12345u; return salt >> 8; };
    for (int round = 0; round < 300; ++round) {
        QByteArray d = base;
        const int edits = 1 + int(next() % 8);
        for (int e = 0; e < edits; ++e) {
            // Aim most edits at the header fields that steer the layout.
            static const int hot[] = {0, 1, 2049, 2050, 2051, 13316, 13317};
            const qsizetype at = (next() % 2) ? hot[next() % 7] : qsizetype(next() % d.size());
            d[at] = char(next() & 0xFF);
        }
        if (next() % 4 == 0)
            d.truncate(qsizetype(next() % d.size()));
        const QString path = writeProject(dir, d);
        ProjectSettings s;
        // Opening may repair the file in place, so ReadPages below can see other bytes than d.
        const Status st = OpenProject(path, &s);
        EXPECT_TRUE(st == Status::Ok || st == Status::Damaged);
        QList<PageSlot> pages;
        if (ReadPages(path, &pages) == Status::Ok) {
            for (const PageSlot &p : pages) {
                EXPECT_GE(p.number, 0);
                EXPECT_LE(p.name.size(), kPageNameSize);
            }
        }
    }
}
