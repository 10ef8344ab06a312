#pragma once
// The two conversions everything sent to a terminal goes through: editor colours to device
// colour words, and the CRC-16/MODBUS step that protects every frame of every link.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace compiler {

// Device colour modes: 0 RGB555, 1 RGB555 with bit 15 set, 8 RGB332, 16 RGB565.
enum DeviceColorMode { RGB555 = 0, RGB555Semi = 1, RGB332 = 8, RGB565 = 16 };

// colour is 0x00BBGGRR; each channel keeps its top bits and rounds up by one step when its
// highest dropped bit is set and the kept field is below its maximum.
unsigned ColorToDevice(int mode, uint32_t colour);

// One table-driven CRC-16/MODBUS step: returns the new CRC (high byte * 256 + low byte).
// Start with crcLow = crcHigh = 0xFF; the final value is stored low byte first.
unsigned Crc16Step(uint8_t data, uint8_t crcLow, uint8_t crcHigh);

// CRC-16/MODBUS over a whole buffer, continuing from crc (0xFFFF for a fresh message).
uint16_t Crc16(const void *data, size_t size, uint16_t crc = 0xFFFF);
inline uint16_t Crc16(const QByteArray &data, uint16_t crc = 0xFFFF)
{
    return Crc16(data.constData(), size_t(data.size()), crc);
}
// Appends the CRC of everything in frame, low byte first.
void AppendCrc(QByteArray &frame);

} // namespace compiler
