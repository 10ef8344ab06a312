#include "compiler/encodetext.h"

#include "app/drawtypegraph.h"
#include "compiler/devicecolor.h"
#include "compiler/encodecommon.h"
#include "platform/gbk.h"

#include <string>

namespace compiler {

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The keyboard page field: the keyboard page when input is enabled, else FF FF.
unsigned keyboardPage(bool input, uint32_t page)
{
    return input ? (page & 0xFFFFu) : 0xFFFFu;
}

// A control with input on a popup page is an error, with input while the touch screen is off a
// warning; either leaves its command out.
EncodeResult inputChecked(EncodeContext &ctx, const CDrawTypeGraph &r, bool input, const char *kindWord,
                          QByteArray command)
{
    if (input && ctx.page.pageType == 1) {
        const std::string f = std::string("1>error: 画面%d ") + kindWord + " %s 弹出画面不可有录入功能！\r\n";
        return LeaveOutWithError(ctx, r, f.c_str(), std::move(command));
    }
    if (input && ctx.touchOff) {
        const std::string f = std::string("1>warning: 画面%d ") + kindWord + " %s 无录入功能：工程触摸功能不使能！\r\n";
        return LeaveOutWithWarning(ctx, r, f.c_str(), std::move(command));
    }
    return {std::move(command), true};
}

} // namespace

EncodeResult EncodeNumber(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    const unsigned semi = AttrBits(r, 15, 1, 1);
    const bool input = AttrBits(r, 13, 0, 1);
    const unsigned type = AttrBits(r, 10, 4, 3); // 0 bit, 1 byte, 2 word, 3 double word, 4 float
    const uint32_t a = Attr(r, 9);
    // A 32-bit float takes four bytes like a double word and is checked as one; types 5 to 7
    // name no register the terminal knows: nothing to check or list.
    if (type <= 4)
        CheckRegisterAddress(ctx, r, type == 4 ? RegDword : RegisterWidth(type + 1), a);

    CommandBuffer b(CodeNumber);
    PutCorners(b, TransformPoints(r, s));
    b.U16(a);
    b.U16(DeviceColour(s, r.m_pColor[3], 0));
    b.U16(DeviceColour(s, r.m_pColor[2], semi));
    b.U16(DeviceColour(s, r.m_pColor[4], 0));
    b.U16(DeviceColour(s, r.m_pColor[5], semi));
    b.U16(DeviceColour(s, r.m_pColor[6], semi));
    PutU32(b, Attr(r, 6));
    PutU32(b, Attr(r, 7));
    b.U8(AttrByte(r, 11, 0) - AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 11, 2));
    b.U8(AttrByte(r, 11, 3));
    b.U8(AttrByte(r, 10, 0));
    b.U8(AttrByte(r, 12, 0));
    b.U8(AttrByte(r, 13, 0));
    b.U8(AttrByte(r, 14, 0));
    b.U16(keyboardPage(input, Attr(r, 16)));
    b.U16(ControlNumber(r));

    switch (type) {
    case 0: ListBitRegister(ctx, r, a, u("数值 ")); break;
    case 1: ListRegister(ctx, r, "", a, u("数值 字节寄存器 ")); break;
    case 2: ListRegister(ctx, r, "", 2 * a, u("数值 字寄存器 ")); break;
    case 3: ListRegister(ctx, r, "", 4 * a, u("数值 双字寄存器 ")); break;
    case 4: ListRegister(ctx, r, "", 4 * a, u("数值 32位浮点 ")); break;
    default: break;
    }
    return inputChecked(ctx, r, input, "数值", b.Finish());
}

static // The head that ASCII and dynamic text commands share: corners, string register, text,
// background and selection colours, then the four bytes of attribute 11 from the top.
void PutTextHead(CommandBuffer &b, const CDrawTypeGraph &r, const CompileSettings &s, uint32_t a, unsigned semi)
{
    PutCorners(b, TransformPoints(r, s));
    b.U16(a);
    b.U16(DeviceColour(s, r.m_pColor[3], 0));
    b.U16(DeviceColour(s, r.m_pColor[2], semi));
    b.U16(DeviceColour(s, r.m_pColor[6], semi));
    b.U8(AttrByte(r, 11, 3));
    b.U8(AttrByte(r, 11, 2));
    b.U8(AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 11, 0));
}

