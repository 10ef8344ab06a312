#pragma once
// The waveform channels of a terminal as the waveform debugging sets them up: the channel-switch
// register, the three parameters of each channel, the sample intervals and the data frames that
// fill a channel. Ranges and data addresses depend on the series (0 and 5; others unbounded).

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace debug {

constexpr uint32_t kChannelSwitch = 0x1FCD;
constexpr uint32_t kChannelParams = 0x1FCE;
constexpr int kChannels = 8;
constexpr uint32_t kSampleInterval = 0x17;

enum WaveParamKind { HorizontalDisplacement = 0, VerticalDisplacement = 1, VerticalScaling = 2 };

QByteArray readChannelSwitchFrame(uint8_t station);
QByteArray writeChannelSwitchFrame(uint8_t station, uint8_t value);
QByteArray readSampleIntervalFrame(uint8_t station, int channel);
QByteArray channelParamFrame(uint8_t station, int channel, WaveParamKind kind, int32_t value);

// The switch value of a read reply of the channel switch (function 0x1D, address CD 1F, one
// data byte), or nothing for any other frame.
std::optional<uint8_t> channelSwitchReply(const QByteArray &frame);

struct WaveRange {
    bool bounded = false;
    int32_t min = 0, max = 0;
};
// Spin and clamp ranges by series for a parameter kind, and for the in-channel address (kind 3).
WaveRange waveRange(int series, int kind);
// Clamps of the OK buttons: horizontal and scaling are read unsigned, vertical signed.
int64_t clampWaveParam(int series, WaveParamKind kind, const QString &text);

// Data address of a first data frame; *clamped tells that the typed address was cut.
uint32_t waveDataAddress(int series, int channel, uint32_t typed, uint32_t *clampedTyped = nullptr);
// The data frames of one send: mode 0 starts with a 0x62 frame carrying the address, the rest
// (all in mode 1) are 0x63 frames; each frame's bytes before the CRC reach at most 254.
QList<QByteArray> waveDataFrames(uint8_t station, int mode, uint32_t address, const QByteArray &data);

// The data box never takes more than this from a data file.
constexpr qsizetype kMaxWaveDataBytes = qsizetype(16) << 20;

// A waveform data file as the data box takes it: the whole file, or its first maxBytes bytes
// when it holds more (Cut). Only what the file holds is allocated, never the bound.
struct WaveDataFile {
    enum Status { Loaded, Cut, Missing, Unreadable };
    Status status = Missing;
    QByteArray bytes;
};
WaveDataFile readWaveDataFile(const QString &path, qsizetype maxBytes = kMaxWaveDataBytes);

} // namespace debug
