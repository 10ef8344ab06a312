/*
 * Builds BMP and PNG files byte by byte, whole or deliberately damaged, and gives tests the means
 * to decode, compare and measure them. A BMP goes from a layout through pixelOffset() to
 * bitmapFile(), which writes headers, masks, colours and pixels in file order. A PNG goes from its
 * layout through pngImageData() and compression into chunks, each with its own CRC. Pixel data
 * comes from fixed formulas, so the same layout gives the same picture every time. The comparison
 * helpers report the first difference found, and sameWhateverTheMemory() builds on samePicture()
 * to show whether a decoder left output bytes unwritten.
 */
#include "support/damagedpictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {

// BMP fields are little-endian: 0x1234 is written as 34 12. Bits above the lowest 16 are dropped.
void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

// A negative number passed as uint32_t keeps its two's complement form, so a height of -5 becomes
// FB FF FF FF.
void put32(QByteArray &b, uint32_t v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int(v >> 16));
}

} // namespace

// An 8 by 8 picture with one byte per pixel and two colours. Whole, it has 126 bytes but every
// pixel is index 200, far past the colour table; truncated, its indices are valid but it ends at
// byte 75, after 13 of the 64 pixel bytes. The headers are the same in both.
QByteArray damagedIndexedBmp(bool truncated)
{
    QByteArray b;
    b.append("BM");
    put32(b, 14 + 40 + 8 + 64); // file size
    put32(b, 0);
    put32(b, 14 + 40 + 8); // pixel offset
    for (int v : {40, 8, 8})
        put32(b, uint32_t(v)); // header size, width, height
    put16(b, 1);               // planes
    put16(b, 8);               // bits per pixel
    for (int v : {0, 64, 0, 0, 2, 0})
        put32(b, uint32_t(v)); // BI_RGB, image size, resolutions, two colours used, important
    // Entries are stored blue, green, red, zero, so these two are red and green.
    put32(b, 0x00FF0000);
    put32(b, 0x0000FF00);
    if (truncated)
        b.append(QByteArray(75 - b.size(), '\x01'));
    else
        b.append(QByteArray(64, char(200)));
    return b;
}

// Writes a file whose headers agree with its data. headerSize is 12 for the old short header or at
// least 40; bytes past 40 are filled with zeros.
QByteArray bitmapFile(int bits, int width, int height, uint32_t compression, const QByteArray &data, int colours,
                      int headerSize)
{
    const bool old = headerSize == 12;
    // Only the 40-byte header is followed by separate masks when compression is 3 (bit fields);
    // longer headers have room for them inside.
    const int masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const int table = colours * (old ? 3 : 4);
    // With 256 colours and a 40-byte header the pixels start at 14 + 40 + 0 + 1024 = 1078.
    const int offset = 14 + headerSize + masks + table;
    QByteArray b;
    b.append("BM");
    put32(b, uint32_t(offset + data.size()));
    put32(b, 0);
    put32(b, uint32_t(offset));
    put32(b, uint32_t(headerSize));
    if (old) {
        put16(b, width);
        put16(b, height);
        put16(b, 1);
        put16(b, bits);
    } else {
        put32(b, uint32_t(width));
        put32(b, uint32_t(height));
        put16(b, 1);
        put16(b, bits);
        for (uint32_t v : {compression, uint32_t(data.size()), 0u, 0u, uint32_t(colours), 0u})
            put32(b, v);
        b.append(QByteArray(headerSize - 40, '\0'));
    }
    if (masks) {
        // Masks go in the order red, green, blue: five bits each for 16-bit pixels, eight bits
        // each otherwise.
        const bool five = bits == 16;
        for (uint32_t m : {five ? 0x7C00u : 0xFF0000u, five ? 0x03E0u : 0xFF00u, five ? 0x001Fu : 0xFFu})
            put32(b, m);
    }
    for (int i = 0; i < colours; ++i) {
        // The blue byte equals the index, so up to 256 entries all differ even though 7 * i wraps,
        // as at i = 37, where 259 becomes 3.
        b.append(char(i)).append(char(255 - i)).append(char(7 * i));
        if (!old)
            b.append('\0');
    }
    b.append(data);
    return b;
}

} // namespace testsupport

