/*
 * Runs the user font library against real files in temporary folders and compares rows, notices
 * and registry bytes with exact expected values. The usual path is open(), then addOrChange() or
 * remove() on a row index, then save(), after which the registry is read back from disk. A row
 * index is the font number minus 4, so row 0 is font 4. Damaged registries are put together by
 * hand as header plus records, to pin which bindings survive. The last tests call the checks
 * behind the add step directly, without a library.
 */
#include "fonts/userhzk.h"
#include "fonts/userhzkaddcheck.h"

#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fonts;

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE may stand only in a function returning void, and on failure it leaves just this
// helper: the calling test runs on. The QFile destructor closes the file, so the bytes are flushed
// before the caller reads them.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file of the given size (sparse: only its length matters to the library).
QString sizedFile(const QString &dir, const QString &name, qint64 size)
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(f.resize(size));
    return path;
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// Font files to be chosen lie in one temporary folder and the project in another, so a font found
// under Configuration can only be the library's copy.
struct LibraryFixture : ::testing::Test {
    QTemporaryDir project;
    QTemporaryDir source;
    QString registry() const { return project.path() + "/Configuration/UserHZK.hex"; }
    void writeRegistry(const QByteArray &data)
    {
        QDir().mkpath(project.path() + "/Configuration");
        writeFile(registry(), data);
    }
    // A non-empty path asks addOrChange to copy that file; the row stores the bare file name,
    // without its folder.
    UserFontLibrary::Binding bind(const QString &path, unsigned w = 24, unsigned h = 24, int enc = 2)
    {
        return {path, QFileInfo(path).fileName(), w, h, enc};
    }
};

} // namespace

// Opening a project without a registry writes the file at once, before any save. Numbers 4 to 255
// give 255 - 4 + 1 = 252 rows.
TEST_F(LibraryFixture, NewRegistryIsTheHeaderAndListsEveryUserNumberUnbound)
{
    UserFontLibrary lib(project.path());
    const FontNotices notices = lib.open();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, u("重新生成 UserHZK.hex 文件，请重新配置！"));
    EXPECT_EQ(readAll(registry()), QByteArray::fromHex("00013C00190000000000"));
    ASSERT_EQ(lib.rowCount(), 252);
    EXPECT_EQ(lib.rows().front().number, 4);
    EXPECT_EQ(lib.rows().back().number, 255);
    for (const UserFontRow &row : lib.rows())
        EXPECT_FALSE(row.bound());
}

TEST_F(LibraryFixture, PageSizeAndCountOfFontFiles)
{
    // A plain font: 100,000 bytes in 2048-byte pages.
    UserFontLibrary lib(project.path());
    lib.open();
    // addOrChange returns a notice only on failure, so false means the row was bound. 100000 /
    // 2048 = 48.8, and a started page counts: 49.
    ASSERT_FALSE(lib.addOrChange(0, bind(sizedFile(source.path(), "f.hzk", 100000))));
    EXPECT_EQ(lib.rows()[0].pageSize, 2048);
    EXPECT_EQ(lib.rows()[0].pageCount, 49);

    // An art font of colour format 3: header and names do not count, pages of 2112 bytes.
    QByteArray yzk = QByteArray::fromHex("141E0300200017000000") + QByteArray(20, '\0');
    // The 10 header bytes are followed by 20 more, 20 name records of 30 bytes and 20 blocks of
    // 4224. Only the blocks are measured: 84480 / 2112 = 40 pages; counting the 630 bytes in front
    // would give 41.
    yzk.append(QByteArray(20 * 30 + 20 * 4224, '\0'));
    writeFile(source.path() + "/art.yzk", yzk);
    ASSERT_FALSE(lib.addOrChange(1, bind(source.path() + "/art.yzk", 32, 23, 3)));
    EXPECT_EQ(lib.rows()[1].pageSize, 2112);
    EXPECT_EQ(lib.rows()[1].pageCount, 40);
    // The font files were copied into the Configuration folder.
    EXPECT_TRUE(QFile::exists(project.path() + "/Configuration/f.hzk"));
    EXPECT_TRUE(QFile::exists(project.path() + "/Configuration/art.yzk"));
}

