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
//  - JWRN_HIT_MARKER: a scan's data ended before its blocks did; the rest are decoded from zeros.
//  - JWRN_MUST_RESYNC: a restart marker is missing or out of order; the decoder skips data or
//    fills the lost intervals with zeros to get back in step.
//  - JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE: a code the tables do not hold; the decoder puts a
//    zero in its place.
// The end of the data (JWRN_JPEG_EOF, after which the decoder goes on as if an end marker stood
// there) refuses nothing by itself. Between scans or after the last one every block read so far
// came from the file, and what the scans hold decides (see wholeScans). Within a Huffman-coded
// scan a block that needs bits beyond the data raises JWRN_HIT_MARKER. Arithmetic coding reads
// zeros after its data by rule, after a marker as after the end, and its encoder leaves out a
// scan's final zero bytes: a whole scan's data may end anywhere in its last rows, and a scan cut
// short and closed by a marker is a well-formed scan. Data that ends within an arithmetic-coded
// scan is therefore judged as the same scan closed by a marker after its last byte; a progressive
// file is then judged by its scans as any progressive file that lacks its end marker.
// The other warnings leave every pixel decoded from the file's own data: bytes skipped before a
// marker (JWRN_EXTRANEOUS_DATA), an unusual order of progressive scans (JWRN_BOGUS_PROGRESSION,
// whose coefficients are those the file sends), sequential scans with progressive parameters
// (JWRN_NOT_SEQUENTIAL), an unknown colour transform or JFIF revision, a damaged colour profile.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool dataEnded = false; // the data ended before an end marker
};

bool makesPixelsUp(int code)
{
    switch (code) {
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
    if (msgLevel >= 0)
        return; // trace messages are not shown
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    ++err->pub.num_warnings;
    const int code = err->pub.msg_code;
    if (code == JWRN_JPEG_EOF) {
        err->dataEnded = true;
    } else if (makesPixelsUp(code)) {
        std::longjmp(err->jump, 1);
    }
    // The remaining warnings are not shown.
}

void outputMessage(j_common_ptr) {}

// Follows the scans as libjpeg reads them: their count is bounded, and each component is marked
// once a scan has sent its blocks (any scan of a sequential file, a DC scan of a progressive one).
struct ScanWatch {
    jpeg_progress_mgr pub;
    int scansSeen = 0;
    bool sent[MAX_COMPONENTS] = {};
};

void noteScan(j_decompress_ptr d)
{
    auto *watch = reinterpret_cast<ScanWatch *>(d->progress);
    if (d->input_scan_number == watch->scansSeen)
        return;
    watch->scansSeen = d->input_scan_number;
    if (d->progressive_mode && d->Ss != 0)
        return;
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (d->cur_comp_info[i] && d->cur_comp_info[i]->component_index < MAX_COMPONENTS)
            watch->sent[d->cur_comp_info[i]->component_index] = true;
}

// Called before each step of libjpeg's reading, so once at least after every scan header.
void watchScans(j_common_ptr cinfo)
{
    auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans)
        std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
    noteScan(d);
}

// One decompressor over data, destroyed with everything libjpeg allocated when it goes. A jump
// out of libjpeg lands in the function below that called it, which makes no C++ object of its
// own, so the jump skips no destructor; this object lives in the caller and outlives it.
struct Decompressor {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    ScanWatch progress;

    explicit Decompressor(const QByteArray &data)
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = errorExit;
        err.pub.emit_message = emitMessage;
        err.pub.output_message = outputMessage;
        progress.pub = {};
        progress.pub.progress_monitor = watchScans;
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
    qint64 workingBytes = 0; // what libjpeg holds besides the picture while it decodes
};

// A file whose first scan does not send every component, or whose scans send the coefficients
// in steps (progressive), makes libjpeg keep every block of every component until the last scan
// is read: 64 coefficients of 2 bytes a block, each component's blocks rounded up to whole
// groups of its sampling factors.
qint64 coefficientBufferBytes(j_decompress_ptr d)
{
    if (!jpeg_has_multiple_scans(d))
        return 0;
    qint64 bytes = 0;
    for (int ci = 0; ci < d->num_components; ++ci) {
        const jpeg_component_info &c = d->comp_info[ci];
        const auto roundUp = [](qint64 n, qint64 to) { return to > 0 ? (n + to - 1) / to * to : n; };
        bytes += roundUp(c.width_in_blocks, c.h_samp_factor) * roundUp(c.height_in_blocks, c.v_samp_factor) *
                 qint64(DCTSIZE2 * sizeof(JCOEF));
    }
    return bytes;
}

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
    // Qt's reader refuses a picture whose image would take more than its allocation limit,
    // reckoned at four bytes a pixel whatever the format (a grey picture too).
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && qint64(header.width) * 4 * header.height > limit)
        return false;
    header.workingBytes = coefficientBufferBytes(&cinfo);
    return true;
}

