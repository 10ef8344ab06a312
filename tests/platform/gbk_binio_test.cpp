#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"
#include "support/notafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace platform;

TEST(Gbk, EncodesChineseAsTwoBytesPerCharacter)
{
    // "画面" in GBK is BB AD C3 E6.
    const QByteArray bytes = gbk::fromUnicode(QStringLiteral("画面"));
    EXPECT_EQ(bytes, QByteArray::fromHex("BBADC3E6"));
    EXPECT_EQ(gbk::toUnicode(bytes), QStringLiteral("画面"));
    EXPECT_EQ(gbk::byteLength(QStringLiteral("Image 1画")), 9);
}

TEST(Gbk, CharacterWalkAndTruncation)
{
    const QByteArray mixed = QByteArray("a") + QByteArray::fromHex("BBAD") + "b" + QByteArray::fromHex("C3E6");
    EXPECT_EQ(gbk::charCount(mixed), 4);
    // A cut never splits a two-byte character.
    EXPECT_EQ(gbk::truncateToBytes(mixed, 2), QByteArray("a"));
    EXPECT_EQ(gbk::truncateToBytes(mixed, 3), mixed.left(3));
    EXPECT_EQ(gbk::truncateToBytes(mixed, 5), mixed.left(4));
    // A byte below 0xA0 is one character even when it is above 0x7F.
    EXPECT_EQ(gbk::charCount(QByteArray::fromHex("9F9F")), 2);
    // A dangling lead byte decodes to nothing rather than garbage.
    EXPECT_EQ(gbk::toUnicode(QByteArray("ab") + char(0xBB)), QStringLiteral("ab"));
}

TEST(Gbk, FixedFields)
{
    const QByteArray slot = gbk::lengthByteField("abc", 6);
    EXPECT_EQ(slot, QByteArray::fromHex("036162630000"));
    EXPECT_EQ(gbk::readLengthByteField(slot.constData(), 6), QByteArray("abc"));
    // A damaged length byte is bounded by the slot.
    const QByteArray damaged = QByteArray::fromHex("FF61626364");
    EXPECT_EQ(gbk::readLengthByteField(damaged.constData(), 5), QByteArray("abcd"));
    EXPECT_EQ(gbk::zeroPadded("ab", 4), QByteArray::fromHex("61620000"));
    EXPECT_EQ(gbk::readZeroPadded("abc", 2), QByteArray("ab"));
}

TEST(Binio, LittleEndianAndBoundedReads)
{
    QByteArray d;
    binio::appendU16(d, 0x1234);
    binio::appendU32(d, 0xA1B2C3D4);
    EXPECT_EQ(d, QByteArray::fromHex("3412D4C3B2A1"));
    EXPECT_EQ(*binio::u32At(d, 2), 0xA1B2C3D4u);
    EXPECT_FALSE(binio::u32At(d, 3).has_value());
    EXPECT_FALSE(binio::u16At(d, -1).has_value());

    binio::Reader r(d);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0xA1B2C3D4u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.u8(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.bytes(1), QByteArray());

    binio::putU16(d, 8, 0xBEEF);
    EXPECT_EQ(d.size(), 10);
    EXPECT_EQ(d.mid(6), QByteArray::fromHex("0000EFBE"));

    // An offset computed from damaged input may come out negative: nothing is written.
    const QByteArray before = d;
    binio::putU8(d, -1, 0x11);
    binio::putU16(d, -2, 0x2222);
    binio::putU32(d, -4, 0x33333333);
    binio::putI32(d, -3, -1);
    EXPECT_EQ(d, before);
}

