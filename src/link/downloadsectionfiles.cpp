/*
 * Builds the register section and the font registry from configuration files. For the registers,
 * readConfigFile cuts each file into records, and placeVariable and placeString write them into
 * zero-filled images that are then joined behind their frames. The waveform file is read after the
 * variable file, so its records win where both set the same bytes. For the fonts, registry entries
 * go to the slot each record names, while start blocks are handed out in file order.
 */
#include "link/downloadsectionfiles.h"

#include "fonts/userhzk.h"
#include "link/downloadframe.h"
#include "platform/binio.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace devicelink {

namespace {

constexpr qint64 kMaxConfigFile = qint64(64) << 20; // far beyond any project's configuration

uint8_t byteAt(const QByteArray &b, qsizetype at)
{
    return uint8_t(b.at(at));
}
uint16_t le16(const QByteArray &b, qsizetype at)
{
    return uint16_t(byteAt(b, at) | (byteAt(b, at + 1) << 8));
}
uint32_t le32(const QByteArray &b, qsizetype at)
{
    return uint32_t(le16(b, at)) | (uint32_t(le16(b, at + 2)) << 16);
}

// Places one variable or waveform register record into the variable-register image.
void placeVariable(QByteArray &image, const QByteArray &rec, bool waveform)
{
    // The type is byte 0, the address bytes 1 to 4 and the value bytes 6 to 9, hence the minimum
    // of ten bytes. Holding the address in 64 bits keeps 4 * a + 3 from wrapping, so the range
    // checks work for every address.
    const int type = byteAt(rec, 0);
    const uint64_t a = le32(rec, 1);
    const uint32_t v = le32(rec, 6);
    const uint64_t V = uint64_t(image.size());
    if (waveform && type != 1 && type != 2)
        return;
    switch (type) {
    case 0: // bit: read back, set or clear one bit
        // The address counts bits: 19 is bit 3 of byte 2. A value other than 1 clears the bit.
        if ((a >> 3) < V) {
            uint8_t byte = uint8_t(image[qsizetype(a >> 3)]);
            if (v == 1)
                byte |= uint8_t(1u << (a & 7));
            else
                byte &= uint8_t(~(1u << (a & 7)));
            image[qsizetype(a >> 3)] = char(byte);
        }
        break;
    case 1:
        if (a < V)
            image[qsizetype(a)] = char(v & 0xFF);
        break;
    case 2:
        // The address counts 16-bit words, so 5 fills bytes 10 and 11, low byte first. The last
        // byte is checked, so a value is placed whole or not at all.
        if (2 * a + 1 < V) {
            image[qsizetype(2 * a)] = char(v & 0xFF);
            image[qsizetype(2 * a + 1)] = char((v >> 8) & 0xFF);
        }
        break;
    case 3:
        if (4 * a + 3 < V)
            for (int i = 0; i < 4; ++i)
                image[qsizetype(4 * a + i)] = char((v >> (8 * i)) & 0xFF);
        break;
    default: // 32-bit float and unknown types place nothing
        break;
    }
}

// Skips characters that are no digits: " 12" gives 12, and a field without digits gives 0.
int threeDigits(const QByteArray &rec, qsizetype at)
{
    int n = 0;
    for (qsizetype i = at; i < at + 3; ++i)
        if (rec.at(i) >= '0' && rec.at(i) <= '9')
            n = n * 10 + (rec.at(i) - '0');
    return n;
}

constexpr int kStringRecordMin = 288 + 31; // through the comment's third number

// Places one string register record into the string-register image of N registers of L bytes.
void placeString(QByteArray &image, const QByteArray &rec, unsigned L, unsigned N, int &column)
{
    const int type = byteAt(rec, 0);
    const uint64_t n = le32(rec, 1);
    const int len = byteAt(rec, 6);
    // The length is one byte, at most 255, so indexes below it stay inside these 256 bytes.
    const QByteArray text = rec.mid(7, 256);
    if (n >= N)
        return;
    const qsizetype base = qsizetype(n * L);
    switch (type) {
    case 0: {
        const int m = int(std::min<unsigned>(unsigned(len), L));
        // Both sides are m bytes long, so the image keeps its size and later registers do not
        // shift.
        image.replace(base, m, text.left(m));
        break;
    }
    case 1: {
        int W = threeDigits(rec, 288 + 2);
        const int k = threeDigits(rec, 288 + 28);
        if (W > int(L))
            W = int(L);
        // A third number of 0 starts at column 0; other records go on from the column where the
        // previous one stopped, so the order of records matters.
        if (k == 0)
            column = 0;
        const int m = int(std::min<unsigned>(unsigned(len), L));
        int j = 0;
        int s = 0;
        while (j < m) {
            const char byte = text.at(s++);
            image[base + j++] = byte;
            ++column;
            if (byte == '\n') {
                // Fills the row after a line feed with zeros. With W = 8, "AB\n" brings column to
                // 3 and adds 5 zeros, so the next text starts 8 bytes on. The check against m
                // keeps the padding inside the register.
                for (int z = 0; z < W - column && j < m; ++z)
                    image[base + j++] = 0;
                column = 0;
            } else if (column == W) {
                column = 0;
            }
        }
        break;
    }
    case 2: {
        const uint64_t end = uint64_t(L) * N;
        // This type may run on into the following registers and stops only at the end of the
        // image: with L = 64, 100 bytes for register 2 fill bytes 128 to 227, part of register 3.
        for (int i = 0; i < len && n * L + uint64_t(i) < end; ++i)
            image[base + i] = text.at(i);
        break;
    }
    default:
        break;
    }
}

// Reads a register configuration file block by block and hands every record to place. A block
// that runs past the end of the file ends the reading.
template <typename Place>
bool readConfigFile(const QString &path, int minRecord, Place place)
{
    // False means that the file is absent or cannot be read. A damaged file still gives true, and
    // records placed before the damage stay.
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.size() > kMaxConfigFile)
        return true;
    const std::optional<QByteArray> data = platform::binio::readFile(path, kMaxConfigFile);
    if (!data)
        return false;
    platform::binio::Reader file(*data);
    while (!file.atEnd()) {
        const QByteArray header = file.bytes(6);
        if (!file.ok())
            break;
        const int count = le16(header, 2);
        const int size = le16(header, 4);
        const QByteArray records = file.bytes(qsizetype(count) * size);
        if (!file.ok())
            break; // a block that runs past the end of the file: the file is damaged
        // Shorter records lack fields that place reads. The block is already consumed, so the next
        // header is still found.
        if (size < minRecord)
            continue;
        for (int i = 0; i < count; ++i)
            place(records.mid(qsizetype(i) * size, size));
    }
    return true;
}

} // namespace

