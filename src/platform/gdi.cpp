#include "platform/gdi.h"

#include "platform/gbk.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gdi
{

QRgb toRgb(COLORREF c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

COLORREF fromRgb(QRgb rgb)
{
    return COLORREF(qRed(rgb)) | (COLORREF(qGreen(rgb)) << 8) | (COLORREF(qBlue(rgb)) << 16);
}

const int *dashPattern(int style, int *count)
{
    // Run lengths of the one-pixel pens: dash 18 on 6 off, dot 3 on 3 off, and the mixed styles.
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashDot[] = {9, 6, 3, 6};
    static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        *count = 2;
        return dash;
    case PS_DOT:
        *count = 2;
        return dot;
    case PS_DASHDOT:
        *count = 4;
        return dashDot;
    case PS_DASHDOTDOT:
        *count = 6;
        return dashDotDot;
    default:
        *count = 0;
        return nullptr;
    }
}

namespace
{

// A font as resolved once per description: the Qt font sized so that its cell (ascent plus
// descent) is the requested height, and its ascent. Resolving is the expensive part of a font
// selection, so descriptions are remembered for the run.
// The pixels of one character as the font draws it, relative to the top-left corner of its
// cell: drawing text copies these pixels in the text colour, so each character is rasterised
// once per font and not at every paint.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink; // width * height, 1 where the character has ink
};

struct ResolvedFont {
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    int ascent = 0;
    int cell = 0;
    // Width of a one-byte character in a fixed-pitch font, 0 for the face's own advances. A
    // character then takes this width per GBK byte, its glyph scaled to fill that cell.
    int byteWidth = 0;
    QHash<uint, int> advances; // by UTF-16 character
    std::unordered_map<uint, Glyph> glyphs;
};

// The Chinese system face that the records name: its characters are one half-width cell per
// GBK byte (half the height at its natural width), whatever face stands in for it here.
bool isFixedPitchFace(const QString &face)
{
    static const QStringList faces = {QStringLiteral("宋体"), QStringLiteral("新宋体"),
                                      QStringLiteral("SimSun"), QStringLiteral("NSimSun")};
    return faces.contains(face, Qt::CaseInsensitive);
}

std::string fontKey(const Font &f)
{
    std::string key = f.face.toStdString();
    key += '|';
    for (int v : {f.height, f.width, f.weight, int(f.italic), int(f.underline), int(f.strikeOut)}) {
        key += std::to_string(v);
        key += ',';
    }
    return key;
}

// The font resolved last: consecutive records mostly share their font.
Font g_lastFont;
ResolvedFont *g_last = nullptr;

std::unordered_map<std::string, ResolvedFont> &fontCache()
{
    static std::unordered_map<std::string, ResolvedFont> cache;
    static const bool cleared = [] {
        // Fonts go before the application object that created them.
        qAddPostRoutine([] {
            g_last = nullptr;
            fontCache().clear();
        });
        return true;
    }();
    (void)cleared;
    return cache;
}

ResolvedFont &resolve(const Font &f)
{
    if (g_last && g_lastFont == f)
        return *g_last;
    auto &cache = fontCache();
    const std::string key = fontKey(f);
    auto it = cache.find(key);
    if (it != cache.end()) {
        g_lastFont = f;
        g_last = &it->second;
        return it->second;
    }
    ResolvedFont *r = &cache[key];
    g_lastFont = f;
    g_last = r;
    QFont q(f.face);
    // Where the Chinese system face is not installed, a fixed-pitch face with Chinese
    // characters stands in for it (the glyphs fill their cells without running together).
    if (isFixedPitchFace(f.face))
        q.setFamilies(
            {f.face, QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("DejaVu Sans Mono")});
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    q.setWeight(QFont::Weight(std::clamp(f.weight / 10 * 10 == f.weight ? f.weight : 400, 1, 1000)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    q.setKerning(false);
    const int h = std::max(1, std::abs(f.height));
    int px = h;
    q.setPixelSize(px);
    int cell = QFontMetrics(q).height();
    if (cell > 0 && cell != h) {
        px = std::max(1, int(std::lround(double(h) * h / cell)));
        q.setPixelSize(px);
        cell = QFontMetrics(q).height();
        while (cell > h && px > 1) { // never taller than the cell asked for
            q.setPixelSize(--px);
            cell = QFontMetrics(q).height();
        }
    }
    // A character width asks for a font whose characters are that wide: one cell per GBK byte,
    // as the terminal's fonts and the Chinese system face are laid out. The fixed-pitch face
    // without a width keeps its own proportion, half the height per byte.
    if (f.width > 0)
        r->byteWidth = std::min(f.width, 4096);
    else if (isFixedPitchFace(f.face))
        r->byteWidth = std::max(1, h / 2);
    QFontMetrics fm(q);
    r->metrics = std::make_unique<QFontMetrics>(q);
    r->font = q;
    r->ascent = fm.ascent() + std::max(0, (h - fm.height()) / 2);
    r->cell = h;
    return *r;
}

int advanceOf(ResolvedFont &r, QChar ch)
{
    auto it = r.advances.find(ch.unicode());
    if (it == r.advances.end()) {
        const int advance = r.byteWidth > 0 ? r.byteWidth * std::max(1, int(gbk::byteLength(QString(ch))))
                                            : r.metrics->horizontalAdvance(ch);
        it = r.advances.insert(ch.unicode(), advance);
    }
    return *it;
}

int advanceOf(ResolvedFont &r, const QString &text)
{
    int w = 0;
    for (QChar ch : text)
        w += advanceOf(r, ch);
    return w;
}

const Glyph &glyphOf(ResolvedFont &f, QChar ch, int advance)
{
    auto it = f.glyphs.find(ch.unicode());
    if (it != f.glyphs.end())
        return it->second;
    Glyph &g = f.glyphs[ch.unicode()];
    // Room around the cell for overhangs (italics, wide strokes).
    const int pad = std::max(f.cell, 4);
    const int w = std::max(advance, 0) + 2 * pad, h = f.cell + 2 * pad;
    if (w > 4096 || h > 4096)
        return g;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(0);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(f.font);
        p.setPen(Qt::black);
        // In a fixed-pitch font the glyph is scaled to fill its cell.
        const int natural = f.metrics->horizontalAdvance(ch);
        if (f.byteWidth > 0 && natural > 0 && natural != advance) {
            p.translate(pad, 0);
            p.scale(double(advance) / natural, 1.0);
            p.drawText(QPoint(0, pad + f.ascent), QString(ch));
        } else {
            p.drawText(QPoint(pad, pad + f.ascent), QString(ch));
        }
    }
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) >= 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return g;
    g.left = x0 - pad;
    g.top = y0 - pad;
    g.width = x1 - x0 + 1;
    g.height = y1 - y0 + 1;
    g.ink.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y0 + y));
        for (int x = 0; x < g.width; ++x)
            g.ink[size_t(y) * size_t(g.width) + size_t(x)] = qAlpha(row[x0 + x]) >= 128 ? 1 : 0;
    }
    return g;
}

