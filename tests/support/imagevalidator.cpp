/*
 * Checks the structure of a binary image by walking it from front to back with one cursor, m_pos,
 * and collects a message for each problem found. The order is fixed: properties, screen registry,
 * pages, picture registry, pictures. The screen registry is read into m_screens first because the
 * pages are compared with it. A break that leaves the next position unknown ends the walk, while a
 * wrong value is noted and the walk goes on. Pictures are looked at when nothing before them was
 * reported.
 */
#include "imagevalidator.h"

#include <cstdint>
#include <map>
#include <vector>

namespace testsupport {

// Works bit by bit, lowest bit first, from the start value 0xFFFF, which is also the result for
// empty data. The cast to uint8_t keeps bytes of 0x80 and up from being sign-extended into the
// upper bits. For the single byte FF, the XOR gives 0xFF00, whose eight low bits are 0, so eight
// plain shifts leave 0x00FF.
unsigned ModbusCrc(const QByteArray &data)
{
    unsigned crc = 0xFFFF;
    for (const char c : data) {
        crc ^= uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc & 0xFFFF;
}

namespace {

constexpr qsizetype kHeader = 2048;     // the project-properties block
constexpr qsizetype kBlock = 2048;      // a page data block
constexpr qsizetype kUnit16 = 0x20000;  // picture unit at 16-bit depth
constexpr qsizetype kUnit24 = 0x21000;  // picture unit at 24-bit depth

// Neither reader checks the range; callers make sure of the bytes first, mostly through need().
// at16 takes the low byte first: 34 12 reads as 0x1234.
unsigned at8(const QByteArray &b, qsizetype i) { return uint8_t(b[i]); }
unsigned at16(const QByteArray &b, qsizetype i) { return at8(b, i) | (at8(b, i + 1) << 8); }

// Holds the image by reference, so the array must outlive the walker. The cursor and the problem
// list are not reset, so one walker serves one Run.
class Walker {
public:
    Walker(const QByteArray &img, ImageLayout layout) : m_img(img), m_layout(layout) {}

    QStringList Run()
    {
        // Length 1 means a frame without parameters, so endFrame(1) skips just the two CRC bytes.
        if (!frame(0x25, 1, "properties"))
            return m_problems;
        endFrame(1);
        if (!need(kHeader, "properties block"))
            return m_problems;
        m_pos += kHeader;
        if (!screenRegistry())
            return m_problems;
        pages();
        // pages() returns nothing, so an early stop shows up here as a recorded problem. A bad CRC
        // in an earlier frame also ends the walk at this point.
        if (!m_problems.isEmpty())
            return m_problems;
        pictures();
        // Left-over bytes mean something only after a walk without problems; otherwise the cursor
        // may have stopped early.
        if (m_problems.isEmpty() && m_pos != m_img.size())
            fail(QStringLiteral("%1 bytes after the last picture").arg(m_img.size() - m_pos));
        return m_problems;
    }

private:
    const QByteArray &m_img;
    ImageLayout m_layout;
    qsizetype m_pos = 0;
    QStringList m_problems;
    std::vector<uint16_t> m_screens;

    // The position is the cursor's, which may lie before the offending byte. The text goes in
    // last, so a percent sign in it is not taken for a place marker.
    void fail(const QString &what) { m_problems << QStringLiteral("@%1: %2").arg(m_pos).arg(what); }

    // Tests that n bytes remain from the cursor, without moving it; ending exactly at the image's
    // end is allowed.
    bool need(qsizetype n, const char *what)
    {
        if (m_pos + n <= m_img.size())
            return true;
        fail(QStringLiteral("image ends inside the %1").arg(QLatin1String(what)));
        return false;
    }

    // Checks the frame at the current position: 7F 7F, LEN, CMD, LEN - 1 parameters, CRC low byte
    // first over everything before it. Leaves m_pos at the parameters.
    bool frame(unsigned cmd, unsigned len, const char *what)
    {
        if (!need(4, what))
            return false;
        if (at8(m_img, m_pos) != 0x7F || at8(m_img, m_pos + 1) != 0x7F || at8(m_img, m_pos + 3) != cmd) {
            fail(QStringLiteral("expected the %1 frame 7F 7F .. %2, found %3")
                     .arg(QLatin1String(what)).arg(cmd, 2, 16, QLatin1Char('0'))
                     .arg(QString::fromLatin1(m_img.mid(m_pos, 4).toHex(' '))));
            return false;
        }
        if (at8(m_img, m_pos + 2) != len) {
            fail(QStringLiteral("%1 frame length %2, expected %3").arg(QLatin1String(what)).arg(at8(m_img, m_pos + 2)).arg(len));
            return false;
        }
        // Two marker bytes, LEN, LEN bytes of command and parameters, and two CRC bytes make LEN +
        // 5. A page frame with LEN 7 takes 12 bytes, and its CRC covers the first 10.
        if (!need(qsizetype(len) + 5, what))
            return false;
        const qsizetype crcAt = m_pos + 3 + len;
        const unsigned crc = ModbusCrc(m_img.mid(m_pos, 3 + len));
        // A wrong CRC is noted but does not stop the walk, because the length has already been
        // confirmed.
        if (at16(m_img, crcAt) != crc)
            fail(QStringLiteral("%1 frame CRC %2, expected %3").arg(QLatin1String(what))
                     .arg(at16(m_img, crcAt), 4, 16, QLatin1Char('0')).arg(crc, 4, 16, QLatin1Char('0')));
        m_pos += 4;
        return true;
    }
    // Moves from the parameters to the byte after the CRC, so len must be the value given to
    // frame(). For 7 that is 6 parameter bytes and 2 CRC bytes.
    void endFrame(unsigned len) { m_pos += qsizetype(len) - 1 + 2; }

    bool screenRegistry()
    {
        if (!frame(0x21, 3, "screen registry"))
            return false;
        const unsigned blocks = at8(m_img, m_pos);
        if (blocks == 0)
            fail(QStringLiteral("screen registry of 0 blocks"));
        if (at8(m_img, m_pos + 1) != 0)
            fail(QStringLiteral("screen registry frame: second parameter is not 0"));
        endFrame(3);
        // Each block holds 1024 two-byte entries, and an entry's index is the page number it
        // belongs to.
        const qsizetype bytes = qsizetype(blocks) * 2048;
        if (!need(bytes, "screen registry"))
            return false;
        for (qsizetype i = 0; i < bytes; i += 2)
            m_screens.push_back(uint16_t(at16(m_img, m_pos + i)));
        m_pos += bytes;
        return true;
    }

    // Page data: commands 1B 1B LEN CODE ..., then 0xFF up to the end of the last block.
    void pageData(qsizetype start, qsizetype size, unsigned page)
    {
        qsizetype p = start;
        const qsizetype end = start + size;
        int commands = 0;
        while (p < end && at8(m_img, p) == 0x1B) {
            // The length test comes first, so that the second marker byte and LEN are read inside
            // the page.
            if (p + 4 > end || at8(m_img, p + 1) != 0x1B) {
                fail(QStringLiteral("page %1: broken command at %2").arg(page).arg(p));
                return;
            }
            // LEN counts the bytes after itself, CODE included: with LEN 5 the next command starts
            // 8 bytes on. LEN 0 is refused below because it leaves no room for CODE.
            const qsizetype next = p + 3 + at8(m_img, p + 2);
            if (at8(m_img, p + 2) == 0 || next > end) {
                fail(QStringLiteral("page %1: command at %2 runs past the page data").arg(page).arg(p));
                return;
            }
            p = next;
            ++commands;
        }
        if (commands == 0)
            fail(QStringLiteral("page %1 holds no command").arg(page));
        for (qsizetype i = p; i < end; ++i) {
            if (at8(m_img, i) != 0xFF) {
                fail(QStringLiteral("page %1: byte %2 after the commands is not 0xFF padding").arg(page).arg(i));
                return;
            }
        }
        // With two blocks (4096 bytes), commands ending at 2100 leave 1996 bytes of padding, which
        // is fine; ending at 2048 they leave a full block that the page did not need.
        if (end - p >= kBlock)
            fail(QStringLiteral("page %1: a whole block of padding (block count too large)").arg(page));
    }

    void pages()
    {
        unsigned nextBlock = 0;
        int lastPage = -1;
        std::map<unsigned, bool> seen;
        // The loop ends at the first frame with another command byte; whether that is the picture
        // registry is for pictures() to check.
        while (m_pos + 4 <= m_img.size() && at8(m_img, m_pos + 3) == 0x20) {
            if (!frame(0x20, 7, "page"))
                return;
            const unsigned start = at16(m_img, m_pos);
            const unsigned count = at8(m_img, m_pos + 2);
            const unsigned page = at16(m_img, m_pos + 4);
            if (at8(m_img, m_pos + 3) != 0)
                fail(QStringLiteral("page %1 frame: byte after the block count is not 0").arg(page));
            endFrame(7);
            if (count == 0)
                fail(QStringLiteral("page %1 has 0 blocks").arg(page));
            // Numbers must strictly rise, so a repeated page is reported too. Starting from -1
            // lets page 0 come first.
            if (int(page) <= lastPage)
                fail(QStringLiteral("page %1 after page %2: pages out of slot order").arg(page).arg(lastPage));
            lastPage = int(page);
            // Pages lie back to back: if the first takes 3 blocks, the next must start at block 3.
            if (start != nextBlock)
                fail(QStringLiteral("page %1 starts at block %2, expected %3").arg(page).arg(start).arg(nextBlock));
            // The order of the tests matters: the size test guards the index, and 0xFFFF marks an
            // empty slot, so it must be ruled out before its bits are split. The low 13 bits are
            // the start block and the top two the page type: 0x4003 is block 3, type 1.
            if (page >= m_screens.size())
                fail(QStringLiteral("page %1 beyond the screen registry").arg(page));
            else if (m_screens[page] == 0xFFFF)
                fail(QStringLiteral("page %1 has no screen registry entry").arg(page));
            else if ((m_screens[page] & 0x1FFF) != start)
                fail(QStringLiteral("page %1: registry start block %2, frame says %3").arg(page).arg(m_screens[page] & 0x1FFF).arg(start));
            else if ((m_screens[page] >> 14) == 3)
                fail(QStringLiteral("page %1: page type 3 in the registry").arg(page));
            // Set even after a mismatch, so that a page which is present is not reported below as
            // missing.
            seen[page] = true;
            const qsizetype bytes = qsizetype(count) * kBlock;
            if (!need(bytes, "page data"))
                return;
            pageData(m_pos, bytes, page);
            m_pos += bytes;
            nextBlock += count;
        }
        // The reverse check: each filled registry slot must have had its page frame.
        for (size_t slot = 0; slot < m_screens.size(); ++slot)
            if (m_screens[slot] != 0xFFFF && !seen.count(unsigned(slot)))
                fail(QStringLiteral("screen registry slot %1 names a page the image does not hold").arg(slot));
    }

    // Rounds up to whole packets: 300 bytes in packets of 2112 give 2112, and 0 stays 0.
    static qsizetype padded(qsizetype bytes, qsizetype packet) { return (bytes + packet - 1) / packet * packet; }

    // The number of bytes per pixel that makes the picture at pos end at the end of the image or
    // at the next picture frame.
    int guessBytesPerPixel(qsizetype dataStart, unsigned w, unsigned h) const
    {
        // Two bytes are tried first and win if both sizes fit; 0 says that neither does.
        for (int bpp : {2, 3}) {
            // Widening w before multiplying matters, as 65535 x 65535 x 3 does not fit in 32 bits.
            const qsizetype end = dataStart + padded(qsizetype(w) * h * bpp, bpp == 2 ? 2048 : 2112);
            if (end == m_img.size()
                || (end + 4 <= m_img.size() && at8(m_img, end) == 0x7F && at8(m_img, end + 1) == 0x7F
                    && at8(m_img, end + 3) == 0x22))
                return bpp;
        }
        return 0;
    }

    void pictures()
    {
        if (!frame(0x23, 3, "picture registry"))
            return;
        // The parameter counts 32-byte groups of 8-byte slots, four slots each: 32 gives 128
        // slots, or 1024 bytes.
        const unsigned slotCount = at16(m_img, m_pos) * 32 / 8;
        endFrame(3);
        if (!need(qsizetype(slotCount) * 8, "picture registry"))
            return;
        struct Entry { unsigned number, unit, w, h; bool used; };
        std::vector<Entry> reg;
        for (unsigned s = 0; s < slotCount; ++s) {
            const qsizetype e = m_pos + qsizetype(s) * 8;
            // Eight FF bytes mark a free slot, which is kept in reg so that the index stays the
            // slot number.
            const bool empty = m_img.mid(e, 8) == QByteArray(8, '\xFF');
            reg.push_back({at16(m_img, e), at16(m_img, e + 2), at16(m_img, e + 4), at16(m_img, e + 6), !empty});
            if (!empty && reg.back().number != s)
                fail(QStringLiteral("picture registry slot %1 holds number %2").arg(s).arg(reg.back().number));
            if (!empty && (reg.back().w == 0 || reg.back().h == 0))
                fail(QStringLiteral("picture registry slot %1 has an empty size").arg(s));
        }
        m_pos += qsizetype(slotCount) * 8;

        unsigned nextUnit = 0;
        int bpp = m_layout.bytesPerPixel;
        for (unsigned s = 0; s < slotCount; ++s) {
            if (!reg[s].used)
                continue;
            if (!frame(0x22, 9, "picture"))
                return;
            const unsigned number = at16(m_img, m_pos), unit = at16(m_img, m_pos + 2);
            const unsigned w = at16(m_img, m_pos + 4), h = at16(m_img, m_pos + 6);
            endFrame(9);
            // The size decides how far the cursor moves, so a frame that disagrees with its slot
            // ends the walk.
            if (number != s || unit != reg[s].unit || w != reg[s].w || h != reg[s].h) {
                fail(QStringLiteral("picture frame %1 (unit %2, %3x%4) differs from registry slot %5").arg(number).arg(unit).arg(w).arg(h).arg(s));
                return;
            }
            if (unit != nextUnit)
                fail(QStringLiteral("picture %1 starts at unit %2, expected %3").arg(s).arg(unit).arg(nextUnit));
            // The depth is worked out at the first used slot when the layout gives 0, and then
            // holds for all later pictures.
            if (bpp == 0)
                bpp = guessBytesPerPixel(m_pos, w, h);
            if (bpp == 0) {
                fail(QStringLiteral("picture %1: pixel data of no valid length").arg(s));
                return;
            }
            const qsizetype pixels = qsizetype(w) * h * bpp;
            const qsizetype total = padded(pixels, bpp == 2 ? 2048 : 2112);
            if (!need(total, "picture data"))
                return;
            for (qsizetype i = m_pos + pixels; i < m_pos + total; ++i) {
                if (m_img[i] != '\0') {
                    fail(QStringLiteral("picture %1: padding byte %2 is not 0x00").arg(s).arg(i));
                    break;
                }
            }
            m_pos += total;
            const qsizetype unitSize = bpp == 2 ? kUnit16 : kUnit24;
            // Units are counted from the pixel bytes without padding, rounded up: 400 x 300 at 2
            // bytes is 240000 bytes, so 2 units of 131072, and the next picture must start 2 units
            // later.
            nextUnit += unsigned((pixels + unitSize - 1) / unitSize);
        }
        // The second condition keeps a registry of 0 slots without pictures from being reported.
        if (nextUnit >= slotCount && nextUnit > 0)
            fail(QStringLiteral("pictures take %1 units, the capacity is %2").arg(nextUnit).arg(slotCount));
    }
};

} // namespace

// An empty list means that no problem was found. An empty image yields one message, that it ends
// inside the properties.
QStringList ValidateImage(const QByteArray &image, ImageLayout layout)
{
    return Walker(image, layout).Run();
}

} // namespace testsupport
