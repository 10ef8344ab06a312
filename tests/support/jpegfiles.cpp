/*
 * Builds JPEG test files in memory with libjpeg and pads finished ones at marker level. jpegFile
 * drives one compressor in the order libjpeg requires: settings first, then start, extra segments,
 * rows and finish, with its pixels taken from jpegSample unless flat rows are asked for.
 * withFillBytes uses no compressor; it walks the segments of a given file and copies them, so it
 * can be applied to what jpegFile returns.
 */
#include "support/jpegfiles.h"

#include <QColorSpace>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testsupport {

// The sum wraps at 256. For x 10, y 2, c 1, w 40 it is 63 + 58 + 70 + 25 = 216. w must not be 0.
int jpegSample(int x, int y, int c, int w)
{
    return (x * 255 / w + y * 29 + c * 70 + ((x * y + c) & 15) * 5) & 0xFF;
}

namespace {

// The directory starts at offset 8 of the TIFF header and holds tag 0x0112, type 3 (short), count
// 1 and value 6, then a zero offset for "no further directory": 6 + 8 + 2 + 12 + 4 = 32 bytes.
QByteArray exifOrientation6()
{
    // "Exif\0\0", a little-endian TIFF header and one entry: orientation 6 (turned 90 degrees).
    static const unsigned char b[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                      1,   0,   0x12, 1, 3, 0, 1,   0,   0,  0, 6, 0, 0, 0, 0, 0, 0, 0};
    return QByteArray(reinterpret_cast<const char *>(b), sizeof b);
}

} // namespace

QByteArray jpegFile(const JpegEncode &e)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(e.width);
    c.image_height = JDIMENSION(e.height);
    c.input_components = e.inComponents;
    c.in_color_space = e.in;
    jpeg_set_defaults(&c);
    // This call resets the component table, so it has to come before the sampling factors are set
    // below.
    if (e.stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&c, e.stored);
    jpeg_set_quality(&c, e.quality, TRUE);
    c.comp_info[0].h_samp_factor = e.h;
    c.comp_info[0].v_samp_factor = e.v;
    c.arith_code = e.arithmetic ? TRUE : FALSE;
    c.restart_interval = unsigned(e.restartInterval);
    c.restart_in_rows = e.restartRows;
    c.density_unit = UINT8(e.densityUnit);
    c.X_density = UINT16(e.density);
    c.Y_density = UINT16(e.density + 1);
    std::vector<jpeg_scan_info> scans;
    // With three components, progressive gives six scans (three with coefficient 0, then three
    // with 1 to 63) and sequential gives three with 0 to 63. This choice wins over
    // shortProgression, which wins over the standard progression.
    if (e.scanPerComponent) {
        for (int pass = 0; pass < (e.progressive ? 2 : 1); ++pass)
            for (int i = 0; i < c.num_components; ++i) {
                jpeg_scan_info one{};
                one.comps_in_scan = 1;
                one.component_index[0] = i;
                one.Ss = e.progressive && pass == 1 ? 1 : 0;
                one.Se = e.progressive && pass == 0 ? 0 : 63;
                scans.push_back(one);
            }
        // libjpeg keeps this pointer, so the vector must stay alive and unchanged until
        // compression has finished.
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    } else if (e.shortProgression) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = c.num_components;
        for (int i = 0; i < c.num_components; ++i)
            dc.component_index[i] = i;
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        // Component 0 gets coefficients 1 to 5; no later scan follows, so the higher ones are
        // absent from the file.
        ac.Ss = 1;
        ac.Se = 5;
        scans = {dc, ac};
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    } else if (e.progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    // Extra segments can be written only after the start call and before the first row.
    if (e.exif) {
        const QByteArray exif = exifOrientation6();
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(exif.constData()), unsigned(exif.size()));
    }
    if (e.comment)
        jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET *>("made here"), 9);
    if (e.profile) {
        const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
        jpeg_write_icc_profile(&c, reinterpret_cast<const JOCTET *>(icc.constData()), unsigned(icc.size()));
    }
    std::vector<JSAMPLE> row(size_t(e.width * e.inComponents));
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < e.width; ++x)
            for (int k = 0; k < e.inComponents; ++k)
                row[size_t(x * e.inComponents + k)] = JSAMPLE(e.flat || (e.flatFrom >= 0 && y >= e.flatFrom) ? 60 + 40 * k : jpegSample(x, y, k, e.width));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // The memory destination sets out and size to their final values here, so they are read only
    // afterwards.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray data(reinterpret_cast<const char *>(out), qsizetype(size));
    // The caller owns the buffer from jpeg_mem_dest; destroying the compressor does not release
    // it. The bytes have been copied by now.
    std::free(out);
    return data;
}

// Copies the start marker, then one segment per turn of the loop. Where the segment structure
// breaks off, the walk stops and the rest is copied unchanged.
QByteArray withFillBytes(const QByteArray &jpeg, int count, const QByteArray &markers)
{
    const auto *p = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype size = jpeg.size();
    QByteArray out = jpeg.left(2);
    qsizetype pos = 2;
    while (pos + 1 < size && p[pos] == 0xFF) {
        const uchar code = p[pos + 1];
        if (markers.contains(char(code)))
            out.append(QByteArray(count, char(0xFF)));
        // Restart markers, the end marker and 0x01 stand alone; for every other code a two-byte
        // length follows.
        const bool restart = code >= 0xD0 && code <= 0xD7;
        qsizetype next = pos + 2;
        if (code != 0xD9 && code != 0x01 && !restart) {
            if (next + 2 > size)
                break;
            // The length counts its own two bytes, so it is added to the position of the length
            // field: 00 10 moves 16 bytes on.
            next += p[next] << 8 | p[next + 1];
        }
        if (code == 0xDA || restart) {
            // The entropy-coded data up to the next marker (0xFF 0x00 is a data byte).
            while (next + 1 < size && !(p[next] == 0xFF && p[next + 1] != 0x00))
                ++next;
            // The search stops one byte short of the end when no marker follows; this takes that
            // last byte along.
            if (next + 1 >= size)
                next = size;
        }
        next = std::min(next, size);
        out.append(jpeg.mid(pos, next - pos));
        pos = next;
        if (code == 0xD9)
            break;
    }
    out.append(jpeg.mid(pos));
    return out;
}

} // namespace testsupport
