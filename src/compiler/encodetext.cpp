/*
 * Turns the records of the text and value controls into screen commands. Most encoders check the
 * registers they name, collect the fields in a CommandBuffer in a fixed byte order, write listing
 * lines and finish with a test that may leave the command out. The time display and the pre-show
 * box name no register, so they skip the register check and the listing. Encoders pass results on
 * through the shared EncodeContext, which gives them settings and page data and takes messages and
 * listing lines. The order of the buffer calls is the command layout, so moving one changes the
 * format.
 */
#include "compiler/encoders.h"

#include "app/drawtypegraph.h"
#include "app/layouttext.h"
#include "compiler/devicecolor.h"
#include "compiler/encodecommon.h"
#include "platform/gbk.h"

#include <string>

namespace compiler {

using namespace layout;

namespace {

// The Chinese captions are narrow literals, so this source has to be compiled with UTF-8 literals
// for them to decode correctly.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The keyboard page field: the keyboard page when input is enabled, else FF FF.
unsigned keyboardPage(bool input, uint32_t page)
{
    // A page number left in the record while input is off does not reach the command. With input
    // on, the low 16 bits go out: page 5 gives 0x0005.
    return input ? (page & 0xFFFFu) : 0xFFFFu;
}

// A control with input on a popup page is an error, with input while the touch screen is off a
// warning; either leaves its command out.
EncodeResult inputChecked(EncodeContext &ctx, const CDrawTypeGraph &r, bool input, const char *kindWord,
                          QByteArray command)
{
    // The popup test comes first, so a control that breaks both rules gives one error and no
    // warning. Without input neither test applies and the command is kept.
    if (input && ctx.page.pageType == 1) {
        // Only the kind word is joined in here; %d and %s stay in the format for the page number
        // and control name that the callee fills in. The string must outlive the call, as c_str()
        // points into it.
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

// The register type steers three things: the width that is checked, the scaling of the listed
// address and whether there is a listing line at all. The command itself carries the address
// unscaled for every type.
EncodeResult EncodeNumber(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    using namespace number;
    const unsigned semi = unsigned(Get(r, Semi));
    // The local has the same name as the namespace, which works because a name before :: is never
    // looked up as a variable. The later input::Flags relies on this too.
    const bool input = Get(r, input::Enabled);
    const unsigned type = unsigned(Get(r, RegisterType)); // 0 bit, 1 byte, 2 word, 3 double word, 4 float
    const uint32_t a = uint32_t(Get(r, Address));
    // A 32-bit float takes four bytes like a double word and is checked as one; types 5 to 7
    // name no register the terminal knows: nothing to check or list.
    if (type <= 4)
        CheckRegisterAddress(ctx, r, type == 4 ? RegDword : RegisterWidth(type + 1), a);

    CommandBuffer b(CodeNumber);
    PutCorners(b, TransformPoints(r, s));
    b.U16(a);
    b.U16(DeviceColour(s, r.m_pColor[ColorText], 0));
    // The semi field goes only into background colours; text colours pass 0 in its place.
    b.U16(DeviceColour(s, r.m_pColor[ColorBack], semi));
    b.U16(DeviceColour(s, r.m_pColor[ColorOverText], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorOverBack], semi));
    b.U16(DeviceColour(s, r.m_pColor[ColorSelBack], semi));
    // The limits go out as their low 32 bits whatever the register type, so 0x12345678 is written
    // as 78 56 34 12.
    PutU32(b, uint32_t(Get(r, LowerLimit)));
    PutU32(b, uint32_t(Get(r, UpperLimit)));
    // The command splits the digits into those before and after the point: 6 digits in total with
    // 2 decimals are written as 4, then 2.
    b.U8(unsigned(Get(r, TotalDigits) - Get(r, Decimals)));
    b.U8(unsigned(Get(r, Decimals)));
    b.U8(unsigned(Get(r, FontLib)));
    b.U8(unsigned(Get(r, FontHeight)));
    b.U8(unsigned(Get(r, Format)));
    b.U8(unsigned(Get(r, Flags)));
    b.U8(unsigned(Get(r, input::Flags)));
    b.U8(unsigned(Get(r, AlignByte)));
    b.U16(keyboardPage(input, uint32_t(Get(r, KeyboardPage))));
    b.U16(ControlNumber(r));

    // Listed addresses count bytes, while the record counts units of the register's own width.
    // Index 0x10 is therefore listed as 0x10 for a byte, 0x20 for a word and 0x40 for a double
    // word or float.
    switch (type) {
    case 0: ListBitRegister(ctx, r, a, u("数值 ")); break;
    case 1: ListRegister(ctx, r, "", a, u("数值 字节寄存器 ")); break;
    case 2: ListRegister(ctx, r, "", 2 * a, u("数值 字寄存器 ")); break;
    case 3: ListRegister(ctx, r, "", 4 * a, u("数值 双字寄存器 ")); break;
    case 4: ListRegister(ctx, r, "", 4 * a, u("数值 32位浮点 ")); break;
    default: break;
    }
    // The check runs last, so a number whose command is left out has already had its register
    // checked and listed.
    return inputChecked(ctx, r, input, "数值", b.Finish());
}

static // The head that ASCII and dynamic text commands share: corners, string register, text,
// background and selection colours, then the length and the three font bytes (the two kinds keep
// them in the same places).
void PutTextHead(CommandBuffer &b, const CDrawTypeGraph &r, const CompileSettings &s, uint32_t a, unsigned semi)
{
    PutCorners(b, TransformPoints(r, s));
    // String registers are numbered one by one, so the number is used as it stands, here and in
    // the listing.
    b.U16(a);
    b.U16(DeviceColour(s, r.m_pColor[ColorText], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorBack], semi));
    b.U16(DeviceColour(s, r.m_pColor[ColorSelBack], semi));
    b.U8(unsigned(Get(r, ascii::TextLength)));
    b.U8(unsigned(Get(r, ascii::FontLib)));
    b.U8(unsigned(Get(r, ascii::XDots)));
    b.U8(unsigned(Get(r, ascii::YDots)));
}

// After the shared head come the flags, the keyboard page and two completion blocks, then the
// control number. The blocks are written even when no comparison is set, which keeps the command
// length the same; only the listing depends on Compare.
EncodeResult EncodeAscii(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    using namespace ascii;
    const unsigned semi = unsigned(Get(r, Semi));
    const bool input = Get(r, input::Enabled);
    const uint32_t a = uint32_t(Get(r, Address));
    CheckRegisterAddress(ctx, r, RegString, a);

    CommandBuffer b(CodeAscii);
    PutTextHead(b, r, s, a, semi);
    b.U8(unsigned(Get(r, Flags)));
    b.U8(unsigned(Get(r, input::Flags)));
    b.U16(keyboardPage(input, uint32_t(Get(r, KeyboardPage))));
    b.U8(unsigned(Get(r, AlignByte)));
    b.Skip(1);
    // The completion actions after a correct and after a wrong entry.
    for (int row : {kCorrectRow, kWrongRow}) {
        // Shifted moves a field description to the copy belonging to this row. Each pass writes 8
        // bytes, the correct entry's block before the wrong entry's.
        b.U8(unsigned(Get(r, Shifted(completion::Actions, row))));
        b.U8(unsigned(Get(r, Shifted(completion::ByteValue, row))));
        b.U16(Get(r, Shifted(completion::ByteAddress, row)));
        b.U16(Get(r, Shifted(completion::Page, row)));
        b.U16(Get(r, Shifted(completion::WordAddress, row)));
    }
    b.U16(ControlNumber(r));

    ListRegister(ctx, r, "", a, u("ASCII文本 字符串寄存器 "));
    // Completion registers are listed only for a password comparison, and then only those whose
    // write action is on. The suffixes keep the names apart from the control's own line, and word
    // addresses are doubled to byte addresses: 0x0100 is listed as 0x0200.
    if (Get(r, Compare)) {
        using namespace completion;
        if (Get(r, Shifted(WriteByte, kCorrectRow)))
            ListRegister(ctx, r, "_RightB", uint32_t(Get(r, Shifted(ByteAddress, kCorrectRow))),
                         u("密码对比正确写变量 字节寄存器 "));
        if (Get(r, Shifted(WriteWord, kCorrectRow)))
            ListRegister(ctx, r, "_RightH", uint32_t(2 * Get(r, Shifted(WordAddress, kCorrectRow))),
                         u("密码对比正确写画面 字寄存器 "));
        if (Get(r, Shifted(WriteByte, kWrongRow)))
            ListRegister(ctx, r, "_WrongB", uint32_t(Get(r, Shifted(ByteAddress, kWrongRow))),
                         u("密码对比错误写变量 字节寄存器 "));
        if (Get(r, Shifted(WriteWord, kWrongRow)))
            ListRegister(ctx, r, "_WrongH", uint32_t(2 * Get(r, Shifted(WordAddress, kWrongRow))),
                         u("密码对比错误写画面 字寄存器 "));
    }
    return inputChecked(ctx, r, input, "ASCII文本", b.Finish());
}

// The length of this command varies with the colour mode and the format text. It carries just the
// top left corner, and as there is no input to refuse, the result is always kept.
EncodeResult EncodeTime(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    // The date format has at most 64 bytes; a longer slot would overflow the length byte.
    static constexpr int kMaxFormat = 64;
    const CompileSettings &s = ctx.settings;
    const DevicePoints p = TransformPoints(r, s);
    // This one mode must serve both the colour conversion and the test below, since it also
    // decides whether the background field exists.
    const int textMode = ColorModeFor(s, 0);

    CommandBuffer b(CodeTime);
    b.U16(p.x1);
    b.U16(p.y1);
    b.U16(ColorToDevice(textMode, r.m_pColor[ColorText]));
    if (textMode == RGB565)
        b.U16(ColorToDevice(RGB565, r.m_pColor[ColorBack]));
    b.U8(unsigned(Get(r, timedisplay::AsciiLib)));
    b.U8(unsigned(Get(r, timedisplay::XDots)));
    b.U8(unsigned(Get(r, timedisplay::Flags)));
    const QByteArray format = platform::gbk::truncateToBytes(r.TextSlot(kTimeFormatTextSlot), kMaxFormat);
    for (char c : format)
        b.U8(uint8_t(c));
    // A format of odd or even length can leave the position odd; one filler byte then puts the
    // closing two bytes at an even position.
    if (b.Position() % 2)
        b.Skip(1);
    b.U8(unsigned(Get(r, timedisplay::NonAsciiLibByte)));
    b.U8(0);
    return {b.Finish(), true};
}

// One string register stands behind each cell, and two byte registers hold the first row and
// column shown. The listing names every cell, so its length grows with rows times columns.
EncodeResult EncodeTable(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    // Rows and columns are 1 to 255 each; the command carries one byte of each.
    static constexpr uint32_t kMaxRowsOrColumns = 255;
    const CompileSettings &s = ctx.settings;
    using namespace table;
    const unsigned semi = unsigned(Get(r, Semi));
    const bool input = Get(r, input::Enabled);
    const uint32_t a = uint32_t(Get(r, Address));
    const uint32_t rowReg = uint32_t(Get(r, RowRegister));
    const uint32_t columnReg = uint32_t(Get(r, ColumnRegister));
    CheckRegisterAddress(ctx, r, RegString, a);
    CheckRegisterAddress(ctx, r, RegByte, rowReg);
    CheckRegisterAddress(ctx, r, RegByte, columnReg);

    CommandBuffer b(CodeTable);
    PutCorners(b, TransformPoints(r, s));
    b.U16(a);
    b.U16(rowReg);
    b.U16(columnReg);
    b.U16(DeviceColour(s, r.m_pColor[ColorBorder], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorText], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorBack], semi));
    b.U16(DeviceColour(s, r.m_pColor[ColorSelBack], semi));
    b.U8(unsigned(Get(r, RowsByte)));
    b.U8(unsigned(Get(r, ColumnsByte)));
    b.U8(unsigned(Get(r, ShownRowsByte)));
    b.U8(unsigned(Get(r, ShownColumnsByte)));
    b.U8(unsigned(Get(r, NonAsciiLib)));
    b.U8(unsigned(Get(r, AsciiLib)));
    b.U8(unsigned(Get(r, FontHeight)));
    b.U8(unsigned(Get(r, Flags)));
    b.U8(unsigned(Get(r, HeaderFlags)));
    b.U8(unsigned(Get(r, input::Flags)));
    b.U16(keyboardPage(input, uint32_t(Get(r, KeyboardPage))));

