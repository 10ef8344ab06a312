#pragma once
// What a project download sends besides the compiled image: the register section (variable and
// string register images with their frames) and the user font registry with the list of fonts to
// send. They are built from the register configuration files and the user font library when a
// download starts; the builder is kept apart so the download does not depend on how those
// files are read.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class QIODevice;

namespace devicelink {

// Sizes that follow from the terminal series: V variable-register bytes, L string-register length
// (256 on series 5), N string registers, F font slots; and the colour depth (0 16-bit, 1 24-bit).
struct DownloadSizes {
    unsigned V = 8192;
    unsigned L = 64;
    unsigned N = 384;
    unsigned F = 256;
    int colorDepth = 0;

    int packetSize() const { return colorDepth == 1 ? 2112 : 2048; }
    static DownloadSizes forSeries(int series, int colorDepth);
};

// One font to send: its file in the Configuration folder, its number, where it goes in the
// terminal's font area (64-page blocks), its page count and page size (2048 or 2112).
struct FontDownloadEntry {
    QString fileName;
    uint16_t fontNumber = 0;
    uint16_t startBlock = 0;
    uint16_t pageCount = 0;
    uint16_t pageSize = 2048;
};

class DownloadSectionBuilder
{
public:
    virtual ~DownloadSectionBuilder() = default;

    // Writes the register section (0x29 frame, V bytes, 0x2A frame, L × N bytes) into file with
    // its first byte at base. Returns an empty string on success, else the name of the first
    // register configuration file that is missing.
    virtual QString WriteRegisterSection(QIODevice &file, qint64 base, const DownloadSizes &sizes,
                                         const QString &configDir) = 0;

    // Builds the F × 32-byte font registry and the font list from the user font library.
    // False when the library file is missing or damaged (a bound font with a page size the
    // terminal does not take).
    virtual bool BuildFontRegistry(const QString &configDir, const DownloadSizes &sizes, QByteArray &registry,
                                   QList<FontDownloadEntry> &fonts) = 0;
};

} // namespace devicelink