namespace testsupport {

namespace {

// Gives a number of 4-byte masks, not of bytes. A count of 0 or more in the layout wins over the
// rule, so a test can add masks or leave them out against the header.
int masksAfter(const BitmapLayout &l)
{
    if (l.masksAfterHeader >= 0)
        return l.masksAfterHeader;
    return l.compression == 3 && (l.headerSize == 40 || l.headerSize == 64) ? 3 : 0;
}

} // namespace

// An explicit table counts with its real length in bytes and makes the colour count irrelevant. A
// 40-byte header with compression 3 and no colours gives 14 + 40 + 12 = 66.
int pixelOffset(const BitmapLayout &l)
{
    const int table = l.table.isEmpty() ? l.colours * (l.headerSize == 12 ? 3 : 4) : int(l.table.size());
    return 14 + l.headerSize + 4 * masksAfter(l) + table;
}

QByteArray bitmapFile(const BitmapLayout &l)
{
    const int offset = pixelOffset(l);
    QByteArray b;
    b.append("BM");
    put32(b, uint32_t(offset + l.pixels.size()));
    put32(b, 0);
    // A given offset replaces the computed one only in this field; the pixels stay where they are,
    // so the file can contradict itself.
    put32(b, l.offset ? *l.offset : uint32_t(offset));
    QByteArray h;
    put32(h, uint32_t(l.headerSize));
    if (l.headerSize == 12) {
        put16(h, l.width);
        put16(h, l.height);
        put16(h, l.planes);
        put16(h, l.bits);
    } else {
        put32(h, uint32_t(l.width));
        put32(h, uint32_t(l.height));
        put16(h, l.planes);
        put16(h, l.bits);
        // A negative coloursUsed means that the header states the true number of colours; any
        // other value is written as it is.
        for (uint32_t v : {l.compression, uint32_t(l.pixels.size()), uint32_t(l.xPelsPerMeter),
                           uint32_t(l.yPelsPerMeter), uint32_t(l.coloursUsed < 0 ? l.colours : l.coloursUsed), 0u})
            put32(h, v);
        if (l.headerSize != 64) // its fields past 40 bytes are no masks
            for (uint32_t m : l.masks)
                put32(h, m);
    }
    // Cuts or pads the fields to the stated size. A 16-byte header keeps size, width, height,
    // planes and bits; a 40-byte one loses the masks appended above, which then follow only if
    // masksAfter() asks for them.
    h.resize(l.headerSize, '\0');
    b.append(h);
    for (int i = 0; i < masksAfter(l); ++i)
        put32(b, l.masks[size_t(i)]);
    if (!l.table.isEmpty())
        b.append(l.table);
    for (int i = 0; i < l.colours && l.table.isEmpty(); ++i) {
        b.append(char(i)).append(char(255 - i)).append(char(7 * i));
        if (l.headerSize != 12)
            b.append('\0');
    }
    b.append(l.pixels);
    return b;
}

// 37 is odd, so the bytes run through all 256 values before they repeat: 11, 48, 85 and so on. A
// shifted or swapped byte therefore shows.
QByteArray pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return b;
}

