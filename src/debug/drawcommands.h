#pragma once
// The drawing commands a terminal executes on one of its display layers (function codes 0x32 to
// 0x3A of the register-command frame), the fields of the figure page per command, the layer and
// font lists, and the request bodies.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace debug {

enum DrawCommandCode : uint8_t {
    DrawPicture = 0x32,
    DrawString = 0x33,
    DrawBuzzer = 0x34,
    DrawPoint = 0x35,
    DrawLine = 0x36,
    DrawRectangle = 0x37,
    DrawEllipse = 0x38,
    DrawSector = 0x39,
    DrawClear = 0x3A,
};

QStringList drawCommandNames(); // "显示图片" ... "清屏"
// "0层" and "1层" on series 0, 2 and 5; "0层" only on the others.
QStringList displayLayerNames(int series);
// Whether the 半透明 choice applies (series 0 and 2).
bool semiTransparentAvailable(int series);
// Device colour word of a colour (0x00BBGGRR) as a drawing command carries it.
unsigned drawDeviceColor(uint32_t colour, int series, int colorDepth, bool semiTransparent);

// The figure page's fields for a drawing mode (command index 3 to 8).
struct FigureForm {
    QString labels[7]; // empty: the value is not used (disabled)
    QStringList styles; // empty: the style combo is disabled
};
FigureForm figureForm(int mode);

// Fonts offered by the write-string page.
struct FontChoice {
    int number = 0;
    QString text; // "%03d %s"
    int height = 0;
};
struct FontLists {
    bool registryFound = false;
    QList<FontChoice> nonAscii; // the terminal's 1..3, then user GB2312/GBK fonts
    QList<FontChoice> ascii;    // the terminal's 0, then user ASCII fonts
};
// Reads Configuration/UserHZK.hex of the project (missing: registryFound false).
FontLists readFontLists(const QString &projectDir);
// Heights offered for a font: 1, 2, 3 give 16, 24, 32; 0 gives 16, 24, 32, 48, 64; a user
// font its own height; an unknown number nothing.
QStringList fontHeights(int number, const FontLists &fonts);

// Fields of one drawing request, as typed.
struct DrawRequest {
    int command = 0; // 0..8
    int layer = 0;
    int series = 0;
    int colorDepth = 0;
    unsigned pictureSlots = 0;
    // figure page
    QString values[7];
    int style = 0;
    uint32_t colour = 0x0000FF;
    bool semi = false;
    // write-string page
    QString x, y, width;
    uint32_t foreground = 0x0000FF, background = 0;
    bool stringSemi = false;
    QString nonAsciiFontText, asciiFontText, asciiHeightText;
    QString charSpacing, lineSpacing;
    int backgroundMode = 0;
    QString text;
    // picture page
    QString pictureX, pictureY, pictureNumber;
};
struct DrawBody {
    QByteArray body;
    bool pictureClamped = false; // "图片编号范围超出,调用最大编号"
};
DrawBody drawRequestBody(const DrawRequest &request);
constexpr int kMaxDrawText = 233;

} // namespace debug