EncodeResult EncodeAscii(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    const unsigned semi = AttrBits(r, 12, 1, 1);
    const bool input = AttrBits(r, 13, 0, 1);
    const uint32_t a = Attr(r, 9);
    CheckRegisterAddress(ctx, r, RegString, a);

    CommandBuffer b(CodeAscii);
    PutTextHead(b, r, s, a, semi);
    b.U8(AttrByte(r, 10, 0));
    b.U8(AttrByte(r, 13, 0));
    b.U16(keyboardPage(input, Attr(r, 16)));
    b.U8(AttrByte(r, 14, 0));
    b.Skip(1);
    // The completion actions after a correct and after a wrong entry.
    for (int first : {17, 20}) {
        b.U8(AttrByte(r, first, 0));
        b.U8(AttrByte(r, first + 1, 2));
        b.U16(Attr(r, first + 1) & 0xFFFFu);
        b.U16(Attr(r, first + 2) & 0xFFFFu);
        b.U16(Attr(r, first + 2) >> 16);
    }
    b.U16(ControlNumber(r));

    ListRegister(ctx, r, "", a, u("ASCII文本 字符串寄存器 "));
    if (AttrBits(r, 13, 4, 1)) {
        if (AttrBits(r, 17, 0, 1))
            ListRegister(ctx, r, "_RightB", Attr(r, 18) & 0xFFFFu, u("密码对比正确写变量 字节寄存器 "));
        if (AttrBits(r, 17, 2, 1))
            ListRegister(ctx, r, "_RightH", 2 * (Attr(r, 19) >> 16), u("密码对比正确写画面 字寄存器 "));
        if (AttrBits(r, 20, 0, 1))
            ListRegister(ctx, r, "_WrongB", Attr(r, 21) & 0xFFFFu, u("密码对比错误写变量 字节寄存器 "));
        if (AttrBits(r, 20, 2, 1))
            ListRegister(ctx, r, "_WrongH", 2 * (Attr(r, 22) >> 16), u("密码对比错误写画面 字寄存器 "));
    }
    return inputChecked(ctx, r, input, "ASCII文本", b.Finish());
}

EncodeResult EncodeTime(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    // The date format has at most 64 bytes; a longer slot would overflow the length byte.
    static constexpr int kMaxFormat = 64;
    const CompileSettings &s = ctx.settings;
    const DevicePoints p = TransformPoints(r, s);
    const int textMode = ColorModeFor(s, 0);

    CommandBuffer b(CodeTime);
    b.U16(p.x1);
    b.U16(p.y1);
    b.U16(ColorToDevice(textMode, r.m_pColor[3]));
    if (textMode == RGB565)
        b.U16(ColorToDevice(RGB565, r.m_pColor[2]));
    b.U8(AttrByte(r, 11, 2));
    b.U8(AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 10, 0));
    const QByteArray format = platform::gbk::truncateToBytes(r.TextSlot(0), kMaxFormat);
    for (char c : format)
        b.U8(uint8_t(c));
    if (b.Position() % 2)
        b.Skip(1);
    b.U8(AttrByte(r, 12, 0));
    b.U8(0);
    return {b.Finish(), true};
}

EncodeResult EncodeTable(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    // Rows and columns are 1 to 255 each; the command carries one byte of each.
    static constexpr uint32_t kMaxRowsOrColumns = 255;
    const CompileSettings &s = ctx.settings;
    const unsigned semi = AttrBits(r, 12, 1, 1);
    const bool input = AttrBits(r, 13, 0, 1);
    const uint32_t a = Attr(r, 9);
    const uint32_t rowReg = Attr(r, 15) & 0xFFFFu;
    const uint32_t columnReg = Attr(r, 15) >> 16;
    CheckRegisterAddress(ctx, r, RegString, a);
    CheckRegisterAddress(ctx, r, RegByte, rowReg);
    CheckRegisterAddress(ctx, r, RegByte, columnReg);

    CommandBuffer b(CodeTable);
    PutCorners(b, TransformPoints(r, s));
    b.U16(a);
    b.U16(rowReg);
    b.U16(columnReg);
    b.U16(DeviceColour(s, r.m_pColor[7], 0));
    b.U16(DeviceColour(s, r.m_pColor[3], 0));
    b.U16(DeviceColour(s, r.m_pColor[2], semi));
    b.U16(DeviceColour(s, r.m_pColor[6], semi));
    b.U8(AttrByte(r, 17, 0));
    b.U8(AttrByte(r, 17, 2));
    b.U8(AttrByte(r, 18, 0));
    b.U8(AttrByte(r, 18, 2));
    b.U8(AttrByte(r, 11, 2));
    b.U8(AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 11, 0));
    b.U8(AttrByte(r, 10, 0));
    b.U8(AttrByte(r, 16, 0));
    b.U8(AttrByte(r, 13, 0));
    b.U16(keyboardPage(input, Attr(r, 19)));

    ListRegister(ctx, r, "_row", rowReg, u("表格 显示起始行数寄存器 字节寄存器"));
    ListRegister(ctx, r, "_column", columnReg, u("表格 显示起始列数寄存器 字节寄存器"));
    const uint32_t rows = std::min(Attr(r, 17) & 0xFFFFu, kMaxRowsOrColumns);
    const uint32_t columns = std::min(Attr(r, 17) >> 16, kMaxRowsOrColumns);
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < columns; ++column)
            ListRegister(ctx, r, QByteArray::number(row).prepend('_').append('_').append(QByteArray::number(column)),
                         a + row * columns + column, u("表格%1行%2列 字符串寄存器").arg(row).arg(column));
    return inputChecked(ctx, r, input, "表格", b.Finish());
}

