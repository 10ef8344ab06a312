/*
 * Saves pages of hand-built controls through the document and compares the resulting register
 * files byte by byte, next to direct calls of the registerconfig functions that parse, pack and
 * remove blocks. A save collects records from its controls, takes over values from the page's old
 * block and appends the new block to the file. The fixture gives its tests a reset application
 * object, a temporary project and a scripted user interface that collects messages. Integers in
 * the files are little-endian, and a block is a six-byte header of page, record count and record
 * size, followed by its records.
 */
#include "app/projectfile.h"
#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/registerconfig.h"
#include "app/registertable.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/gbk.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <sys/resource.h>
#include <utility>

namespace {

using Attrs = std::initializer_list<std::pair<int, int32_t>>;

// A control on the page with its name in text slot 0.
std::shared_ptr<CDrawTypeGraph> control(int kind, Attrs attrs, const QByteArray &name = {})
{
    std::array<int32_t, 30> a{};
    a[0] = kind;
    // One text slot has to exist before SetTextSlot(0) below. The caller's pairs are applied later
    // and can override this count.
    a[29] = 1;
    for (const auto &[i, v] : attrs)
        a[i] = v;
    auto g = std::make_shared<CDrawTypeGraph>(QPoint(0, 0), QPoint(10, 10), a, std::array<uint32_t, 10>{});
    g->SetTextSlot(0, name);
    return g;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart asks QFile::exists as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper; the
    // calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray gbk(const char *utf8) { return platform::gbk::fromUnicode(QString::fromUtf8(utf8)); }

// A variable record written out by hand: type, address, kind, initial value, name, comment.
QByteArray varRecord(const char *keyHex, const char *initialHex, const QByteArray &name = {},
                     const QByteArray &comment = {})
{
    // Six key bytes, four of value, 20 of name, one length byte and 19 of comment make 50. The key
    // 0205000000A7 is type 2, address 5 in four bytes and kind 0xA7. Name and comment must fit
    // their fields, or the padding vanishes and the record grows beyond 50 bytes.
    QByteArray r = QByteArray::fromHex(keyHex) + QByteArray::fromHex(initialHex);
    r += name + QByteArray(20 - name.size(), '\0');
    r += char(comment.size());
    r += comment + QByteArray(19 - comment.size(), '\0');
    return r;
}

QByteArray stringRecord(const char *keyHex, const QByteArray &text)
{
    // The key has seven bytes here, the last being the text length. The text starts at offset 7
    // and zeros fill the rest, so the name at 263 and the comment at 287 stay empty as long as the
    // text has at most 256 bytes.
    QByteArray r = QByteArray::fromHex(keyHex) + text;
    r.resize(400, '\0');
    return r;
}

class RegisterConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object outlives a single test, so settings such as the series limits
        // would otherwise carry over from one test to the next.
        CVELMApp::resetInstance();
        CVELMApp &app = theApp();
        app.m_strProjectDir = dir.path();
        app.m_strProjectFile = dir.filePath(QStringLiteral("P.kvgc"));
        QByteArray project = projectfile::NewProjectBytes({});
        // Enters page 3 and its name in the project. Replacing four bytes by four keeps the
        // length, so later offsets in the project do not move.
        project[2052 + 3] = 1;
        project.replace(3076 + 30, 4, "Main");
        writeAll(app.m_strProjectFile, project);
        QDir().mkpath(app.ConfigDir());
        conf = app.ConfigDir();
        // None of the three files exists yet, so a test that does not write one itself gets a
        // re-creation message on its first save.
        varPath = conf + QStringLiteral("/变量寄存器配置.hex");
        strPath = conf + QStringLiteral("/字符串寄存器配置.hex");
        wavePath = conf + QStringLiteral("/波形寄存器配置.hex");
    }
    void TearDown() override { CVELMApp::resetInstance(); }

    // Saves page 3 "Main" of the project with these controls.
    void savePage(const QList<std::shared_ptr<CDrawTypeGraph>> &controls)
    {
        // The page number given here becomes the 0300 at the start of the blocks that the save
        // writes.
        theApp().m_arrPageInfo = {CHuaTypeGraph::Make(3, 0, 0, 0, 0)};
        // Declared before the document that is handed its address, so the view is destroyed after
        // it.
        PageViewData view;
        view.m_arrGraph = controls;
        CVELMDoc doc;
        doc.SetView(&view);
        doc.SetTitle(QStringLiteral("Main.kvx"));
        ASSERT_TRUE(doc.OnSaveDocument(dir.filePath(QStringLiteral("Main.kvx"))));
    }

    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    QString conf, varPath, strPath, wavePath;
};

} // namespace

