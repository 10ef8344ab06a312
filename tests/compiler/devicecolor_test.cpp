/*
 * Pins the conversion of 24-bit colours to four device modes, and the CRC-16 of download frames,
 * to fixed expected values.
 */
#include "compiler/devicecolor.h"

#include <gtest/gtest.h>

using namespace compiler;

TEST(DeviceColor, ConversionVectors)
{
    // Red is the low byte, so 0x0000FF fills the top five bits in mode 16 (0xF800). Mode 1 is mode
    // 0 with bit 15 set. Five-bit channels round: red 4 gives 1 there, not 0.
    struct Case { uint32_t colour; unsigned m0, m1, m8, m16; };
    const Case cases[] = {
        {0xFFFFFF, 0x7FFF, 0xFFFF, 0xFF, 0xFFFF},
        {0x000000, 0x0000, 0x8000, 0x00, 0x0000},
        {0x0000FF, 0x7C00, 0xFC00, 0xE0, 0xF800},
        {0x000004, 0x0400, 0x8400, 0x00, 0x0800},
        {0x808080, 0x4210, 0xC210, 0x92, 0x8410},
        {0xC0C0C0, 0x6318, 0xE318, 0xDB, 0xC618},
        {0xD8E9EC, 0x7BBB, 0xFBBB, 0xFF, 0xF75B},
        {0xFF000000, 0x0000, 0x8000, 0x00, 0x0000}, // bits 24..31 are ignored
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColorToDevice(0, c.colour), c.m0) << std::hex << c.colour;
        EXPECT_EQ(ColorToDevice(1, c.colour), c.m1) << std::hex << c.colour;
        EXPECT_EQ(ColorToDevice(8, c.colour), c.m8) << std::hex << c.colour;
        EXPECT_EQ(ColorToDevice(16, c.colour), c.m16) << std::hex << c.colour;
    }
}

TEST(Crc16, ModbusVectors)
{
    EXPECT_EQ(Crc16(QByteArray("123456789")), 0x4B37);

    QByteArray properties = QByteArray::fromHex("7F7F0125");
    AppendCrc(properties);
    // The CRC here is 0x63E8 and goes on low byte first, as E8 63.
    EXPECT_EQ(properties, QByteArray::fromHex("7F7F0125E863"));

    QByteArray registry = QByteArray::fromHex("7F7F03210100");
    AppendCrc(registry);
    EXPECT_EQ(registry, QByteArray::fromHex("7F7F032101004FC0"));

    // The single step carries the CRC as its two bytes.
    unsigned crc = 0xFFFF;
    // The low byte of the running CRC is passed before the high one.
    for (char c : QByteArray("123456789"))
        crc = Crc16Step(uint8_t(c), uint8_t(crc & 0xFF), uint8_t(crc >> 8));
    EXPECT_EQ(crc, 0x4B37u);
}