// Only a regular file is read, opened for reading in pieces or copied, and at once: a pipe that no one writes to, a link to a
// device that never ends, a folder and a device that is empty all fail as a missing file does,
// without waiting for a writer or reading the device. A link to a regular file is read through.
TEST(Binio, OnlyRegularFilesAreReadOrCopied)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("real.bin");
    ASSERT_TRUE(binio::replaceFile(real, "bytes"));
    const QString alias = dir.filePath("alias.bin");
    ASSERT_TRUE(QFile::link(real, alias));
    EXPECT_EQ(binio::readFile(alias), QByteArray("bytes"));
    ASSERT_TRUE(binio::copyFile(alias, dir.filePath("copied.bin")));
    EXPECT_EQ(binio::readFile(dir.filePath("copied.bin")), QByteArray("bytes"));
    {
        // Opened for reading in pieces: seeks and reads as a file opened by its name does.
        QFile piecewise(alias);
        ASSERT_TRUE(binio::openForReading(piecewise, QIODevice::Unbuffered));
        EXPECT_EQ(piecewise.size(), 5);
        EXPECT_TRUE(piecewise.seek(2));
        EXPECT_EQ(piecewise.readAll(), QByteArray("tes"));
        EXPECT_FALSE(binio::openForReading(piecewise)); // already open
    }

    QStringList names, unopened;
    for (const testsupport::NotAFile kind : testsupport::kNotAFiles) {
        names << dir.filePath(QString::fromLatin1(testsupport::notAFileLabel(kind)).remove('/'));
        EXPECT_TRUE(testsupport::makeNotAFile(kind, names.last())) << testsupport::notAFileLabel(kind);
        if (kind != testsupport::NotAFile::LinkToZeroDevice) // the device is the machine's
            unopened << names.last();
    }
    if (QFileInfo::exists(QStringLiteral("/dev/null")))
        names << QStringLiteral("/dev/null");
    // Should anything wait on the pipe, a writer comes after 20 s and the test fails.
    testsupport::PipeReleaser releaser(names);
    // The pipe and the folder are not even opened (opening a device may act on it). The watch
    // sees a folder opened to be listed.
    testsupport::OpenWatch watch(unopened);
    if (watch.available()) {
        QDir(unopened.last()).entryList();
        EXPECT_EQ(watch.opened(), QStringList{unopened.last()});
    }
    const std::optional<qint64> readBefore = testsupport::bytesReadByProcess();
    const QString copy = dir.filePath("copy.bin");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(binio::readFile(name, 4096).has_value());
        EXPECT_FALSE(binio::readFile(name).has_value());
        EXPECT_FALSE(platform::readPictureFile(name).has_value());
        QFile piecewise(name);
        EXPECT_FALSE(binio::openForReading(piecewise));
        EXPECT_FALSE(piecewise.isOpen());
        QString error;
        EXPECT_FALSE(binio::copyFile(name, copy, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
    if (const std::optional<qint64> readAfter = testsupport::bytesReadByProcess(); readBefore && readAfter)
        EXPECT_LT(*readAfter - *readBefore, qint64(1) << 20);
    if (watch.available())
        EXPECT_EQ(watch.opened(), QStringList());
    EXPECT_FALSE(releaser.fired()) << "a read waited for a writer to the pipe";
}

// A file larger than the bound is refused by its size, unread: a sparse file of 64 GiB is neither
// allocated nor read.
TEST(Binio, AFileAboveTheBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.bmp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (!f.resize(qint64(64) << 30))
        GTEST_SKIP() << "no sparse files here";
    f.close();
    const std::optional<qint64> readBefore = testsupport::bytesReadByProcess();
    EXPECT_FALSE(binio::readFile(path, 4096).has_value());
    EXPECT_FALSE(platform::readPictureFile(path).has_value());
    if (const std::optional<qint64> readAfter = testsupport::bytesReadByProcess(); readBefore && readAfter)
        EXPECT_LT(*readAfter - *readBefore, qint64(1) << 20);
}

// The name is checked again on the opened descriptor: a name swapped for a pipe between the check
// and the open gives no bytes, never the pipe's empty data taken for the file.
TEST(Binio, ANameSwappedForAPipeIsNotReadAsAFile)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "named pipes are a Unix matter";
#else
    QTemporaryDir dir;
    const QString name = dir.filePath("pic.bmp");
    const QString file = dir.filePath("file.src"), pipe = dir.filePath("pipe.src");
    ASSERT_TRUE(binio::replaceFile(file, "bytes"));
    ASSERT_TRUE(testsupport::makeNotAFile(testsupport::NotAFile::PipeWithoutWriter, pipe));
    ASSERT_TRUE(binio::replaceFile(name, "bytes"));
    testsupport::PipeReleaser releaser({name, pipe});
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    // Puts the file and the pipe in turn under the name, each in one step (a rename over it).
    std::thread swapper([&] {
        const QByteArray to = QFile::encodeName(name);
        const QByteArray step = QFile::encodeName(dir.filePath("step"));
        for (int i = 0; !stop; ++i) {
            const QByteArray from = QFile::encodeName(i % 2 ? pipe : file);
            if (::link(from.constData(), step.constData()) == 0 && ::rename(step.constData(), to.constData()) == 0)
                ++swaps;
        }
    });
    int files = 0, refused = 0;
    std::optional<QByteArray> wrong;
    // Enough reads for many of them to meet a swap; each must be the file's bytes or nothing.
    while ((files < 2000 || refused < 2000 || swaps < 4000) && files + refused < 200000 && !wrong) {
        const std::optional<QByteArray> got = binio::readFile(name, 4096);
        if (!got)
            ++refused;
        else if (*got == "bytes")
            ++files;
        else
            wrong = got;
    }
    stop = true;
    swapper.join();
    EXPECT_FALSE(wrong.has_value()) << "read as the file: \"" << wrong->toStdString() << '"';
    EXPECT_GE(files, 2000);
    EXPECT_GE(refused, 2000);
    EXPECT_FALSE(releaser.fired());
#endif
}