TEST(RegisterConfig, StandardWaveformBlock)
{
    const QByteArray w = registerconfig::StandardWaveformBlock();
    // 6 + 25 x 50 = 1256: one record for the channel switches, then three for each of eight
    // channels. The address is 0x0FE7 + 3 x channel + item, so the scaling of channel 7 is 0x0FE7
    // + 21 + 2 = 0x0FFE, in record 24 at offset 6 + 24 x 50 = 1206.
    ASSERT_EQ(w.size(), 1256);
    EXPECT_EQ(w.left(6), QByteArray::fromHex("FFFF19003200"));
    EXPECT_EQ(w.mid(6, 50), varRecord("01CD1F0000AB", "00000000"));
    EXPECT_EQ(w.mid(56, 50), varRecord("02E70F0000AB", "00000000")); // channel 0 horizontal
    EXPECT_EQ(w.mid(106, 50), varRecord("02E80F0000AB", "00000000")); // channel 0 vertical
    EXPECT_EQ(w.mid(156, 50), varRecord("02E90F0000AB", "01000000")); // channel 0 scaling
    EXPECT_EQ(w.mid(1206, 50), varRecord("02FE0F0000AB", "01000000")); // channel 7 scaling
}

TEST_F(RegisterConfigTest, PageSaveRebuildsTheBlocksWithTheRecordMap)
{
    // Page 7's blocks and page 3's old blocks with initial values typed in the register table.
    const QByteArray page7Var = QByteArray::fromHex("070001003200") + varRecord("010100000000", "FF000000");
    // Page 3's old block stands in front of page 7's, so the result shows whether the save moves
    // it to the end.
    writeAll(varPath, QByteArray::fromHex("030002003200") + varRecord("0205000000A7", "34120000") +
                          varRecord("0112000000A6", "77000000") + page7Var);
    const QByteArray page7Str = QByteArray::fromHex("070000009001");
    writeAll(strPath, QByteArray::fromHex("030002009001") + stringRecord("0003000000A605", "hello") +
                          stringRecord("003C000000A603", "dyn") + page7Str);

    // Attribute 9 is the register address, and the upper hex digit of attribute 10 its type: 0x20
    // gives type 2 and the key begins 0205. The control has its own variable because the second
    // save changes it.
    auto number = control(0x62, {{9, 5}, {10, 0x20}}, "num1");
    // Several attributes pack two numbers, one in each half. The table (0x6E) names registers 1
    // and 2 for its start row and column in attribute 15 and has 3 by 4 cells in 17, which makes
    // 12 string registers from 10 on. The text edit (0x72) has width 40 and 5 registers in 13,
    // register 0x77 and first string register 30 in 14. Channel c of the wave control is switched
    // on by bit 23 of attribute 12 + c.
    const QList<std::shared_ptr<CDrawTypeGraph>> controls = {
        number,
        control(0x64, {{9, 3}, {13, 0x10}, {17, 5}, {18, 0x00AB0012}, {19, 0x00340000}, {20, 4}, {22, 0x00560000}}, "pw"),
        control(0x6E, {{9, 10}, {15, 0x00020001}, {17, 0x00040003}}, "tab"),
        control(0x72, {{13, (40 << 16) | 5}, {14, (0x77 << 16) | 30}}, "ed"),
        control(0x73, {{9, 0x00010050}, {11, 2}}, "qr"),
        control(0x6C, {{12, 1 << 23}, {14, 1 << 23}}, "wave"),
        control(7, {}),     // delete marker: removed, nothing recorded
        control(0x6D, {}),  // time: no register record
        control(0x69, {{8, 0x1F3}}),
        control(0x6A, {{8, 7}, {10, 0x20}}),
        control(0x6B, {{10, 0x100}, {14, 5}, {15, 9}, {16, 0x000A0000}}),
        control(0x6B, {{8, 0x11}, {10, 0x20}}),
        control(0x67, {{9, 0x20}, {10, 0x10}}),
        control(0x67, {{9, 0x21}, {10, 0x23}}),
        control(0x67, {{9, 0x22}, {10, 0x01}}), // timed, not started by a register: none
        control(0x68, {{9, 0x40}, {10, 0x30}}),
        control(0x66, {{9, 0x41}, {10, 0x40}}),
        control(0x6F, {{9, 0x3C}}),
    };
    savePage(controls);
    // The other two files were written above, so the waveform file alone is announced.
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("重新生成 波形寄存器配置.hex 文件，请重新配置！")});

    // Variable file: page 7's block first, then page 3's new block of 16 records.
    const QByteArray vars = readAll(varPath);
    ASSERT_EQ(vars.left(56), page7Var);
    ASSERT_EQ(vars.mid(56, 6), QByteArray::fromHex("030010003200"));
    ASSERT_EQ(vars.size(), 56 + 6 + 16 * 50);
    EXPECT_EQ(vars.mid(62, 50), varRecord("0205000000A7", "34120000", "num1")); // initial value kept
    // Old values are matched by the whole key of type, address and kind: 0112000000A6 keeps 0x77,
    // and registers without an old record start at 0. The upper digit of attribute 10 is not the
    // type for each control: 0x40 on the 0x66 control gives type 2.
    struct Var {
        const char *key;
        const char *initial;
        const char *comment;
    } expectedVars[] = {
        {"0205000000A7", "34120000", ""},
        {"0112000000A6", "77000000", "密码正确写变量"},
        {"0234000000A6", "00000000", "密码正确写画面"},
        {"0256000000A6", "00000000", "密码错误写画面"},
        {"0101000000AA", "00000000", "起始行"},
        {"0102000000AA", "00000000", "起始列"},
        {"0177000000AF", "00000000", ""},
        {"00F3010000A0", "00000000", ""},
        {"0207000000A1", "00000000", ""},
        {"0109000000A2", "00000000", "完成后写变量地址"},
        {"020A000000A2", "00000000", "完成后写画面地址"},
        {"0211000000A2", "00000000", "打开画面写地址"},
        {"0120000000A3", "00000000", ""},
        {"0221000000A3", "00000000", "自动播放启停"},
        {"0340000000A4", "00000000", ""},
        {"0241000000A5", "00000000", ""},
    };
    for (int i = 0; i < 16; ++i) {
        const QByteArray r = vars.mid(62 + 50 * i, 50);
        EXPECT_EQ(r.left(10), QByteArray::fromHex(expectedVars[i].key) + QByteArray::fromHex(expectedVars[i].initial)) << i;
        // The length byte counts GBK bytes, two for a Chinese character, so the size has to be
        // taken after the conversion.
        const QByteArray comment = gbk(expectedVars[i].comment);
        EXPECT_EQ(r.mid(30, 1 + comment.size()), char(comment.size()) + comment) << i;
    }
    // Comparing the zero byte as well proves that the name ends after these two letters.
    EXPECT_EQ(vars.mid(62 + 50 * 1 + 10, 3), QByteArray("pw\0", 3));

    // String file: page 7's block, then page 3's 20 records of 400 bytes.
    const QByteArray strs = readAll(strPath);
    ASSERT_EQ(strs.left(6), page7Str);
    ASSERT_EQ(strs.mid(6, 6), QByteArray::fromHex("030014009001"));
    ASSERT_EQ(strs.size(), 12 + 20 * 400);
    // One record for the password, 3 x 4 = 12 for the table, 5 for the text edit, one for the QR
    // code and one for the last control make 20, or 0x14 in the header. The seventh key byte is
    // the text length: 0x40 for one register of 64 bytes, 0x80 for the two of the QR code.
    QList<QByteArray> keys = {QByteArray::fromHex("0003000000A640")};
    for (int k = 0; k < 12; ++k)
        keys << QByteArray::fromHex("00") + char(10 + k) + QByteArray::fromHex("000000AA40");
    for (int k = 0; k < 5; ++k)
        keys << QByteArray::fromHex("01") + char(30 + k) + QByteArray::fromHex("000000AF40");
    keys << QByteArray::fromHex("0250000000AE80") << QByteArray::fromHex("003C000000A840");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(strs.mid(12 + 400 * i, 7), keys[i]) << i;
    EXPECT_EQ(strs.mid(12 + 7, 6), QByteArray("hello\0", 6));       // carried over by register number
    EXPECT_EQ(strs.mid(12 + 19 * 400 + 7, 4), QByteArray("dyn\0", 4)); // even from another kind
    EXPECT_EQ(strs.mid(12 + 263, 3), QByteArray("pw\0", 3));
    // Record 16 is the text edit's fourth, 1 + 12 + 3, and its index counts from 0, hence 003.
    const QByteArray editComment = gbk("宽040字节,总长005个字符串,第003个");
    EXPECT_EQ(strs.mid(12 + 16 * 400 + 287, 1 + editComment.size()), char(editComment.size()) + editComment);
    const QByteArray qrComment = gbk("总长002个字符串");
    EXPECT_EQ(strs.mid(12 + 18 * 400 + 287, 1 + qrComment.size()), char(qrComment.size()) + qrComment);

    // Waveform file re-created with channels 0 and 2 switched on.
    const QByteArray wave = readAll(wavePath);
    ASSERT_EQ(wave.size(), 1256);
    // The header and the value's offset in the first record, 6 + 6, lead to byte 12. Channels 0
    // and 2 are bits 0 and 2, which makes 5.
    EXPECT_EQ(wave.mid(12, 4), QByteArray::fromHex("05000000"));
    EXPECT_EQ(wave.mid(16), registerconfig::StandardWaveformBlock().mid(16));

    // No collecting or temporary file is left behind.
    EXPECT_EQ(QDir(conf).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name).size(), 3);

    // Saved again: the number now on a double word starts from 0; channel 2 closed stays set.
    number->m_pAttr[10] = 0x30;
    ui.messages.clear();
    savePage({number, control(0x6C, {{12, 1 << 23}})});
    EXPECT_TRUE(ui.messages.isEmpty());
    const QByteArray again = readAll(varPath);
    EXPECT_EQ(again.left(56), page7Var);
    // Attribute 10 is now 0x30, so the key begins 0305. It no longer matches the old record 0205,
    // and the value 0x1234 is not taken over.
    EXPECT_EQ(again.mid(56), QByteArray::fromHex("030001003200") + varRecord("0305000000A7", "00000000", "num1"));
    EXPECT_EQ(readAll(wavePath).mid(12, 4), QByteArray::fromHex("05000000"));
    // No control uses a string register any more, yet the page keeps a block: a bare header with
    // count 0.
    EXPECT_EQ(readAll(strPath).mid(6), QByteArray::fromHex("030000009001"));
}

