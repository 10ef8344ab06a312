#pragma once
// The frames of the download link: 7F 7F, a length byte (command plus parameters), the command,
// its parameters and the CRC-16/MODBUS of all bytes before it, low byte first. The terminal
// acknowledges every frame and every data unit with the single byte 0x55.

#include <QByteArray>

#include <cstdint>

namespace devicelink {

enum DownloadCommand : uint8_t {
    CmdHandshake = 0x00,
    CmdPage = 0x20,
    CmdPageRegistry = 0x21,
    CmdPicture = 0x22,
    CmdPictureRegistry = 0x23,
    CmdProjectProperties = 0x25,
    CmdFontRegistry = 0x26,
    CmdFont = 0x27,
    CmdReadFontRegistry = 0x28,
    CmdVariableRegisters = 0x29,
    CmdStringRegisters = 0x2A,
};

inline constexpr uint8_t kDownloadAck = 0x55;
inline constexpr int kBlockSize = 2048;
inline constexpr int kHandshakeReplySize = 6;

// A frame for any command with its parameter bytes.
QByteArray DownloadFrame(uint8_t command, const QByteArray &parameters = {});
// A frame whose parameters are 16-bit values, low byte first.
QByteArray DownloadFrameU16(uint8_t command, std::initializer_list<uint16_t> parameters);

inline QByteArray HandshakeRequest() { return DownloadFrame(CmdHandshake); }
inline QByteArray FontRegistryRequest() { return DownloadFrame(CmdReadFontRegistry); }
// 0x26: the font registry of entryCount 32-byte entries follows as blocks.
inline QByteArray FontRegistryFrame(uint16_t entryCount) { return DownloadFrameU16(CmdFontRegistry, {entryCount}); }
// 0x27: one font's pages follow.
QByteArray FontFrame(uint16_t startBlock, uint16_t pageCount, uint16_t fontNumber, uint16_t pageSize);
// 0x29 / 0x2A: a register image of blockCount blocks follows.
inline QByteArray RegisterImageFrame(uint8_t command, uint16_t blockCount) { return DownloadFrameU16(command, {blockCount}); }

// The register command that makes the terminal reset itself once: station 0, function 0x1A
// (write system registers), register 0x00AA, data 0xAA. Not acknowledged.
QByteArray SoftResetFrame();

// True when the batch just received acknowledges a unit: its last byte is 0x55.
inline bool isAcknowledgement(const QByteArray &batch)
{
    return !batch.isEmpty() && uint8_t(batch.back()) == kDownloadAck;
}

// A handshake reply: 7F 7F, one byte not examined, 00, version, display size.
inline bool isGoodHandshakeReply(const QByteArray &reply)
{
    return reply.size() == kHandshakeReplySize && uint8_t(reply[0]) == 0x7F && uint8_t(reply[1]) == 0x7F
           && uint8_t(reply[3]) == 0x00;
}

// a × 100 ÷ b as the progress lines show it: the quotient in single precision, times 100,
// truncated toward zero (7 of 10 gives 69). b = 0 gives 0.
int percent(qint64 a, qint64 b);

} // namespace devicelink