// Text of a record as UTF-16; one-byte characters are ASCII and need no decoder.
QString decode(const QByteArray &bytes)
{
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return QString::fromLatin1(bytes);
    return gbk::toUnicode(bytes);
}

} // namespace

Dc::Dc(QImage *image) : m_image(image)
{
    if (m_image && !m_image->isNull() && m_image->depth() == 32) {
        m_bits = m_image->bits();
        m_stride = m_image->bytesPerLine();
        m_w = m_image->width();
        m_h = m_image->height();
    }
}

Dc::~Dc()
{
    endPainter();
}

QPainter *Dc::painter()
{
    if (!m_painter && m_bits) {
        m_painter = std::make_unique<QPainter>(m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    }
    return m_painter.get();
}

void Dc::endPainter()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

Pen Dc::SelectPen(const Pen &pen)
{
    Pen old = m_pen;
    m_pen = pen;
    return old;
}

Brush Dc::SelectBrush(const Brush &brush)
{
    Brush old = m_brush;
    m_brush = brush;
    return old;
}

Font Dc::SelectFont(const Font &font)
{
    Font old = m_font;
    m_font = font;
    return old;
}

int Dc::SetROP2(int rop)
{
    const int old = m_rop;
    m_rop = rop;
    return old;
}

int Dc::SetBkMode(int mode)
{
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

COLORREF Dc::SetBkColor(COLORREF c)
{
    const COLORREF old = m_bkColor;
    m_bkColor = c & 0xFFFFFF;
    return old;
}

COLORREF Dc::SetTextColor(COLORREF c)
{
    const COLORREF old = m_textColor;
    m_textColor = c & 0xFFFFFF;
    return old;
}

int Dc::SetTextAlign(int align)
{
    const int old = m_align;
    m_align = align;
    return old;
}

void Dc::plot(int x, int y, COLORREF c)
{
    if (unsigned(x) >= unsigned(m_w) || unsigned(y) >= unsigned(m_h))
        return;
    auto *p = reinterpret_cast<QRgb *>(m_bits + y * m_stride) + x;
    if (m_rop == R2_XORPEN)
        *p = (*p ^ (toRgb(c) & 0xFFFFFF)) | 0xFF000000u;
    else
        *p = toRgb(c);
}

void Dc::hline(int x1, int x2, int y, COLORREF c)
{
    if (unsigned(y) >= unsigned(m_h))
        return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, m_w - 1);
    if (x1 > x2)
        return;
    auto *p = reinterpret_cast<QRgb *>(m_bits + y * m_stride);
    const QRgb rgb = toRgb(c);
    if (m_rop == R2_XORPEN) {
        for (int x = x1; x <= x2; ++x)
            p[x] = (p[x] ^ (rgb & 0xFFFFFF)) | 0xFF000000u;
    } else {
        std::fill(p + x1, p + x2 + 1, rgb);
    }
}

void Dc::resetDash()
{
    m_dashIndex = 0;
    int n = 0;
    const int *pat = dashPattern(m_pen.style, &n);
    m_dashLeft = pat ? pat[0] : 0;
}

bool Dc::dashOn()
{
    int n = 0;
    const int *pat = dashPattern(m_pen.style, &n);
    if (!pat)
        return true;
    const bool on = (m_dashIndex % 2) == 0;
    if (--m_dashLeft <= 0) {
        m_dashIndex = (m_dashIndex + 1) % n;
        m_dashLeft = pat[m_dashIndex];
    }
    return on;
}

void Dc::plotPen(int x, int y)
{
    if (m_pen.style == PS_NULL)
        return;
    if (dashOn())
        plot(x, y, m_pen.color);
}

void Dc::MoveTo(int x, int y)
{
    m_pos = QPoint(x, y);
}

void Dc::LineTo(int x2, int y2)
{
    int x = m_pos.x(), y = m_pos.y();
    m_pos = QPoint(x2, y2);
    if (m_pen.style == PS_NULL || !m_bits)
        return;
    resetDash();
    // Bresenham's walk from the start to the end point; the end point itself is left out.
    // Far-off end points (from damaged records) are not walked.
    const long long ldx = std::llabs((long long)x2 - x), ldy = std::llabs((long long)y2 - y);
    if (ldx > 1 << 20 || ldy > 1 << 20)
        return;
    const int dx = int(ldx), dy = int(ldy);
    const int sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            plotPen(x, y);
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            plotPen(x, y);
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

void Dc::Rectangle(int l, int t, int r, int b)
{
    if (!m_bits)
        return;
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    const bool pen = m_pen.style != PS_NULL;
    if ((long long)r - l < 1 || (long long)b - t < 1)
        return;
    const int fr = r - 1, fb = b - 1;
    if (!m_brush.null) {
        // Inside the outline; without a pen the fill leaves out the right and bottom edge.
        const int il = pen ? l + 1 : l, it = pen ? t + 1 : t;
        const int ir = fr - 1, ib = fb - 1;
        for (int y = std::max(it, 0); y <= std::min(ib, m_h - 1); ++y)
            hline(il, ir, y, m_brush.color);
    }
    if (!pen)
        return;
    const long long w = (long long)r - l, h = (long long)b - t;
    if (m_pen.style == PS_SOLID) {
        hline(l, fr, t, m_pen.color);
        if (h > 1)
            hline(l, fr, fb, m_pen.color);
        for (int y = std::max(t + 1, 0); y <= std::min(fb - 1, m_h - 1); ++y) {
            plot(l, y, m_pen.color);
            if (w > 1)
                plot(fr, y, m_pen.color);
        }
        return;
    }
    // Patterned outline: one walk around the rectangle from its top-right corner to the left,
    // down, right and up again, the pattern running on across the corners. Outlines far larger
    // than any page (damaged records) are not walked.
    if (w > 1 << 20 || h > 1 << 20)
        return;
    resetDash();
    if (w == 1 || h == 1) {
        for (int y = t; y <= fb; ++y)
            for (int x = fr; x >= l; --x)
                plotPen(x, y);
        return;
    }
    for (int x = fr; x > l; --x)
        plotPen(x, t);
    for (int y = t; y < fb; ++y)
        plotPen(l, y);
    for (int x = l; x < fr; ++x)
        plotPen(x, fb);
    for (int y = fb; y > t; --y)
        plotPen(fr, y);
}

void Dc::Ellipse(int l, int t, int r, int b)
{
    if (!m_bits)
        return;
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    if ((long long)r - l > 1 << 16 || (long long)b - t > 1 << 16)
        return;
    const int w = r - l, h = b - t;
    if (w < 1 || h < 1)
        return;
    // Spans of the ellipse inscribed in the cells l..r-1 × t..b-1, tested at pixel centres.
    const double rx = w / 2.0, ry = h / 2.0;
    std::vector<int> xl(size_t(h), 1), xr(size_t(h), 0);
    for (int j = 0; j < h; ++j) {
        const double dy = (j + 0.5 - ry) / ry;
        const double q = 1.0 - dy * dy;
        if (q < 0)
            continue;
        const double half = rx * std::sqrt(q);
        int a = int(std::ceil(rx - half - 0.5));
        int z = int(std::floor(rx + half - 0.5));
        a = std::max(a, 0);
        z = std::min(z, w - 1);
        if (a > z) { // keep the outline closed at the extreme rows
            a = z = int(rx - 0.5 < 0 ? 0 : std::floor(rx - 0.5));
        }
        xl[size_t(j)] = a;
        xr[size_t(j)] = z;
    }
    auto inside = [&](int j, int i) { return j >= 0 && j < h && xl[size_t(j)] <= i && i <= xr[size_t(j)]; };
    const bool pen = m_pen.style != PS_NULL;
    resetDash();
    for (int j = 0; j < h; ++j) {
        const int y = t + j;
        if (y < 0 || y >= m_h)
            continue;
        for (int i = xl[size_t(j)]; i <= xr[size_t(j)]; ++i) {
            const bool edge =
                i == xl[size_t(j)] || i == xr[size_t(j)] || !inside(j - 1, i) || !inside(j + 1, i);
            if (edge && pen)
                plotPen(l + i, y);
            else if (!m_brush.null)
                plot(l + i, y, m_brush.color);
        }
    }
}

void Dc::FillSolidRect(int l, int t, int r, int b, COLORREF c)
{
    if (!m_bits)
        return;
    const int rop = m_rop;
    m_rop = R2_COPYPEN;
    for (int y = std::max(t, 0); y < std::min(b, m_h); ++y)
        hline(l, r - 1, y, c);
    m_rop = rop;
}

int Dc::FontAscent()
{
    return resolve(m_font).ascent;
}

QSize Dc::GetTextExtent(const QByteArray &gbk)
{
    ResolvedFont &f = resolve(m_font);
    return QSize(advanceOf(f, decode(gbk)), f.cell);
}

QSize Dc::TextOut(int x, int y, const QByteArray &gbk)
{
    ResolvedFont &f = resolve(m_font);
    const QString text = decode(gbk);
    const QSize size(advanceOf(f, text), f.cell);
    if (!m_bits || text.isEmpty())
        return size;
    if ((m_align & TA_CENTER) == TA_CENTER)
        x -= size.width() / 2;
    else if (m_align & TA_RIGHT)
        x -= size.width();
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        y -= f.ascent;
    else if (m_align & TA_BOTTOM)
        y -= size.height();
    if (x >= m_w || y >= m_h || x + size.width() <= 0 || y + size.height() <= 0)
        return size;
    // Text is always copied, whatever the raster operation.
    if (m_bkMode == OPAQUE)
        FillSolidRect(x, y, x + size.width(), y + size.height(), m_bkColor);
    const QRgb colour = toRgb(m_textColor);
    int penX = x;
    for (QChar ch : text) {
        const int advance = advanceOf(f, ch);
        const Glyph &g = glyphOf(f, ch, advance);
        for (int gy = 0; gy < g.height; ++gy) {
            const int py = y + g.top + gy;
            if (unsigned(py) >= unsigned(m_h))
                continue;
            auto *row = reinterpret_cast<QRgb *>(m_bits + py * m_stride);
            const uint8_t *ink = g.ink.data() + size_t(gy) * size_t(g.width);
            for (int gx = 0; gx < g.width; ++gx) {
                const int px = penX + g.left + gx;
                if (ink[gx] && unsigned(px) < unsigned(m_w))
                    row[px] = colour;
            }
        }
        penX += advance;
    }
    return size;
}

COLORREF Dc::GetPixel(int x, int y) const
{
    if (unsigned(x) >= unsigned(m_w) || unsigned(y) >= unsigned(m_h))
        return 0xFFFFFFFFu; // CLR_INVALID
    return fromRgb(reinterpret_cast<const QRgb *>(m_bits + y * m_stride)[x]);
}

void Dc::SetPixel(int x, int y, COLORREF c)
{
    const int rop = m_rop;
    m_rop = R2_COPYPEN;
    plot(x, y, c);
    m_rop = rop;
}

void Dc::DrawImage(const QImage &picture, const QRect &target)
{
    if (picture.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    if (!target.intersects(QRect(0, 0, m_w, m_h)))
        return;
    QPainter *p = painter();
    if (!p)
        return;
    p->drawImage(target, picture);
}

} // namespace platform::gdi
