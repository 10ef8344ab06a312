/*
 * Checks the in-memory picture table, and the checks made against it, without compiling a project.
 * The first test registers names and sizes, then reads back slot numbers and the raw 100-byte
 * records the table keeps. The second hands such tables and a build log to CheckPicture, which
 * returns true when it finds an error, and compares the reported lines and counters.
 */
#include "compiler/buildlog.h"
#include "compiler/picturetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace compiler;

TEST(PictureTable, ReusesEqualEntriesAndFillsInOrder)
{
    PictureTable t(3);
    EXPECT_EQ(t.FindOrAddPicture("a.bmp", 100, 50, 0, PictureTable::kReuse), 0u);
    EXPECT_EQ(t.FindOrAddPicture("a.bmp", 100, 50, 0, PictureTable::kReuse), 0u); // same size and flag
    EXPECT_EQ(t.FindOrAddPicture("a.bmp", 100, 60, 0, PictureTable::kReuse), 1u); // other size: own slot
    EXPECT_EQ(t.FindOrAddPicture("A.bmp", 100, 50, 0, PictureTable::kReuse), 2u); // case matters
    // The flag counts in the comparison too: flag 1 matches none of the three entries, and with no
    // slot left the call returns the capacity, 3, which is no valid index.
    EXPECT_EQ(t.FindOrAddPicture("a.bmp", 100, 50, 1, PictureTable::kReuse), 3u); // full: capacity
    EXPECT_EQ(t.Name(1), QByteArray("a.bmp"));
    PictureTable two(2);
    EXPECT_EQ(two.FindOrAddPicture("", 10, 10, 0, 2), 2u); // no name: no entry
    EXPECT_EQ(two.Record(0), QByteArray(100, '\0'));
    EXPECT_EQ(t.Height(1), 60u);

    PictureTable frames(4);
    EXPECT_EQ(frames.FindOrAddPicture("n.png", 10, 10, 15, 2), 0u); // other modes never reuse
    EXPECT_EQ(frames.FindOrAddPicture("n.png", 10, 10, 15, 2), 1u);
    frames.SetPointerFrame(1, 270, 5, 6, 1);
    frames.SetStartUnit(1, 0x1234);
    const QByteArray rec = frames.Record(1);
    // Little-endian fields from offset 25: width 10, height 10, flag byte 15, angle 270 (0E 01),
    // then 5, 6 and 1, and the start unit at offset 37.
    EXPECT_EQ(rec.mid(25, 14), QByteArray::fromHex("0A000A000F" "0E010500060001" "3412"));
    EXPECT_EQ(rec.left(6), QByteArray("n.png\0", 6));
    EXPECT_TRUE(frames.IsUsed(1));
    EXPECT_FALSE(frames.IsUsed(2));
}

TEST(PictureTable, ChecksReportAndCount)
{
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath("pic.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QStringList lines;
    BuildLog log([&](const QString &l) { lines << l; });
    log.Reset();
    PictureTable t(2);
    ASSERT_EQ(t.FindOrAddPicture("a.bmp", 4, 4, 0, 0), 0u);
    ASSERT_EQ(t.FindOrAddPicture("pic.bmp", 4, 4, 0, 0), 1u);
    // The fourth argument picks the check: 0 looks for the file, 1 tests the number against the
    // capacity of 2, and 7 passes even a missing file with number 99.
    EXPECT_FALSE(CheckPicture(log, dir.path(), t, 0, 3, 0, "pic.bmp"));
    EXPECT_TRUE(CheckPicture(log, dir.path(), t, 0, 3, 0, "gone.bmp"));
    EXPECT_TRUE(CheckPicture(log, dir.path(), t, 0, 3, 0, "../pic.bmp")); // never leaves the folder
    EXPECT_FALSE(CheckPicture(log, dir.path(), t, 1, 3, 1, "pic.bmp"));
    EXPECT_TRUE(CheckPicture(log, dir.path(), t, 1, 3, 2, "pic.bmp"));
    EXPECT_FALSE(CheckPicture(log, dir.path(), t, 7, 3, 99, "gone.bmp"));
    // A slot registered without a size is left out of the picture section: naming it is an error.
    PictureTable z(1);
    ASSERT_EQ(z.FindOrAddPicture("bad.bmp", 0, 20, 0, 0), 0u);
    EXPECT_TRUE(CheckPicture(log, dir.path(), z, 1, 3, 0, "bad.bmp"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QString::fromUtf8("1>error: 画面3 图片gone.bmp丢失！\r\n"));
    EXPECT_EQ(lines[2], QString::fromUtf8("1>error: 画面3 编号2 图片pic.bmp编号超出！图片总个数超出！\r\n"));
    EXPECT_EQ(lines[3], QString::fromUtf8("1>error: 画面3 编号0 图片bad.bmp无法读取或大小为0！\r\n"));
    // The raw counter starts at 1 after Reset, so four reported errors leave it at 5.
    EXPECT_EQ(log.ErrorCount(), 4u);
    EXPECT_EQ(log.m_nErrors, 5u);
}