TEST_F(RegisterConfigTest, MissingFilesAreRecreatedInOrder)
{
    // The folder goes along with the files, so the save has to create it again before it can
    // write.
    QDir(conf).removeRecursively();
    savePage({});
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("重新生成 波形寄存器配置.hex 文件，请重新配置！"),
                                              QStringLiteral("重新生成 变量寄存器配置.hex 文件，请重新配置！"),
                                              QStringLiteral("重新生成 字符串寄存器配置.hex 文件，请重新配置！")}));
    EXPECT_EQ(readAll(varPath), QByteArray::fromHex("030000003200"));
    EXPECT_EQ(readAll(strPath), QByteArray::fromHex("030000009001"));
    EXPECT_EQ(readAll(wavePath), registerconfig::StandardWaveformBlock());
}

TEST_F(RegisterConfigTest, QrTextLengthIsClampedToOneByte)
{
    // A register holds 64 bytes for series 0, 32 for series 1 and 255 for series 5. The record has
    // one byte for the product, so anything above 255 is stored as 255.
    struct Case {
        int series;
        int registers;
        char lengthByte;
        bool warned;
    } cases[] = {
        {0, 2, char(0x80), false}, // 2 x 64 = 128
        {0, 0, 0, false},
        {5, 2, char(0xFF), true},  // 2 x 255 = 510 does not fit: recorded as 255, not 254
        {1, 8, char(0xFF), true},  // 8 x 32 = 256
        {1, 7, char(0xE0), false}, // 7 x 32 = 224
    };
    for (const Case &c : cases) {
        // The limits must be set before the save, which multiplies the register count by them.
        theApp().SetSeriesLimits(c.series);
        ui.messages.clear();
        savePage({control(0x73, {{9, 1}, {11, c.registers}}, "qr")});
        const QByteArray strs = readAll(strPath);
        // Each save replaces the page's block, so the file stays at 6 + 400 bytes through all
        // cases. Zero registers still give one record, with length 0.
        ASSERT_EQ(strs.size(), 406) << c.series << " " << c.registers;
        EXPECT_EQ(strs.mid(6, 7), QByteArray::fromHex("0201000000AE") + c.lengthByte);
        // Exactly one message counts as warned. The first case has to be one without a warning,
        // because its save also finds the three files missing and announces each of them.
        const bool warned = ui.messages.size() == 1 && ui.messages[0].icon == platform::ui::Icon::Warning &&
                            ui.messages[0].text.contains(QStringLiteral("255"));
        EXPECT_EQ(warned, c.warned) << c.series << " " << c.registers;
    }
}

