// Picture replacement: the picture list and replacement pairs, the renaming in the picture table
// and in control records, the picture-frame file, and the transfer of that file to the simulated
// terminal over a pseudo-terminal, frame by frame and packet by packet.
#include "link/picturereplace.h"
#include "link/picturereplacedownload.h"

#include "app/drawtypegraph.h"
#include "app/projectfile.h"
#include "link/downloadlink.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include "support/notafile.h"
#include "support/pty.h"
#include "support/simterminal.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

// Picture names are compared and stored as GBK bytes, so Chinese names in this UTF-8 source are
// converted before use. "新图.png" becomes 2 * 2 + 4 = 8 bytes.
QByteArray gbk(const char *utf8)
{
    return platform::gbk::fromUnicode(QString::fromUtf8(utf8));
}

// A 100-byte picture table record.
QByteArray pictureRecord(const QByteArray &name, unsigned width, unsigned height, unsigned kind = 0,
                         unsigned startUnit = 0)
{
    // The name field is bytes 0 to 24, and the zero fill ends a shorter name. A name over 25 bytes
    // would be partly overwritten by the width written at 25.
    QByteArray r(100, '\0');
    r.replace(0, name.size(), name);
    // Numbers are 16-bit, low byte first: width at 25, height at 27, start unit at 37, with the
    // single kind byte at 29. A width of 100 is stored as 64 00.
    platform::binio::putU16(r, 25, uint16_t(width));
    platform::binio::putU16(r, 27, uint16_t(height));
    r[29] = char(kind);
    platform::binio::putU16(r, 37, uint16_t(startUnit));
    r[99] = char(0x5A); // a byte the renaming must leave alone
    return r;
}

// A project folder with a project file whose picture table holds the given records.
struct Project {
    // The folder and its contents go when this object does, so a builder or download working on
    // the files must not be used after its Project.
    QTemporaryDir dir;
    PictureProject project;

    explicit Project(const QList<QByteArray> &records, int series = 0, int colorDepth = 0, bool portrait = false)
    {
        project.projectDir = dir.path();
        project.projectFile = dir.filePath(QStringLiteral("p.kvgc"));
        // The slot count matches the records written. A test that wants a count larger than the
        // file holds changes it afterwards.
        project.pictureSlots = unsigned(records.size());
        project.series = series;
        project.colorDepth = colorDepth;
        project.portrait = portrait;
        // The records go straight after the bytes of a new project, so the picture table is the
        // end of the file and record n starts n * 100 bytes into it.
        QByteArray bytes = projectfile::NewProjectBytes({});
        for (const QByteArray &r : records)
            bytes += r;
        QFile f(project.projectFile);
        // An EXPECT is used because a constructor cannot contain a fatal ASSERT, which returns
        // from the function.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        QDir(dir.path()).mkpath(QStringLiteral("图片文件"));
    }

    QString picture(const QString &name) const { return QDir(project.pictureDir()).filePath(name); }

    // A picture whose left half is white and right half is the colour (0, 0, 4).
    void writePicture(const QString &name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        // Integer division sets the border: width 100 gives 50 pixels of each colour, and width 2
        // gives one white and one coloured pixel. The asymmetry makes swapped or shifted pixels
        // visible.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, x < width / 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 4));
        // The format is given explicitly, so the file is a BMP whatever its name ends in, and BMP
        // keeps the exact colours the byte comparisons rely on.
        EXPECT_TRUE(image.save(picture(name), "BMP"));
    }

    QList<QByteArray> table() const
    {
        QList<QByteArray> records;
        EXPECT_EQ(projectfile::ReadPictureTable(project.projectFile, project.pictureSlots, &records),
                  projectfile::Status::Ok);
        return records;
    }

