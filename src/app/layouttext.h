#pragma once
// Record layouts of the text and value controls: number, ASCII text, time, table, dynamic text,
// pre-show box and text edit.

#include "app/recordlayout.h"

namespace layout
{

// The shared input page "输入" (number, ASCII text, table, dynamic text): attribute 13 bits 0-3
// and the "数据返回串口" flag in attribute 10 bit 7; the keyboard page lives in a kind's own field.
namespace input
{
constexpr Field Enabled{13, 0, 1};     // "具有录入功能"
constexpr Field DisplayMode{13, 1, 1}; // 0 direct, 1 masked ("密码显示")
constexpr Field InputMode{13, 2, 1};   // 0 "修改输入", 1 "重新输入"
constexpr Field DirectShow{13, 3, 1};  // "录入直接显示"
constexpr Field ReturnToPort{10, 7, 1};
constexpr Field Flags = Byte(13, 0); // the input byte as the terminal takes it
} // namespace input

// The text box that number, ASCII text and dynamic text share: the box set by the user
// ("自行设置": the renderer only enlarges it) and the text's place in it (`ControlAlign`).
namespace textbox
{
constexpr Field OwnSize{13, 7, 1};
constexpr Field Align{14, 0, 4};
constexpr Field AlignByte = Byte(14, 0);
} // namespace textbox

// A completion row (ASCII compare, function buttons): three attributes from `base` on: the
// actions, the byte register and its value, the page and the word register.
namespace completion
{
constexpr Field WriteByte{0, 0, 1};
constexpr Field SwitchPage{0, 1, 1};
constexpr Field WriteWord{0, 2, 1};
constexpr Field ByteReturn{0, 3, 1};
constexpr Field WordReturn{0, 4, 1};
constexpr Field Actions = Byte(0, 0);
constexpr Field ByteAddress{1, 0, 16};
constexpr Field ByteValue{1, 16, 8};
constexpr Field Page{2, 0, 16};
constexpr Field WordAddress{2, 16, 16};
} // namespace completion

// Number (0x62): limits, the register (written to attributes 8 and 9), the display format,
// font, input, colours (back, text, over-limit text and back, selected back) and the name.
namespace number
{
constexpr Field LowerLimit = SignedWord(6);
constexpr Field UpperLimit = SignedWord(7);
constexpr Field WriteAddress = Word(8);
constexpr Field Address = Word(9);
constexpr Field DataType{10, 0, 2};     // 0 unsigned, 1 signed "-", 2 signed "+", 3 hexadecimal
constexpr Field ValueAlign{10, 2, 1};
constexpr Field LeadingZero{10, 3, 1};
constexpr Field RegisterType{10, 4, 3}; // 0 bit, 1 byte, 2 word, 3 double word, 4 float
// The preview's sign test looks at the two low bits of the register type only.
constexpr Field RegisterTypeLowBits{10, 4, 2};
constexpr Field Format = Byte(10, 0); // the format byte as the terminal takes it
constexpr Field TotalDigits = Byte(11, 0);
constexpr Field Decimals = Byte(11, 1);
constexpr Field FontLib = Byte(11, 2);
constexpr Field FontHeight = Byte(11, 3);
constexpr Field Float{12, 0, 1};
constexpr Field LimitCheck{12, 1, 1};
constexpr Field OverWarn{12, 2, 1};
constexpr Field ShowActual{12, 3, 1};
constexpr Field SelShow{12, 4, 1};
constexpr Field Encoding{12, 5, 3};
constexpr Field Flags = Byte(12, 0);
constexpr Field OwnSize = textbox::OwnSize;
constexpr Field Align = textbox::Align;
constexpr Field AlignByte = textbox::AlignByte;
constexpr Field Semi{15, 1, 1};
constexpr Field KeyboardPage = Word(16);
constexpr Field FontWidth = Byte(17, 0);
} // namespace number

// ASCII text (0x64): the string register, flags, font, input, the compare with its completion
// rows after a correct (from attribute 17) and a wrong entry (from attribute 20), colours
// (back, text, selected back) and the name.
namespace ascii
{
constexpr Field WriteAddress = Word(8);
constexpr Field Address = Word(9);
constexpr Field SelShow{10, 5, 1};
constexpr Field Float{10, 6, 1};
constexpr Field Flags = Byte(10, 0);
constexpr Field YDots = Byte(11, 0);
constexpr Field XDots = Byte(11, 1);
constexpr Field FontLib = Byte(11, 2);
constexpr Field TextLength = Byte(11, 3);
constexpr Field Semi{12, 1, 1};
constexpr Field Compare{13, 4, 1}; // "对比初始值"
constexpr Field OwnSize = textbox::OwnSize;
constexpr Field Align = textbox::Align;
constexpr Field AlignByte = textbox::AlignByte;
constexpr Field KeyboardPage = Word(16);
constexpr int kCorrectRow = 17;
constexpr int kWrongRow = 20;
} // namespace ascii

// Time (0x6D): the hour format, font sizes and libraries, colours (back, text) and the date
// format in text slot 0.
namespace timedisplay
{
constexpr Field HourFormat{10, 0, 1}; // 1: 24 hours
constexpr Field Flags = Byte(10, 0);
constexpr Field XDots = Byte(11, 1);
constexpr Field AsciiLib = Byte(11, 2);
constexpr Field NonAsciiLib = SignedWord(12);
constexpr Field NonAsciiLibByte = Byte(12, 0);
} // namespace timedisplay

// Table (0x6E): the first string register, charset and flags, font, input, the start row and
// column registers, rows and columns, the shown rows and columns, the keyboard page, colours
// (back, text, selected back, grid) and the name.
namespace table
{
constexpr Field WriteAddress = Word(8);
constexpr Field Address = Word(9);
constexpr Field NonAsciiCharset{10, 1, 3};
constexpr Field SelShow{10, 5, 1};
constexpr Field Float{10, 6, 1};
constexpr Field Flags = Byte(10, 0);
constexpr Field FontHeight = Byte(11, 0);
constexpr Field AsciiLib = Byte(11, 1);
constexpr Field NonAsciiLib = Byte(11, 2);
constexpr Field ExtraByte = Byte(11, 3);
constexpr Field Semi{12, 1, 1};
constexpr Field RowRegister{15, 0, 16};
constexpr Field ColumnRegister{15, 16, 16};
constexpr Field FixedHeader{16, 0, 1};
constexpr Field Align{16, 2, 2};
constexpr Field HeaderFlags = Byte(16, 0);
constexpr Field Rows{17, 0, 16};
constexpr Field Columns{17, 16, 16};
constexpr Field RowsByte = Byte(17, 0);
constexpr Field ColumnsByte = Byte(17, 2);
constexpr Field ShownRows{18, 0, 16};
constexpr Field ShownColumns{18, 16, 16};
constexpr Field ShownRowsByte = Byte(18, 0);
constexpr Field ShownColumnsByte = Byte(18, 2);
constexpr Field KeyboardPage = Word(19);
} // namespace table

// Dynamic text (0x6F): the string register, flags and charset, font, spacing, input, colours
// (back, text, selected back) and the name.
namespace dynamictext
{
constexpr Field WriteAddress = Word(8);
constexpr Field Address = Word(9);
constexpr Field ExtraFlag{10, 0, 1};
constexpr Field Encoding{10, 1, 3};
constexpr Field SelShow{10, 5, 1};
constexpr Field Float{10, 6, 1};
constexpr Field Flags = Byte(10, 0);
constexpr Field FontHeight = Byte(11, 0);
constexpr Field AsciiLib = Byte(11, 1);
constexpr Field NonAsciiLib = Byte(11, 2);
constexpr Field TextLength = Byte(11, 3);
constexpr Field Spacing = Byte(12, 1);
constexpr Field OwnSize = textbox::OwnSize;
constexpr Field Align = textbox::Align;
constexpr Field AlignByte = textbox::AlignByte;
constexpr Field Semi{15, 1, 1};
constexpr Field KeyboardPage = Word(16);
} // namespace dynamictext

// Pre-show box (0x71): the mode (pinyin candidates or the entry), font, length, gaps, display
// mode, colours (back, text) and the name.
namespace preshow
{
constexpr Field Mode{10, 0, 1}; // 1: pinyin and candidates
constexpr Field FontHeight = Byte(11, 0);
constexpr Field AsciiLib = Byte(11, 1);
constexpr Field NonAsciiLib = Byte(11, 2);
constexpr Field Length = Byte(11, 3);
constexpr Field PinyinGap = Byte(12, 0);
constexpr Field CandidateGap = Byte(12, 1);
constexpr Field DisplayMode{13, 1, 1};
constexpr Field DisplayFlags = Byte(13, 0);
constexpr Field Semi{15, 1, 1};
} // namespace preshow

// Text edit (0x72): flags and charset, font, input and keyboard page, the string registers used,
// line length and lines per page, the first string and the first-line registers, line spacing,
// colours (back, text, selected back, border) and the name.
namespace textedit
{
constexpr Field Semi{10, 0, 1};
constexpr Field NonAsciiCharset{10, 1, 3};
constexpr Field Border{10, 4, 1};
constexpr Field SelShow{10, 5, 1};
constexpr Field Float{10, 6, 1};
constexpr Field Flags = Byte(10, 0);
constexpr Field FontHeight = Byte(11, 0);
constexpr Field AsciiLib = Byte(11, 1);
constexpr Field NonAsciiLib = Byte(11, 2);
constexpr Field InputEnabled{12, 0, 1};
constexpr Field InputFlags = Byte(12, 0);
constexpr Field KeyboardPage{12, 8, 16};
constexpr Field StringRegsUsed{13, 0, 16};
constexpr Field LineLength = Byte(13, 2);
constexpr Field LinesPerPage = Byte(13, 3);
constexpr Field StringRegister{14, 0, 16};
constexpr Field RowRegister{14, 16, 16};
constexpr Field LineSpacing = Byte(15, 0);
} // namespace textedit

} // namespace layout