TEST_F(LibraryFixture, SaveWritesAscendingRecordsAndDeleteDropsOne)
{
    UserFontLibrary lib(project.path());
    lib.open();
    const QString font = sizedFile(source.path(), "a.dzk", 4096 + 1);
    // The rows are bound in the order 10, 4, 7, so ascending records in the file show that the
    // library sorts them and does not follow the calls.
    ASSERT_FALSE(lib.addOrChange(6, bind(font, 16, 32, 0))); // number 10
    ASSERT_FALSE(lib.addOrChange(0, bind(font, 24, 24, 2))); // number 4
    ASSERT_FALSE(lib.addOrChange(3, bind(font, 300, 8, 3))); // number 7: width keeps its low byte
    lib.remove(0);
    const FontNotices notices = lib.save();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, u("保存 UserHZK.hex 文件成功！"));

    // Each record is 60 bytes, low byte first: number (2), name padded with zeros (25), page size
    // 0x0800 = 2048 (2), page count (2), width, height and encoding (1 each), then 26 zero bytes.
    // The 4097-byte font starts a third page, hence count 3. Width 300 is 0x12C, so 0x2C is
    // stored, which is 44. The removed font 4 leaves no gap.
    const QByteArray expected = QByteArray::fromHex("00013C00190000000000"
                                                    "0700"
                                                    "612E647A6B"
                                                    "0000000000000000000000000000000000000000"
                                                    "0008"
                                                    "0300"
                                                    "2C"
                                                    "08"
                                                    "03"
                                                    "0000000000000000000000000000000000000000000000000000"
                                                    "0A00"
                                                    "612E647A6B"
                                                    "0000000000000000000000000000000000000000"
                                                    "0008"
                                                    "0300"
                                                    "10"
                                                    "20"
                                                    "00"
                                                    "0000000000000000000000000000000000000000000000000000");
    EXPECT_EQ(readAll(registry()).toHex(), expected.toHex());

    // Reopening shows the same bindings.
    UserFontLibrary again(project.path());
    EXPECT_TRUE(again.open().empty());
    EXPECT_FALSE(again.rows()[0].bound());
    EXPECT_EQ(again.rows()[3].fileName, "a.dzk");
    EXPECT_EQ(again.rows()[6].height, 32u);
}

// The budget counts blocks of 64 pages, each font rounded up on its own: 65 pages cost as much as
// 128. The total of all pages therefore does not tell whether a save fits.
TEST_F(LibraryFixture, BlockBudgetAllowsExactly256Blocks)
{
    UserFontLibrary lib(project.path());
    lib.open();
    // 64 pages fill one block, 65 pages take two.
    const QString big = sizedFile(source.path(), "big.hzk", 64 * 64 * 2048); // 64 blocks
    const QString onePlus = sizedFile(source.path(), "b65.hzk", 65 * 2048);  // 2 blocks
    const QString page = sizedFile(source.path(), "p.hzk", 10);              // 1 block
    for (int row = 0; row < 3; ++row)
        ASSERT_FALSE(lib.addOrChange(row, bind(big)));
    for (int row = 3; row < 3 + 31; ++row)
        ASSERT_FALSE(lib.addOrChange(row, bind(onePlus)));
    ASSERT_FALSE(lib.addOrChange(40, bind(page)));
    ASSERT_FALSE(lib.addOrChange(41, bind(page))); // 3*64 + 31*2 + 2 = 256
    ASSERT_EQ(lib.save().back().text, u("保存 UserHZK.hex 文件成功！"));
    const QByteArray saved = readAll(registry());
    // 3 + 31 + 2 = 36 bound rows give 10 + 2160 = 2170 bytes. Rows sharing one font file each get
    // their own record and each count against the budget.
    EXPECT_EQ(saved.size(), 10 + 36 * 60);

    // addOrChange takes the row although it breaks the budget; only save refuses the total.
    ASSERT_FALSE(lib.addOrChange(42, bind(page))); // 257 blocks
    const FontNotices notices = lib.save();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, u("字库空间超出，保存 UserHZK.hex 文件失败！"));
    // Nothing over budget reached the disk: the last good registry is still there.
    EXPECT_EQ(readAll(registry()), saved);
    // The rows are unchanged, so deleting one and saving again succeeds.
    lib.remove(42);
    EXPECT_EQ(lib.save().back().text, u("保存 UserHZK.hex 文件成功！"));

    // A font too large for the page-count field is over budget on its own, never truncated.
    lib.clear();
    // Cut to the 16-bit field, 65537 pages would become 1, a font that fits easily. The row must
    // keep the full count until save has compared it with the budget: 65537 / 64 rounds up to 1025
    // blocks.
    ASSERT_FALSE(lib.addOrChange(0, bind(sizedFile(source.path(), "huge.hzk", 65537LL * 2048))));
    EXPECT_EQ(lib.rows()[0].pageCount, 65537);
    EXPECT_EQ(lib.save().back().text, u("字库空间超出，保存 UserHZK.hex 文件失败！"));
}