// Rows are padded to a multiple of 4 bytes: 9 pixels of 24 bits are 216 bits, rounded up to 7
// words or 28 bytes.
int bitmapStride(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

// Writes a BMP run-length stream that covers every pixel and mixes both kinds of run. colours must
// be at least 1, and at most 16 with four bits, or an index would spill into its neighbour's half
// of the byte.
QByteArray runLengthStream(int width, int height, bool fourBits, int colours)
{
    QByteArray s;
    int value = 1;
    auto next = [&] {
        value = (value * 5 + 3) % colours;
        return value;
    };
    auto pair = [&] {
        // Taken in a statement of its own because the order of two next() calls inside one
        // expression with | is not fixed.
        const int high = next();
        return char(fourBits ? high << 4 | next() : high);
    };
    for (int y = 0; y < height; ++y) {
        int x = 0;
        // Starting at the row number makes successive rows begin with different kinds of run.
        for (int step = y; x < width; ++step) {
            const int left = width - x;
            int n = 0;
            // Literal runs need at least 3 pixels, since after a zero byte the counts 0, 1 and 2
            // mean end of line, end of picture and a move.
            if (step % 3 == 1 && left >= 3) {
                n = std::min(left, 3 + y % 4);
                s.append('\0').append(char(n));
                const int bytes = fourBits ? (n + 1) / 2 : n;
                for (int i = 0; i < bytes; ++i)
                    s.append(pair());
                // Literal data has to end on an even number of bytes: 5 pixels of four bits take 3
                // bytes and one of padding.
                if (bytes % 2)
                    s.append('\0');
            } else {
                n = std::min(left, step % 3 == 0 ? 2 + y % 3 : 5);
                s.append(char(n)).append(pair());
            }
            x += n;
        }
        if (y + 1 < height)
            s.append('\0').append('\0');
    }
    // The last row has no end of line; this end-of-picture mark closes it.
    s.append('\0').append('\x01');
    return s;
}

// The two numbers are the size expected from each file, 0 and 0 for the damaged ones. A top-down
// picture has height -5 in its header but 5 here.
QList<PictureToSize> picturesToSize()
{
    auto bitmap = [](int headerSize, int width, int height) {
        BitmapLayout l;
        l.headerSize = headerSize;
        l.width = width;
        l.height = height;
        l.pixels = pattern(bitmapStride(width, 24) * std::abs(height));
        return bitmapFile(l);
    };
    return {
        {"topdown.bmp", bitmap(40, 9, -5), 9, 5},
        {"colour200.bmp", damagedIndexedBmp(false), 0, 0},
        {"header16.bmp", bitmap(16, 7, 3), 7, 3},
        {"cut.bmp", damagedIndexedBmp(true), 0, 0},
        {"header52.bmp", bitmap(52, 6, 4), 6, 4},
        {"text.bmp", QByteArray("no picture"), 0, 0},
        {"header56.bmp", bitmap(56, 5, 2), 5, 2},
        {"short.bmp", bitmap(40, 9, 5).chopped(1), 0, 0},
    };
}

// The limit belongs to the whole process, so the former value is saved before it is changed and
// put back by the destructor.
ImageAllocationLimit::ImageAllocationLimit(int mib) : m_before(QImageReader::allocationLimit())
{
    QImageReader::setAllocationLimit(mib);
}

ImageAllocationLimit::~ImageAllocationLimit()
{
    QImageReader::setAllocationLimit(m_before);
}

namespace {

// A field of /proc/self/status in bytes (its value is in kB), or -1.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field includes its colon. A line such as "VmRSS:  1234 kB" is cut to "1234 kB", and its
    // first word gives 1234 * 1024 bytes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

// Writing 5 to clear_refs resets the peak to the present resident size, so the later peak belongs
// to f. Without these files in /proc there is no result. Memory that was already resident and is
// reused by f does not count as growth.
std::optional<qint64> peakMemoryGrowth(const std::function<void()> &f)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const qint64 before = statusBytes("VmRSS:");
    if (before < 0 || !clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return std::nullopt;
    // Closing flushes the buffered write; the reset must reach the kernel before f runs.
    clear.close();
    f();
    const qint64 peak = statusBytes("VmHWM:");
    if (peak < 0)
        return std::nullopt;
    return peak - before;
}

} // namespace testsupport

namespace testsupport {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uchar(c);
        // The subtraction turns the low bit into a mask of all ones or all zeros, so the
        // polynomial is applied only when that bit is set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the CRC covers type and data. Thirteen bytes of IHDR
// data make a chunk of 25 bytes. The type must have four characters.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(typed), crc.data());
    return chunk + crc;
}

QByteArray pngImageData(const PngLayout &l)
{
    const int samples = l.colourType == 2 ? 3 : l.colourType == 4 ? 2 : l.colourType == 6 ? 4 : 1;
    // The lines of each pass: the whole picture, or the seven passes of Adam7.
    QList<QSize> passes;
    if (l.interlaced) {
        const int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
        const int dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
        // Rounds up the columns and rows a pass touches. At width 5 the second pass, starting at
        // column 4, has (5 - 4 + 7) / 8 = 1 column; at width 4 it has none.
        for (int p = 0; p < 7; ++p)
            passes.append(QSize((l.width - x0[p] + dx[p] - 1) / dx[p], (l.height - y0[p] + dy[p] - 1) / dy[p]));
    } else {
        passes.append(QSize(l.width, l.height));
    }
    QByteArray raw;
    int line = 0;
    int sample = 0;
    for (const QSize &pass : passes) {
        // A pass without pixels has no lines and so no filter bytes either.
        if (pass.isEmpty())
            continue;
        const int bytes = (pass.width() * samples * l.bitDepth + 7) / 8;
        for (int y = 0; y < pass.height(); ++y, ++line) {
            if (l.blank) {
                raw.append(QByteArray(1 + bytes, '\0'));
                continue;
            }
            // Steps through the five filter types. The line number runs on across passes, so short
            // passes do not all start with filter 0.
            raw.append(char(line % 5));
            for (int i = 0; i < bytes; ++i, ++sample)
                raw.append(char((sample * 37 + 11) & 0xFF)); // as pattern() gives them
        }
    }
    return raw;
}

// Makes a zlib stream of n zero bytes, n at least 1, with two bits for every 258 of them, so one
// byte of stream unpacks to 1032.
QByteArray tightestZeros(qint64 n)
{
    QByteArray out("\x78\xDA", 2);
    quint32 bits = 0;
    int count = 0;
    auto put = [&](quint32 value, int width) { // fields go least significant bit first
        bits |= value << count;
        count += width;
        for (; count >= 8; count -= 8, bits >>= 8)
            out.append(char(bits & 0xFF));
    };
    auto code = [&](quint32 value, int width) { // codes go most significant bit first
        for (int i = width - 1; i >= 0; --i)
            put((value >> i) & 1, 1);
    };
    put(1, 1);                // the last block,
    put(2, 2);                // with codes of its own:
    put(286 - 257, 5);        // 286 literal/length codes,
    put(0, 5);                // one distance code,
    put(18 - 4, 4);           // 18 code-length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
    for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
        put(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    // The code lengths, coded 18 -> 0, 1 -> 10, 2 -> 11: literal 0 two bits, literals 1 to 255
    // none, the end two bits, lengths 257 to 284 none, length 258 (285) one bit, distance 1 one.
    auto length = [&](int bitsLong) { code(bitsLong == 1 ? 0b10 : 0b11, 2); };
    // Code-length symbol 18 repeats zero 11 to 138 times, with the excess over 11 in seven bits.
    // The 255 unused literals therefore need two runs, 138 and 117.
    auto none = [&](int run) { code(0, 1), put(quint32(run - 11), 7); };
    length(2);
    none(138);
    none(117);
    length(2);
    none(28);
    length(1);
    length(1);
    // Literal 0 -> 10, end -> 11, length 258 -> 0; distance 1 -> 0.
    code(0b10, 2);
    // Each pair of zero bits is one length code and one distance code, copying 258 bytes from one
    // byte back; that needs the literal written first. For n = 600 there are 2 copies and 83
    // further literals: 1 + 516 + 83.
    for (qint64 i = 0; i < (n - 1) / 258; ++i)
        code(0, 2);
    for (qint64 i = 0; i < (n - 1) % 258; ++i)
        code(0b10, 2);
    code(0b11, 2);
    // Fills the last byte only if it is begun, or a stray zero byte would stand before the
    // checksum.
    if (count > 0)
        put(0, 8 - count);
    // Adler-32 of n zeros: sum 1, sum of sums n.
    QByteArray adler(4, '\0');
    qToBigEndian(quint32((n % 65521) << 16 | 1), adler.data());
    return out + adler;
}

// Keeps the order PNG requires: header, palette, transparency, image data, end. The layout's own
// chunks go just before and just after the image data.
QByteArray pngFile(const PngLayout &l)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(l.width), header.data());
    qToBigEndian(quint32(l.height), header.data() + 4);
    header[8] = char(l.bitDepth);
    header[9] = char(l.colourType);
    header[12] = char(l.interlaced ? 1 : 0);
    QByteArray file("\x89PNG\r\n\x1A\n", 8);
    file += pngChunk("IHDR", header);
    if (l.colourType == 3) {
        QByteArray palette;
        for (int i = 0; i < 1 << l.bitDepth; ++i)
            palette.append(char(7 * i)).append(char(255 - i)).append(char(3 * i));
        file += pngChunk("PLTE", palette);
    }
    if (!l.transparency.isEmpty())
        file += pngChunk("tRNS", l.transparency);
    for (const QByteArray &chunk : l.before)
        file += chunk;

    // The zlib stream without Qt's length prefix.
    const QByteArray stream = l.imageData ? *l.imageData : qCompress(pngImageData(l), l.zlibLevel).mid(4);
    // Rounds up, so the number of chunks is at most the one asked for: 10 bytes in 4 parts give 3,
    // 3, 3 and 1. imageDataChunks must not be 0.
    const qsizetype part = std::max<qsizetype>(1, (stream.size() + l.imageDataChunks - 1) / l.imageDataChunks);
    for (qsizetype at = 0; at < stream.size(); at += part)
        file += pngChunk("IDAT", stream.mid(at, part));
    for (const QByteArray &chunk : l.after)
        file += chunk;
    file += pngChunk("IEND", {});
    return file;
}

} // namespace testsupport

