#pragma once
// Record layouts of the pictures and gauges: progress bar, picture switch, pointer, waveform and
// QR code.

#include "app/layoutbuttons.h"

namespace layout
{

// Progress bar (0x66): limits, the register, drag input, style, direction, register type,
// serial report, the move offset, flags, the picture's size as last drawn, colours (back, bar),
// the bar picture in name slot 0 and the name.
namespace progressbar
{
constexpr Field Lower = SignedWord(6);
constexpr Field Upper = SignedWord(7);
constexpr Field Address = Word(9);
constexpr Field Drag{10, 0, 1};
constexpr Field Style{10, 1, 2};     // 0 picture, 1 foreground colour, 2 invisible
constexpr Field Direction{10, 3, 2}; // 0 left to right, 1 right to left, 2 bottom up, 3 top down
constexpr Field RegisterType{10, 5, 2}; // register type + 1: 1 byte, 2 word
constexpr Field ReturnPort{10, 7, 1};
constexpr Field Mode = Byte(10, 0);
constexpr Field Offset = Word(11);
constexpr Field OffsetByte = Byte(11, 0);
constexpr Field BarSemi{12, 2, 1};
// The picture's size as the renderer last drew it: width in the high half, height in the low.
constexpr Field PictureWidth{13, 16, 16};
constexpr Field PictureHeight{13, 0, 16};
} // namespace progressbar

// Picture switch (0x67): the values (limits, or start and stop values), the register (read or
// control), the state count, mode and timing flags, flags, the switching time and play count,
// the start and stop states, the state pictures in the name slots and the name.
namespace pictureswitch
{
constexpr Field Lower = SignedWord(6); // the timed mode's start value
constexpr Field Upper = SignedWord(7); // the timed mode's stop value
constexpr Field Address = Word(9);
constexpr Field Timed{10, 0, 1};
constexpr Field Control{10, 1, 1};
constexpr Field FixedStates{10, 2, 1};
constexpr Field PlayMode{10, 3, 1};
constexpr Field RegisterType{10, 4, 2}; // 0 bit, 1 byte, 2 word
constexpr Field Visible{10, 6, 1};      // always 1
constexpr Field Mode = Byte(10, 0);
constexpr Field StateCount = SignedWord(11);
constexpr Field Time{13, 0, 16}; // in page-refresh periods, 1..255
constexpr Field TimeByte = Byte(13, 0);
constexpr Field PlayCount{13, 16, 16};
constexpr Field StartState{14, 0, 16};
constexpr Field StopState{14, 16, 16};
constexpr Field States = Word(14);
} // namespace pictureswitch

// Pointer (0x68): the register and its type, the values at the end and start angles, the
// rotation step, the centre, the end and start angles, flags, the pointer picture in name slot 0
// and the name.
namespace pointer
{
constexpr Field Address = Word(9);
constexpr Field RegisterType{10, 4, 2}; // register type + 1: 1 byte, 2 word
constexpr Field Visible{10, 6, 1};      // always 1
constexpr Field Mode = Byte(10, 0);
constexpr Field EndValue = SignedWord(13);
constexpr Field StartValue = SignedWord(14);
constexpr Field AngleStep = SignedWord(15);
constexpr Field CentreX{16, 0, 16};
constexpr Field CentreY{16, 16, 16};
constexpr Field EndAngle = SignedWord(17);
constexpr Field StartAngle = SignedWord(18);
} // namespace pointer

// Waveform (0x6C): border and grid flags, the grid spacing, one channel word per channel from
// attribute 12 and one line colour per channel from attribute 20, colours (back, border, grid)
// and the name.
namespace waveform
{
constexpr int kChannels = 8;
constexpr Field Border{10, 0, 1};
constexpr Field Grid{10, 1, 1};
constexpr Field Mode = Byte(10, 0);
constexpr Field XSpacing{11, 0, 16};
constexpr Field YSpacing{11, 16, 16};
constexpr Field XSpacingByte = Byte(11, 0);
constexpr Field YSpacingByte = Byte(11, 2);
// Channel i's word: the sample interval, the sample bits and the open flag.
constexpr Field Interval(int i)
{
    return {12 + i, 0, 16};
}
constexpr Field IntervalByte(int i)
{
    return Byte(12 + i, 0);
}
constexpr Field SampleBits(int i)
{
    return {12 + i, 16, 7};
}
constexpr Field Open(int i)
{
    return {12 + i, 23, 1};
}
// Channel i's line colour (0x00BBGGRR).
constexpr Field LineColor(int i)
{
    return Word(20 + i);
}
} // namespace waveform

// QR code (0x73): the first string register, float and semi-transparent flags, the number of
// string registers the text takes, colours (back, dark modules) and the name.
namespace qrcode
{
constexpr Field Address = Word(9);
constexpr Field Address16{9, 0, 16}; // what the dialog shows: 0x0000..0xFFFF
constexpr Field Float{10, 0, 1};
constexpr Field Semi{10, 4, 1};
constexpr Field Flags = Byte(10, 0);
constexpr Field Count = Word(11);
constexpr Field CountByte = Byte(11, 0);
} // namespace qrcode

} // namespace layout
