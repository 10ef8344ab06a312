#pragma once
// The renderer's branches of the widget kinds: samples of the text and value kinds (sized by
// their content), the pictures of buttons, picture switches and pointers, the progress bar,
// the waveform's empty chart and the QR code's placeholder symbol.

#include <QByteArray>
#include <QDateTime>

class CDrawTypeGraph;

namespace platform::gdi
{
class Dc;
}

namespace editor
{

// Draws a widget record; false when the kind is no widget kind. Expects the entry state of the
// renderer: copy mode and a solid pen of colour 3 selected.
bool DrawWidget(CDrawTypeGraph &graph, platform::gdi::Dc &dc);

// The sample a number shows: sign, integer zeros, point and decimal zeros by its format.
QByteArray NumberSample(const CDrawTypeGraph &graph);
// A time display's format expanded with the given local time (GBK in and out).
QByteArray ExpandTimeFormat(const QByteArray &format, const QDateTime &now, bool hours24);
// The clock the time display shows; tests may fix it (an invalid value restores the PC's clock).
void SetTimeDisplayClock(const QDateTime &fixed);

// The sample text every QR code control encodes for its placeholder symbol.
QByteArray QrPlaceholderText();

// A horizontal or vertical line from (x1, y1) to (x2, y2), end point left out, drawn only over
// the part that lies on the device's canvas: the pixels set are those of MoveTo and LineTo,
// but a line far longer than the canvas costs no more than one across it.
void DrawAxisLine(platform::gdi::Dc &dc, long long x1, long long y1, long long x2, long long y2);

// The two families' branches (DrawWidget tries both).
bool DrawTextWidget(CDrawTypeGraph &graph, platform::gdi::Dc &dc);
bool DrawPictureWidget(CDrawTypeGraph &graph, platform::gdi::Dc &dc);

} // namespace editor
