#pragma once
// Picture preparation for the terminal: a picture file is scaled to its registered size,
// turned about its centre when it is a pointer frame, converted pixel by pixel into the
// terminal's pixel format, laid out by rows (or by columns for a portrait terminal) and padded
// to whole transfer packets. The compiler and the picture replacement share this code; the
// few points where the replacement prepares pointer frames differently are parameters.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace compiler {

// Pixel format of the converted picture data.
enum PixelMode {
    PixelArgb1555 = 0, // two bytes: bit 15 see-through flag, RGB555 below
    PixelRgb565 = 1,   // two bytes
    PixelBgr24 = 3,    // three bytes: blue, green, red
};

// The pixel format the terminal uses: 16-bit colour on K7700P/K7700T is ARGB1555, on the other
// series RGB565; 24-bit colour depth is always three bytes.
PixelMode PixelModeFor(int colorDepth, int series);
int BytesPerPixel(PixelMode mode);
// Transfer packet of picture data: 2048 bytes at two bytes per pixel, 2112 at three.
int PicturePacketSize(PixelMode mode);
// Picture memory unit of the terminal: 64 packets.
uint32_t PictureUnitSize(PixelMode mode);
// Pixel bytes of a width x height picture, and the units it occupies (rounded up).
uint64_t PicturePixelBytes(PixelMode mode, uint32_t width, uint32_t height);
uint32_t PictureUnits(PixelMode mode, uint32_t width, uint32_t height);

// Picture kind byte of a picture table entry: 0 or 1 the semi-transparent flag of the control
// that registered it, 15 a pointer frame.
constexpr unsigned kPictureKindPointerFrame = 15;

// Converts one source pixel (QRgb, not premultiplied) to the device pixel. The colour channels
// are first premultiplied by alpha. alphaOverride selects the transparency rule of mode 0:
// 0 for ordinary pictures (see-through when alpha < 40, otherwise when kind is 1), 255 for
// turned pointer frames (see-through where the pixel is black).
unsigned ConvertPixel(PixelMode mode, QRgb pixel, unsigned alphaOverride, unsigned kind);

// A source image converted and laid out for the terminal, padded with zero bytes to whole
// packets. Portrait stores the picture turned a quarter turn counter-clockwise: the rightmost
// column first, each column from top to bottom. The result is built in storage when it is given
// (a buffer of the previous picture: a compile converts picture after picture into one buffer).
QByteArray ConvertImage(PixelMode mode, const QImage &source, unsigned alphaOverride, unsigned kind,
                        bool portrait, QByteArray storage = {});

// Rotation of one pointer frame: angle in degrees (clockwise on screen), centre in picture
// pixels from its top-left corner, semi-transparent flag.
struct PointerFrame {
    int angle = 0;
    int centreX = 0;
    int centreY = 0;
    unsigned semi = 0;
};

// The two points in which the picture replacement prepares pointer frames unlike the compiler.
struct PointerFrameVariant {
    bool rotateAtZeroAngle = true;  // the compiler turns every frame, angle 0 included
    bool liftOpaqueBlack = false;   // keep opaque black pixels opaque by lifting them to (1, 1, 1)
};

// The side file written for a turned pointer frame: the picture path without its extension,
// followed by "(2).bmp".
QString PointerFrameSidePath(const QString &picturePath);

// SideFileTaken: a file of the side file's name stands in the folder and is not a side file the
// program wrote: it is the user's and is left alone.
enum class PrepareError { None, MissingFile, UnreadableFile, SideFileFailed, BadSize, SideFileTaken };

// Whether the file at path is a side file as RotatePicture writes it, for a frame of any size: an
// uncompressed 32-bit bitmap carrying the program's mark, unchanged since it was written.
bool IsPointerFrameSideFile(const QString &path);

// The prepared pixel data of one picture file. flags bits 8..15 hold the picture kind, bit 0 the
// portrait layout. A pointer frame (kind 15) needs frame. Fails without writing anything when
// the file is missing or cannot be decoded; sideFileFailed is the one case the caller reports
// with its own message box.
struct PreparedPicture {
    QByteArray data;
    PrepareError error = PrepareError::None;
    bool ok() const { return error == PrepareError::None; }
};
// storage is handed to ConvertImage for the result's data. fileBytes, when given, are the
// picture file's bytes already read: they are decoded instead of reading the file, and let go
// once decoded.
PreparedPicture RotatePicture(PixelMode mode, const QString &picturePath, uint32_t width, uint32_t height,
                              unsigned flags, const PointerFrame *frame = nullptr,
                              const PointerFrameVariant &variant = {}, QByteArray storage = {},
                              std::optional<QByteArray> fileBytes = std::nullopt);

} // namespace compiler