    ListRegister(ctx, r, "_row", rowReg, u("表格 显示起始行数寄存器 字节寄存器"));
    ListRegister(ctx, r, "_column", columnReg, u("表格 显示起始列数寄存器 字节寄存器"));
    // The bound keeps a damaged record from flooding the listing: at most 255 * 255 = 65025 cell
    // lines. A count of zero lists no cells.
    const uint32_t rows = std::min(uint32_t(Get(r, Rows)), kMaxRowsOrColumns);
    const uint32_t columns = std::min(uint32_t(Get(r, Columns)), kMaxRowsOrColumns);
    // Cells are numbered from zero, row by row. With 3 columns and first register 100, row 2,
    // column 1 gets the suffix _2_1 and register 100 + 2 * 3 + 1 = 107.
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < columns; ++column)
            ListRegister(ctx, r, QByteArray::number(row).prepend('_').append('_').append(QByteArray::number(column)),
                         a + row * columns + column, u("表格%1行%2列 字符串寄存器").arg(row).arg(column));
    return inputChecked(ctx, r, input, "表格", b.Finish());
}

// Shares its head with the ASCII command but not its tail: here the alignment byte comes before
// the keyboard page, and there are no completion blocks.
EncodeResult EncodeDynamicText(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    using namespace dynamictext;
    const unsigned semi = unsigned(Get(r, Semi));
    const bool input = Get(r, input::Enabled);
    const uint32_t a = uint32_t(Get(r, Address));
    CheckRegisterAddress(ctx, r, RegString, a);

    CommandBuffer b(CodeDynamicText);
    PutTextHead(b, r, s, a, semi);
    b.U8(unsigned(Get(r, Spacing)));
    b.U8(unsigned(Get(r, Flags)));
    b.U8(unsigned(Get(r, input::Flags)));
    b.U8(unsigned(Get(r, AlignByte)));
    b.U16(keyboardPage(input, uint32_t(Get(r, KeyboardPage))));
    b.U16(ControlNumber(r));

    ListRegister(ctx, r, "", a, u("动态文本 字符串寄存器 "));
    return inputChecked(ctx, r, input, "动态文本", b.Finish());
}

