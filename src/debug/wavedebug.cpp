/*
 * Builds the command frames for the waveform channels, limits the typed parameters by series, and
 * loads data files for sending. Each frame builder adds a function code and its operands to a
 * RegisterCommandFrame and lets finish complete it. To send data, a typed address first goes
 * through waveDataAddress, and the result is given to waveDataFrames together with the bytes. The
 * functions share no state, so they can be called in any order.
 */
#include "debug/wavedebug.h"

#include "debug/registercommand.h"
#include "platform/binio.h"

#include <QFile>
#include <QFileInfo>

namespace debug {

QByteArray readChannelSwitchFrame(uint8_t station)
{
    RegisterCommandFrame f(station);
    f.add8(FnReadVariable);
    f.add16(kChannelSwitch);
    f.add8(1);
    return f.finish();
}

QByteArray writeChannelSwitchFrame(uint8_t station, uint8_t value)
{
    RegisterCommandFrame f(station);
    f.add8(FnWriteVariable);
    f.add16(kChannelSwitch);
    f.add8(value);
    return f.finish();
}

QByteArray readSampleIntervalFrame(uint8_t station, int channel)
{
    RegisterCommandFrame f(station);
    f.add8(FnReadSystem);
    // The mask keeps the channel in 0 to 7: channel 5 reads 0x1C, and channel 9 would read the
    // same address as channel 1.
    f.add16(kSampleInterval + uint32_t(channel & 7));
    f.add8(1);
    return f.finish();
}

QByteArray channelParamFrame(uint8_t station, int channel, WaveParamKind kind, int32_t value)
{
    RegisterCommandFrame f(station);
    f.add8(FnWriteVariable);
    // Each channel spans 6 addresses, 2 for each parameter. Channel 2 with VerticalDisplacement
    // gives 0x1FCE + 12 + 2 = 0x1FDC.
    f.add16(kChannelParams + 6 * uint32_t(channel & 7) + 2 * uint32_t(kind));
    // Negative values go out as 16-bit two's complement, so -511 becomes 0xFE01.
    f.add16(uint32_t(value) & 0xFFFF);
    return f.finish();
}

std::optional<uint8_t> channelSwitchReply(const QByteArray &frame)
{
    // 1B st LEN 1D CD 1F value: the value must lie inside the frame's LEN.
    if (frame.size() < 9 || uint8_t(frame[2]) < 4)
        return std::nullopt;
    if (uint8_t(frame[3]) != FnReadVariable || uint8_t(frame[4]) != 0xCD || uint8_t(frame[5]) != 0x1F)
        return std::nullopt;
    return uint8_t(frame[6]);
}

WaveRange waveRange(int series, int kind)
{
    // Answered before the series test because this range is the same for every series.
    if (kind == VerticalScaling)
        return {true, 0, 32767};
    if (series != 0 && series != 5)
        return {};
    const bool s5 = series == 5;
    switch (kind) {
    case HorizontalDisplacement:
    case 3:
        return {true, 0, s5 ? 2047 : 1023};
    case VerticalDisplacement:
        return {true, s5 ? -32768 : -511, s5 ? 32767 : 511};
    default:
        return {};
    }
}

int64_t clampWaveParam(int series, WaveParamKind kind, const QString &text)
{
    const int32_t typed = readDecimal(text);
    const bool s0 = series == 0, s5 = series == 5;
    switch (kind) {
    case HorizontalDisplacement: {
        // Read as unsigned, a negative number becomes very large: on series 0, -5 ends up as 1023
        // and not as 0. On a series without a limit the cast back returns -5.
        uint32_t v = uint32_t(typed);
        if (s0)
            v = std::min<uint32_t>(v, 1023);
        else if (s5)
            v = std::min<uint32_t>(v, 2047);
        return int32_t(v);
    }
    case VerticalDisplacement:
        if (s0)
            return std::clamp<int32_t>(typed, -511, 511);
        if (s5)
            return std::clamp<int32_t>(typed, -32768, 32767);
        return typed;
    case VerticalScaling: {
        uint32_t v = uint32_t(typed);
        if (s0)
            v = std::min<uint32_t>(v, 32767);
        else if (s5)
            v = std::min<uint32_t>(v, 65535);
        return int32_t(v);
    }
    }
    return typed;
}

uint32_t waveDataAddress(int series, int channel, uint32_t typed, uint32_t *clampedTyped)
{
    uint32_t in = typed;
    uint32_t address = typed;
    if (series == 0) {
        in = std::min<uint32_t>(typed, 0x3FF);
        // Each channel owns a block of 0x400 addresses. Channel 2 with 0x500 typed is cut to 0x3FF
        // and gives 0xBFF, so it cannot run into channel 3.
        address = uint32_t(channel) * 0x400 + in;
    } else if (series == 5) {
        in = std::min<uint32_t>(typed, 0x7FF);
        address = uint32_t(channel) * 0x800 + in;
    }
    if (clampedTyped)
        *clampedTyped = in;
    return address;
}

// Splits the data into frames that must be sent in list order, since the continuing ones carry no
// address. Empty data gives an empty list, even in mode 0.
QList<QByteArray> waveDataFrames(uint8_t station, int mode, uint32_t address, const QByteArray &data)
{
    QList<QByteArray> frames;
    qsizetype pos = 0;
    while (pos < data.size()) {
        RegisterCommandFrame f(station);
        if (mode == 0 && frames.isEmpty()) {
            f.add8(FnWaveStart);
            f.add16(address);
        } else {
            f.add8(FnWaveContinue);
        }
        // The room left depends on what the frame already holds, so the start frame, with its two
        // address bytes, takes two data bytes fewer than a continuing one.
        const qsizetype take = std::min<qsizetype>(254 - f.size(), data.size() - pos);
        f.add(data.mid(pos, take));
        pos += take;
        frames << f.finish();
    }
    return frames;
}

WaveDataFile readWaveDataFile(const QString &path, qsizetype maxBytes)
{
    WaveDataFile result;
    if (!QFileInfo::exists(path))
        return result;
    if (std::optional<QByteArray> whole = platform::binio::readFile(path, maxBytes)) {
        result.status = WaveDataFile::Loaded;
        result.bytes = std::move(*whole);
        return result;
    }
    // Refused: unreadable, or larger than the bound. A larger file gives its first maxBytes
    // bytes, which it holds, so the buffer is still no larger than the file.
    result.status = WaveDataFile::Unreadable;
    QFile file(path);
    // A file within the bound was refused for some other reason than its size, so cutting it would
    // not help; a sequential device has no size to compare.
    if (maxBytes < 0 || !platform::binio::openForReading(file) || file.isSequential() || file.size() <= maxBytes)
        return result;
    QByteArray head(maxBytes, Qt::Uninitialized);
    qsizetype got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full or
    // nothing more comes.
    while (got < head.size()) {
        const qint64 n = file.read(head.data() + got, head.size() - got);
        if (n <= 0)
            break;
        got += qsizetype(n);
    }
    if (file.error() != QFileDevice::NoError)
        return result;
    // Drops the unfilled tail if the file became shorter while it was being read.
    head.truncate(got);
    result.status = WaveDataFile::Cut;
    result.bytes = std::move(head);
    return result;
}

} // namespace debug