TEST_F(LibraryFixture, DamagedRegistriesAreRefused)
{
    const QByteArray header = QByteArray::fromHex("00013C00190000000000");
    QByteArray record(60, '\0');
    record[0] = 5;
    record.replace(2, 5, "a.hzk");
    record[28] = 0x08; // page size 2048
    // The third and fourth header bytes are the record size, low byte first. Size 0 would never
    // advance through the file, and a record of 33 bytes ends just before offset 33, where the
    // encoding byte lies.
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"short header", QByteArray::fromHex("00013C00")},
        {"record size 0", QByteArray::fromHex("000100001900000000000500")},
        {"record size 33", QByteArray::fromHex("00012100190000000000") + QByteArray(33, '\x05')},
    };
    for (const auto &c : cases) {
        writeRegistry(c.data);
        UserFontLibrary lib(project.path());
        const FontNotices notices = lib.open();
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices[0].text, u("UserHZK.hex 文件已损坏，请重新配置！")) << c.what;
        for (const UserFontRow &row : lib.rows())
            EXPECT_FALSE(row.bound()) << c.what;
        // A missing registry is created on opening, but a damaged one stays byte for byte as it
        // was, so opening alone loses nothing.
        EXPECT_EQ(readAll(registry()), c.data) << "opening does not rewrite: " << c.what;
    }
    // A sound file with a larger record size is read by its own header.
    QByteArray wide = QByteArray::fromHex("00014000190000000000") + record + QByteArray(4, '\0');
    // 0x40 makes records of 64 bytes. A reader that assumed 60 would find the last 4 bytes left
    // over as a partial record.
    writeRegistry(wide);
    UserFontLibrary lib(project.path());
    EXPECT_TRUE(lib.open().empty());
    EXPECT_EQ(lib.rows()[1].fileName, "a.hzk");
}

TEST_F(LibraryFixture, DamagedRecordsAreNamedAndTheValidOnesKept)
{
    const QByteArray header = QByteArray::fromHex("00013C00190000000000");
    auto rec = [](int number, const QByteArray &name, int pageSize) {
        QByteArray r(60, '\0');
        r[0] = char(number & 0xFF);
        r[1] = char(number >> 8);
        r.replace(2, name.size(), name);
        r[27] = char(pageSize & 0xFF);
        r[28] = char(pageSize >> 8);
        r[29] = 3; // three pages
        r[31] = 16;
        r[32] = 16;
        r[33] = 1;
        return r;
    };
    // Font 4 comes first, so the bad record is the second in each notice, and another font 4 meets
    // a number already bound. No a.hzk exists in the project: the binding and its page count come
    // from the record alone.
    const QByteArray font4 = rec(4, "a.hzk", 2048);
    // The partial record keeps its first 30 bytes and with them the number, so its notice can
    // still name font 9.
    const struct {
        const char *what;
        QByteArray bad;
        const char *line;
    } cases[] = {
        {"font number 3", rec(3, "b.hzk", 2048), "第2条记录（字库编号3）：字库编号超出范围"},
        {"font number 256", rec(256, "b.hzk", 2048), "第2条记录（字库编号256）：字库编号超出范围"},
        {"font number bound twice", rec(4, "b.hzk", 2048), "第2条记录（字库编号4）：字库编号重复"},
        {"name with a folder", rec(9, "../x.hzk", 2048), "第2条记录（字库编号9）：字库文件名无效"},
        {"page size 0", rec(9, "b.hzk", 0), "第2条记录（字库编号9）：字库页大小无效"},
        {"page size 1024", rec(9, "b.hzk", 1024), "第2条记录（字库编号9）：字库页大小无效"},
        {"partial record", rec(9, "b.hzk", 2048).left(30), "第2条记录（字库编号9）：记录不完整"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeRegistry(header + font4 + c.bad);
        UserFontLibrary lib(project.path());
        const FontNotices notices = lib.open();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, u("UserHZK.hex 文件已损坏，请重新配置！\n") + u(c.line));
        // Font 4 stays bound, and saving writes it back: the valid binding is never dropped.
        EXPECT_EQ(lib.rows()[0].fileName, "a.hzk");
        EXPECT_EQ(lib.rows()[0].pageCount, 3);
        for (size_t i = 1; i < lib.rows().size(); ++i)
            EXPECT_FALSE(lib.rows()[i].bound()) << i;
        ASSERT_EQ(lib.save().back().text, u("保存 UserHZK.hex 文件成功！"));
        // Saving writes bound rows only, so the bad record is gone from the file after this.
        EXPECT_EQ(readAll(registry()), header + font4);
    }
}