    // A missing file and an empty one both give an empty array, so a test that cares about the
    // difference has to ask for the file's existence.
    QByteArray frameFile() const
    {
        QFile f(project.frameFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The pixels of a half-white, half-(0,0,4) row at mode 0: 7FFF then 0001, low byte first.
QByteArray argbRow(int width)
{
    // Blue 4 is expected as 1 in the 16-bit pixel, although dropping its low three bits would give
    // 0. The colour therefore shows how the conversion rounds.
    QByteArray row;
    for (int x = 0; x < width; ++x)
        row += x < width / 2 ? hexBytes("FF 7F") : hexBytes("01 00");
    return row;
}

} // namespace

TEST(PictureReplace, ListsEachPictureNameOnceInTableOrder)
{
    // The records hold an empty name, a repeat of b.bmp with another size, and B.bmp. The empty
    // one is skipped, the repeat is dropped whatever its size, and a difference in case makes a
    // new name.
    const QList<QByteArray> records = {pictureRecord("b.bmp", 10, 10), QByteArray(100, '\0'),
                                       pictureRecord("a.png", 10, 10), pictureRecord("b.bmp", 20, 20),
                                       pictureRecord("B.bmp", 10, 10)};
    EXPECT_EQ(DistinctPictureNames(records), (QList<QByteArray>{"b.bmp", "a.png", "B.bmp"}));
}

TEST(PictureReplace, ChecksTheNewNameByItsGbkBytes)
{
    // An empty message means that the name is accepted. The limit is the table's 25-byte name
    // field, counted in GBK bytes: 21 + 4 for ".bmp" just fits, while 13 Chinese characters take
    // 26.
    struct Case {
        QByteArray oldName, newName;
        const char *message;
    } cases[] = {
        {"a.bmp", QByteArray(21, 'n') + ".bmp", ""},                        // 25 bytes
        {"a.bmp", QByteArray(22, 'n') + ".bmp", "图片名称过长，请更改"},     // 26 bytes
        {"a.bmp", gbk("一二三四五六七八九十一二三"), "图片名称过长，请更改"}, // 13 characters, 26 bytes
        {"a.bmp", "a.bmp", "替换图片名称相同，请更改"},
        {"a.bmp", "A.bmp", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckNewPictureName(c.oldName, c.newName), QString::fromUtf8(c.message)) << c.newName.constData();
}

// The chosen file goes into the picture folder under its name; a file that already is that
// picture, also when reached through a linked folder, is never deleted, and a failed copy leaves
// the picture that was there.
TEST(PictureReplace, ChosenFileReplacesThePictureOfItsNameWithoutEverLosingOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pictures = dir.filePath(QStringLiteral("图片文件"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    // The link gives the same picture a second path, so comparing path strings would take
    // linked/n.bmp for a different file and could remove the picture before copying it.
    ASSERT_TRUE(QFile::link(pictures, dir.filePath(QStringLiteral("linked"))));
    const QString destination = pictures + QStringLiteral("/n.bmp");
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // The placeholder differs from the contents expected in the cases, so a deleted picture shows
    // up as a mismatch.
    auto read = [](const QString &path) { return platform::binio::readFile(path).value_or("<missing>"); };
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("n.bmp")), "new picture"));

    struct Case {
        const char *name;
        QString chosen;
        bool ok;
        QByteArray after;
    } cases[] = {
        {"a file from elsewhere replaces the picture of its name", dir.filePath(QStringLiteral("n.bmp")), true,
         "new picture"},
        {"the picture itself", destination, true, "old picture"},
        {"the picture itself through a linked folder", dir.filePath(QStringLiteral("linked/n.bmp")), true,
         "old picture"},
        {"a file that cannot be read", dir.filePath(QStringLiteral("gone.bmp")), false, "old picture"},
        {"a pipe no one writes to", dir.filePath(QStringLiteral("pipe.bmp")), false, "old picture"},
        {"a link to a device that never ends", dir.filePath(QStringLiteral("zero.bmp")), false, "old picture"},
    };
    // The indices 4 and 5 refer to the last two cases above, so the pipe and the device link must
    // stay at those places when cases are added.
    ASSERT_TRUE(testsupport::makeNotAFile(testsupport::NotAFile::PipeWithoutWriter, cases[4].chosen));
    ASSERT_TRUE(testsupport::makeNotAFile(testsupport::NotAFile::LinkToZeroDevice, cases[5].chosen));
    // Should the copy wait on the pipe, a writer comes after 20 s and the test fails.
    testsupport::PipeReleaser releaser({cases[4].chosen});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case overwrites the destination, so the old picture is put back before each
        // copy. The later cases would otherwise depend on the ones before them.
        ASSERT_TRUE(write(destination, "old picture"));
        EXPECT_EQ(CopyPictureIntoProject(c.chosen, destination), c.ok);
        EXPECT_EQ(read(destination), c.after);
    }
    // A releaser that fired would mean the copy had been waiting on the pipe for a writer, even if
    // the result was right in the end.
    EXPECT_FALSE(releaser.fired());
}

TEST(PictureReplace, ReplacingARowAgainKeepsOneEntryWithTheLastName)
{
    QList<PictureReplacement> list;
    SetReplacement(list, "a.bmp", "x.bmp");
    SetReplacement(list, "b.bmp", "y.bmp");
    // The second choice for a.bmp updates its entry in place: the list stays at two entries and
    // a.bmp remains first.
    SetReplacement(list, "a.bmp", "z.bmp");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].oldName, "a.bmp");
    EXPECT_EQ(list[0].newName, "z.bmp");
    // True searches by the new name and false by the old one. y.bmp occurs just as a new name, so
    // the second search finds nothing.
    EXPECT_EQ(FindReplacement(list, "y.bmp", true)->oldName, "b.bmp");
    EXPECT_EQ(FindReplacement(list, "y.bmp", false), nullptr);
}

