#include "platform/jpegdecoder.h"

#include <QColorSpace>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h first: the warnings jerror.h lists depend on its configuration.
#include <jpeglib.h>
#include <jerror.h>

namespace platform {

namespace {

// Scans a file may hold before it is refused: a progressive file of the usual scripts has about
// ten, and every scan makes the decoder walk the whole picture again.
constexpr int kMaxScans = 500;

// libjpeg reports through this manager. A fatal error leaves through the jump; so does a
// warning that means the decoder is making pixels up instead of reading them from the file:
//  - JWRN_JPEG_EOF: the data ended; the decoder goes on as if an end marker stood there.
//  - JWRN_HIT_MARKER: a scan's data ended before its blocks did; the rest are decoded from zeros.
//  - JWRN_MUST_RESYNC: a restart marker is missing or out of order; the decoder skips data or
//    fills the lost intervals with zeros to get back in step.
//  - JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE: a code the tables do not hold; the decoder puts a
//    zero in its place.
// The other warnings leave every pixel decoded from the file's own data: bytes skipped before a
// marker (JWRN_EXTRANEOUS_DATA), an unusual order of progressive scans (JWRN_BOGUS_PROGRESSION,
// whose coefficients are those the file sends), sequential scans with progressive parameters
// (JWRN_NOT_SEQUENTIAL), an unknown colour transform or JFIF revision, a damaged colour profile.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

bool makesPixelsUp(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int msgLevel)
{
    if (msgLevel < 0) {
        ++cinfo->err->num_warnings;
        if (makesPixelsUp(cinfo->err->msg_code))
            std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
    }
    // Trace messages and the remaining warnings are not shown.
}

void outputMessage(j_common_ptr) {}

void countScans(j_common_ptr cinfo)
{
    auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans)
        std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// One decompressor over data, destroyed with everything libjpeg allocated when it goes. A jump
// out of libjpeg lands in the function below that called it, which makes no C++ object of its
// own, so the jump skips no destructor; this object lives in the caller and outlives it.
struct Decompressor {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;