TEST_F(LibraryFixture, FailedCopyKeepsTheOldFontAndRow)
{
    UserFontLibrary lib(project.path());
    lib.open();
    const QString font = source.path() + "/k.hzk";
    writeFile(font, QByteArray(3000, 'A'));
    ASSERT_FALSE(lib.addOrChange(0, bind(font)));
    const UserFontRow before = lib.rows()[0];

    // Choosing a file that has gone: the copy fails before anything is deleted.
    QFile::remove(font);
    // The chosen file has the same name as the copy in Configuration. Were the old copy deleted
    // before the source was opened, a failed open would leave the row pointing at no file.
    const auto notice = lib.addOrChange(0, bind(font, 16, 16, 0));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, u("无法打开") + project.path() + "/Configuration/k.hzk");
    EXPECT_EQ(readAll(project.path() + "/Configuration/k.hzk"), QByteArray(3000, 'A'));
    EXPECT_EQ(lib.rows()[0], before);

    // Changing the height without choosing a file keeps the font file and rewrites the row.
    ASSERT_FALSE(lib.addOrChange(0, {QString(), "k.hzk", 24, 32, 2}));
    EXPECT_EQ(lib.rows()[0].height, 32u);
    EXPECT_EQ(lib.rows()[0].pageCount, 2);

    // A name that is not a bare file name never becomes a path.
    EXPECT_TRUE(lib.addOrChange(1, {QString(), "../k.hzk", 24, 24, 2}));
    EXPECT_FALSE(lib.rows()[1].bound());
}

TEST(UserFontAddCheck, FontFileNameLimit)
{
    QTemporaryDir dir;
    // 20 bytes of name (ten two-byte characters) and the extension: 24 bytes.
    const QString ok = dir.path() + u("/一二三四五六七八九十.dzk");
    const QString tooLong = dir.path() + u("/一二三四五六七八九十a.dzk");
    // Length is counted in GBK bytes, not characters: ten characters of 2 bytes, the letter a and
    // the four bytes of .dzk make 25, so the name part is 21.
    ASSERT_EQ(platform::gbk::byteLength(QFileInfo(tooLong).fileName()), 25);
    // No such file exists on disk, yet the choice is taken: for a .dzk an acceptable name is
    // enough here.
    const FontFileChoice accepted = chooseFontFile(ok, 0, 0);
    EXPECT_TRUE(accepted.taken);
    EXPECT_EQ(accepted.fileName, u("一二三四五六七八九十.dzk"));
    EXPECT_TRUE(accepted.notices.empty());
    const FontFileChoice refused = chooseFontFile(tooLong, 0, 0);
    EXPECT_FALSE(refused.taken);
    ASSERT_EQ(refused.notices.size(), 1u);
    EXPECT_EQ(refused.notices[0], warningNotice(u("字库名称不得超过20个字节，请更改")));
    // A name GBK cannot hold would be stored as "?" in the registry and never found again.
    const FontFileChoice foreign = chooseFontFile(dir.path() + u("/Größe.dzk"), 0, 0);
    EXPECT_FALSE(foreign.taken);
    ASSERT_EQ(foreign.notices.size(), 1u);
    EXPECT_EQ(foreign.notices[0], warningNotice(u("名称“Größe.dzk”含有GBK编码无法保存的字符，请更改")));
}