TEST(PictureReplace, RenamesEveryNameSlotThatHoldsAnOldName)
{
    auto record = std::make_shared<CDrawTypeGraph>();
    record->m_pAttr[0] = 0x67;
    // Three name slots and one text slot. The text gets the same content as a name slot, to show
    // that the kind of slot decides and not the content alone.
    record->SetSlotCounts(3, 1);
    record->SetNameSlot(0, "开关");
    record->SetNameSlot(1, "a.bmp");
    record->SetNameSlot(2, "c.bmp");
    record->SetTextSlot(0, "a.bmp");
    auto marker = std::make_shared<CDrawTypeGraph>();
    marker->m_pAttr[0] = 7;
    marker->SetSlotCounts(1, 0);
    marker->SetNameSlot(0, "a.bmp");

    const QList<PictureReplacement> list = {{"a.bmp", gbk("新图.png")}, {"c.bmp", "d.bmp"}};
    // The count is of slots, not records: slots 1 and 2 of the first record and slot 0 of the
    // marker make 3. The null entry in the list is passed over.
    EXPECT_EQ(RenamePicturesInRecords({record, nullptr, marker}, list), 3);
    EXPECT_EQ(record->NameSlot(0), "开关");
    EXPECT_EQ(record->NameSlot(1), gbk("新图.png"));
    EXPECT_EQ(record->NameSlot(2), "d.bmp");
    EXPECT_EQ(record->TextSlot(0), "a.bmp"); // text slots are not picture names
    EXPECT_EQ(marker->NameSlot(0), gbk("新图.png"));
    // The whole slot is the new name's: length byte, bytes, zeros.
    EXPECT_EQ(record->m_pNameSlots.mid(26, 26), QByteArray(1, char(8)) + gbk("新图.png") + QByteArray(17, '\0'));
}

TEST(PictureReplace, RenamesOnlyTheNameFieldOfMatchingTableRecords)
{
    Project p({pictureRecord("a.bmp", 10, 20, 1, 7), pictureRecord("b.bmp", 5, 5), pictureRecord("a.bmp", 30, 40)});
    // The joined table lets a record be addressed by offset: record 1 is bytes 100 to 199 and
    // record 2 starts at 200.
    const QByteArray before = p.table().join();
    ASSERT_TRUE(RenamePicturesInTable(p.project, {{"a.bmp", "longer-name.png"}}));
    const QList<QByteArray> after = p.table();
    ASSERT_EQ(after.size(), 3);
    QByteArray expected0 = before.mid(0, 100);
    // The new name has 15 bytes and 10 zeros fill the field to 25, so nothing of a longer old name
    // could remain. Size, kind, start unit and the last byte stay as they were.
    expected0.replace(0, 25, QByteArray("longer-name.png") + QByteArray(10, '\0'));
    EXPECT_EQ(after[0], expected0);
    EXPECT_EQ(after[1], before.mid(100, 100));
    EXPECT_EQ(projectfile::PictureRecordName(after[2]), "longer-name.png");
    // From byte 25 on, the record must be unchanged: 200 + 25 = 225, and the remaining 75 bytes
    // reach the end of the table.
    EXPECT_EQ(after[2].mid(25), before.mid(225, 75));
}

TEST(PictureReplace, TableReadsAndWritesStayInsideTheFile)
{
    Project p({pictureRecord("a.bmp", 1, 1), pictureRecord("b.bmp", 1, 1)});
    p.project.pictureSlots = 5000; // more than the file holds
    EXPECT_EQ(p.table().size(), 2);
    // Two records have the indices 0 and 1, so index 2 would write past the end of the file and is
    // refused, even though the project claims 5000 slots.
    EXPECT_FALSE(projectfile::WritePictureName(p.project.projectFile, 2, "c.bmp"));
    EXPECT_FALSE(projectfile::WritePictureName(p.project.projectFile, 1, QByteArray(26, 'x')));
    // 25 bytes fill the name field completely and leave no closing zero, so reading the name back
    // has to stop at the field's end.
    EXPECT_TRUE(projectfile::WritePictureName(p.project.projectFile, 1, QByteArray(25, 'x')));
    EXPECT_EQ(projectfile::PictureRecordName(p.table()[1]), QByteArray(25, 'x'));
    // The project part of 13318 bytes and two records of 100. The refused writes have not made the
    // file longer.
    EXPECT_EQ(QFileInfo(p.project.projectFile).size(), 13318 + 200);
}

TEST(PictureReplace, FrameSwapsTheSidesOnPortraitTerminalsButTheK7700V)
{
    // The start unit has two different bytes, so its order in the frame can be seen: 0x0102 goes
    // out as 02 01.
    const QByteArray record = pictureRecord("a.bmp", 100, 50, 0, 0x0102);
    Project landscape({record});
    Project portrait({record}, 0, 0, true);
    // Series 3 is the exception: portrait is set here too, but width and height keep their places.
    Project portraitV({record}, 3, 0, true);
    // After the fixed 7F 7F 09 22 come four 16-bit numbers, low byte first: the picture's index 9,
    // the start unit, the width 100 (64 00) and the height 50 (32 00). Two check bytes bring the
    // frame to 14.
    EXPECT_EQ(PictureFrameFileBuilder(landscape.project).PictureFrame(9, record),
              withCrc(hexBytes("7F 7F 09 22 09 00 02 01 64 00 32 00")));
    EXPECT_EQ(PictureFrameFileBuilder(portrait.project).PictureFrame(9, record),
              withCrc(hexBytes("7F 7F 09 22 09 00 02 01 32 00 64 00")));
    EXPECT_EQ(PictureFrameFileBuilder(portraitV.project).PictureFrame(9, record),
              withCrc(hexBytes("7F 7F 09 22 09 00 02 01 64 00 32 00")));
}

