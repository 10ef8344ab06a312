// The program file and the file side of the macro window's commands.
#include "macro/macroassembler.h"
#include "macro/macroprogramdocument.h"
#include "macro/macroprogramfile.h"

#include "platform/binio.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace macro;

namespace
{

// A file that cannot be opened fails the test through EXPECT and gives empty bytes, because a
// function with a return value cannot use ASSERT.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Truncate matters when a shorter content replaces a longer one, since the old tail would
// otherwise remain. The QFile is closed on return, so the bytes are on disk before the next read.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(MacroProgramFile, NewFileBytes)
{
    QTemporaryDir dir;
    MacroProgramDocument doc;
    QString text;
    // The document's commands return a message, and an empty one means success. New also adds the
    // extension to the chosen name.
    EXPECT_EQ(doc.New(dir.filePath(QStringLiteral("p")), &text), QString());
    EXPECT_EQ(doc.path, dir.filePath(QStringLiteral("p.hzl")));
    EXPECT_EQ(doc.caption(), QStringLiteral("宏指令编译器--") + doc.path);
    // The editor text has bare line feeds, whereas the file below holds the same lines with CR LF.
    EXPECT_EQ(text, QStringLiteral(";MQ_程序\n\n\n;主程序\n\n\nEND\n"));

    const QByteArray f = fileBytes(doc.path);
    // 2 bytes of block count, one block of 2048, 8 bytes of source length and 32 bytes of source
    // make 2090. A new file has no image behind the source.
    ASSERT_EQ(f.size(), 2090);
    // Offsets inside the area are file offsets less 2. After the block count 1, the area starts
    // with the model (0), the program space (14 hex, so 20), the station (1) and the timer bits
    // (7, three timers on).
    EXPECT_EQ(f.left(24).toHex(' '),
              QByteArray("01 00 00 00 14 00 01 07 00 00 00 00 06 00 14 00 00 00 00 00 06 01 14 00"));
    EXPECT_EQ(f.mid(2 + 22, 230), QByteArray(230, '\0'));
    EXPECT_EQ(f.mid(2 + 252, 4).toHex(' '), QByteArray("12 34 56 78"));
    // The input pin codes start at area offset 256 and the output pin codes at 320. Code 1 is the
    // plain I/O setting.
    EXPECT_EQ(f.mid(2 + 256, 128), QByteArray(128, '\x01'));
    EXPECT_EQ(f.mid(2 + 384, 2048 - 384), QByteArray(2048 - 384, '\0'));
    // The length counts source bytes, not characters, low byte first: 20 hex is 32.
    EXPECT_EQ(f.mid(2050, 8).toHex(' '), QByteArray("20 00 00 00 00 00 00 00"));
    EXPECT_EQ(f.mid(2058),
              QByteArray::fromHex("3b4d515fb3ccd0f20d0a0d0a0d0a3bd6f7b3ccd0f20d0a0d0a0d0a454e440d0a"));
}

TEST(MacroProgramFile, ExtensionAndListingNames)
{
    EXPECT_EQ(withHzlExtension("a"), QString("a.hzl"));
    EXPECT_EQ(withHzlExtension("a.hzl"), QString("a.hzl"));
    // The extension is compared with case, so an upper-case one does not count and a second is
    // added.
    EXPECT_EQ(withHzlExtension("a.HZL"), QString("a.HZL.hzl"));
    EXPECT_EQ(listingPath("/x/a.hzl"), QString("/x/a.h"));
    // The listing name replaces .hzl; with another ending, .h is appended to the full name.
    EXPECT_EQ(listingPath("/x/a.cpp"), QString("/x/a.cpp.h"));
}

TEST(MacroProgramFile, SaveKeepsTheImageAndCompileReplacesIt)
{
    QTemporaryDir dir;
    MacroProgramDocument doc;
    ASSERT_EQ(doc.New(dir.filePath("p.hzl"), nullptr), QString());

    const auto c = doc.Compile(QStringLiteral("MOV R1,R2,3\nEND\n"));
    ASSERT_TRUE(c.ran);
    EXPECT_EQ(c.message, QString());
    const QByteArray compiled = fileBytes(doc.path);
    const QByteArray source = "MOV R1,R2,3\r\nEND\r\n";
    // The image is 60 bytes plus 4 for each instruction: two instructions give 68, and END alone
    // gives 64 further down.
    ASSERT_EQ(compiled.size(), 2058 + source.size() + 68);
    // 13 bytes for the MOV line and 5 for END, line ends included, make 18, which is 12 hex.
    EXPECT_EQ(compiled.mid(2050, 8).toHex(' '), QByteArray("12 00 00 00 00 00 00 00"));
    EXPECT_EQ(compiled.mid(2058, source.size()), source);
    EXPECT_EQ(compiled.right(8).toHex(' '), QByteArray("07 01 02 03 28 00 00 00"));
    const QByteArray listing = fileBytes(dir.filePath("p.h"));
    // The listing puts four image bytes on a line, so 68 bytes give 17 lines.
    EXPECT_EQ(listing.count("\r\n"), 17);
    EXPECT_TRUE(listing.endsWith("0xff,0xff,0xff,0xff,  \r\n0x07,0x01,0x02,0x03,  //MOV R1,R2,3\r\n"
                                 "0x28,0x00,0x00,0x00  //END\r\n"));

    // Save: new text, the same image behind it.
    EXPECT_EQ(doc.Save(QStringLiteral("END")), QString());
    const QByteArray saved = fileBytes(doc.path);
    EXPECT_EQ(saved.mid(2050, 8).toHex(' '), QByteArray("03 00 00 00 00 00 00 00"));
    // Saving moves the old image up behind the shorter text without assembling. The image still
    // holds the MOV that the text has lost, until the next Compile.
    EXPECT_EQ(saved.mid(2058), QByteArray("END") + compiled.right(68));

    // Compile again: the image follows the text.
    doc.Compile(QStringLiteral("END"));
    EXPECT_EQ(fileBytes(doc.path).mid(2058).size(), 3 + 64);

    // Open takes the model and the text back.
    MacroProgram p;
    ASSERT_EQ(readProgram(doc.path, p), FileResult::Ok);
    // The model is changed in the file itself, so the second document can only have learned the 3
    // by reading it.
    p.area[0] = 3;
    ASSERT_EQ(writeProgram(doc.path, p), FileResult::Ok);
    MacroProgramDocument other;
    QString text;
    EXPECT_EQ(other.Open(doc.path, &text), QString());
    EXPECT_EQ(other.model, 3);
    EXPECT_EQ(other.programSpace, 20);
    EXPECT_EQ(text, QStringLiteral("END"));
}

TEST(MacroProgramFile, MissingAndDamagedFilesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.hzl");
    QByteArray good = MacroProgram::created().bytes();
    good += "END";
    // The length field of a one-block file sits at 2 + 2048. This sets its low four bytes to 3,
    // and the upper four stay zero.
    platform::binio::putU32(good, 2050, 3);

    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", "\x01"},
        {"area cut short", good.left(1000)},
        {"no length field", good.left(2054)},
        {"length beyond the end", good.left(good.size() - 1)},
        {"huge block count", QByteArray("\xFF\xFF") + good.mid(2)},
        {"length above 2^32",
         [&] {
             // Offset 2057 is the highest byte of the 8-byte length. A reader that took the low 32
             // bits alone would still see 3 and accept the file.
             QByteArray b = good;
             b[2057] = 1;
             return b;
         }()},
    };
    for (const Case &c : cases) {
        writeBytes(path, c.bytes);
        MacroProgramDocument doc;
        QString text = QStringLiteral("untouched");
        // A failed Open reports the path and must leave the caller's text alone, so the window can
        // keep what it shows.
        EXPECT_EQ(doc.Open(path, &text), QStringLiteral("无法打开") + path) << c.name;
        EXPECT_EQ(text, QStringLiteral("untouched")) << c.name;
        // Save and Compile take the configuration from the existing file, so they refuse a damaged
        // one too and leave its bytes as they were.
        EXPECT_EQ(doc.Save(QStringLiteral("X")), QStringLiteral("无法打开") + path) << c.name;
        EXPECT_FALSE(doc.Compile(QStringLiteral("END")).ran) << c.name;
        EXPECT_EQ(fileBytes(path), c.bytes) << c.name;
    }
    writeBytes(path, good);
    MacroProgramDocument doc;
    // The undamaged bytes open, which shows that the refusals above come from the damage. The text
    // pointer may be null.
    EXPECT_EQ(doc.Open(path, nullptr), QString());