// A file that holds more than it reports is refused at once, whole or copied: read up to its size
// and one byte more, never on to the bound. A /proc file that reports nothing and reads on
// without end costs no time and no memory, and one that holds a few lines is no file to take.
TEST(Binio, AFileHoldingMoreThanItReportsIsRefusedAtOnce)
{
    QTemporaryDir dir;
    QStringList names;
    for (const QString &misreporting : {testsupport::endlessFileReportingNothing(), testsupport::fileHoldingMoreThanReported()}) {
        if (misreporting.isEmpty())
            continue;
        names << dir.filePath(QFileInfo(misreporting).fileName() + QStringLiteral(".bin"));
        ASSERT_TRUE(QFile::link(misreporting, names.last()));
    }
    if (names.isEmpty())
        GTEST_SKIP() << "no file here misreports its size";
    const QString copy = dir.filePath("copy.bin");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<qint64> readBefore = testsupport::bytesReadByProcess();
        EXPECT_FALSE(binio::readFile(name).has_value());
        EXPECT_FALSE(binio::readFile(name, 4096).has_value());
        EXPECT_FALSE(platform::readPictureFile(name).has_value());
        QString error;
        EXPECT_FALSE(binio::copyFile(name, copy, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(copy));
        if (const std::optional<qint64> readAfter = testsupport::bytesReadByProcess(); readBefore && readAfter)
            EXPECT_LT(*readAfter - *readBefore, 4096);
    }
}

// A file that holds fewer bytes than it reports (a sysfs file reports a whole page) gives exactly
// the bytes it holds, whole or copied: nothing past them, no tail of the size it reported.
TEST(Binio, AFileHoldingLessThanItReportsGivesExactlyItsBytes)
{
    const QString shortFile = testsupport::fileHoldingLessThanReported();
    if (shortFile.isEmpty())
        GTEST_SKIP() << "no file here reports more than it holds";
    QFile plain(shortFile);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QByteArray held;
    for (QByteArray piece; !(piece = plain.read(4096)).isEmpty();)
        held += piece;
    ASSERT_LT(held.size(), QFileInfo(shortFile).size());
    QTemporaryDir dir;
    const QString alias = dir.filePath("short.bin");
    ASSERT_TRUE(QFile::link(shortFile, alias));
    EXPECT_EQ(binio::readFile(alias), held);
    EXPECT_EQ(binio::readFile(alias, QFileInfo(shortFile).size()), held);
    ASSERT_TRUE(binio::copyFile(alias, dir.filePath("copy.bin")));
    EXPECT_EQ(binio::readFile(dir.filePath("copy.bin")), held);
}

TEST(Binio, ReplaceFileKeepsOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    ASSERT_TRUE(binio::replaceFile(path, "first"));
    EXPECT_EQ(*binio::readFile(path), QByteArray("first"));
    ASSERT_TRUE(binio::replaceFile(path, "second"));
    EXPECT_EQ(*binio::readFile(path), QByteArray("second"));
    // A path whose folder is missing fails and reports why.
    QString error;
    EXPECT_FALSE(binio::replaceFile(dir.filePath("missing/a.bin"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(binio::readFile(dir.filePath("nothing")).has_value());
    EXPECT_FALSE(binio::readFile(path, 3).has_value());
}

TEST(FileName, OnlyBareNamesPass)
{
    struct Case { const char16_t *name; bool ok; };
    const Case cases[] = {
        {u"Image 1.kvx", true}, {u"图片.bmp", true}, {u"", false}, {u"a/b", false},
        {u"a\\b", false}, {u"..", false}, {u"a..b", false}, {u".", false}, {u"c:x", false},
        {u"a\tb", false}, {u"a\nb", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isBareFileName(QString::fromUtf16(c.name)), c.ok) << QString::fromUtf16(c.name).toStdString();
}

// Names stored as GBK and used as file names: refused with the reason, path reasons first.
TEST(FileName, NamesForGbkFieldsGiveTheReasonTheyAreRefused)
{
    const QString path = QStringLiteral("不得为空，不得含有“..”、“/”、“\\”、“:”或控制字符");
    struct Case {
        const char16_t *name;
        const char *reason; // nullptr: accepted
    };
    const Case cases[] = {
        {u"Image 1.kvx", nullptr},
        {u"图片.bmp", nullptr},
        {u"a..b.png", "path"},
        {u"a/b.png", "path"},
        {u"", "path"},
        {u"A\u00F1o.kvx", "gbk"},       // "Año"
        {u"Gr\u00F6\u00DFe.png", "gbk"}, // "Größe"
        {u"\U0001F600.png", "gbk"},     // an emoji
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QString problem = fileNameProblem(name);
        SCOPED_TRACE(name.toStdString());
        if (!c.reason) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else if (QByteArray(c.reason) == "path") {
            EXPECT_EQ(problem, QStringLiteral("名称“%1”不能用作文件名：名称%2，请更改").arg(name, path));
        } else {
            EXPECT_EQ(problem, QStringLiteral("名称“%1”含有GBK编码无法保存的字符，请更改").arg(name));
        }
        EXPECT_EQ(roundTripsThroughGbk(name), QByteArray(c.reason ? c.reason : "") != "gbk");
    }
}