TEST(PictureReplace, FrameFileHoldsEachMatchingRecordUnderTheNewNameWithPaddedPixels)
{
    Project p({pictureRecord("old.bmp", 100, 50, 0, 3), pictureRecord("keep.bmp", 4, 4),
               pictureRecord("old.bmp", 100, 50, 1, 8)});
    p.writePicture(QStringLiteral("new.bmp"), 100, 50);
    PictureFrameFileBuilder builder(p.project);
    QStringList status;
    builder.status = [&](const QString &t) { status << t; };
    // False matches records by the old name, since the table still holds old.bmp, while the pixels
    // come from new.bmp. The tests that pass true have a table that already carries the new names.
    ASSERT_TRUE(builder.BuildReplacements({{"old.bmp", "new.bmp"}}, false));
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(builder.written(), 2);

    // 100 x 50 x 2 = 10000 pixel bytes, padded with 240 zero bytes to 5 packets.
    const QByteArray pixels0 = argbRow(100).repeated(50) + QByteArray(240, '\0');
    // Kind 1 (a semi-transparent control's picture) sets bit 15 of every pixel.
    QByteArray row1;
    // Bit 15 turns 7FFF into FFFF and 0001 into 8001, which is 01 80 with the low byte first.
    for (int x = 0; x < 100; ++x)
        row1 += x < 50 ? hexBytes("FF FF") : hexBytes("01 80");
    const QByteArray pixels1 = row1.repeated(50) + QByteArray(240, '\0');
    // The second frame carries the number 2, the record's position in the table, not its place
    // among the frames written. The terminal's numbering therefore survives records that are left
    // out.
    EXPECT_EQ(p.frameFile(), withCrc(hexBytes("7F 7F 09 22 00 00 03 00 64 00 32 00")) + pixels0
                                 + withCrc(hexBytes("7F 7F 09 22 02 00 08 00 64 00 32 00")) + pixels1);
}

TEST(PictureReplace, TwentyFourBitPicturesArePaddedToPacketsOf2112)
{
    Project p({pictureRecord("a.bmp", 100, 50)}, 1, 1);
    p.writePicture(QStringLiteral("a.bmp"), 100, 50);
    PictureFrameFileBuilder builder(p.project);
    ASSERT_TRUE(builder.BuildSingle("a.bmp"));
    const QByteArray file = p.frameFile();
    // 100 * 50 * 3 = 15000 pixel bytes need 8 packets of 2112, which is 16896, so 1896 zeros
    // follow the pixels. The 14 bytes in front are the frame.
    ASSERT_EQ(file.size(), 14 + 8 * 2112);
    EXPECT_EQ(file.mid(14, 3), hexBytes("FF FF FF"));
    // The last pixel of the first row, 99 * 3 bytes in. Blue comes first and keeps its full value
    // 4, where the 16-bit form has it reduced to 1.
    EXPECT_EQ(file.mid(14 + 99 * 3, 3), hexBytes("04 00 00"));
    EXPECT_EQ(file.mid(14 + 15000), QByteArray(1896, '\0'));
}

TEST(PictureReplace, APictureThatCannotBePreparedLeavesNoFrameBehind)
{
    // The first record names a file that does not exist. The second leads out of the picture
    // folder to the project file, which exists but is no picture. The good record comes last to
    // show that the builder goes on after both.
    Project p({pictureRecord("gone.bmp", 10, 10), pictureRecord("../p.kvgc", 10, 10), pictureRecord("ok.bmp", 2, 1)});
    p.writePicture(QStringLiteral("ok.bmp"), 2, 1);
    PictureFrameFileBuilder builder(p.project);
    QStringList status;
    builder.status = [&](const QString &t) { status << t; };
    ASSERT_TRUE(builder.BuildReplacements({{"gone.bmp", "gone.bmp"}, {"../p.kvgc", "../p.kvgc"}, {"ok.bmp", "ok.bmp"}},
                                          true));
    EXPECT_EQ(status, (QStringList{QStringLiteral("图片gone.bmp提取不成功！"), QStringLiteral("图片../p.kvgc提取不成功！")}));
    EXPECT_EQ(builder.failed(), 2);
    // Neither failed record left a frame, and the good one keeps its table position 2. Two pixels
    // of 2 bytes and 2044 zeros fill one packet of 2048.
    EXPECT_EQ(p.frameFile(), withCrc(hexBytes("7F 7F 09 22 02 00 00 00 02 00 01 00")) + hexBytes("FF 7F 01 00")
                                 + QByteArray(2044, '\0'));
}