QString DownloadSectionFiles::buildRegisterSection(const QString &configDir, const DownloadSizes &sizes,
                                                   QByteArray &section)
{
    const QDir dir(configDir);
    QByteArray variables(qsizetype(sizes.V), '\0');
    QByteArray strings(qsizetype(sizes.L) * sizes.N, '\0');
    const QString variableFile = QStringLiteral("变量寄存器配置.hex");
    const QString waveformFile = QStringLiteral("波形寄存器配置.hex");
    const QString stringFile = QStringLiteral("字符串寄存器配置.hex");
    if (!readConfigFile(dir.filePath(variableFile), 10, [&](const QByteArray &r) { placeVariable(variables, r, false); }))
        return variableFile;
    if (!readConfigFile(dir.filePath(waveformFile), 10, [&](const QByteArray &r) { placeVariable(variables, r, true); }))
        return waveformFile;
    int column = 0;
    if (!readConfigFile(dir.filePath(stringFile), kStringRecordMin,
                        [&](const QByteArray &r) { placeString(strings, r, sizes.L, sizes.N, column); }))
        return stringFile;
    // The frames announce the images in whole blocks, so V and L × N must be multiples of
    // kBlockSize for the counts to match the bytes that follow. The output is assigned only once
    // all three files have been read.
    section = RegisterImageFrame(CmdVariableRegisters, uint16_t(sizes.V / kBlockSize)) + variables
              + RegisterImageFrame(CmdStringRegisters, uint16_t(qsizetype(sizes.L) * sizes.N / kBlockSize)) + strings;
    return {};
}

