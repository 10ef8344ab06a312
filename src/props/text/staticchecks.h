#pragma once
// What "确定" checks in the static element dialogs, in the order the dialogs check it. Each
// takes the typed texts by field and returns the first failure (message and field) or fills the
// numbers read. No widgets here; the dialogs show the message and move the focus.

#include "props/text/dataexchange.h"

#include <QString>

#include <optional>

namespace props
{

// Line: start and end point, 0..65535 each, read X1, Y1, X2, Y2.
enum LineField { LineX1, LineY1, LineX2, LineY2 };
struct LineNumbers {
    long long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::optional<Failure> CheckLine(const QString &x1, const QString &y1, const QString &x2, const QString &y2,
                                 LineNumbers *out);

// Rectangle and ellipse: size (1..65535, unsigned) first, then position (0..65535, signed).
// For the ellipse the size is the two half axes, read Y半轴 then X半轴.
enum BoxField { BoxHeight, BoxWidth, BoxX, BoxY };
struct BoxNumbers {
    long long height = 0, width = 0, x = 0, y = 0;
};
std::optional<Failure> CheckBox(const QString &height, const QString &width, const QString &x,
                                const QString &y, BoxNumbers *out);

// Group box and panel: their own checks of X, Y, 宽, 高 and the caption or thickness by
// leading digits, then the standard exchange that wants plain unsigned numbers.
enum FrameField { FrameX, FrameY, FrameWidth, FrameHeight, FrameExtra };
struct FrameNumbers {
    long long x = 0, y = 0, width = 0, height = 0, thickness = 0;
};
std::optional<Failure> CheckGroupBox(const QString &x, const QString &y, const QString &width,
                                     const QString &height, const QString &title, FrameNumbers *out);
std::optional<Failure> CheckPanel(const QString &x, const QString &y, const QString &width,
                                  const QString &height, const QString &thickness, FrameNumbers *out);

// Static text: face chosen, text 1..200 bytes (not in the font-settings mode), then spacing
// 0..31, X and Y 0..65535, the text within 255 bytes, the font size as an unsigned number.
enum TextField { TextFace = -1, TextSpacing = 0, TextX, TextY, TextText, TextFontSize };
struct TextNumbers {
    long long spacing = 0, x = 0, y = 0, fontSize = 0;
};
std::optional<Failure> CheckStaticText(const QString &face, const QString &text, const QString &spacing,
                                       const QString &x, const QString &y, const QString &fontSize,
                                       bool fontSettingsMode, TextNumbers *out);

// Static picture: X and Y 0..65535, 宽 and 高 1..65535.
enum PictureField { PictureX, PictureY, PictureWidth, PictureHeight };
struct PictureNumbers {
    long long x = 0, y = 0, width = 0, height = 0;
};
std::optional<Failure> CheckStaticPicture(const QString &x, const QString &y, const QString &width,
                                          const QString &height, PictureNumbers *out);
// The most bytes of a picture file name.
constexpr int kPictureNameMax = 25;

} // namespace props
