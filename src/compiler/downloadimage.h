#pragma once
// The download image HuamianBianyi.byp: the project-properties frame and block, the screen
// registry, one framed run of 2048-byte blocks per compiled page, then the picture section
// (picture registry and each picture's frame with its pixel data). Every frame is
// 7F 7F, LEN, CMD, parameters and the CRC-16/MODBUS of all bytes before it, low byte first.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace compiler {

// Download commands of the image's frames.
enum DownloadCommand : uint8_t {
    CmdPage = 0x20,
    CmdScreenRegistry = 0x21,
    CmdPicture = 0x22,
    CmdPictureRegistry = 0x23,
    CmdProperties = 0x25,
};

constexpr int kPageBlockSize = 2048;
// The block count of a page frame is one byte.
constexpr unsigned kMaxPageBlocks = 255;

// One frame: 7F 7F, LEN (1 + parameter count), command, parameters, CRC.
QByteArray DownloadFrame(uint8_t command, const QByteArray &parameters);
QByteArray PropertiesFrame();
QByteArray ScreenRegistryFrame(unsigned pageSlots);
QByteArray PageFrame(unsigned startBlock, unsigned blockCount, unsigned pageNumber);
QByteArray PictureRegistryFrame(unsigned pictureSlots);
QByteArray PictureFrame(unsigned number, unsigned startUnit, unsigned width, unsigned height);

// Registry value of a compiled page: page type in bits 14-15, refresh type in bit 13, start block
// in bits 0-12.
uint16_t ScreenRegistryEntry(unsigned pageType, unsigned refreshType, unsigned startBlock);

// The 6-byte page background command 1B 1B 03 42 with the device colour.
QByteArray BackgroundCommand(unsigned deviceColour);

// Builds the image front to back in memory.
class DownloadImageWriter {
public:
    // Offset of the properties block in the image.
    static constexpr int kPropertiesOffset = 6;

    // Frame 0x25 and the properties block (the project file's bytes 2 .. H + 1).
    void WriteProperties(const QByteArray &block);
    // Changes one byte of the properties block already written (waveform sample intervals).
    void SetPropertiesByte(unsigned index, uint8_t value);
    // Frame 0x21 and one 0xFFFF placeholder per page slot.
    void WriteScreenRegistry(unsigned pageSlots);
    // Replaces the placeholder of slot.
    void SetScreenRegistryEntry(unsigned slot, uint16_t value);

    // Starts a page: its frame with a block count of 1 (rewritten by FinishPage) and the
    // background command.
    void BeginPage(unsigned pageNumber, unsigned startBlock, unsigned backgroundColour);
    // Appends one screen command of the page.
    void AppendCommand(const QByteArray &command);
    // The page's data length so far.
    qsizetype PageByteCount() const { return m_image.size() - m_pageDataStart; }
    // Removes the page's background command again (a full-screen picture covers it).
    void RemoveBackground();
    // Pads the page data with 0xFF to whole blocks, rewrites its frame with the block count and
    // returns the block count. A count above 255 is written modulo 256 (the caller reports it).
    unsigned FinishPage();

    const QByteArray &Bytes() const { return m_image; }

private:
    QByteArray m_image;
    qsizetype m_registryOffset = -1;
    unsigned m_registrySlots = 0;
    qsizetype m_pageFrameOffset = -1;
    qsizetype m_pageDataStart = 0;
    unsigned m_pageNumber = 0;
    unsigned m_pageStartBlock = 0;
};

// The picture section follows the pages: frame 0x23 with one 8-byte entry per picture slot, then
// each picture's frame 0x22 and its converted pixel data. A compile writes the section straight
// to the image file, picture by picture, so its pixels are never held in memory all at once.
struct PictureRegistryEntry {
    unsigned number = 0;
    unsigned startUnit = 0;
    unsigned width = 0;
    unsigned height = 0;
};

// Frame 0x23 and the registry: for each slot its number, start unit, width and height (16 bits
// each, low byte first), or eight 0xFF bytes where no picture is placed.
QByteArray PictureRegistry(unsigned pictureSlots, const std::vector<PictureRegistryEntry> &entries);

} // namespace compiler