EncodeResult EncodeDynamicText(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    const unsigned semi = AttrBits(r, 15, 1, 1);
    const bool input = AttrBits(r, 13, 0, 1);
    const uint32_t a = Attr(r, 9);
    CheckRegisterAddress(ctx, r, RegString, a);

    CommandBuffer b(CodeDynamicText);
    PutTextHead(b, r, s, a, semi);
    b.U8(AttrByte(r, 12, 1));
    b.U8(AttrByte(r, 10, 0));
    b.U8(AttrByte(r, 13, 0));
    b.U8(AttrByte(r, 14, 0));
    b.U16(keyboardPage(input, Attr(r, 16)));
    b.U16(ControlNumber(r));

    ListRegister(ctx, r, "", a, u("动态文本 字符串寄存器 "));
    return inputChecked(ctx, r, input, "动态文本", b.Finish());
}

EncodeResult EncodePreshowBox(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    const unsigned semi = AttrBits(r, 15, 1, 1);
    const unsigned candidates = AttrBits(r, 10, 0, 1);

    CommandBuffer b(uint8_t(CodePreshowBox + candidates));
    PutCorners(b, TransformPoints(r, s));
    b.U16(DeviceColour(s, r.m_pColor[3], 0));
    b.U16(DeviceColour(s, r.m_pColor[2], semi));
    b.U8(AttrByte(r, 11, 2));
    b.U8(AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 11, 3));
    b.U8(AttrByte(r, 11, 0));
    if (candidates) {
        b.U8(AttrByte(r, 12, 0));
        b.U8(AttrByte(r, 12, 1));
    } else {
        b.U8(AttrByte(r, 13, 0));
        b.Skip(1);
    }
    b.U16(ControlNumber(r));

    if (ctx.page.pageType == 0)
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 预显框 %s 普通画面不能添加！\r\n", b.Finish());
    if (ctx.touchOff)
        return LeaveOutWithWarning(ctx, r, "1>warning: 画面%d 预显框 %s 无操作功能：工程触摸功能不使能！\r\n", b.Finish());
    return {b.Finish(), true};
}

EncodeResult EncodeTextEdit(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    const unsigned semi = AttrBits(r, 10, 0, 1);
    const bool input = AttrBits(r, 12, 0, 1);
    const uint32_t first = Attr(r, 14) & 0xFFFFu;
    const uint32_t lineReg = Attr(r, 14) >> 16;
    CheckRegisterAddress(ctx, r, RegString, first);
    CheckRegisterAddress(ctx, r, RegByte, lineReg);

    CommandBuffer b(CodeTextEdit);
    PutCorners(b, TransformPoints(r, s));
    b.U16(first);
    b.U16(lineReg);
    b.U16(DeviceColour(s, r.m_pColor[7], 0));
    b.U16(DeviceColour(s, r.m_pColor[3], 0));
    b.U16(DeviceColour(s, r.m_pColor[2], semi));
    b.U16(DeviceColour(s, r.m_pColor[6], semi));
    b.U16(Attr(r, 13) & 0xFFFFu);
    b.U8(AttrByte(r, 13, 2));
    b.U8(AttrByte(r, 13, 3));
    b.U8(AttrByte(r, 11, 2));
    b.U8(AttrByte(r, 11, 1));
    b.U8(AttrByte(r, 11, 0));
    b.U8(AttrByte(r, 15, 0));
    b.U8(AttrByte(r, 10, 0));
    b.U8(AttrByte(r, 12, 0));
    b.U16(keyboardPage(input, AttrBits(r, 12, 8, 16)));

    ListRegister(ctx, r, "_row", lineReg, u("文本编辑 显示起始行数寄存器 字节寄存器"));
    ListRegister(ctx, r, "", first, u("文本编辑 起始字符串寄存器"));
    return inputChecked(ctx, r, input, "文本编辑", b.Finish());
}

} // namespace compiler
