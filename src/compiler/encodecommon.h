#pragma once
// Pieces the widget encoders share (the record's fields are named in the layout headers): the
// keyboard page field, the Record.txt lines of registers, state-picture registration with its
// picture check and full-screen test, and the checks that leave a command out with a message.

#include "compiler/screencommand.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CDrawTypeGraph;

namespace compiler {

// The four corners X1, Y1, X2, Y2 of the device points.
void PutCorners(CommandBuffer &b, const DevicePoints &p);
// A 32-bit value, low byte first.
void PutU32(CommandBuffer &b, uint32_t value);

// The text after a bit register's listing line: " bit%d置0:寄存器内数值&0x%02X; bit%d置1:寄存器内数值|0x%02X; ".
QString BitMaskText(unsigned bit);

// One listing line "#define <name><suffix> 0x%04x ////<comment>" with CR LF.
void ListRegister(EncodeContext &ctx, const CDrawTypeGraph &r, const QByteArray &suffix, uint32_t address,
                  const QString &comment);
// The listing line of a bit register: the byte that holds the bit, the bit and its masks.
void ListBitRegister(EncodeContext &ctx, const CDrawTypeGraph &r, uint32_t bitAddress, const QString &caption);

// A picture name that is empty names no file: it is reported as a missing picture ("图片%s丢失")
// and nothing is registered, since the table would hand out a slot that stays free and that a
// later picture then takes. Returns true when the name is empty.
bool ReportEmptyPictureName(EncodeContext &ctx, const QByteArray &name);
// The picture number a command carries for a state without a picture.
constexpr unsigned kNoPicture = 0xFFFF;

// Registers picture slot `slot` of the record with its record box (the size as stored, before the
// orientation transform), the given kind and mode, runs the picture check on the number and
// tests the page's full-screen-picture flag. Returns the picture number; kNoPicture for an empty
// name, which is reported and registers nothing.
unsigned RegisterStatePicture(EncodeContext &ctx, const CDrawTypeGraph &r, int slot, unsigned kind, unsigned mode);
// Sets the page's full-screen-picture flag when the record starts at (0, 0) and its box covers
// the page.
void TestFullScreen(EncodeContext &ctx, const CDrawTypeGraph &r);

// The control's name (text slot 0) as text for messages.
QString ControlName(const CDrawTypeGraph &r);
// A message line with the page number and the control name; counted as an error or a warning.
// The command is left out: the result to return carries it with keep false.
EncodeResult LeaveOutWithError(EncodeContext &ctx, const CDrawTypeGraph &r, const char *format, QByteArray command);
EncodeResult LeaveOutWithWarning(EncodeContext &ctx, const CDrawTypeGraph &r, const char *format, QByteArray command);

} // namespace compiler