namespace testsupport {

namespace {

bool indexed(const QImage &image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB
           || image.format() == QImage::Format_Indexed8;
}

} // namespace

QImage qtRead(const QByteArray &file, const char *format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Keeps the pixels as stored, without turning them by any orientation in the metadata.
    reader.setAutoTransform(false);
    return reader.read();
}

// Two null pictures count as the same. Format, size and colours are compared first, so the pixel
// loop can use one set of bounds and one kind of access for both.
testing::AssertionResult samePicture(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? testing::AssertionSuccess()
                                        : testing::AssertionFailure() << "null " << a.isNull() << " vs " << b.isNull();
    if (a.format() != b.format() || a.size() != b.size() || a.colorTable() != b.colorTable())
        return testing::AssertionFailure() << "format " << a.format() << " vs " << b.format() << ", size "
                                           << a.width() << "x" << a.height() << " vs " << b.width() << "x"
                                           << b.height() << ", colours " << a.colorCount() << " vs "
                                           << b.colorCount();
    if (a.dotsPerMeterX() != b.dotsPerMeterX() || a.dotsPerMeterY() != b.dotsPerMeterY())
        return testing::AssertionFailure() << "resolution differs";
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32);
    const QImage cb = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Indices are compared as well as colours, because two entries of a colour table can
            // hold the same colour.
            const bool same = indexed(a) ? a.pixelIndex(x, y) == b.pixelIndex(x, y) : a.pixel(x, y) == b.pixel(x, y);
            if (!same || ca.pixel(x, y) != cb.pixel(x, y))
                return testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << a.pixel(x, y)
                                                   << " vs " << b.pixel(x, y);
        }
    // pixel() gives eight bits a channel, so differences in the low bits of deeper formats show
    // only here.
    if (!(a == b))
        return testing::AssertionFailure() << "QImage comparison differs";
    return testing::AssertionSuccess();
}