TEST(PictureReplace, PointerFramesTurnOnlyAtAnAngleAndKeepOpaqueBlack)
{
    // Records of kind 15 use more fields: the angle at 30, the centre at 32 and 34, and the
    // transparency mode at 36.
    auto frameRecord = [](unsigned angle, unsigned semi) {
        QByteArray r = pictureRecord("hand.bmp", 2, 2, 15);
        platform::binio::putU16(r, 30, uint16_t(angle));
        platform::binio::putU16(r, 32, 1);
        platform::binio::putU16(r, 34, 1);
        r[36] = char(semi);
        return r;
    };
    Project p({frameRecord(0, 1), frameRecord(180, 0)});
    QImage hand(2, 2, QImage::Format_RGB32);
    hand.fill(qRgb(255, 255, 255));
    // One black pixel among white ones: pure black is the colour that turning must not confuse
    // with the empty corners of the turned picture.
    hand.setPixel(0, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(hand.save(p.picture(QStringLiteral("hand.bmp")), "BMP"));
    const QString side = p.picture(QStringLiteral("hand(2).bmp"));

    // Angle 0: prepared as an ordinary picture with the pointer's transparency mode, no side file.
    PictureFrameFileBuilder builder(p.project);
    ASSERT_TRUE(builder.ExtractPicture(0, frameRecord(0, 1)));
    // The black pixel is 0000 with bit 15 set, so 00 80, and the three white ones become FFFF.
    // Black is not lifted here because nothing is turned.
    EXPECT_EQ(p.frameFile().mid(14, 8), hexBytes("00 80 FF FF FF FF FF FF"));
    EXPECT_FALSE(QFile::exists(side));
    // Angle 180: the side file is written with the opaque black pixel lifted to (1, 1, 1), so
    // it stays opaque in the turned picture.
    ASSERT_TRUE(builder.ExtractPicture(1, frameRecord(180, 0)));
    EXPECT_TRUE(QFile::exists(side));
    const QImage written(side);
    // The mask drops the alpha byte, leaving the three colour bytes to compare.
    EXPECT_EQ(written.pixel(0, 0) & 0xFFFFFF, 0x010101u);
    // The second call added its frame behind the first: twice 14 bytes of frame and one full
    // packet.
    EXPECT_EQ(p.frameFile().size(), 2 * (14 + 2048));
}

TEST(PictureReplace, PointerFramesKeepNegativeAnglesAndCentres)
{
    // -90 degrees is stored as A6 FF and must turn exactly as 270 degrees (read unsigned it
    // would turn as 65446 degrees); -270 turns as 90, which differs.
    auto frameRecord = [](uint16_t angle) {
        QByteArray r = pictureRecord("hand.bmp", 4, 4, 15);
        platform::binio::putU16(r, 30, angle);
        platform::binio::putU16(r, 32, 2);
        platform::binio::putU16(r, 34, 2);
        r[36] = 0;
        return r;
    };
    // Checks the test's own data first: 0xFFA6 is 65536 - 90, stored low byte first, so the record
    // really holds -90.
    ASSERT_EQ(frameRecord(0xFFA6).mid(30, 6), hexBytes("A6 FF 02 00 02 00"));
    Project p({frameRecord(0xFFA6), frameRecord(270), frameRecord(0xFFFF - 269)});
    QImage hand(4, 4, QImage::Format_RGB32);
    // The red and blue pixels lie off any symmetry of the square. With a plain white picture,
    // turns by different angles would look alike and the comparisons below would prove nothing.
    hand.fill(qRgb(255, 255, 255));
    hand.setPixel(3, 0, qRgb(255, 0, 0));
    hand.setPixel(0, 2, qRgb(0, 0, 255));
    ASSERT_TRUE(hand.save(p.picture(QStringLiteral("hand.bmp")), "BMP"));
    PictureFrameFileBuilder builder(p.project);
    ASSERT_TRUE(builder.ExtractPicture(0, frameRecord(0xFFA6)));
    ASSERT_TRUE(builder.ExtractPicture(1, frameRecord(270)));
    // 0xFFFF - 269 is 65266, which is 65536 - 270. The order of the three calls is the order of
    // the frames compared below.
    ASSERT_TRUE(builder.ExtractPicture(2, frameRecord(0xFFFF - 269))); // -270 degrees
    const QByteArray file = p.frameFile();
    const qsizetype each = file.size() / 3;
    ASSERT_EQ(each, 14 + 2048);
    // The 16 pixels take 32 bytes. The 14 frame bytes before them are left out, because they carry
    // the picture's index and differ even when the turned pixels agree.
    EXPECT_EQ(file.mid(14, 32), file.mid(each + 14, 32));
    EXPECT_NE(file.mid(14, 32), file.mid(2 * each + 14, 32));
}

TEST(PictureReplace, DownloadFileTargetGetsTheExtensionOfTheColourDepth)
{
    EXPECT_EQ(DownloadFileTarget(QStringLiteral("/t/a"), 0), QStringLiteral("/t/a.kvt"));
    EXPECT_EQ(DownloadFileTarget(QStringLiteral("/t/a.kvt"), 0), QStringLiteral("/t/a.kvt"));
    // The check for an existing extension is case-sensitive, so .KVT is treated as part of the
    // name and .kvt is added.
    EXPECT_EQ(DownloadFileTarget(QStringLiteral("/t/a.KVT"), 0), QStringLiteral("/t/a.KVT.kvt"));
    EXPECT_EQ(DownloadFileTarget(QStringLiteral("/t/a"), 1), QStringLiteral("/t/a.kvn"));
    // Either known extension is kept, even when it belongs to the other colour depth: .kvn stays
    // although depth 0 would add .kvt.
    EXPECT_EQ(DownloadFileTarget(QStringLiteral("/t/a.kvn"), 0), QStringLiteral("/t/a.kvn"));
}

// The transfer on the pseudo-terminal.
class PictureTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        // A picture transfer begins with a frame and has no handshake before it, so the simulator
        // is told to take frames at once.
        terminal.acceptFramesWithoutHandshake();
        QObject::connect(&download, &PictureReplaceDownload::statusChanged, [this](const QString &t) { status << t; });
        QObject::connect(&download, &PictureReplaceDownload::warning, [this](const QString &t) { warnings << t; });
        // Collects the busy state as it changes: true and then false for a whole run, and an empty
        // list when no transfer began.
        QObject::connect(&download, &PictureReplaceDownload::transferChanged, [this](bool on) { looks << on; });
    }

    // Can be called again in one test: the new Project replaces the former one, whose folder is
    // deleted with it. A failed ASSERT in here leaves this function but not the calling test.
    void build(const QList<QByteArray> &records, const QList<PictureReplacement> &list, int colorDepth = 0)
    {
        project = std::make_unique<Project>(records, 0, colorDepth);
        project->writePicture(QStringLiteral("new.bmp"), 100, 50);
        project->writePicture(QStringLiteral("small.bmp"), 2, 1);
        PictureFrameFileBuilder builder(project->project);
        ASSERT_TRUE(builder.BuildReplacements(list, true));
        // The packet size follows the colour depth, 2048 or 2112 bytes, and has to be the one the
        // file was padded with for the transfer to find the next frame.
        download.setFrameFile(project->project.frameFilePath(), project->project.packetSize());
    }

    PtyPair pty;
    PortFolder folder;
    // Built from pty, so it has to stay declared after it: members are constructed in the order of
    // their declaration.
    SimTerminal terminal{pty};
    PictureReplaceDownload download;
    std::unique_ptr<Project> project;
    QStringList status;
    QStringList warnings;
    QList<bool> looks;
};

