#pragma once
// The page as a picture, apart from the widgets: the page drawn without the editor's border,
// band and handles (for the full-screen view and the bitmap export), a rectangle cut out of it,
// the bitmap file written from it, and the checks of the bitmap export dialog's fields.

#include "editor/edithistory.h"
#include "props/text/dataexchange.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

namespace editor
{

// The largest side and pixel count a page image or exported bitmap is made for; larger
// requests fail cleanly instead of trying to allocate gigabytes.
constexpr int kMaxBitmapSide = 65535;
constexpr qint64 kMaxBitmapPixels = qint64(64) << 20;

// The page of width x height filled with the background and every record drawn in list order
// (markers draw nothing). The renderer may rewrite the end points of content-sized records.
// A null image when the size is empty or too large.
QImage RenderPage(const RecordList &graph, uint32_t background, int width, int height);

// The rectangle (x, y, width, height) of the page image as a new image; what lies outside the
// page image is black. A null image when the size is empty or too large.
QImage ClipPage(const QImage &page, const QRect &rect);

// The bitmap information of an image written at a depth: planes x bits per pixel taken up to
// the next of 1, 4, 8, 16, 24 or 32.
struct BitmapInfo {
    int width = 0;
    int height = 0;
    int planes = 1;
    int bitCount = 0;         // the rounded depth b
    uint32_t imageSize = 0;   // rows padded to 4 bytes, times the height
    uint32_t coloursUsed = 0; // 2^b below 24 bits, else 0
};
int RoundedBitCount(int planesTimesBits);
// Fails for a null image.
std::optional<BitmapInfo> CreateBitmapInfoStruct(const QImage &image, int bitsPerPixel);

// The bitmap file of an image at 24 or 32 bits per pixel (32: the fourth byte of every pixel
// 0, as the screen's bitmaps give it). Empty for any other depth or a null image.
QByteArray BmpFileBytes(const QImage &image, int bitsPerPixel);
// Writes the bitmap file, replacing any file at path only once it is complete; false on any
// failure (an existing file then stays as it was).
bool CreateBMPFile(const QString &path, const QImage &image, int bitsPerPixel);

// The depth of the exported bitmap for a screen depth: 24 up to 24 bits, else 32.
int ExportBitCount(int screenDepth);

// The bitmap export dialog's fields, in their exchange order, and the values its OK accepts.
enum CreateBmpField { FieldClipX = 0, FieldClipY, FieldClipWidth, FieldClipHeight, FieldPath };
struct CreateBmpInput {
    QString x, y, width, height, path;
};
struct CreateBmpValues {
    unsigned x = 0, y = 0, width = 0, height = 0;
    QString path;
};
// OK's checks in order: X, Y within 0..65535, width, height within 1..65535 (each read by its
// leading number), the path not empty, then the exchange of the four numbers as plain unsigned
// numbers. Returns the first failure, or the values in *values.
std::optional<props::Failure> CheckCreateBmp(const CreateBmpInput &input, CreateBmpValues *values);

// The path chosen by the browse button: ".bmp" appended unless it ends in exactly ".bmp".
QString WithBmpSuffix(const QString &path);

} // namespace editor