// Whether each scan's data is long enough for its blocks, told from a walk over the file's
// markers before anything the size of the picture is allocated. In Huffman coding every block of
// a scan that starts at the DC coefficient takes at least one bit (a sequential scan's block at
// least two codes, a progressive DC scan's block one code or one refinement bit), so such a scan
// whose data is shorter than an eighth of its blocks cannot be whole. Scans of the AC
// coefficients alone may send a whole band of blocks in one run, and arithmetic coding may send a
// block in a fraction of a bit: those are not judged here. The walk stops where libjpeg stops
// reading (the end marker) and leaves everything it cannot follow to libjpeg.
// A scan's data runs to its first marker other than a restart marker. Any number of fill bytes
// (0xFF) may come before a marker, as before 0x00, which makes the run one data byte 0xFF: the
// data bytes counted are those the decoder reads as data, whatever fill surrounds the markers.
bool scansHoldTheirBlocks(const QByteArray &data, const jpeg_decompress_struct &cinfo)
{
    if (cinfo.arith_code)
        return true;
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    qsizetype pos = 2; // after the start marker
    for (;;) {
        // The next marker: bytes before it are skipped, as libjpeg skips them.
        while (pos < size && p[pos] != 0xFF)
            ++pos;
        while (pos < size && p[pos] == 0xFF)
            ++pos;
        if (pos >= size)
            return true;
        const uchar code = p[pos++];
        if (code == 0xD9) // the end
            return true;
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue; // no segment follows
        if (pos + 2 > size)
            return true;
        const qsizetype segmentEnd = pos + (p[pos] << 8 | p[pos + 1]);
        if (segmentEnd > size || segmentEnd < pos + 2)
            return true;
        if (code != 0xDA) {
            pos = segmentEnd;
            continue;
        }
        // A scan: its components, and the first coefficient it sends.
        const int count = pos + 2 < segmentEnd ? p[pos + 2] : 0;
        if (pos + 3 + 2 * count + 3 > segmentEnd)
            return true;
        const int firstCoefficient = p[pos + 3 + 2 * count];
        qint64 blocks = 0;
        for (int i = 0; i < count; ++i) {
            const int id = p[pos + 3 + 2 * i];
            for (int ci = 0; ci < cinfo.num_components; ++ci)
                if (cinfo.comp_info[ci].component_id == id) {
                    blocks += qint64(cinfo.comp_info[ci].width_in_blocks) * cinfo.comp_info[ci].height_in_blocks;
                    break;
                }
        }
        qsizetype end = segmentEnd;
        qint64 dataBytes = 0;
        for (;;) {
            const void *ff = std::memchr(p + end, 0xFF, size_t(size - end));
            const qsizetype at = ff ? static_cast<const uchar *>(ff) - p : size;
            dataBytes += at - end;
            end = at;
            if (at >= size)
                break;
            qsizetype next = at + 1;
            while (next < size && p[next] == 0xFF)
                ++next;
            if (next >= size) {
                end = size;
                break;
            }
            if (p[next] == 0x00) {
                ++dataBytes;
                end = next + 1;
            } else if (p[next] >= 0xD0 && p[next] <= 0xD7) {
                end = next + 1;
            } else {
                break; // the scan's end: `end` is at the first byte 0xFF before the marker
            }
        }
        if ((!cinfo.progressive_mode || firstCoefficient == 0) && dataBytes * 8 < blocks)
            return false;
        pos = end;
    }
}

// Whether what libjpeg read makes the whole picture, once every scan is in: every component was
// sent by a scan (any scan of a sequential file, a DC scan of a progressive one), and when the
// data ended without an end marker, a progressive file's scans have already sent every bit of
// every coefficient. A file whose last scans are missing may have ended between two scans just as
// a whole one ends after its last; only a progression already complete is sure to have lost
// nothing.
bool wholeScans(const Decompressor &d)
{
    for (int ci = 0; ci < d.cinfo.num_components; ++ci)
        if (ci >= MAX_COMPONENTS || !d.progress.sent[ci])
            return false;
    if (d.err.dataEnded && d.cinfo.progressive_mode) {
        if (!d.cinfo.coef_bits)
            return false;
        for (int ci = 0; ci < d.cinfo.num_components; ++ci)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (d.cinfo.coef_bits[ci][k] != 0)
                    return false;
    }
    return true;
}

// Reads the headers up to the first scan. Within the jump's reach: no C++ object is made here.
bool readHeader(Decompressor &d, Header &header)
{
    if (setjmp(d.err.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.progress = &d.progress.pub;
    // The memory libjpeg keeps besides the picture (the coefficients of a progressive file) is
    // bounded with it.
    d.cinfo.mem->max_memory_to_use = 1024L * 1024 * 1024;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char *>(d.data_.constData()),
                 static_cast<unsigned long>(d.data_.size()));
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF); // colour profile
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    noteScan(&d.cinfo);
    return acceptHeader(d.cinfo, header);
}

// Decodes every scan line into image (allocated at the header's size and format) and reads on
// to the end marker. Within the jump's reach: no C++ object is made here.
bool readPixels(Decompressor &d, uchar *bits, qsizetype bytesPerLine, bool cmyk)
{
    if (setjmp(d.err.jump))
        return false;
    // A file of several scans is read whole here, before the first line is decoded.
    if (!jpeg_start_decompress(&d.cinfo) || !wholeScans(d))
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

std::optional<PictureExtent> jpegExtent(const QByteArray &data)
{
    Decompressor d(data);
    Header header;
    if (!readHeader(d, header))
        return std::nullopt;
    PictureExtent extent;
    extent.size = QSize(header.width, header.height);
    extent.workingBytes = header.workingBytes;
    return extent;
}

std::optional<QSize> jpegSize(const QByteArray &data)
{
    const std::optional<PictureExtent> extent = jpegExtent(data);
    return extent ? std::optional<QSize>(extent->size) : std::nullopt;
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
    if (!scansHoldTheirBlocks(data, d.cinfo))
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
