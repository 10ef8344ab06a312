#include "compiler/devicecolor.h"

#include <array>

namespace compiler {

namespace {

// Keeps the top `bits` bits of an 8-bit channel and rounds up by one when the highest dropped
// bit is set and the field is not at its maximum yet.
unsigned channel(unsigned value, int bits)
{
    const int dropped = 8 - bits;
    unsigned field = value >> dropped;
    const unsigned maxField = (1u << bits) - 1;
    if (((value >> (dropped - 1)) & 1u) && field < maxField)
        ++field;
    return field;
}

// The MODBUS table-driven CRC tables: entry i is i shifted right eight times with 0xA001
// XORed after every shift that drops a 1 bit. CRC_TABLE_H holds the low byte of each entry
// and CRC_TABLE_L the high byte (the MODBUS naming calls the byte sent first "high").
struct CrcTables {
    std::array<uint8_t, 256> h{};
    std::array<uint8_t, 256> l{};
    constexpr CrcTables()
    {
        for (unsigned i = 0; i < 256; ++i) {
            unsigned v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1u) ? (v >> 1) ^ 0xA001u : v >> 1;
            h[i] = uint8_t(v & 0xFF);
            l[i] = uint8_t(v >> 8);
        }
    }
};
constexpr CrcTables kCrc;

} // namespace

unsigned ColorToDevice(int mode, uint32_t colour)
{
    const unsigned r = colour & 0xFF;
    const unsigned g = (colour >> 8) & 0xFF;
    const unsigned b = (colour >> 16) & 0xFF;
    switch (mode) {
    case RGB555:
        return (channel(r, 5) << 10) | (channel(g, 5) << 5) | channel(b, 5);
    case RGB555Semi:
        return 0x8000u | (channel(r, 5) << 10) | (channel(g, 5) << 5) | channel(b, 5);
    case RGB332:
        return (channel(r, 3) << 5) | (channel(g, 3) << 2) | channel(b, 2);
    case RGB565:
        return (channel(r, 5) << 11) | (channel(g, 6) << 5) | channel(b, 5);
    default:
        return 0;
    }
}

unsigned Crc16Step(uint8_t data, uint8_t crcLow, uint8_t crcHigh)
{
    const uint8_t index = data ^ crcLow;
    const uint8_t newLow = crcHigh ^ kCrc.h[index];
    const uint8_t newHigh = kCrc.l[index];
    return unsigned(newHigh) * 256u + newLow;
}

uint16_t Crc16(const void *data, size_t size, uint16_t crc)
{
    const auto *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t(Crc16Step(p[i], uint8_t(crc & 0xFF), uint8_t(crc >> 8)));
    return crc;
}

void AppendCrc(QByteArray &frame)
{
    const uint16_t crc = Crc16(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
}

} // namespace compiler
