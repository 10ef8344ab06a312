#pragma once
// Record layouts of the buttons: bit button, word button, function button and key. All of them
// keep their state pictures' names in the name slots, the float and semi-transparent flags in
// attribute 12 bits 0 and 1, and "same size as the picture" in attribute 20.

#include "app/layouttext.h"

namespace layout
{

// The state-pictures page "标识" of every picture-showing kind.
namespace statepictures
{
constexpr Field Visible{10, 6, 1}; // 0: an invisible control without pictures
constexpr Field Float{12, 0, 1};
constexpr Field Semi{12, 1, 1};
constexpr Field SameSize = Word(20); // 1: the box takes the picture's size
constexpr Field SameSizeBit{20, 0, 1};
constexpr Field Flags = Byte(12, 0); // float and semi-transparent (and a kind's own bits) as the terminal takes them
} // namespace statepictures

// What every button keeps in the same place: the press effect (a second state picture) and the
// mode byte (attribute 10 byte 0) as the terminal takes it.
namespace button
{
constexpr Field Press{10, 3, 1};
constexpr Field Mode = Byte(10, 0);
} // namespace button

// Bit button (0x69): the bit register, the function, press effect, style (visible with state
// pictures or invisible), serial report, the popup page, flags and the name.
namespace bitbutton
{
constexpr Field Address = Word(8);
constexpr Field Function{10, 0, 3}; // 3: open a popup page
constexpr Field Press = button::Press;
constexpr Field Style{10, 6, 1}; // 1 visible
constexpr Field Serial{10, 7, 1};
constexpr Field Mode = button::Mode;
constexpr Field Flags = statepictures::Flags;
constexpr Field PopupPage = Word(13);
} // namespace bitbutton

// Word button (0x6A): limits, the register, the function, over-limit, press effect, data type,
// style, serial report, the step, release action, the popup page, the press and release values,
// flags and the name.
namespace wordbutton
{
constexpr Field Min = SignedWord(6);
constexpr Field Max = SignedWord(7);
constexpr Field Address = Word(8);
constexpr Field Function{10, 0, 2}; // 2: open a popup page
constexpr Field OverLimit{10, 2, 1};
constexpr Field Press = button::Press;
constexpr Field DataType{10, 4, 2}; // 0 unsigned 8 bits, 1 signed 8 bits, else 16 bits
constexpr Field Style{10, 6, 1};
constexpr Field ReturnPort{10, 7, 1};
constexpr Field Mode = button::Mode;
constexpr Field Step = Word(11);
constexpr Field Release{12, 4, 1};
constexpr Field Flags = statepictures::Flags;
constexpr Field PopupPage = Word(13);
constexpr Field PressValue{14, 16, 16};
constexpr Field ReleaseValue{14, 0, 16};
constexpr Field Values = Word(14);
} // namespace wordbutton

// Function button (0x6B): the word register written when a page opens, the function code and
// flags, the page, the send-back range and the completion row from attribute 14, flags and the
// name.
namespace functionbutton
{
constexpr Field WordAddress = Word(8);
constexpr Field HasFunction{10, 0, 1};
constexpr Field Press = button::Press;
constexpr Field WriteWord{10, 5, 1};
constexpr Field Style{10, 6, 1};
constexpr Field Serial{10, 7, 1};
constexpr Field Code{10, 8, 8};
constexpr Field Mode = button::Mode;
constexpr Field Page = Word(11);
constexpr Field Flags = statepictures::Flags;
constexpr Field Range = Word(13);
constexpr Field StartAddress{13, 16, 16};
constexpr Field EndAddress{13, 0, 16};
constexpr int kCompletionRow = 14;
} // namespace functionbutton

// Key (0x70): switch and back flags, press effect, style, serial report, the key value, the
// page, flags and the name.
namespace key
{
constexpr Field Switch{10, 0, 1};
constexpr Field Back{10, 1, 1};
constexpr Field Press = button::Press;
constexpr Field Style{10, 6, 1};
constexpr Field Serial{10, 7, 1};
constexpr Field Mode = button::Mode;
constexpr Field Value{11, 0, 16};
constexpr Field ValueWord = Word(11);
constexpr Field Page = Word(13);
} // namespace key

} // namespace layout