TEST_F(RegisterConfigTest, DamagedTailIsDroppedAndOversizedControlsBounded)
{
    // A whole block of page 7, then a header promising 5 records of 50 bytes that are not there.
    const QByteArray page7 = QByteArray::fromHex("070000003200");
    writeAll(varPath, page7 + QByteArray::fromHex("090005003200") + QByteArray(20, 'x'));
    // Two bytes are less than a header, so this file has no block that could be kept.
    writeAll(strPath, QByteArray::fromHex("0300"));
    QList<registerconfig::Block> blocks;
    // False reports the broken tail, but the blocks parsed in front of it remain in the list.
    EXPECT_FALSE(registerconfig::ParseBlocks(readAll(varPath), &blocks));
    EXPECT_EQ(blocks.size(), 1);

    // A table of 65535 x 65535 cells and a text edit of 65535 registers stay bounded.
    savePage({control(0x6E, {{17, -1}}), control(0x72, {{13, 0xFFFF}})});
    // The three records are the table's start row and start column and the text edit's own
    // register. Page 7's header and the new one are what is pinned here, twelve bytes in all.
    EXPECT_EQ(readAll(varPath), page7 + QByteArray::fromHex("030003003200") + readAll(varPath).mid(12));
    const QByteArray strs = readAll(strPath);
    // 0008 is 0x0800, or 2048 records, a bound on the page's whole block and not on each control.
    EXPECT_EQ(strs.left(6), QByteArray::fromHex("0300") + QByteArray::fromHex("00089001"));
    EXPECT_EQ(strs.size(), 6 + 2048 * 400);
    ASSERT_TRUE(registerconfig::ParseBlocks(strs, &blocks));
}

