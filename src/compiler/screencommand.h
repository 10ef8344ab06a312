#pragma once
// What every screen command of a page has in common: the frame 1B 1B LEN CODE, the orientation
// transform of a record's points, the device-colour rule, the control number taken from the
// control's name; and the commands of the static shapes (line, rectangle, ellipse, static
// picture). Encoders of the other kinds build on the same context.

#include "app/controlkind.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CDrawTypeGraph;

namespace compiler {

class BuildLog;
class PictureTable;
class RecordListing;
class DownloadImageWriter;

// Control kinds, as the records define them.
using ::ControlKind;
using enum ::ControlKind;

// Kinds that count towards a page's widget count (and are encoded by the widget encoders).
bool IsWidgetKind(int kind);

// Screen command codes of the static shapes and the page background.
enum ScreenCommandCode : uint8_t {
    CodeStaticPicture = 0x29,
    CodeBackground = 0x42,
    CodeLine = 0x46,
    CodeEllipse = 0x49,
    CodeRectangle = 0x5A,
};

// The terminal settings a run compiles for.
struct CompileSettings {
    int series = 0;       // 0 K7700P .. 5 K7700X
    int colorDepth = 0;   // 0 16-bit, 1 24-bit
    bool portrait = false;
    unsigned width = 0;   // page width and height as edited (portrait already exchanged)
    unsigned height = 0;
    unsigned varRegBytes = 0;
    unsigned stringRegCount = 0;
};

// The colour mode of a command colour: RGB565 at 24-bit depth and on K7700R/K7700V, otherwise
// the colour's semi-transparent flag (0 RGB555, 1 RGB555 with bit 15).
int ColorModeFor(const CompileSettings &settings, unsigned semi);
unsigned DeviceColour(const CompileSettings &settings, uint32_t colour, unsigned semi);
// The background colour mode of a page: the page type on K7700P/K7700T at 16 bits, where a
// drawing page is treated as a normal page.
int BackgroundColorMode(const CompileSettings &settings, int pageType);

// Device points of a record: unchanged on K7700V and in landscape; in portrait the box
// (x1, y1)-(x2, y2) is turned so that X = y and Y = W - x. A line turns each end point the same
// way instead (see the line encoder) and keeps which end is which, so the terminal shows the line
// as it was drawn.
struct DevicePoints {
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
DevicePoints TransformPoints(const CDrawTypeGraph &record, const CompileSettings &settings);

// The control number: up to five leading decimal digits of the control's name (text slot 0);
// 0xFFFF when they make 0.
uint16_t ControlNumber(const CDrawTypeGraph &record);

// One screen command, assembled in a 300-byte buffer of 0xFF: 1B 1B, LEN, code, parameters.
class CommandBuffer {
public:
    static constexpr int kSize = 300;
    explicit CommandBuffer(uint8_t code);
    void U8(unsigned value);
    // Low 16 bits, low byte first (coordinates: the low 16 bits of the signed value).
    void U16(int64_t value);
    // Leaves n bytes at 0xFF.
    void Skip(int n);
    int Position() const { return m_pos; }
    // The command: the first Position() bytes with byte 2 set to Position() - 3.
    QByteArray Finish();

private:
    QByteArray m_buf;
    int m_pos = 0;
};

// The page being compiled, as the encoders see and change it.
struct PageState {
    unsigned pageNumber = 0;
    int pageType = 0;
    unsigned widgetCount = 0;
    bool fullScreenPicture = false;
};

// Everything an encoder may read or change while it encodes one record.
struct EncodeContext {
    const CompileSettings &settings;
    PageState &page;
    BuildLog &log;
    PictureTable &pictures;
    RecordListing &listing;
    DownloadImageWriter &image;
    QString pictureDir;        // the project's picture folder
    bool touchOff = false;     // the terminal's touch screen is not used
    int controlIndex = 0;      // the record's position in the page's control list
};

// The outcome of one record: the command to write, or nothing (a kind without command, or a
// command left out by one of its kind's page-type, touch or series checks).
struct EncodeResult {
    QByteArray command;
    bool keep = true;
};

// Register widths of the address check.
enum RegisterWidth { RegString = 0, RegBit = 1, RegByte = 2, RegWord = 3, RegDword = 4 };
// Reports an address outside the series' register areas with the control's caption and name and
// counts an error; true on an error.
bool CheckRegisterAddress(EncodeContext &ctx, const CDrawTypeGraph &record, RegisterWidth width,
                          unsigned address);

EncodeResult EncodeLine(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeRectangle(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeEllipse(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeStaticPicture(const CDrawTypeGraph &record, EncodeContext &ctx);

} // namespace compiler
