/*
 * Builds the byte frames of the download link: 16-bit values are split into bytes and passed to
 * DownloadFrame, which adds the header and, last, the CRC.
 */
#include "link/downloadframe.h"

#include "compiler/devicecolor.h"

namespace devicelink {

QByteArray DownloadFrame(uint8_t command, const QByteArray &parameters)
{
    QByteArray frame;
    frame.reserve(parameters.size() + 6);
    frame.append(char(0x7F));
    frame.append(char(0x7F));
    // The length must fit one byte, so a frame takes at most 254 parameter bytes; four parameter
    // bytes give 5.
    frame.append(char(uint8_t(1 + parameters.size())));
    frame.append(char(command));
    frame.append(parameters);
    compiler::AppendCrc(frame);
    return frame;
}

QByteArray DownloadFrameU16(uint8_t command, std::initializer_list<uint16_t> parameters)
{
    QByteArray p;
    for (uint16_t v : parameters) {
        p.append(char(v & 0xFF));
        p.append(char(v >> 8));
    }
    return DownloadFrame(command, p);
}

QByteArray FontFrame(uint16_t startBlock, uint16_t pageCount, uint16_t fontNumber, uint16_t pageSize)
{
    // Rounds up to groups of 64 pages: 64 pages give 1, 65 give 2.
    const uint16_t blocks = uint16_t((unsigned(pageCount) + 63) / 64);
    return DownloadFrameU16(CmdFont, {startBlock, pageCount, fontNumber, pageSize, blocks});
}

QByteArray SoftResetFrame()
{
    QByteArray frame;
    for (uint8_t b : {0x1B, 0x00, 0x04, 0x1A, 0xAA, 0x00, 0xAA})
        frame.append(char(b));
    compiler::AppendCrc(frame);
    return frame;
}

int percent(qint64 a, qint64 b)
{
    if (b == 0)
        return 0;
    const float quotient = float(a) / float(b);
    return int(double(quotient) * 100.0);
}

} // namespace devicelink