QString DownloadSectionFiles::WriteRegisterSection(QIODevice &file, qint64 base, const DownloadSizes &sizes,
                                                   const QString &configDir)
{
    QByteArray section;
    // The section is finished in memory first, so a missing configuration file leaves the output
    // file untouched.
    const QString missing = buildRegisterSection(configDir, sizes, section);
    if (!missing.isEmpty())
        return missing;
    if (!file.seek(base) || file.write(section) != section.size())
        return QStringLiteral("config.hex");
    return {};
}

bool DownloadSectionFiles::BuildFontRegistry(const QString &configDir, const DownloadSizes &sizes,
                                             QByteArray &registry, QList<FontDownloadEntry> &fonts)
{
    fonts.clear();
    const std::optional<QByteArray> read =
        platform::binio::readFile(QDir(configDir).filePath(QStringLiteral("UserHZK.hex")), kMaxConfigFile);
    if (!read)
        return false;
    const QByteArray &data = *read;
    if (data.size() < 10)
        return false;
    const int R = le16(data, 2);
    const int S = le16(data, 4);
    // A record must hold the name field and the fields behind it.
    if (R < S + 9)
        return false;
    // Slots that no record names keep 0xFF in all 32 bytes.
    registry = QByteArray(qsizetype(sizes.F) * 32, char(0xFF));
    unsigned block = 0;
    for (qsizetype off = 10; off + R <= data.size(); off += R) {
        const QByteArray rec = data.mid(off, R);
        const unsigned f = le16(rec, 0);
        const uint16_t pageSize = le16(rec, S + 2);
        const uint16_t pages = le16(rec, S + 4);
        // Tested before the page size, so a record outside the slots is passed over without
        // failing the build or taking up blocks.
        if (f >= sizes.F)
            continue;
        // A page size the terminal does not take would leave the font transfer waiting for an
        // acknowledgement that never comes: the registry is damaged.
        if (!fonts::isFontPageSize(pageSize)) {
            fonts.clear();
            return false;
        }
        QByteArray name;
        for (int i = 0; i < S; ++i)
            if (rec.at(2 + i) != 0)
                name.append(rec.at(2 + i));
        QByteArray entry;
        entry.append(char(f & 0xFF)).append(char(f >> 8));
        entry.append(char(block & 0xFF)).append(char((block >> 8) & 0xFF));
        entry.append(char(pages & 0xFF)).append(char(pages >> 8));
        entry.append(char(0xFF)).append(char(0xFF));
        // Drops the last four bytes, the length of an extension such as ".yzk"; a name of four
        // bytes or fewer leaves the field all zeros.
        entry.append(platform::gbk::zeroPadded(name.size() > 4 ? name.left(name.size() - 4) : QByteArray(), 20));
        entry.append(rec.mid(S + 6, 3)).append(char(0xFF));
        // The entry must be exactly 32 bytes, or the slots behind it would shift.
        registry.replace(qsizetype(f) * 32, 32, entry);
        fonts.append({platform::gbk::toUnicode(name), uint16_t(f), uint16_t(block), pages, pageSize});
        // Rounds up to whole 64-page blocks: 64 pages take 1 block, 65 pages take 2, and the next
        // font starts behind them.
        block += (unsigned(pages) + 63) / 64;
    }
    return true;
}

} // namespace devicelink
