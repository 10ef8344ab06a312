#pragma once
// Drawing on a 32-bit image with the conventions the page renderer relies on: rectangles and
// ellipses cover their left/top edge and leave out their right/bottom edge, a line leaves out its
// last pixel, cosmetic pens draw the dash and dot patterns of the system's one-pixel pens, pens
// and brushes can be combined with the destination by XOR (text never is), fonts are chosen by
// face, cell height and average character width, and text is placed by the top of its cell.
// Text in records is GBK; the device context draws GBK byte strings.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;

namespace platform::gdi
{

using COLORREF = uint32_t; // 0x00BBGGRR

enum PenStyle { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum Rop2 { R2_XORPEN = 7, R2_COPYPEN = 13 };
enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };
enum TextAlign { TA_LEFT = 0, TA_TOP = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };

struct Pen {
    int style = PS_SOLID;
    int width = 0; // 0 and 1 both draw one pixel wide
    COLORREF color = 0;
};

struct Brush {
    bool null = false; // the hollow brush: nothing is filled
    COLORREF color = 0xFFFFFF;
    static Brush Null() { return Brush{true, 0}; }
    static Brush Solid(COLORREF c) { return Brush{false, c}; }
};

struct Font {
    QString face = QStringLiteral("宋体");
    int height = 16; // cell height in pixels (ascent + descent)
    int width = 0;   // average character width; 0 lets the font decide
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 134;
    bool operator==(const Font &) const = default;
};

// A colour value as a Qt colour and back.
QRgb toRgb(COLORREF c);
COLORREF fromRgb(QRgb rgb);

// A device context on an image of format RGB32 (or ARGB32). The image must stay alive and must
// not be copied while the context draws on it. Positions are image pixels; everything outside the
// image is clipped.
class Dc
{
  public:
    explicit Dc(QImage *image);
    ~Dc();
    Dc(const Dc &) = delete;
    Dc &operator=(const Dc &) = delete;

    QImage *image() const { return m_image; }

    // Selecting returns the object selected before, so that it can be selected again.
    Pen SelectPen(const Pen &pen);
    Brush SelectBrush(const Brush &brush);
    Font SelectFont(const Font &font);
    const Pen &CurrentPen() const { return m_pen; }
    const Brush &CurrentBrush() const { return m_brush; }
    const Font &CurrentFont() const { return m_font; }

    int SetROP2(int rop);
    int GetROP2() const { return m_rop; }
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF c);
    COLORREF SetTextColor(COLORREF c);
    int SetTextAlign(int align);

    void MoveTo(int x, int y);
    // Draws from the current position to (x, y), leaving out (x, y), and moves there.
    void LineTo(int x, int y);
    QPoint CurrentPosition() const { return m_pos; }
    // Outline with the pen, inside with the brush; covers x l..r-1, y t..b-1 (ordered first).
    void Rectangle(int l, int t, int r, int b);
    // The ellipse inscribed in the same cells as Rectangle.
    void Ellipse(int l, int t, int r, int b);
    // Fills l..r-1 × t..b-1 with a colour, always copying.
    void FillSolidRect(int l, int t, int r, int b, COLORREF c);

    // Draws GBK text at (x, y) by the text alignment; returns the extent of the text.
    QSize TextOut(int x, int y, const QByteArray &gbk);
    // Extent of GBK text in the current font: width of the advances, height of the cell.
    QSize GetTextExtent(const QByteArray &gbk);
    int FontAscent();

    COLORREF GetPixel(int x, int y) const;
    // Sets one pixel (no raster operation applies).
    void SetPixel(int x, int y, COLORREF c);

    // Draws an image stretched into the target rectangle (pictures are copied, never XORed).
    void DrawImage(const QImage &picture, const QRect &target);

  private:
    void plot(int x, int y, COLORREF c);
    void plotPen(int x, int y);
    bool dashOn();
    void resetDash();
    void hline(int x1, int x2, int y, COLORREF c);
    QPainter *painter();
    void endPainter();

    QImage *m_image;
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_w = 0;
    int m_h = 0;
    Pen m_pen;
    Brush m_brush;
    Font m_font;
    int m_rop = R2_COPYPEN;
    int m_bkMode = OPAQUE;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0;
    int m_align = TA_LEFT | TA_TOP;
    QPoint m_pos;
    int m_dashIndex = 0;
    int m_dashLeft = 0;
    std::unique_ptr<QPainter> m_painter;
};

// The dash pattern of a one-pixel pen style: run lengths, on first; empty for solid.
const int *dashPattern(int style, int *count);

} // namespace platform::gdi
