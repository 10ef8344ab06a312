/*
 * Turns the typed fields of a drawing request into the bytes of its command, and supplies the
 * choices the input pages offer. One command index, 0 to 8, ties the parts together: it is the
 * position in drawCommandNames(), the mode given to figureForm() and the offset from DrawPicture
 * that yields the function code. The font texts made by readFontLists() come back in the request,
 * where drawRequestBody() reads the number from their first three characters. Nothing is kept
 * between calls.
 */
#include "debug/drawcommands.h"

#include "compiler/devicecolor.h"
#include "debug/registercommand.h"
#include "fonts/userhzk.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>

namespace debug {

// The order is part of the protocol mapping: index 6 (画椭圆) becomes 0x32 + 6 = 0x38, DrawEllipse. A
// name moved here must move in DrawCommandCode, figureForm() and drawRequestBody() too.
QStringList drawCommandNames()
{
    return {QStringLiteral("显示图片"), QStringLiteral("写字符串"), QStringLiteral("蜂鸣器响应"),
            QStringLiteral("画点"),     QStringLiteral("画直线"),   QStringLiteral("画矩形"),
            QStringLiteral("画椭圆"),   QStringLiteral("画扇形"),   QStringLiteral("清屏")};
}

QStringList displayLayerNames(int series)
{
    if (series == 0 || series == 2 || series == 5)
        return {QStringLiteral("0层"), QStringLiteral("1层")};
    return {QStringLiteral("0层")};
}

bool semiTransparentAvailable(int series)
{
    return series == 0 || series == 2;
}

unsigned drawDeviceColor(uint32_t colour, int series, int colorDepth, bool semiTransparent)
{
    // The semi-transparent choice counts only in this branch. With another colour depth it is
    // ignored even on series 0 and 2, where semiTransparentAvailable() is true.
    if ((series == 0 || series == 2) && colorDepth == 0)
        return compiler::ColorToDevice(semiTransparent ? compiler::RGB555Semi : compiler::RGB555, colour);
    return compiler::ColorToDevice(compiler::RGB565, colour);
}

FigureForm figureForm(int mode)
{
    FigureForm f;
    const QStringList solid = {QStringLiteral("空心"), QStringLiteral("实心")};
    // A label's position is the index of its entry in DrawRequest::values, so the order of the
    // labels decides which number is sent where. There is room for seven.
    auto set = [&f](std::initializer_list<const char16_t *> labels) {
        int i = 0;
        for (const char16_t *l : labels)
            f.labels[i++] = QString::fromUtf16(l);
    };
    switch (mode) {
    case 3:
        set({u"坐标X", u"坐标Y"});
        break;
    case 4:
        set({u"起点X", u"起点Y", u"终点X", u"终点Y"});
        f.styles = {QStringLiteral("实线"), QStringLiteral("虚线")};
        break;
    case 5:
        set({u"起点X", u"起点Y", u"宽", u"高"});
        f.styles = solid;
        break;
    case 6:
        set({u"圆心X", u"圆心Y", u"X半轴", u"Y半轴"});
        f.styles = solid;
        break;
    // The radius is the last field, values[6], but drawRequestBody() sends it third, right after
    // the centre.
    case 7:
        set({u"圆心X", u"圆心Y", u"起点X", u"起点Y", u"终点X", u"终点Y", u"半径"});
        f.styles = {QStringLiteral("空心"), QStringLiteral("实心"), QStringLiteral("弧线")};
        break;
    default:
        break;
    }
    return f;
}

FontLists readFontLists(const QString &projectDir)
{
    FontLists lists;
    lists.nonAscii = {{1, QStringLiteral("001 系统16点阵"), 16},
                      {2, QStringLiteral("002 系统24点阵"), 24},
                      {3, QStringLiteral("003 系统32点阵"), 32}};
    // Height 0 is a placeholder: this font has several heights, and fontHeights() answers number 0
    // from its own list.
    lists.ascii = {{0, QStringLiteral("000 系统ASCII"), 0}};
    const QString path = QDir(projectDir).filePath(QStringLiteral("Configuration/UserHZK.hex"));
    if (!QFile::exists(path))
        return lists;
    // Set as soon as the file exists, so an unreadable or unparsable file gives registryFound true
    // with just the built-in fonts.
    lists.registryFound = true;
    const std::optional<QByteArray> bytes = platform::binio::readFile(path, fonts::kMaxUserHZKFileSize);
    if (!bytes)
        return lists;
    const auto contents = fonts::parseUserHZK(*bytes);
    if (!contents)
        return lists;
    for (const auto &rec : contents->records) {
        if (!rec.bound())
            continue;
        // Cuts the last four characters, the length of an extension such as ".hex". A name shorter
        // than that becomes empty, as the length is held at 0.
        const QString name = rec.fileName.left(std::max<qsizetype>(0, rec.fileName.size() - 4));
        // Padding to three digits (7 gives "007 ...") is what lets drawRequestBody() read the
        // number back with left(3).
        const FontChoice choice{rec.number, QStringLiteral("%1 %2").arg(rec.number, 3, 10, QLatin1Char('0')).arg(name),
                                int(rec.height)};
        if (rec.encoding == fonts::FontEncodingGB2312 || rec.encoding == fonts::FontEncodingGBK)
            lists.nonAscii << choice;
        else if (rec.encoding == fonts::FontEncodingASCII)
            lists.ascii << choice;
    }
    return lists;
}

QStringList fontHeights(int number, const FontLists &fonts)
{
    switch (number) {
    case 0:
        return {QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32"), QStringLiteral("48"),
                QStringLiteral("64")};
    case 1:
        return {QStringLiteral("16")};
    case 2:
        return {QStringLiteral("24")};
    case 3:
        return {QStringLiteral("32")};
    default:
        break;
    }
    // Reached for numbers other than 0 to 3, so a user font carrying one of those gets the
    // built-in heights. For a number in both lists the non-ASCII entry wins.
    for (const auto &list : {fonts.nonAscii, fonts.ascii})
        for (const FontChoice &c : list)
            if (c.number == number)
                return {QString::number(c.height)};
    return {};
}

DrawBody drawRequestBody(const DrawRequest &r)
{
    DrawBody out;
    // An index outside 0 to 8 is treated as 0, display picture, which keeps the function code
    // between 0x32 and 0x3A.
    const int command = r.command < 0 || r.command > 8 ? 0 : r.command;
    RegisterCommandFrame f;
    f.add8(uint8_t(DrawPicture + command));
    // Numbers are cut to their field without a message: 65537 goes out as 1 here, and 300 in an
    // 8-bit field as 44.
    auto u16 = [&f](const QString &text) { f.add16(uint32_t(readDecimal(text)) & 0xFFFF); };
    auto u8 = [&f](const QString &text) { f.add8(uint8_t(readDecimal(text))); };
    auto colour = [&f, &r](uint32_t c, bool semi) { f.add16(drawDeviceColor(c, r.series, r.colorDepth, semi)); };
    switch (command) {
    case 0: {
        u16(r.pictureX);
        u16(r.pictureY);
        // The whole number typed is held against the capacity (a negative one counts as a very
        // large one), before it is cut to its 16 bits.
        uint32_t number = uint32_t(readDecimal(r.pictureNumber));
        // Picture numbers count from 0, so with 100 slots a typed 100 becomes 99 and
        // pictureClamped is set for the caller to report. Zero slots switches the check off.
        if (r.pictureSlots > 0 && number >= r.pictureSlots) {
            number = r.pictureSlots - 1;
            out.pictureClamped = true;
        }
        f.add16(number & 0xFFFF);
        f.add8(uint8_t(r.layer));
        break;
    }
    case 1:
        u16(r.x);
        u16(r.y);
        u16(r.width);
        colour(r.foreground, r.stringSemi);
        colour(r.background, r.stringSemi);
        f.add8(uint8_t(r.layer));
        u8(r.nonAsciiFontText.left(3));
        u8(r.asciiFontText.left(3));
        u8(r.asciiHeightText);
        u8(r.charSpacing);
        u8(r.lineSpacing);
        f.add8(uint8_t(r.backgroundMode));
        // Eighteen bytes come before the text, so a text of the full 233 bytes makes a body of
        // 251. The limit counts GBK bytes, not characters.
        f.add(platform::gbk::truncateToBytes(platform::gbk::fromUnicode(r.text), kMaxDrawText));
        break;
    // The buzzer command has no parameters; its body is the function code alone.
    case 2:
        break;
    case 3:
        u16(r.values[0]);
        u16(r.values[1]);
        colour(r.colour, r.semi);
        f.add8(uint8_t(r.layer));
        break;
    case 4:
    case 5:
    case 6:
        // Line, rectangle and ellipse share one layout: four values in label order, colour, layer,
        // style. That is 13 bytes with the function code.
        for (int i = 0; i < 4; ++i)
            u16(r.values[i]);
        colour(r.colour, r.semi);
        f.add8(uint8_t(r.layer));
        f.add8(uint8_t(r.style));
        break;
    case 7:
        u16(r.values[0]);
        u16(r.values[1]);
        u16(r.values[6]);
        for (int i = 2; i < 6; ++i)
            u16(r.values[i]);
        colour(r.colour, r.semi);
        f.add8(uint8_t(r.layer));
        f.add8(uint8_t(r.style));
        break;
    case 8:
        colour(r.colour, r.semi);
        f.add8(uint8_t(r.layer));
        break;
    }
    // The body starts at the fourth byte of the frame, the place where the function code stands;
    // buildFrame() takes such a body together with a station number.
    out.body = f.bytes().mid(3);
    return out;
}

} // namespace debug