    explicit Decompressor(const QByteArray &data)
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = errorExit;
        err.pub.emit_message = emitMessage;
        err.pub.output_message = outputMessage;
        progress = {};
        progress.progress_monitor = countScans;
        data_ = data;
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    QByteArray data_;
};

// What the picture's headers say, once they are accepted.
struct Header {
    int width = 0;
    int height = 0;
    QImage::Format format = QImage::Format_Invalid;
};

// The formats Qt's reader gives: one component grey, three RGB, four CMYK (with or without the
// YCCK transform) drawn as RGB. Everything else is refused.
bool acceptHeader(jpeg_decompress_struct &cinfo, Header &header)
{
    switch (cinfo.num_components) {
    case 1:
        cinfo.out_color_space = JCS_GRAYSCALE;
        header.format = QImage::Format_Grayscale8;
        break;
    case 3:
        cinfo.out_color_space = JCS_RGB;
        header.format = QImage::Format_RGB32;
        break;
    case 4:
        if (cinfo.jpeg_color_space != JCS_CMYK && cinfo.jpeg_color_space != JCS_YCCK)
            return false;
        cinfo.out_color_space = JCS_CMYK;
        header.format = QImage::Format_RGB32;
        break;
    default:
        return false;
    }
    cinfo.scale_num = cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width == 0 || cinfo.output_height == 0 || cinfo.output_width > 0x7FFFFFFFu / 4 ||
        cinfo.output_height > 0x7FFFFFFFu)
        return false;
    header.width = int(cinfo.output_width);
    header.height = int(cinfo.output_height);
    // Qt's readers refuse a picture whose image would take more than their allocation limit.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const qint64 bytesPerLine = header.format == QImage::Format_Grayscale8 ? (qint64(header.width) + 3) / 4 * 4
                                                                            : qint64(header.width) * 4;
    if (limit > 0 && bytesPerLine * header.height > limit)
        return false;
    return true;
}

// Reads the headers up to the first scan. Within the jump's reach: no C++ object is made here.
bool readHeader(Decompressor &d, Header &header)
{
    if (setjmp(d.err.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.progress = &d.progress;
    // The memory libjpeg keeps besides the picture (the coefficients of a progressive file) is
    // bounded with it.
    d.cinfo.mem->max_memory_to_use = 1024L * 1024 * 1024;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char *>(d.data_.constData()),
                 static_cast<unsigned long>(d.data_.size()));
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF); // colour profile
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    return acceptHeader(d.cinfo, header);
}

// Decodes every scan line into image (allocated at the header's size and format) and reads on
// to the end marker. Within the jump's reach: no C++ object is made here.
bool readPixels(Decompressor &d, uchar *bits, qsizetype bytesPerLine, bool cmyk)
{
    if (setjmp(d.err.jump))
        return false;
    if (!jpeg_start_decompress(&d.cinfo))
        return false;
    const int components = d.cinfo.output_components;
    JSAMPARRAY row = (*d.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_IMAGE,
                                                  d.cinfo.output_width * JDIMENSION(components), 1);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const JDIMENSION y = d.cinfo.output_scanline;
        uchar *line = bits + qsizetype(y) * bytesPerLine;
        if (components == 1) {
            JSAMPROW target = line;
            if (jpeg_read_scanlines(&d.cinfo, &target, 1) != 1)
                return false;
            continue;
        }
        if (jpeg_read_scanlines(&d.cinfo, row, 1) != 1)
            return false;
        auto *out = reinterpret_cast<QRgb *>(line);
        const JSAMPLE *in = row[0];
        if (cmyk) {
            // Adobe's inverted CMYK, as Qt's reader draws it: each colour scaled by the black.
            for (JDIMENSION x = 0; x < d.cinfo.output_width; ++x, in += 4) {
                const int k = in[3];
                out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
            }
        } else {
            for (JDIMENSION x = 0; x < d.cinfo.output_width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        }
    }
    // The rest of the file up to its end marker: a file cut short after its last block still
    // misses its end.
    return jpeg_finish_decompress(&d.cinfo) != FALSE;
}

// The colour profile the file carries, as Qt's reader attaches it (empty when there is none); read
// between the headers and the pixels, while libjpeg holds the saved segments. A damaged profile
// leaves the picture without one and does not refuse it. Within the jump's reach.
bool readProfile(Decompressor &d, JOCTET **icc, unsigned int *length)
{
    if (setjmp(d.err.jump))
        return false;
    return jpeg_read_icc_profile(&d.cinfo, icc, length) != FALSE;
}

QColorSpace colourSpace(Decompressor &d)
{
    JOCTET *icc = nullptr;
    unsigned int length = 0;
    const bool read = readProfile(d, &icc, &length);
    QByteArray profile;
    if (read && icc)
        profile = QByteArray(reinterpret_cast<const char *>(icc), qsizetype(length));
    std::free(icc);
    return profile.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(profile);
}

} // namespace

std::optional<QSize> jpegSize(const QByteArray &data)
{
    Decompressor d(data);
    Header header;
    if (!readHeader(d, header))
        return std::nullopt;
    return QSize(header.width, header.height);
}

QImage decodeJpeg(const QByteArray &data, qint64 maxPixels, int fill)
{
    Decompressor d(data);
    Header header;
    if (!readHeader(d, header))
        return {};
    // Checked before libjpeg or we allocate anything the size of the picture.
    if (maxPixels > 0 && qint64(header.width) * header.height > maxPixels)
        return {};
    QImage image(header.width, header.height, header.format);
    if (image.isNull())
        return {};
    if (fill >= 0 && fill <= 255)
        std::memset(image.bits(), fill, size_t(image.sizeInBytes()));
    const QColorSpace space = colourSpace(d);
    if (!readPixels(d, image.bits(), image.bytesPerLine(), d.cinfo.out_color_space == JCS_CMYK))
        return {};
    if (space.isValid())
        image.setColorSpace(space);
    if (d.cinfo.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * d.cinfo.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * d.cinfo.Y_density / 2.54));
    } else if (d.cinfo.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * d.cinfo.X_density));
        image.setDotsPerMeterY(int(100. * d.cinfo.Y_density));
    }
    return image;
}

} // namespace platform
