/*
 * Paints records of a terminal screen into a QImage, one per call. Draw masks the record's text
 * and background colours and picks a drawing method by kind; the method works through shared
 * helpers that clip to the surface and write scan lines directly. Pixel values can carry a
 * transparent value or a marker bit, so painted colours must stay exact and unsmoothed. Control
 * has to enter through Draw, since it brings the surface to RGB32, which the helpers rely on. Some
 * methods also write sizes back into the record.
 */
#include "debug/terminalrender.h"

#include "app/drawtypegraph.h"
#include "app/layoutgauges.h"
#include "app/layoutstatic.h"
#include "app/velm.h"
#include "debug/terminalrenderdetail.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/gdi.h"
#include "platform/picturefile.h"
#include "qrcode/qrcode2.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <limits>

using namespace debug::detail;

namespace debug {

namespace {

// Red sits in the low byte of a value but in the third byte of a QRgb: 0x804020 becomes red 0x20,
// green 0x40, blue 0x80. The top byte of the value is dropped and the alpha is 255.
QRgb toRgb(uint32_t value)
{
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

uint32_t fromRgb(QRgb rgb)
{
    return uint32_t(qRed(rgb)) | (uint32_t(qGreen(rgb)) << 8) | (uint32_t(qBlue(rgb)) << 16);
}

} // namespace

// Reads the scan line as 32-bit pixels, so the image must have a 32-bit format such as the one
// makeSurface gives. A position outside yields 0, which a black pixel yields as well.
uint32_t pixelValue(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    return fromRgb(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
}

void setPixelValue(QImage &image, int x, int y, uint32_t value)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    reinterpret_cast<QRgb *>(image.scanLine(y))[x] = toRgb(value);
}

QImage makeSurface(int width, int height, uint32_t fill)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(toRgb(fill));
    return image;
}

namespace detail {

// Lets a record be given by any two opposite corners: (50,10) and (20,40) give 20,10 to 50,40. The
// right and bottom edges are exclusive in the functions that paint a box.
Box Box::ordered(qint64 ax, qint64 ay, qint64 bx, qint64 by)
{
    return Box{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// A box beyond the surface would come out with crossed edges, for instance 900 to 800 on a surface
// 800 wide, and is returned as a default Box instead. Coordinates stay 64-bit until here, so the
// later casts to int can't overflow.
Box clipped(const QImage &surface, const Box &box)
{
    Box c{std::max<qint64>(box.x1, 0), std::max<qint64>(box.y1, 0), std::min<qint64>(box.x2, surface.width()),
          std::min<qint64>(box.y2, surface.height())};
    if (c.empty())
        return Box{};
    return c;
}

void fillBox(QImage &surface, const Box &box, uint32_t value)
{
    const Box c = clipped(surface, box);
    const QRgb rgb = toRgb(value);
    for (qint64 y = c.y1; y < c.y2; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(surface.scanLine(int(y)));
        std::fill(line + c.x1, line + c.x2, rgb);
    }
}

// The four one-pixel strips lie inside the box, so a frame never widens it. The last row is y2 - 1
// because y2 is exclusive.
void frameBox(QImage &surface, const Box &box, uint32_t value)
{
    if (box.empty())
        return;
    fillBox(surface, Box{box.x1, box.y1, box.x2, box.y1 + 1}, value);
    fillBox(surface, Box{box.x1, box.y2 - 1, box.x2, box.y2}, value);
    fillBox(surface, Box{box.x1, box.y1, box.x1 + 1, box.y2}, value);
    fillBox(surface, Box{box.x2 - 1, box.y1, box.x2, box.y2}, value);
}

// Forces the box to two colours: a pixel that differs from the background in its low 24 bits
// becomes exactly the foreground. Whatever else was in the box turns into foreground too, so the
// background passed has to equal the one painted, marker bit included.
void snapForeground(QImage &surface, const Box &box, uint32_t background, uint32_t fore)
{
    const Box c = clipped(surface, box);
    const QRgb back = toRgb(background);
    const QRgb front = toRgb(fore);
    for (qint64 y = c.y1; y < c.y2; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(surface.scanLine(int(y)));
        for (qint64 x = c.x1; x < c.x2; ++x)
            if ((line[x] & 0xFFFFFF) != (back & 0xFFFFFF))
                line[x] = front;
    }
}

// Works in two passes: the first measures the characters so that the anchor can be applied to the
// total width, the second paints them. y is the top of the character cell, not the baseline.
void drawText(QImage &surface, const QString &text, int height, int width, qint64 x, qint64 y, int anchor,
              uint32_t value)
{
    if (height <= 0 || text.isEmpty())
        return;
    // Positions beyond this lie far off any terminal screen.
    constexpr qint64 kFar = qint64(1) << 24;
    if (x < -kFar || x > kFar || y < -kFar || y > kFar)
        return;
    // Smoothing is off here and in the painter, because a blended edge pixel would have a value
    // that is neither text colour nor background.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    // The height is the character cell (ascent and descent), as the terminal's fonts are
    // measured: the face is sized down until its cell fits.
    int cell = QFontMetrics(font).height();
    if (cell > height) {
        // With height 16 and a cell of 18 the first guess is 16*16/18 = 14; the loop then shrinks
        // further until the cell fits or the size is 1.
        int px = std::max(1, height * height / cell);
        font.setPixelSize(px);
        while (QFontMetrics(font).height() > height && px > 1)
            font.setPixelSize(--px);
        cell = QFontMetrics(font).height();
    }
    const QFontMetrics metrics(font);

    // With a character width every character takes one cell per GBK byte, as on the terminal:
    // its glyph is scaled horizontally to fill the cell. Without one the face's own advances
    // stand.
    struct Cell {
        QString text;
        qint64 width;
    };
    QList<Cell> cells;
    qint64 total = 0;
    for (int i = 0; i < text.size();) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n;
        // At width 8 a Latin letter takes 8 pixels and a Chinese character, two bytes in GBK,
        // takes 16.
        const qint64 cellWidth = width > 0 ? qint64(width) * platform::gbk::byteLength(ch)
                                           : metrics.horizontalAdvance(ch);
        cells.append(Cell{ch, cellWidth});
        total += cellWidth;
    }
    // x is the left edge for anchor 0, the centre for 1 and the right edge for 2: with x 100 and a
    // total of 32 the text starts at 100, 84 or 68.
    qint64 left = x;
    if (anchor == 1)
        left = x - total / 2;
    else if (anchor == 2)
        left = x - total;

    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(font);
    painter.setPen(QColor(toRgb(value)));
    // Qt draws from the baseline, so the ascent is added to the top; a cell smaller than the
    // height is centred in it, 3 spare pixels giving an offset of 1.
    const int baseline = int(y) + metrics.ascent() + std::max(0, (height - cell) / 2);
    for (const Cell &cell : cells) {
        if (left > surface.width())
            break;
        if (left + cell.width >= 0) {
            const int advance = metrics.horizontalAdvance(cell.text);
            if (width > 0 && advance > 0 && advance != cell.width) {
                // Moving the origin to the cell before scaling stretches the glyph from its own
                // left edge; restoring keeps the scale from carrying over to the next cell.
                painter.save();
                painter.translate(double(left), 0);
                painter.scale(double(cell.width) / advance, 1.0);
                painter.drawText(QPoint(0, baseline), cell.text);
                painter.restore();
            } else {
                painter.drawText(QPoint(int(left), baseline), cell.text);
            }
        }
        left += cell.width;
    }
}

int toField(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace detail

namespace {

// A picture read from disk as ARGB32 (null when it cannot be read or is damaged), by the reader
// the editor and the compiler use.
QImage loadPicture(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    QImage image = platform::readPicture(path);
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Draws the picture scaled into (x, y, w, h) with its alpha over the surface, then rewrites
// every pixel of that rectangle: quantised, value 1 where a PNG picture's alpha is below 40,
// marked when the record is semi-transparent. Without a picture only the rewrite runs.
void paintPicture(QImage &surface, const QImage &picture, qint64 x, qint64 y, qint64 w, qint64 h, bool png,
                  bool semiTransparent)
{
    if (w <= 0 || h <= 0)
        return;
    const Box c = clipped(surface, Box{x, y, x + w, y + h});
    const bool drawn = !picture.isNull();
    const qint64 pw = picture.width();
    const qint64 ph = picture.height();
    for (qint64 py = c.y1; py < c.y2; ++py) {
        QRgb *line = reinterpret_cast<QRgb *>(surface.scanLine(int(py)));
        // Nearest source row: with 100 picture rows over a height of 50, target row 10 takes
        // source row 20. The offset counts from the unclipped y, so a picture partly off the
        // surface keeps its scale.
        const QRgb *src = drawn ? reinterpret_cast<const QRgb *>(picture.constScanLine(int((py - y) * ph / h))) : nullptr;
        for (qint64 px = c.x1; px < c.x2; ++px) {
            int alpha = 255;
            if (drawn) {
                const QRgb s = src[(px - x) * pw / w];
                alpha = qAlpha(s);
                const QRgb d = line[px];
                // Adding 127 rounds to the nearest step: 200 over 100 at alpha 128 is (25600 +
                // 12700 + 127) / 255 = 150.
                auto blend = [alpha](int sc, int dc) { return (sc * alpha + dc * (255 - alpha) + 127) / 255; };
                line[px] = qRgb(blend(qRed(s), qRed(d)), blend(qGreen(s), qGreen(d)), blend(qBlue(s), qBlue(d)));
            }
            uint32_t v = fromRgb(line[px]) & kQuantiseMask;
            // This replaces the whole value, so the marker has to be added afterwards to survive.
            // Without a picture alpha stays 255.
            if (png && drawn && alpha < 40)
                v = kTransparent;
            if (semiTransparent)
                v |= kMarkerBit;
            line[px] = toRgb(v);
        }
    }
}

bool isPngName(const QByteArray &name)
{
    return name.endsWith("png");
}

} // namespace

} // namespace debug

using namespace debug;

CYanshiDrawGraph::CYanshiDrawGraph()
    : CYanshiDrawGraph(theApp().PictureDir(), [] { return QDateTime::currentDateTime(); })
{
}

CYanshiDrawGraph::CYanshiDrawGraph(QString pictureDir, std::function<QDateTime()> now)
    : m_strPictureDir(std::move(pictureDir)), m_fnNow(std::move(now))
{
}

// Gives an empty path when slot 0 is empty or isBareFileName turns the name down; callers treat
// that as no picture. The name is stored in GBK and has to be converted before the check.
QString CYanshiDrawGraph::PicturePath(const CDrawTypeGraph &record) const
{
    const QByteArray name = record.NameSlot(0);
    if (name.isEmpty())
        return QString();
    const QString fileName = platform::gbk::toUnicode(name);
    if (!platform::isBareFileName(fileName))
        return QString();
    return m_strPictureDir + QLatin1Char('/') + fileName;
}

void CYanshiDrawGraph::Draw(CDrawTypeGraph &record, QImage &surface) const
{
    const int kind = record.Kind();
    if (kind < 0x30 || kind > 0xFF)
        return;
    // Replaces the caller's image with the converted one, since the helpers write QRgb pixels
    // straight into its rows.
    if (surface.format() != QImage::Format_RGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    const uint32_t back = record.m_pColor[layout::ColorBack] & kQuantiseMask;
    const uint32_t fore = record.m_pColor[layout::ColorText] & kQuantiseMask;
    switch (kind) {
    case 0x30:
        DrawLine(record, surface, fore);
        break;
    case 0x31:
    case 0x32:
        DrawShape(record, surface, fore);
        break;
    case 0x34:
        DrawStaticPicture(record, surface);
        break;
    case 0x67:
    case 0x68:
    case 0x69:
    case 0x6A:
    case 0x6B:
    case 0x70:
        DrawPictureKind(record, surface);
        break;
    case 0x66:
        DrawProgress(record, surface, back, fore);
        break;
    case 0x6E:
        DrawTable(record, surface, back);
        break;
    case 0x6C:
        DrawWaveform(record, surface);
        break;
    case 0x73:
        DrawQrCode(record, surface, back, fore);
        break;
    case 0x62:
    case 0x64:
    case 0x6F:
        DrawBoxedText(record, surface, back, fore);
        break;
    case 0x71:
        DrawPreshow(record, surface, back, fore);
        break;
    case 0x6D:
        DrawTime(record, surface, fore);
        break;
    default:
        // Static text, group box, panel, text edit and unknown kinds show nothing.
        break;
    }
}

void CYanshiDrawGraph::DrawLine(CDrawTypeGraph &record, QImage &surface, uint32_t fore) const
{
    if (Get(record, layout::shape::Semi))
        fore |= kMarkerBit;
    const int style = int(Get(record, layout::line::Style));
    if (style != 0 && style != 1)
        return;
    platform::gdi::Dc dc(&surface);
    dc.SelectPen(platform::gdi::Pen{style == 1 ? platform::gdi::PS_DASH : platform::gdi::PS_SOLID, 1, fore});
    dc.MoveTo(record.m_ptStart.x(), record.m_ptStart.y());
    dc.LineTo(record.m_ptEnd.x(), record.m_ptEnd.y());
}

void CYanshiDrawGraph::DrawShape(CDrawTypeGraph &record, QImage &surface, uint32_t fore) const
{
    if (Get(record, layout::shape::Semi))
        fore |= kMarkerBit;
    const int style = int(Get(record, layout::filledshape::Fill));
    if (style != 0 && style != 1)
        return;
    const Box box = Box::ordered(record.m_ptStart.x(), record.m_ptStart.y(), record.m_ptEnd.x(), record.m_ptEnd.y());
    if (box.empty())
        return;
    if (record.Kind() == 0x31) {
        if (style == 1)
            fillBox(surface, box, fore);
        else
            frameBox(surface, box, fore);
        return;
    }
    platform::gdi::Dc dc(&surface);
    dc.SelectPen(platform::gdi::Pen{platform::gdi::PS_SOLID, 1, fore});
    dc.SelectBrush(style == 1 ? platform::gdi::Brush::Solid(fore) : platform::gdi::Brush::Null());
    dc.Ellipse(record.m_ptStart.x(), record.m_ptStart.y(), record.m_ptEnd.x(), record.m_ptEnd.y());
}

// An unreadable picture isn't skipped here: paintPicture still quantises, and where asked marks,
// the pixels under it. With the end point left of or above the start nothing is painted.
void CYanshiDrawGraph::DrawStaticPicture(CDrawTypeGraph &record, QImage &surface) const
{
    const QByteArray name = record.NameSlot(layout::kFirstPictureSlot);
    const QImage picture = loadPicture(PicturePath(record));
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    paintPicture(surface, picture, x1, y1, record.m_ptEnd.x() - x1, record.m_ptEnd.y() - y1, isPngName(name),
                 Get(record, layout::shape::Semi));
}

void CYanshiDrawGraph::DrawPictureKind(CDrawTypeGraph &record, QImage &surface) const
{
    if (!Get(record, layout::statepictures::Visible))
        return;
    const QString path = PicturePath(record);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QImage picture = loadPicture(path);
    if (picture.isNull())
        return;
    const bool ownSize = Get(record, layout::statepictures::SameSizeBit);
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    const qint64 w = ownSize ? picture.width() : record.m_ptEnd.x() - x1;
    const qint64 h = ownSize ? picture.height() : record.m_ptEnd.y() - y1;
    paintPicture(surface, picture, x1, y1, w, h, isPngName(record.NameSlot(layout::kFirstPictureSlot)),
                 Get(record, layout::statepictures::Semi));
    // The record takes over the picture's size: start (10,20) and a 64 by 48 picture move the end
    // to (74,68), so a later use of the record sees the painted area.
    if (ownSize)
        record.m_ptEnd = QPoint(toField(x1 + w), toField(y1 + h));
}

// Style 0 shows a picture, style 1 two plain colours, and other styles draw nothing. Directions 0
// and 1 run horizontally, the others vertically.
void CYanshiDrawGraph::DrawProgress(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const
{
    const int style = int(Get(record, layout::progressbar::Style));
    const int direction = int(Get(record, layout::progressbar::Direction));
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    const qint64 x2 = record.m_ptEnd.x();
    const qint64 y2 = record.m_ptEnd.y();
    if (style == 0) {
        fillBox(surface, Box::ordered(x1, y1, x2, y2), kTransparent);
        const QString path = PicturePath(record);
        if (path.isEmpty() || !QFileInfo::exists(path))
            return;
        const QImage picture = loadPicture(path);
        if (picture.isNull())
            return;
        // The picture's size is the one the editor draws and the compiler registers the picture
        // with: its own length along the bar, across it the box's (or, with "same size as the
        // picture", its own, which then becomes the box's). Attribute 13 keeps that size, so a
        // preview leaves the open page's records as the compiler expects them.
        const bool sameSize = Get(record, layout::statepictures::SameSizeBit);
        qint64 w = picture.width();
        qint64 h = picture.height();
        qint64 right = x2;
        qint64 bottom = y2;
        if (direction <= 1) {
            if (sameSize)
                bottom = y1 + h;
            else
                h = y2 - y1;
        } else {
            if (sameSize)
                right = x1 + w;
            else
                w = x2 - x1;
        }
        if (sameSize)
            record.m_ptEnd = QPoint(toField(right), toField(bottom));
        // Direction 1 aligns the picture with the right edge and 2 with the bottom; in a box from
        // 100 to 300 a picture 120 wide starts at 180.
        qint64 px = x1;
        qint64 py = y1;
        if (direction == 1)
            px = right - w;
        else if (direction == 2)
            py = bottom - h;
        paintPicture(surface, picture, px, py, w, h, isPngName(record.NameSlot(layout::kFirstPictureSlot)),
                     Get(record, layout::statepictures::Semi));
        // Width in the high half, height in the low half, each kept to its 16 bits as the editor
        // packs them, so an odd height never spills into the width the compiler registers.
        layout::Set(record, {{layout::progressbar::PictureWidth, w}, {layout::progressbar::PictureHeight, h}});
        return;
    }
    if (style != 1)
        return;
    if (Get(record, layout::progressbar::BarSemi)) {
        back |= kMarkerBit;
        fore |= kMarkerBit;
    }
    fillBox(surface, Box::ordered(x1, y1, x2, y2), back);
    const qint64 w = x2 - x1;
    const qint64 h = y2 - y1;
    // A sample fill of one third, from the edge the direction names: with x from 0 to 300,
    // direction 0 fills 0 to 100 and direction 1 fills 200 to 300. With swapped corners w is
    // negative and Box::ordered puts the edges right.
    Box bar;
    switch (direction) {
    case 0:
        bar = Box::ordered(x1, y1, x1 + w / 3, y2);
        break;
    case 1:
        bar = Box::ordered(x2 - w / 3, y1, x2, y2);
        break;
    case 2:
        bar = Box::ordered(x1, y2 - h / 3, x2, y2);
        break;
    default:
        bar = Box::ordered(x1, y1, x2, y1 + h / 3);
        break;
    }
    fillBox(surface, bar, fore);
}

void CYanshiDrawGraph::DrawTable(CDrawTypeGraph &record, QImage &surface, uint32_t back) const
{
    const qint64 rows = Get(record, layout::table::ShownRows);
    const qint64 columns = Get(record, layout::table::ShownColumns);
    if (rows == 0 || columns == 0)
        return;
    const uint32_t grid = record.m_pColor[layout::ColorBorder] & kQuantiseMask;
    if (Get(record, layout::table::Semi))
        back |= kMarkerBit;
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    const qint64 x2 = record.m_ptEnd.x();
    const qint64 y2 = record.m_ptEnd.y();
    const Box box = Box::ordered(x1, y1, x2, y2);
    fillBox(surface, box, back);
    frameBox(surface, box, grid);
    // Whole pixels only; the remainder goes to the last row or column. A height of 100 with 3 rows
    // gives lines at 0, 33 and 66 and a last row of 34.
    const qint64 rowHeight = (y2 - y1) / rows;
    const qint64 columnWidth = (x2 - x1) / columns;
    for (qint64 i = 0; i < rows; ++i) {
        const qint64 y = y1 + i * rowHeight;
        fillBox(surface, Box{std::min(x1, x2), y, std::max(x1, x2), y + 1}, grid);
    }
    for (qint64 j = 0; j < columns; ++j) {
        const qint64 x = x1 + j * columnWidth;
        fillBox(surface, Box{x, std::min(y1, y2), x + 1, std::max(y1, y2)}, grid);
    }
}

// The layers are painted in the order background, border, grid; grid lines start and stop one
// pixel inside the box, so their ends leave the border intact.
void CYanshiDrawGraph::DrawWaveform(CDrawTypeGraph &record, QImage &surface) const
{
    const uint32_t back = record.m_pColor[layout::ColorBack] & 0xC0E0E0;
    const uint32_t border = record.m_pColor[layout::ColorBorder] & kQuantiseMask;
    const uint32_t grid = record.m_pColor[layout::ColorGrid] & kQuantiseMask;
    const qint64 xSpacing = Get(record, layout::waveform::XSpacing);
    const qint64 ySpacing = Get(record, layout::waveform::YSpacing);
    const Box box = Box::ordered(record.m_ptStart.x(), record.m_ptStart.y(), record.m_ptEnd.x(), record.m_ptEnd.y());
    fillBox(surface, box, back);
    if (Get(record, layout::waveform::Border))
        frameBox(surface, box, border);
    if (!Get(record, layout::waveform::Grid))
        return;
    // A spacing of 0 draws no lines in that direction. Lines start at the first multiple that
    // can lie on the surface, so a huge box costs no more than the surface.
    if (ySpacing > 0) {
        // With the top at -95 and a spacing of 10, k is 9 and the first line falls at -5, still in
        // step with the box. k is at least 1, so no line is drawn on the top edge.
        qint64 k = std::max<qint64>(1, (0 - box.y1) / ySpacing);
        for (qint64 y = box.y1 + k * ySpacing; y < box.y2 && y < surface.height(); y += ySpacing)
            fillBox(surface, Box{box.x1 + 1, y, box.x2 - 1, y + 1}, grid);
    }
    if (xSpacing > 0) {
        qint64 k = std::max<qint64>(1, (0 - box.x1) / xSpacing);
        for (qint64 x = box.x1 + k * xSpacing; x < box.x2 && x < surface.width(); x += xSpacing)
            fillBox(surface, Box{x, box.y1 + 1, x + 1, box.y2 - 1}, grid);
    }
}

void CYanshiDrawGraph::DrawQrCode(CDrawTypeGraph &record, QImage &surface, uint32_t back, uint32_t fore) const
{
    const qint64 x1 = record.m_ptStart.x();
    const qint64 y1 = record.m_ptStart.y();
    const qint64 x2 = record.m_ptEnd.x();
    // The symbol is square and its side comes from the width alone; the stored bottom edge is
    // replaced to match. 21 modules is the smallest standard QR symbol, so a smaller side is
    // raised to one pixel for each.
    qint64 side = x2 - x1;
    if (side < 21)
        side = 21;
    record.m_ptEnd.setY(toField(y1 + side));
    if (Get(record, layout::qrcode::Float) && Get(record, layout::qrcode::Semi))
        back |= kMarkerBit;
    const std::unique_ptr<qrcode2> symbol = qrcode2::Create(QByteArrayLiteral("K7700"), 1);
    const qint64 modules = symbol->GetModuleCount();
    // Modules get whole pixels and the rest is split around them: side 100 with 21 modules gives 4
    // pixels each, 84 in all and an offset of 8.
    const qint64 module = side / modules;
    const qint64 offset = (side - module * modules) / 2;
    // A symbol far larger than any screen is left to the snap below.
    constexpr qint64 kFar = qint64(1) << 24;
    if (module > 0 && module * modules <= kFar && x1 + offset > -kFar && x1 + offset < kFar && y1 + offset > -kFar &&
        y1 + offset < kFar) {
        QPainter painter(&surface);
        symbol->Draw(painter, int(module), 0, int(x1 + offset), int(y1 + offset), fore, back);
    }
    snapForeground(surface, Box{x1, y1, x2, y1 + side}, back, fore);
}