TEST_F(RegisterConfigTest, RemovingAPagesBlocks)
{
    // Page 1 has two blocks here, a filled one at the start and an empty one at the end.
    writeAll(varPath, QByteArray::fromHex("010001003200") + varRecord("0001000000A0", "01000000") +
                          QByteArray::fromHex("030000003200") + QByteArray::fromHex("010000003200"));
    writeAll(strPath, QByteArray::fromHex("010000009001"));
    const QByteArray wave = registerconfig::StandardWaveformBlock();
    writeAll(wavePath, wave);

    EXPECT_TRUE(registerconfig::RemovePageBlocks(conf, 1));
    // Only the first block of the page goes; a file whose only block it was ends empty.
    EXPECT_EQ(readAll(varPath), QByteArray::fromHex("030000003200010000003200"));
    EXPECT_TRUE(QFile::exists(strPath));
    EXPECT_EQ(readAll(strPath).size(), 0);
    // The waveform block carries FFFF in place of a page number, so removing page 1 leaves it
    // alone.
    EXPECT_EQ(readAll(wavePath), wave);

    EXPECT_TRUE(registerconfig::RemovePageBlocks(conf, 9)); // no block: unchanged
    EXPECT_EQ(readAll(varPath), QByteArray::fromHex("030000003200010000003200"));
    QFile::remove(varPath);
    EXPECT_TRUE(registerconfig::RemovePageBlocks(conf, 3)); // missing file: nothing happens
    EXPECT_FALSE(QFile::exists(varPath));
}

