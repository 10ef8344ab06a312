/*
 * Builds the image as one growing byte array: free functions make the frames and packed values,
 * and DownloadImageWriter appends them and later patches what was not yet known. Properties come
 * first, then the screen registry, then BeginPage, AppendCommand and FinishPage for one page after
 * another. Patches to the properties, the registry and a page frame keep their length, so the
 * remembered offsets stay valid.
 */
#include "compiler/downloadimage.h"

#include "compiler/devicecolor.h"
#include "platform/binio.h"

using platform::binio::appendU16;
using platform::binio::appendU8;
using platform::binio::putU16;

namespace compiler {

// The length byte counts the command and the parameters, but not the two lead bytes, itself or the
// CRC. Six parameter bytes give a length of 7 and a frame of 12 bytes. More than 254 parameter
// bytes would wrap the length.
QByteArray DownloadFrame(uint8_t command, const QByteArray &parameters)
{
    QByteArray frame;
    frame.reserve(parameters.size() + 6);
    frame.append(char(0x7F));
    frame.append(char(0x7F));
    frame.append(char(uint8_t(parameters.size() + 1)));
    frame.append(char(command));
    frame.append(parameters);
    AppendCrc(frame);
    return frame;
}

QByteArray PropertiesFrame()
{
    return DownloadFrame(CmdProperties, {});
}

QByteArray ScreenRegistryFrame(unsigned pageSlots)
{
    QByteArray p;
    // The registry size in 2048-byte units, rounded down: 2048 slots of two bytes give 2, and
    // fewer than 1024 slots give 0.
    appendU8(p, uint8_t((2 * pageSlots) / 2048));
    appendU8(p, 0);
    return DownloadFrame(CmdScreenRegistry, p);
}

QByteArray PageFrame(unsigned startBlock, unsigned blockCount, unsigned pageNumber)
{
    QByteArray p;
    appendU16(p, uint16_t(startBlock));
    appendU8(p, uint8_t(blockCount));
    appendU8(p, 0);
    appendU16(p, uint16_t(pageNumber));
    return DownloadFrame(CmdPage, p);
}

QByteArray PictureRegistryFrame(unsigned pictureSlots)
{
    QByteArray p;
    // The registry size in 32-byte units at eight bytes a slot: 100 slots take 800 bytes and give
    // 25.
    appendU16(p, uint16_t((pictureSlots * 8) / 32));
    return DownloadFrame(CmdPictureRegistry, p);
}

QByteArray PictureFrame(unsigned number, unsigned startUnit, unsigned width, unsigned height)
{
    QByteArray p;
    appendU16(p, uint16_t(number));
    appendU16(p, uint16_t(startUnit));
    appendU16(p, uint16_t(width));
    appendU16(p, uint16_t(height));
    return DownloadFrame(CmdPicture, p);
}

uint16_t ScreenRegistryEntry(unsigned pageType, unsigned refreshType, unsigned startBlock)
{
    // Nothing is masked, so a refresh type above 1 or a start block above 8191 would spill into
    // the neighbouring field. Page type 1, refresh type 1 and block 5 give 0x6005.
    return uint16_t((pageType << 14) | (refreshType << 13) | startBlock);
}

QByteArray BackgroundCommand(unsigned deviceColour)
{
    QByteArray c = QByteArray::fromHex("1B1B0342");
    appendU16(c, uint16_t(deviceColour));
    return c;
}

void DownloadImageWriter::WriteProperties(const QByteArray &block)
{
    m_image.append(PropertiesFrame());
    m_image.append(block);
}

void DownloadImageWriter::SetPropertiesByte(unsigned index, uint8_t value)
{
    // The properties frame has no parameters and is 6 bytes long, hence the offset. Once the
    // registry exists, the block ends 8 bytes before m_registryOffset, the length of the
    // registry's own frame; an index beyond the block is ignored.
    const qsizetype at = kPropertiesOffset + qsizetype(index);
    if (at < m_image.size() && (m_registryOffset < 0 || at < m_registryOffset - 8))
        m_image[at] = char(value);
}

void DownloadImageWriter::WriteScreenRegistry(unsigned pageSlots)
{
    m_image.append(ScreenRegistryFrame(pageSlots));
    // Taken after the frame is appended, so it points at the entry of slot 0.
    m_registryOffset = m_image.size();
    m_registrySlots = pageSlots;
    m_image.append(QByteArray(qsizetype(pageSlots) * 2, char(0xFF)));
}

void DownloadImageWriter::SetScreenRegistryEntry(unsigned slot, uint16_t value)
{
    if (m_registryOffset >= 0 && slot < m_registrySlots)
        putU16(m_image, m_registryOffset + 2 * qsizetype(slot), value);
}

void DownloadImageWriter::BeginPage(unsigned pageNumber, unsigned startBlock, unsigned backgroundColour)
{
    m_pageNumber = pageNumber;
    m_pageStartBlock = startBlock;
    m_pageFrameOffset = m_image.size();
    m_image.append(PageFrame(startBlock, 1, pageNumber));
    // Taken after the frame, so PageByteCount counts the background command and the screen
    // commands but not the frame.
    m_pageDataStart = m_image.size();
    m_image.append(BackgroundCommand(backgroundColour));
}

void DownloadImageWriter::AppendCommand(const QByteArray &command)
{
    m_image.append(command);
}

void DownloadImageWriter::RemoveBackground()
{
    // Call this at most once per page and before FinishPage: it cuts the first six data bytes
    // whatever they are, so a second call would eat into the page's first commands.
    if (PageByteCount() >= 6)
        m_image.remove(m_pageDataStart, 6);
}

unsigned DownloadImageWriter::FinishPage()
{
    const qsizetype length = PageByteCount();
    // Rounds up: 2048 bytes make one block without padding, 2049 make two with 2047 bytes of
    // padding, and a page left with no data makes none.
    const unsigned blocks = unsigned((length + kPageBlockSize - 1) / kPageBlockSize);
    m_image.append(QByteArray(qsizetype(blocks) * kPageBlockSize - length, char(0xFF)));
    // The new frame has the same 12 bytes as the one from BeginPage, so the page data does not
    // move, and its CRC is computed afresh for the final count.
    m_image.replace(m_pageFrameOffset, 12, PageFrame(m_pageStartBlock, blocks, m_pageNumber));
    return blocks;
}

QByteArray PictureRegistry(unsigned pictureSlots, const std::vector<PictureRegistryEntry> &entries)
{
    QByteArray out = PictureRegistryFrame(pictureSlots);
    const qsizetype offset = out.size();
    out.append(QByteArray(qsizetype(pictureSlots) * 8, char(0xFF)));
    for (const PictureRegistryEntry &e : entries) {
        // Entries are placed by number, not by their order in the list. A number beyond the slots
        // is dropped, and of two entries with the same number the later one wins.
        if (e.number >= pictureSlots)
            continue;
        const qsizetype at = offset + qsizetype(e.number) * 8;
        putU16(out, at, uint16_t(e.number));
        putU16(out, at + 2, uint16_t(e.startUnit));
        putU16(out, at + 4, uint16_t(e.width));
        putU16(out, at + 6, uint16_t(e.height));
    }
    return out;
}

} // namespace compiler
