#pragma once
// Record layouts of the static kinds: line, rectangle, ellipse, static text, static picture,
// group box and panel, and the editor's own entries in a page's control list.

#include "app/recordlayout.h"

namespace layout
{

// The float and semi-transparent flags every static shape and the static picture keep.
namespace shape
{
constexpr Field Style = SignedWord(1); // the line style or the fill
constexpr Field Float{12, 0, 1};
constexpr Field Semi{12, 1, 1};
constexpr Field FlagsByte = Byte(12, 0);
} // namespace shape

// Line (0x30): the line style, float and semi-transparent flags, the colour.
namespace line
{
constexpr Field Style = shape::Style; // 0 solid, 1 dashed
} // namespace line

// Rectangle (0x31) and ellipse (0x32): the fill, float and semi-transparent flags, the colour.
namespace filledshape
{
constexpr Field Fill = shape::Style; // 0 hollow, 1 solid
} // namespace filledshape

// Static text (0x33) and group box (0x35): the font (character set, strikeout, underline,
// italic), the character height, a transparent background, the character spacing, the weight,
// colours and the face and the text (the caption) in text slots 0 and 1.
namespace statictext
{
constexpr Field Charset = Byte(10, 0);
constexpr Field StrikeOut = Byte(10, 1);
constexpr Field Underline = Byte(10, 2);
constexpr Field Italic = Byte(10, 3);
constexpr Field Height = SignedWord(11);
constexpr Field HeightByte = Byte(11, 0);
constexpr Field NoBackground{12, 1, 1};
constexpr Field Spacing = SignedWord(13);
constexpr Field Weight = SignedWord(14);
} // namespace statictext

// Panel (0x36): its state (raised or sunk) and its edge thickness.
namespace panel
{
constexpr Field State = SignedWord(1);
constexpr Field Thickness = SignedWord(2);
constexpr Field ThicknessByte = Byte(2, 0);
} // namespace panel

// The editor's own entries in a page's control list: a selection entry (6) names a selected
// control by its index; a delete marker (7) holds the index a removed control stood at and how
// many markers its group has; a paste marker (8) how many copies the paste appended.
namespace marker
{
constexpr Field Index = Word(1);
constexpr Field Count = SignedWord(2);
} // namespace marker

} // namespace layout