// One encoder serves both boxes, with Mode choosing between them.
EncodeResult EncodePreshowBox(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    using namespace preshow;
    const unsigned semi = unsigned(Get(r, Semi));
    const unsigned candidates = unsigned(Get(r, Mode));

    // Mode is added to the code: 0 gives 0xAC and 1 gives 0xAD.
    CommandBuffer b(uint8_t(CodePreshowBox + candidates));
    PutCorners(b, TransformPoints(r, s));
    b.U16(DeviceColour(s, r.m_pColor[ColorText], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorBack], semi));
    b.U8(unsigned(Get(r, NonAsciiLib)));
    b.U8(unsigned(Get(r, AsciiLib)));
    b.U8(unsigned(Get(r, Length)));
    b.U8(unsigned(Get(r, FontHeight)));
    // Both branches write exactly two bytes, so the control number keeps its place in either form.
    if (candidates) {
        b.U8(unsigned(Get(r, PinyinGap)));
        b.U8(unsigned(Get(r, CandidateGap)));
    } else {
        b.U8(unsigned(Get(r, DisplayFlags)));
        b.Skip(1);
    }
    b.U16(ControlNumber(r));

    // The page rule is the reverse of the one for input controls: this box is refused on an
    // ordinary page, type 0. That error comes before the touch warning, so only one of them is
    // reported.
    if (ctx.page.pageType == 0)
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 预显框 %s 普通画面不能添加！\r\n", b.Finish());
    if (ctx.touchOff)
        return LeaveOutWithWarning(ctx, r, "1>warning: 画面%d 预显框 %s 无操作功能：工程触摸功能不使能！\r\n", b.Finish());
    return {b.Finish(), true};
}