TEST_F(PictureTransferTest, SendsEveryFrameAndPacketOnItsAcknowledgementAndEndsWithTheSoftReset)
{
    // x.bmp is in no replacement pair, so it gets no frame and the frames sent carry the numbers 0
    // and 2.
    build({pictureRecord("new.bmp", 100, 50, 0, 0), pictureRecord("x.bmp", 1, 1), pictureRecord("small.bmp", 2, 1, 0, 5)},
          {{"a.bmp", "new.bmp"}, {"b.bmp", "small.bmp"}});
    const QByteArray frame0 = withCrc(hexBytes("7F 7F 09 22 00 00 00 00 64 00 32 00"));
    const QByteArray frame2 = withCrc(hexBytes("7F 7F 09 22 02 00 05 00 02 00 01 00"));
    const QByteArray pixels0 = argbRow(100).repeated(50);
    // The padding stays in the file and is not sent: after four packets of 2048, the fifth has
    // 10000 - 8192 = 1808 bytes. The small picture's packet is just its 4 pixel bytes.
    terminal.expected = {frame0,
                         pixels0.mid(0, 2048),
                         pixels0.mid(2048, 2048),
                         pixels0.mid(4096, 2048),
                         pixels0.mid(6144, 2048),
                         pixels0.mid(8192, 1808),
                         frame2,
                         hexBytes("FF 7F 01 00")};

    ASSERT_TRUE(download.Start(5, 1));
    // The reset is the last thing sent, so once it has arrived the frames and packets before it
    // have been received too.
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    spin(50);

    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join('\n').toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty());
    EXPECT_EQ(terminal.handshakeRequests(), 0);
    // The eight expected units and the soft reset.
    ASSERT_EQ(terminal.units().size(), 9);
    EXPECT_EQ(terminal.units().last().bytes, hexBytes("1B 00 04 1A AA 00 AA E6 86"));
    // Five packets give steps of 20%, while the one packet of the small picture goes straight to
    // 100%. The number before the dots is the table position.
    EXPECT_EQ(status, (QStringList{"图片0...20%", "图片0...40%", "图片0...60%", "图片0...80%", "图片0...100%",
                                   "图片2...100%", "图片替换完成"}));
    EXPECT_EQ(looks, (QList<bool>{true, false}));
    EXPECT_EQ(download.state(), PictureReplaceDownload::Idle);
    EXPECT_FALSE(QFile::exists(project->project.frameFilePath()));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(PictureTransferTest, TwentyFourBitPicturesGoOutInPacketsOf2112WithTheRemainderLast)
{
    build({pictureRecord("new.bmp", 100, 50)}, {{"a.bmp", "new.bmp"}}, 1);
    // The simulator has to use the same packet and pixel sizes as the builder, or it would expect
    // the wrong number of bytes for the picture.
    terminal.packetSize = 2112;
    terminal.bytesPerPixel = 3;
    ASSERT_TRUE(download.Start(5, 1));
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join('\n').toStdString();
    QList<qsizetype> sizes;
    for (const SimTerminal::Unit &unit : terminal.units())
        sizes << unit.bytes.size();
    // The frame, seven full packets with 7 * 2112 = 14784 bytes, the remaining 216 of the 15000,
    // and the 9-byte reset.
    EXPECT_EQ(sizes, (QList<qsizetype>{14, 2112, 2112, 2112, 2112, 2112, 2112, 2112, 216, 9}));
    EXPECT_EQ(status.last(), QStringLiteral("图片替换完成"));
}

