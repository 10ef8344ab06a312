// The font registry keeps every sound record and names every damaged one once: a damaged record
// never takes the place of a sound one of the same number, and a name is either read whole or
// refused, never read as another file's name.

#include "fonts/userhzk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fonts;

namespace
{

const QByteArray kHeader = QByteArray::fromHex("00013C00190000000000");

// A 60-byte record: number, name field, page size, three pages, 16 x 16, GB2312.
QByteArray record(int number, const QByteArray &name, int pageSize = 2048, int pages = 3)
{
    QByteArray r(60, '\0');
    r[0] = char(number & 0xFF);
    r[1] = char(number >> 8);
    r.replace(2, name.size(), name);
    r[27] = char(pageSize & 0xFF);
    r[28] = char(pageSize >> 8);
    r[29] = char(pages);
    r[31] = 16;
    r[32] = 16;
    r[33] = 1;
    return r;
}

struct Registry : ::testing::Test {
    QTemporaryDir project;

    // Opens a library over the given registry bytes; returns the notices of the open.
    FontNotices open(UserFontLibrary &lib, const QByteArray &bytes)
    {
        QDir().mkpath(project.path() + "/Configuration");
        QFile f(lib.registryPath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        return lib.open();
    }
    static const UserFontRow &row(const UserFontLibrary &lib, int number) { return lib.rows()[size_t(number - 4)]; }
};

} // namespace

TEST_F(Registry, DamagedRecordDoesNotHideTheSoundOneOfItsNumber)
{
    const struct {
        const char *what;
        QByteArray damaged;
        const char *line;
    } cases[] = {
        {"page size", record(5, "bad.hzk", 1024), "第1条记录（字库编号5）：字库页大小无效"},
        {"name with a folder", record(5, "../bad.hzk"), "第1条记录（字库编号5）：字库文件名无效"},
        {"empty name", record(5, ""), "第1条记录（字库编号5）：字库文件名无效"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UserFontLibrary lib(project.path());
        const FontNotices notices = open(lib, kHeader + c.damaged + record(5, "good.hzk", 2048, 7));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, QString::fromUtf8("UserHZK.hex 文件已损坏，请重新配置！\n") + QString::fromUtf8(c.line));
        EXPECT_EQ(row(lib, 5).fileName, QStringLiteral("good.hzk"));
        EXPECT_EQ(row(lib, 5).pageCount, 7);
    }
}

TEST_F(Registry, NameEndingInHalfAGbkCharacterIsDamagedNotShortened)
{
    // "字" is D7 D6: a name field that stops after D7 names no file. Read without its last
    // byte it would name a.hzk, which is another font's file.
    const QByteArray half = QByteArray("a.hzk") + '\xD7';
    const QByteArray full25 = QByteArray(24, 'x') + '\xD7'; // the field filled, no terminator
    UserFontLibrary lib(project.path());
    const FontNotices notices = open(lib, kHeader + record(5, "a.hzk") + record(6, half) + record(7, full25) +
                                              record(8, QByteArray("\xD7\xD6.hzk")));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QString::fromUtf8("UserHZK.hex 文件已损坏，请重新配置！\n"
                                                 "第2条记录（字库编号6）：字库文件名无效\n"
                                                 "第3条记录（字库编号7）：字库文件名无效"));
    EXPECT_EQ(row(lib, 5).fileName, QStringLiteral("a.hzk"));
    EXPECT_FALSE(row(lib, 6).bound());
    EXPECT_FALSE(row(lib, 7).bound());
    EXPECT_EQ(row(lib, 8).fileName, QString::fromUtf8("字.hzk")); // a whole GBK name is read whole
}

TEST_F(Registry, NoticeNamesEachDamagedRecordOnce)
{
    // Record 2 is wrong twice over (name and page size), record 4 repeats a number already
    // bound, record 5 lies outside the numbers, and the file ends in half a record.
    UserFontLibrary lib(project.path());
    const FontNotices notices =
        open(lib, kHeader + record(4, "a.hzk") + record(9, "../b.hzk", 0) + record(10, "c.hzk") +
                      record(4, "d.hzk") + record(300, "e.hzk") + record(11, "f.hzk").left(20));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QString::fromUtf8("UserHZK.hex 文件已损坏，请重新配置！\n"
                                                 "第2条记录（字库编号9）：字库文件名无效\n"
                                                 "第4条记录（字库编号4）：字库编号重复\n"
                                                 "第5条记录（字库编号300）：字库编号超出范围\n"
                                                 "第6条记录（字库编号11）：记录不完整"));
    EXPECT_EQ(row(lib, 4).fileName, QStringLiteral("a.hzk"));
    EXPECT_EQ(row(lib, 10).fileName, QStringLiteral("c.hzk"));
    EXPECT_FALSE(row(lib, 9).bound());
    EXPECT_FALSE(row(lib, 11).bound());
}