testing::AssertionResult sameWhateverTheMemory(const QByteArray &bytes, const FillDecoder &decode, bool *taken)
{
    // The copy has exactly the size of the file, without the zero a QByteArray keeps after its
    // data, so a read past the end leaves the allocation. The array below only points into it, so
    // it must outlive both decodings.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    const QByteArray file = QByteArray::fromRawData(exact.data(), qsizetype(exact.size()));
    const QImage zeros = decode(file, 0x00);
    const QImage ones = decode(file, 0xFF);
    if (taken)
        *taken = !zeros.isNull();
    if (zeros.isNull() != ones.isNull())
        return testing::AssertionFailure() << "taken with one fill only";
    // Refusing the file with both fills is a success; the caller learns of it through taken.
    if (zeros.isNull())
        return testing::AssertionSuccess();
    auto r = samePicture(zeros, ones);
    if (!r)
        return r;
    // Compares whole lines with their padding, which pixel access does not reach; a byte left
    // unwritten is 0x00 in one picture and 0xFF in the other.
    for (int y = 0; y < zeros.height(); ++y)
        if (std::memcmp(zeros.constScanLine(y), ones.constScanLine(y), size_t(zeros.bytesPerLine())) != 0)
            return testing::AssertionFailure() << "line " << y << " holds bytes the file did not write";
    return testing::AssertionSuccess();
}

} // namespace testsupport