TEST_F(RegisterConfigTest, ReadersDecodeRecords)
{
    const QByteArray v = varRecord("0205000000A7", "34120000", "num1", gbk("起始行"));
    const auto var = registerconfig::VariableRecord::Parse(v);
    EXPECT_EQ(var.type, 2);
    EXPECT_EQ(var.address, 5u);
    // The kind is read as an unsigned byte: 0xA7 is 167, where a signed char would give -89.
    EXPECT_EQ(var.kind, 167);
    EXPECT_EQ(var.initial, 0x1234u);
    EXPECT_EQ(var.name, QByteArray("num1"));
    EXPECT_EQ(var.comment, gbk("起始行"));
    // Pack has to undo Parse exactly, padding and length byte included.
    EXPECT_EQ(var.Pack(), v);

    QByteArray s = stringRecord("0107000000AF40", "text");
    s.replace(263, 2, "ed");
    s[287] = 3;
    s.replace(288, 3, "abc");
    const auto str = registerconfig::StringRecord::Parse(s);
    EXPECT_EQ(str.type, 1);
    EXPECT_EQ(str.number, 7u);
    EXPECT_EQ(str.kind, 175);
    EXPECT_EQ(str.textLength, 64);
    EXPECT_EQ(str.text, QByteArray("text"));
    EXPECT_EQ(str.name, QByteArray("ed"));
    EXPECT_EQ(str.comment, QByteArray("abc"));
    EXPECT_EQ(str.Pack(), s);
    // Short or lying records read as far as they go.
    QByteArray shortRec = QByteArray::fromHex("0203");
    shortRec.resize(31, '\0');
    shortRec[30] = char(200);
    // The claimed 200 bytes are cut to the 19 of the comment field, although this record ends
    // right behind the length byte.
    EXPECT_EQ(registerconfig::VariableRecord::Parse(shortRec).comment.size(), 19);
    // Address bytes 1 and 2 are present and the two missing ones count as zero: 0x01 + 0x0100 =
    // 0x0101.
    EXPECT_EQ(registerconfig::StringRecord::Parse(QByteArray(3, '\1')).number, 0x0101u);
}

// Two million empty blocks (12 MB) before a page's block: the block is found and the register
// table lists its one record, and neither walk keeps a list entry per empty block (which cost
// several times the file's size).
TEST(RegisterBlocks, CountlessEmptyBlocksCostNoMemory)
{
    const QByteArray empty = QByteArray::fromHex("090000003200").repeated(2'000'000);
    QByteArray file = empty + QByteArray::fromHex("050001003200") + QByteArray(50, '\x01');
    file[6 * 2'000'000 + 6] = 2; // a word register
    // This figure is a peak that never falls, so the difference below is growth during the walks.
    // It has to be taken after the file is built, or the file itself would count as growth.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);

    QByteArray copy = file;
    // TakePageBlock cuts the block out of the array it is given. It works on a copy because Load
    // needs the whole file further down.
    const registerconfig::TakenBlock taken = registerconfig::TakePageBlock(copy, 5);
    EXPECT_TRUE(taken.found);
    EXPECT_EQ(taken.count, 1);
    EXPECT_EQ(copy, empty);
    const registerconfig::TakenBlock first = registerconfig::TakePageBlock(copy, 9);
    EXPECT_TRUE(first.found);
    EXPECT_EQ(first.count, 0);
    // Two million blocks belong to page 9, and one call removes the first of them: six bytes.
    EXPECT_EQ(copy.size(), empty.size() - 6);

    registertable::Table t{registertable::Settings{}};
    t.rows = registertable::Load(file, t.settings());
    EXPECT_EQ(t.rows.size(), 1);

    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is in kilobytes: the walks may add copies of the file, not lists per block.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 4 * file.size() / 1024);
}

TEST_F(RegisterConfigTest, OldValuesComeFromTheFirstOfRecordsWithTheSameKey)
{
    writeAll(varPath, QByteArray::fromHex("030003003200") + varRecord("0112000000A6", "11000000") +
                          varRecord("0205000000A7", "34120000") + varRecord("0205000000A7", "99990000"));
    writeAll(strPath, QByteArray::fromHex("030002009001") + stringRecord("003C000000A803", "one") +
                          stringRecord("003C000000A803", "two"));
    savePage({control(0x62, {{9, 5}, {10, 0x20}}, "num"), control(0x6F, {{9, 0x3C}}, "dyn")});
    // The first record's 0x1234 wins over the second's 0x9999. Filling a map by overwriting would
    // keep the later one. The 0112 record has no control any more and is dropped.
    EXPECT_EQ(readAll(varPath).mid(6, 10), QByteArray::fromHex("0205000000A7" "34120000"));
    EXPECT_EQ(readAll(strPath).mid(6 + 7, 4), QByteArray("one\0", 4));
}