    // A file without a configuration block opens, but the configuration commands refuse it.
    QByteArray noArea = QByteArray::fromHex("0000") + QByteArray::fromHex("0300000000000000") + "END";
    writeBytes(path, noArea);
    EXPECT_EQ(doc.Open(path, nullptr), QString());
    MacroProgram p;
    EXPECT_EQ(doc.readForArea(256, p), QStringLiteral("无法打开") + path);

    QFile::remove(path);
    EXPECT_EQ(doc.Open(path, nullptr), QStringLiteral("无法打开") + path);
    // The path is kept although the open failed, and the attempt does not create the file.
    EXPECT_EQ(doc.path, path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(MacroProgramFile, RandomDamageNeverReadsBeyondTheFile)
{
    QByteArray good = MacroProgram::created().bytes();
    good += "MOVA\r\nEND";
    platform::binio::putU32(good, 2050, 9);
    good += QByteArray(68, '\x28');
    // The fixed seed makes every run use the same 300 inputs, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        // The upper bound of bounded is exclusive; the + 1 lets the full length occur as well.
        QByteArray b = good.left(rng.bounded(int(good.size()) + 1));
        for (int k = rng.bounded(4); k > 0 && !b.isEmpty(); --k)
            b[rng.bounded(int(b.size()))] = char(rng.bounded(256));
        // Rejection is a fair outcome. What parse accepts has to serialise back to exactly the
        // same bytes, so nothing may be dropped or made up.
        if (const auto p = MacroProgram::parse(b))
            EXPECT_EQ(p->bytes(), b);
    }
}

TEST(MacroProgramFile, BlockCountIsTakenFromTheFile)
{
    // A file with two configuration blocks: the length field sits at 2 + 4096, the text at
    // 4106 and the image behind it; the second block is carried along untouched.
    QTemporaryDir dir;
    const QString path = dir.filePath("two.hzl");
    QByteArray file = QByteArray::fromHex("0200");
    QByteArray area = DefaultConfigArea(1) + QByteArray(2048, '\0');
    // This byte lands at file offset 2055, inside the place where a one-block file has its length
    // field. Code that assumes one block would read it as part of the length.
    area[2048 + 5] = '\xAB';
    // The last byte of the second block lies directly before the length field, so an offset that
    // is one too small would disturb it.
    area[4095] = '\xCD';
    file += area;
    file += QByteArray::fromHex("0300000000000000");
    file += "END";
    file += QByteArray(64, '\x77'); // an old image
    writeBytes(path, file);

    MacroProgramDocument doc;
    QString text;
    ASSERT_EQ(doc.Open(path, &text), QString());
    EXPECT_EQ(doc.blocks, 2);
    EXPECT_EQ(text, QStringLiteral("END"));

    ASSERT_EQ(doc.Save(QStringLiteral("MOVA\nEND")), QString());
    QByteArray f = fileBytes(path);
    ASSERT_EQ(f.size(), 4106 + 9 + 64);
    EXPECT_EQ(f.left(4098), file.left(4098));
    EXPECT_EQ(f.mid(4098, 8).toHex(' '), QByteArray("09 00 00 00 00 00 00 00"));
    // Save puts the new text in front of the old image, whose filler bytes must come through
    // unchanged.
    EXPECT_EQ(f.mid(4106), QByteArray("MOVA\r\nEND") + QByteArray(64, '\x77'));

    const auto c = doc.Compile(QStringLiteral("MOVA\nEND"));
    ASSERT_TRUE(c.ran);
    EXPECT_EQ(c.result.errors, 0);
    f = fileBytes(path);
    ASSERT_EQ(f.size(), 4106 + 9 + 68);
    EXPECT_EQ(f.left(4098), file.left(4098));
    EXPECT_EQ(f.mid(4098, 8).toHex(' '), QByteArray("09 00 00 00 00 00 00 00"));
    EXPECT_EQ(f.mid(4106, 9), QByteArray("MOVA\r\nEND"));
    // The image starts at 4106 + 9 = 4115, right behind the text.
    EXPECT_EQ(f.mid(4115, 4).toHex(' '), QByteArray("0f 00 00 00"));
    EXPECT_EQ(f.right(8).toHex(' '), QByteArray("05 00 00 00 28 00 00 00"));

    // A configuration command reads and writes the first block only.
    MacroProgram p;
    ASSERT_EQ(doc.readForArea(256, p), QString());
    p.area[4] = 9;
    ASSERT_EQ(doc.write(p), QString());
    const QByteArray g = fileBytes(path);
    // Area offset 4 is file offset 6. Everything behind it is compared next, the second block,
    // text and image included.
    EXPECT_EQ(uint8_t(g[6]), 9);
    EXPECT_EQ(g.mid(7), f.mid(7));
}

TEST(MacroProgramFile, TextFromElsewhereSurvivesOpenSaveAndCompile)
{
    // GBK text, then bytes that are no GBK character: FF, a lead byte before CR LF, UTF-8 of an
    // em dash, and a lead byte without its second half at the very end.
    const QByteArray source = QByteArray::fromHex("3bd6f7b3ccd0f20d0a"       // ;主程序 CR LF
                                                  "3bff0d0a"                 // ;FF CR LF
                                                  "3b940d0a"                 // ;94 CR LF
                                                  "3be280940d0a"             // ;UTF-8 em dash
                                                  "454e440d0a3bb0");         // END CR LF ;B0
    QTemporaryDir dir;
    const QString path = dir.filePath("f.hzl");
    MacroProgram p = MacroProgram::created();
    // The bytes go into the program directly, past the editor conversion, so the file holds
    // exactly this sequence.
    p.source = source;
    ASSERT_EQ(writeProgram(path, p), FileResult::Ok);

    MacroProgramDocument doc;
    QString text;
    ASSERT_EQ(doc.Open(path, &text), QString());
    EXPECT_TRUE(text.startsWith(QStringLiteral(";主程序\n;")));
    // Five CR LF pairs must give five line breaks. If the lead byte 94 took the following CR as
    // its second half, a line would be lost.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 5);
    // Bytes that are no GBK character need a form in the text that converts back to the same
    // bytes.
    EXPECT_EQ(sourceFromEditor(text), source);

    ASSERT_EQ(doc.Save(text), QString());
    EXPECT_EQ(fileBytes(path), p.bytes());
    const auto c = doc.Compile(text);
    ASSERT_TRUE(c.ran);
    // The odd bytes stand behind semicolons, so the assembler skips them as comment and reports no
    // error.
    EXPECT_TRUE(c.result.output.contains(QStringLiteral("成功1个，错误0个")));
    EXPECT_EQ(fileBytes(path).mid(2058, source.size()), source);

    // Typed text is GBK as before.
    EXPECT_EQ(sourceFromEditor(QStringLiteral("MOV R1,R2,3 ;复制\nEND")),
              QByteArray::fromHex("4d4f562052312c52322c33203bb8b4d6c60d0a454e44"));
}

// A lone CR, a lone LF and CR LF each end a line for the editor and for the assembler alike, so
// a program opened and saved without an edit (the editor writes CR LF) compiles as before.
TEST(MacroProgramFile, LineEndsMeanTheSameAfterOpenAndSave)
{
    // CR LF is one line end, but LF CR is two: the CR after ";c" and its LF makes an empty line of
    // its own.
    const QByteArray source = ";a\rMOVA\r\n;b\nMOVA\r\n\r;c\n\rEND\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("l.hzl");
    MacroProgram p = MacroProgram::created();
    p.source = source;
    ASSERT_EQ(writeProgram(path, p), FileResult::Ok);

    MacroProgramDocument doc;
    QString text;
    ASSERT_EQ(doc.Open(path, &text), QString());
    // Through the editor the window uses, as the user sees it.
    QPlainTextEdit editor;
    editor.setPlainText(text);
    // Eight line ends make nine blocks, the last one empty.
    EXPECT_EQ(editor.document()->blockCount(), 9);
    ASSERT_EQ(doc.Save(editor.toPlainText()), QString());
    MacroProgram saved;
    ASSERT_EQ(readProgram(path, saved), FileResult::Ok);
    EXPECT_EQ(saved.source, QByteArray(";a\r\nMOVA\r\n;b\r\nMOVA\r\n\r\n;c\r\n\r\nEND\r\n"));

    // Both runs get the same fixed time, so the clock cannot cause a difference between the two
    // results.
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0));
    const MacroCompileResult before = MacroAssembler().Assemble(source, now);
    const MacroCompileResult after = MacroAssembler().Assemble(saved.source, now);
    EXPECT_EQ(before.errors, 0);
    // The two MOVA lines and END give records; comments and empty lines give none but still count
    // as lines, which the loop at the end compares.
    EXPECT_EQ(before.records.size(), 3);
    EXPECT_EQ(after.image, before.image);
    EXPECT_EQ(after.listing, before.listing);
    ASSERT_EQ(after.records.size(), before.records.size());
    for (qsizetype i = 0; i < after.records.size(); ++i)
        EXPECT_EQ(after.records[i].line, before.records[i].line) << i;
}