TEST_F(PictureTransferTest, AWrongAcknowledgementIsReportedAndALaterGoodOneCarriesOn)
{
    build({pictureRecord("small.bmp", 2, 1)}, {{"a.bmp", "small.bmp"}});
    terminal.mode = SimTerminal::Mode::WrongAck;
    // The first answer is the wrong one, so the error comes before any progress in the status
    // list. The transfer is not ended by it and waits for the good answer.
    terminal.wrongAckAt = 0;
    terminal.wrongAckBytes = hexBytes("55 00");

    ASSERT_TRUE(download.Start(5, 1));
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    EXPECT_EQ(status, (QStringList{"串口连接出错", "图片0...100%", "图片替换完成"}));
    ASSERT_EQ(terminal.pictures().size(), 1);
    EXPECT_EQ(terminal.pictures()[0].pixels, hexBytes("FF 7F 01 00"));
}

TEST_F(PictureTransferTest, NothingToSendOpensNoPortAndStopWithoutAPortDoesNothing)
{
    // No record is called zzz.bmp, so the builder succeeds without writing a frame. Start then
    // refuses before it opens the port.
    build({pictureRecord("small.bmp", 2, 1)}, {{"a.bmp", "zzz.bmp"}});
    EXPECT_TRUE(project->frameFile().isEmpty());
    EXPECT_FALSE(download.Start(5, 1));
    EXPECT_FALSE(download.link().isOpen());
    EXPECT_EQ(status, QStringList{"没有要下载的图片"});

    // With no port open, a stop must neither send a reset nor report a change of the busy state.
    download.OnBnClickedStop();
    spin(50);
    EXPECT_TRUE(terminal.received().isEmpty());
    EXPECT_TRUE(looks.isEmpty());
}

TEST_F(PictureTransferTest, StopSendsTheSoftResetDeletesTheFileAndIgnoresLateAcknowledgements)
{
    build({pictureRecord("new.bmp", 100, 50)}, {{"a.bmp", "new.bmp"}});
    terminal.mode = SimTerminal::Mode::Silent;
    ASSERT_TRUE(download.Start(5, 1));
    // Stopping after the frame has arrived puts the stop in the middle of the transfer, with an
    // acknowledgement still outstanding.
    ASSERT_TRUE(waitUntil([&] { return terminal.units().size() == 1; }));
    download.OnBnClickedStop();
    // The terminal still waits for the picture's packets, so the reset is checked on the raw line.
    const QByteArray reset = hexBytes("1B 00 04 1A AA 00 AA E6 86");
    ASSERT_TRUE(waitUntil([&] { return terminal.received().endsWith(reset); }));
    // The 14-byte frame and the 9-byte reset, with no pixel packet between them because the frame
    // was never acknowledged.
    EXPECT_EQ(terminal.received().size(), 14 + 9);
    EXPECT_FALSE(QFile::exists(project->project.frameFilePath()));
    EXPECT_EQ(looks, (QList<bool>{true, false}));
    // The port stays open; an acknowledgement after the stop moves nothing.
    EXPECT_TRUE(download.link().isOpen());
    ::write(pty.masterFd(), "U", 1);
    // Gives the late byte, 0x55, time to be read. An unchanged byte count afterwards shows that it
    // did not release the next packet.
    spin(100);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(terminal.received().size(), 14 + 9);
}