// A run of saves gathered: nothing reaches the files until the commit, which writes each changed
// file once with the bytes the same saves made one by one; a file that cannot be written keeps its
// old bytes and is named to the user.
TEST_F(RegisterConfigTest, GatheredSavesWriteEachFileOnceWithTheBytesOfSingleSaves)
{
    const QByteArray vars0 = QByteArray::fromHex("030001003200") + varRecord("0205000000A7", "34120000") +
                             QByteArray::fromHex("070001003200") + varRecord("010100000000", "FF000000");
    const QByteArray strs0 = QByteArray::fromHex("030001009001") + stringRecord("003C000000A803", "dyn");
    const QByteArray wave0 = registerconfig::StandardWaveformBlock();
    // Puts all three files back so that both ways of saving start from the same bytes. The
    // waveform file is among them, which rules out a re-creation message.
    auto reset = [&] {
        writeAll(varPath, vars0);
        writeAll(strPath, strs0);
        writeAll(wavePath, wave0);
        ui.messages.clear();
    };
    const QList<std::shared_ptr<CDrawTypeGraph>> first = {control(0x62, {{9, 5}, {10, 0x20}}, "num"),
                                                         control(0x6F, {{9, 0x3C}}, "dyn")};
    const QList<std::shared_ptr<CDrawTypeGraph>> second = {control(0x62, {{9, 5}, {10, 0x20}}, "num2"),
                                                          control(0x6C, {{13, 1 << 23}}, "wave"),
                                                          control(0x6F, {{9, 0x3D}}, "dyn2")};
    reset();
    savePage(first);
    savePage(second);
    // These are the reference bytes. Here the second save read what the first had written, so in
    // the gathered run it must build on the first one's pending bytes and not on the unchanged
    // files.
    const QByteArray vars = readAll(varPath), strs = readAll(strPath), wave = readAll(wavePath);
    ASSERT_NE(vars, vars0);
    ASSERT_NE(wave, wave0);

    reset();
    {
        // The enclosing braces matter: the files are written when this object is destroyed, and
        // the checks behind them need that to have happened.
        registerconfig::DeferredWrites gathered;
        EXPECT_EQ(registerconfig::DeferredWrites::Active(), &gathered);
        registerconfig::DeferredWrites inner; // a second one leaves the writes to the first
        EXPECT_EQ(registerconfig::DeferredWrites::Active(), &gathered);
        savePage(first);
        savePage(second);
        EXPECT_EQ(readAll(varPath), vars0);
        EXPECT_EQ(readAll(strPath), strs0);
        EXPECT_EQ(readAll(wavePath), wave0);
        // Two saves leave one entry for each file, in the order waveform, variable, string.
        EXPECT_EQ(gathered.Pending(), (QStringList{wavePath, varPath, strPath}));
        EXPECT_TRUE(inner.Pending().isEmpty());
    }
    EXPECT_EQ(registerconfig::DeferredWrites::Active(), nullptr);
    EXPECT_EQ(readAll(varPath), vars);
    EXPECT_EQ(readAll(strPath), strs);
    EXPECT_EQ(readAll(wavePath), wave);
    EXPECT_TRUE(ui.messages.isEmpty());

    // The folder gone before the commit: every file is named, the old bytes stay where they are.
    reset();
    registerconfig::DeferredWrites gathered;
    // This list has no wave control, so the waveform file has nothing pending and is missing from
    // the names expected below.
    savePage(first);
    const QString moved = conf + QStringLiteral(".moved");
    ASSERT_TRUE(QDir().rename(conf, moved));
    EXPECT_FALSE(gathered.Commit());
    QStringList named; // each message names its file on its first line, the reason follows
    for (const QString &text : ui.messageTexts())
        named << text.section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(named, (QStringList{QStringLiteral("无法写入文件 %1").arg(varPath),
                                  QStringLiteral("无法写入文件 %1").arg(strPath)}));
    EXPECT_EQ(readAll(moved + QStringLiteral("/变量寄存器配置.hex")), vars0);
    EXPECT_EQ(readAll(moved + QStringLiteral("/字符串寄存器配置.hex")), strs0);
    // A failed commit also empties the list, so nothing is left for the destructor to write at the
    // end of the test.
    EXPECT_TRUE(gathered.Pending().isEmpty());
}