// The text lies in a run of string registers beginning at the first one, and a byte register holds
// the first line shown. Input follows the same page and touch rules as in the other input
// controls.
EncodeResult EncodeTextEdit(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    using namespace textedit;
    const unsigned semi = unsigned(Get(r, Semi));
    const bool input = Get(r, InputEnabled);
    const uint32_t first = uint32_t(Get(r, StringRegister));
    const uint32_t lineReg = uint32_t(Get(r, RowRegister));
    CheckRegisterAddress(ctx, r, RegString, first);
    CheckRegisterAddress(ctx, r, RegByte, lineReg);

    CommandBuffer b(CodeTextEdit);
    PutCorners(b, TransformPoints(r, s));
    b.U16(first);
    b.U16(lineReg);
    b.U16(DeviceColour(s, r.m_pColor[ColorBorder], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorText], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorBack], semi));
    b.U16(DeviceColour(s, r.m_pColor[ColorSelBack], semi));
    // The count of string registers takes 16 bits, unlike the single-byte sizes after it.
    b.U16(Get(r, StringRegsUsed));
    b.U8(unsigned(Get(r, LineLength)));
    b.U8(unsigned(Get(r, LinesPerPage)));
    b.U8(unsigned(Get(r, NonAsciiLib)));
    b.U8(unsigned(Get(r, AsciiLib)));
    b.U8(unsigned(Get(r, FontHeight)));
    b.U8(unsigned(Get(r, LineSpacing)));
    b.U8(unsigned(Get(r, Flags)));
    b.U8(unsigned(Get(r, InputFlags)));
    b.U16(keyboardPage(input, uint32_t(Get(r, KeyboardPage))));

    // Only the start of the run is listed, not each string register as in the table; the _row
    // suffix keeps the two names distinct.
    ListRegister(ctx, r, "_row", lineReg, u("文本编辑 显示起始行数寄存器 字节寄存器"));
    ListRegister(ctx, r, "", first, u("文本编辑 起始字符串寄存器"));
    return inputChecked(ctx, r, input, "文本编辑", b.Finish());
}

} // namespace compiler