TEST(UserFontAddCheck, ArtFontChoiceTakesSizeAndWarnsOnColourFormat)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/n.yzk";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Width 0x0030 = 48 and height 0x0040 = 64, low byte first. The file stops after the 20 * 30
    // name bytes: the size can be taken from it without any pixel data.
    f.write(QByteArray::fromHex("141E0000300040000000") + QByteArray(20 + 600, '\0'));
    f.close();
    const FontFileChoice suits = chooseFontFile(path, 2, 0); // format 0 on series 2
    EXPECT_TRUE(suits.wordArt);
    EXPECT_EQ(suits.width, 48u);
    EXPECT_EQ(suits.height, 64u);
    EXPECT_TRUE(suits.notices.empty());
    const FontFileChoice mismatch = chooseFontFile(path, 1, 0);
    ASSERT_EQ(mismatch.notices.size(), 1u);
    EXPECT_EQ(mismatch.notices[0].text, u("颜色模式与当前工程系列不符，会发生错误，请谨慎选择"));
    EXPECT_TRUE(mismatch.taken);

    // An art font with more glyphs than the slots is damaged: no size is taken from it, and the
    // library refuses to measure it.
    QFile bad(dir.path() + "/bad.yzk");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // 0x15 is 21 glyphs, one more than the 20 slots. The file carries 21 * 30 = 630 name bytes, so
    // it is the count that gets it refused, not a short name table.
    bad.write(QByteArray::fromHex("151E0000300040000000") + QByteArray(20 + 630, '\0'));
    bad.close();
    const FontFileChoice damaged = chooseFontFile(bad.fileName(), 0, 0);
    ASSERT_EQ(damaged.notices.size(), 1u);
    EXPECT_EQ(damaged.notices[0].text, u("艺术字文件已损坏：") + bad.fileName());
    EXPECT_FALSE(damaged.sizeFromFile);
    QString why;
    EXPECT_FALSE(fontPageInfo(bad.fileName(), &why));
    EXPECT_EQ(why, u("艺术字文件已损坏：") + bad.fileName());
    // A .yzk shorter than its own header and names.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Opening with WriteOnly again truncates, so nothing of the former 660 bytes lingers behind
    // this shorter content. Of the 600 name bytes the header promises, 100 are there.
    bad.write(QByteArray::fromHex("141E0000300040000000") + QByteArray(20 + 100, '\0'));
    bad.close();
    EXPECT_FALSE(fontPageInfo(bad.fileName()));

    const FontFileChoice missing = chooseFontFile(dir.path() + "/gone.yzk", 0, 0);
    ASSERT_EQ(missing.notices.size(), 1u);
    EXPECT_EQ(missing.notices[0].text, u("无法找到") + dir.path() + "/gone.yzk");
    EXPECT_FALSE(missing.sizeFromFile);
}

TEST(UserFontAddCheck, OkChecksInOrder)
{
    // The second case has both sizes out of range, 7 and 300, and must report the width, which is
    // checked first. The last case passes with 300 by 2, so the limits 8 to 255 do not apply to
    // this .yzk with encoding 3.
    const struct {
        const char *name, *width, *height;
        int encoding;
        std::optional<UserFontField> field;
    } cases[] = {
        {"", "24", "24", 0, UserFontField::FileName},  {"a.hzk", "7", "300", 0, UserFontField::Width},
        {"a.hzk", "x", "24", 1, UserFontField::Width}, {"a.hzk", "8", "256", 2, UserFontField::Height},
        {"a.hzk", "8", "255", 2, std::nullopt},        {"a.yzk", "300", "2", 3, std::nullopt},
    };
    for (const auto &c : cases) {
        const UserFontCheck r = checkUserFontAdd(c.name, c.width, c.height, c.encoding);
        ASSERT_EQ(r.failure.has_value(), c.field.has_value()) << c.name << c.width << c.height;
        if (c.field) {
            EXPECT_EQ(r.failure->field, *c.field);
            EXPECT_EQ(r.failure->message, c.field == UserFontField::FileName
                                              ? u("请选择一个字库文件")
                                              : u("请填写8-255之间的正整数！"));
        }
    }
    // The check hands on the full 300; the cut to one byte happens in the saved record.
    EXPECT_EQ(checkUserFontAdd("a.yzk", "300", "2", 3).values.width, 300u);
}