// A frame file that holds bytes which are no whole picture is never reported as a finished
// replacement: the transfer ends with the soft reset and the status line says the file is bad.
TEST_F(PictureTransferTest, BytesThatAreNoPictureEndTheTransferWithoutClaimingSuccess)
{
    build({pictureRecord("small.bmp", 2, 1)}, {{"a.bmp", "small.bmp"}});
    {
        // The inner block closes the file before Start, so the added bytes are on disk when the
        // transfer reads it.
        QFile f(project->project.frameFilePath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // These are 14 bytes, as long as a real frame, so the length alone cannot give them away
        // and the content has to be checked.
        f.write("no frame here!");
    }
    ASSERT_TRUE(download.Start(5, 1));
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));
    EXPECT_EQ(status, (QStringList{"图片0...100%", "下载文件出错!"}));
    EXPECT_EQ(terminal.pictures().size(), 1);
    EXPECT_EQ(looks, (QList<bool>{true, false}));
    EXPECT_FALSE(QFile::exists(project->project.frameFilePath()));
}

TEST_F(PictureTransferTest, AFrameFileCutShortUnderTheTransferSendsNoHalfPacket)
{
    build({pictureRecord("new.bmp", 100, 50)}, {{"a.bmp", "new.bmp"}});
    // 5000 pixel bytes hold two packets of 2048 and a rest of 904, while the frame still announces
    // 10000. The third packet cannot be read whole and must not go out.
    ASSERT_TRUE(QFile::resize(project->project.frameFilePath(), 14 + 5000));
    ASSERT_TRUE(download.Start(5, 1));
    // The simulator is still waiting for the picture's other packets and would take the reset for
    // pixel data, so the raw line is examined instead.
    ASSERT_TRUE(waitUntil([&] { return terminal.received().endsWith(hexBytes("1B 00 04 1A AA 00 AA E6 86")); }));
    EXPECT_EQ(terminal.received().size(), 14 + 2048 + 2048 + 9);
    // The percentage is reckoned from the five packets the frame announces, not from what the
    // shortened file holds.
    EXPECT_EQ(status, (QStringList{"图片0...20%", "图片0...40%", "下载文件出错!"}));
}

TEST_F(PictureTransferTest, PortThatCannotOpenIsReported)
{
    build({pictureRecord("small.bmp", 2, 1)}, {{"a.bmp", "small.bmp"}});
    // No port 7 was linked in SetUp. As the transfer never began, there is no busy state to undo
    // and the frame file stays for another attempt.
    EXPECT_FALSE(download.Start(7, 1));
    EXPECT_EQ(warnings, QStringList{"串口不存在或被占用!"});
    EXPECT_TRUE(looks.isEmpty());
    EXPECT_TRUE(QFile::exists(project->project.frameFilePath()));
}

// A terminal that stops answering: after the acknowledgement period the transfer ends as a stop
// does (soft reset, frame file removed), says so, and the next download on the same port runs.
TEST_F(PictureTransferTest, ATerminalThatFallsSilentEndsTheTransferAfterTheAcknowledgementPeriod)
{
    const QString message = QString::fromUtf8(kAckTimeoutMessage);
    build({pictureRecord("small.bmp", 2, 1)}, {{"a.bmp", "small.bmp"}});
    // A short period keeps the test quick and has to be set before the transfer begins waiting.
    download.link().setAckTimeout(300);
    terminal.mode = SimTerminal::Mode::FallSilent;
    terminal.silentAt = 1; // the picture's only packet
    ASSERT_TRUE(download.Start(5, 1));
    ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
    EXPECT_EQ(warnings, QStringList{message});
    EXPECT_EQ(status.last(), message);
    EXPECT_EQ(looks, (QList<bool>{true, false}));
    EXPECT_EQ(download.state(), PictureReplaceDownload::Idle);
    EXPECT_FALSE(QFile::exists(project->project.frameFilePath()));
    // The reset is sent although the terminal no longer answers, and the simulator still counts
    // it.
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }));

    terminal.mode = SimTerminal::Mode::Normal;
    download.link().setAckTimeout(DownloadLink::kDefaultAckTimeoutMs); // the whole next download: no late answer ends it
    // Emptied so that the check at the end speaks for the second download alone.
    warnings.clear();
    // The frame file was removed when the first download ended, so it has to be built again before
    // Start.
    build({pictureRecord("small.bmp", 2, 1)}, {{"a.bmp", "small.bmp"}});
    ASSERT_TRUE(download.Start(5, 1));
    // The simulator's counts run on over both downloads: the second reset belongs to this one.
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 2; }));
    EXPECT_EQ(status.last(), QStringLiteral("图片替换完成"));
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join('\n').toStdString();
    // The first picture counts as well, because its packet arrived whole and just the answer to it
    // was missing.
    ASSERT_EQ(terminal.pictures().size(), 2);
    EXPECT_EQ(terminal.pictures()[1].pixels, hexBytes("FF 7F 01 00"));
}
