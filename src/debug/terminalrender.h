#pragma once
// The terminal-style renderer of the display-effect preview: draws one control record into an
// image the way the terminal shows it. Every colour is cut to five bits per channel, no editing
// aids are drawn, and pixels the preview must add to the layer beneath (semi-transparent and
// transparent drawings) carry the marker bit, bit 0 of the pixel value (the lowest bit of red).
//
// The surface is a QImage of Format_RGB32; pixel values are handled as colour values 0x00BBGGRR.
// The renderer keeps nothing between calls; it writes computed end points, picture sizes and the
// progress bar's picture size back into the record it draws.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class CDrawTypeGraph;
class QImage;

namespace debug {

// Bits 0 to 2 of every channel cleared: the terminal's five bits per channel.
constexpr uint32_t kQuantiseMask = 0xF8F8F8;
// The marker bit; the pixel value 1 is fully transparent.
constexpr uint32_t kMarkerBit = 1;
constexpr uint32_t kTransparent = 1;

// Pixel access in colour values (0x00BBGGRR) on an RGB32 image; reads outside give 0 and
// writes outside are ignored.
uint32_t pixelValue(const QImage &image, int x, int y);
void setPixelValue(QImage &image, int x, int y, uint32_t value);
// A Format_RGB32 image filled with one colour value.
QImage makeSurface(int width, int height, uint32_t fill);

} // namespace debug

class CYanshiDrawGraph {
public:
    // Pictures from the open project's picture folder, the time from the computer's clock.
    CYanshiDrawGraph();
    // Pictures from pictureDir; the time kind asks now() for the current local time.
    CYanshiDrawGraph(QString pictureDir, std::function<QDateTime()> now);

    // Draws one control record into surface (Format_RGB32; other formats are converted first).
    void Draw(CDrawTypeGraph &record, QImage &surface) const;

    // The sample a number shows: optional sign, integer zeros, point and decimal zeros.
    static QByteArray NumberSample(const CDrawTypeGraph &record);
    // The time text of a format ("Y", "M", "D", "H", "F", "S", "W"; other bytes copied).
    static QByteArray TimeText(const QByteArray &format, bool hour24, const QDateTime &when);
    // The nine candidate characters of the candidate box sample (GBK), repeated as needed.
    static QByteArray CandidateSample(int index);

private:
    void DrawLine(CDrawTypeGraph &record, QImage &surface, uint32_t fore) const;
    void DrawShape(CDrawTypeGraph &record, QImage &surface, uint32_t fore) const;
    void DrawStaticPicture(CDrawTypeGraph &record, QImage &surface) const;
    void DrawPictureKind(CDrawTypeGraph &record, QImage &surface) const;
    void DrawProgress(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const;
    void DrawTable(CDrawTypeGraph &record, QImage &surface, uint32_t back) const;
    void DrawWaveform(CDrawTypeGraph &record, QImage &surface) const;
    void DrawQrCode(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const;
    // The text kinds (number, ASCII text, dynamic text, pre-show box, time).
    void DrawBoxedText(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const;
    void DrawPreshow(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const;
    void DrawTime(CDrawTypeGraph &record, QImage &surface, uint32_t fore) const;

    // The picture file of name slot 0, or an empty string when the name is empty or cannot be
    // a bare file name.
    QString PicturePath(const CDrawTypeGraph &record) const;

    QString m_strPictureDir;
    std::function<QDateTime()> m_fnNow;
};
