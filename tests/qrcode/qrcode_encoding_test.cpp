// The data side of the encoder: the mode a text is written in, its data bits, the terminator and
// pad codewords, and the capacity table against the block structure.
#include "qrcode/qrcode2.h"
#include "qrcode/qrcodebitbuffer.h"
#include "qrcode/qrcodedata.h"
#include "qrcode/qrcodersblock.h"
#include "qrcode/qrcodeutil.h"

#include <gtest/gtest.h>

namespace {

// Tests the steps from text to codewords: mode detection, the bits each segment class writes, the
// count field widths, and the finished stream from qrcode2::EncodeCodewords. Small helpers turn
// segments and literals into byte vectors, so that a mismatch in length fails as well as one in
// content. The capacity table is then checked by encoding at and just above each entry, and the
// block table by its sums. The level constants are the values used in a symbol's format
// information, so they do not rise with strength.
constexpr int kM = 0, kL = 1, kH = 2, kQ = 3;

std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// Gives one element per bit, covering what Write() puts out: the data bits without mode indicator
// or count field. Bits are read from the highest down; bit 10, for example, is byte 1 shifted
// right by 5.
std::vector<uint8_t> bitsOf(const CQrcodeData &segment)
{
    CQrcodeBitBuffer buffer;
    segment.Write(buffer);
    std::vector<uint8_t> out;
    for (int i = 0; i < buffer.GetLengthInBits(); ++i)
        out.push_back((buffer.GetByte(i / 8) >> (7 - i % 8)) & 1);
    return out;
}

// Characters other than 0 and 1 are skipped, so spaces can mark the bit groups.
std::vector<uint8_t> bitString(const char *text)
{
    std::vector<uint8_t> out;
    for (const char *p = text; *p; ++p)
        if (*p == '0' || *p == '1')
            out.push_back(uint8_t(*p - '0'));
    return out;
}

// ---- Mode detection -------------------------------------------------------------------------

TEST(QrcodeMode, WholeTextDecidesTheMode)
{
    struct Case
    {
        QByteArray text;
        int mode;
        // Counts characters as the count field does, so 8 bytes in Hanzi mode give 4.
        int length;
    };
    // Byte strings carry an explicit size because one contains a zero byte. The "A" is a literal
    // of its own because a hex escape would otherwise take it in as another digit.
    const Case cases[] = {
        {"0123456789", QrModeNumber, 10},
        {"", QrModeNumber, 0},
        {"HELLO WORLD", QrModeAlphaNum, 11},
        {"A $%*+-./:9", QrModeAlphaNum, 11},
        {"hello world", QrMode8BitByte, 11},
        {"HELLO, WORLD", QrMode8BitByte, 12},
        {QByteArray("\x81\x40\x9F\xFC\xE0\x40\xEB\xBF", 8), QrModeHanzi, 4},
        {QByteArray("\x81\x40\x9F\xFC\xE0\x40\xEB\xBF" "A", 9), QrMode8BitByte, 9},
        {QByteArray("\x9F\xFD", 2), QrMode8BitByte, 2},   // just above the first range
        {QByteArray("\xEB\xC0", 2), QrMode8BitByte, 2},   // just above the second range
        {QByteArray("\xD6\xD0\xCE\xC4", 4), QrMode8BitByte, 4}, // GBK outside both ranges
        // A trail byte below 0x40 cannot be packed into 13 bits and read back: byte mode.
        {QByteArray("\x82\x30", 2), QrMode8BitByte, 2},
        {QByteArray("\x82\x00", 2), QrMode8BitByte, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toHex().constData());
        EXPECT_EQ(CQrcodeUtil::DetectMode(c.text), c.mode);
        qrcode2 symbol;
        symbol.AddData(c.text, c.mode);
        // Must stop here on failure, since the next line reads segment 0.
        ASSERT_EQ(symbol.GetSegmentCount(), 1);
        EXPECT_EQ(symbol.GetSegment(0)->GetLength(), c.length);
    }
    qrcode2 symbol;
    // 3 is none of the modes, and AddData then adds no segment at all.
    symbol.AddData("123", 3);
    EXPECT_EQ(symbol.GetSegmentCount(), 0);
}

// ---- Segment data bits ----------------------------------------------------------------------

TEST(QrcodeSegment, DataBitsOfEachMode)
{
    // 012 -> 12 in 10 bits, 3456 -> 345 in 10 bits then 6 in 4 bits, ...
    EXPECT_EQ(bitsOf(CQrcodeNumber("0123")), bitString("0000001100 0011"));
    // The two digits left over take 7 bits: 34 is 0100010.
    EXPECT_EQ(bitsOf(CQrcodeNumber("01234")), bitString("0000001100 0100010"));
    // Splits into 012, 345 and 67, written in 10, 10 and 7 bits.
    EXPECT_EQ(bitsOf(CQrcodeNumber("01234567")), bitString("0000001100 0101011001 1000011"));
    // "AC-42": AC = 10*45+12 = 462, "-4" = 41*45+4 = 1849, "2" = 2.
    EXPECT_EQ(bitsOf(CQrcodeAlphaNum("AC-42")), bitString("00111001110 11100111001 000010"));
    EXPECT_EQ(bitsOf(CQrcode8BitByte(QByteArray("a\xff", 2))), bitString("01100001 11111111"));
    // 0x935F -> 0x121F -> 0x12*0xC0+0x1F = 0xD9F; 0xE4AA -> 0x236A -> 0x1AAA.
    EXPECT_EQ(bitsOf(CQrcodeHanzi(QByteArray("\x93\x5F\xE4\xAA\x81", 5))), bitString("0110110011111 1101010101010"));
}

TEST(QrcodeSegment, CountFieldWidthsByVersionBand)
{
    const CQrcodeNumber number("1");
    const CQrcodeAlphaNum alpha("A");
    const CQrcode8BitByte byte("a");
    const CQrcodeHanzi hanzi("\x88\xA0");
    // Both ends of each band: 1 to 9, 10 to 26 and 27 to 40.
    const int versions[] = {1, 9, 10, 26, 27, 40};
    const int expected[4][6] = {{10, 10, 12, 12, 14, 14}, {9, 9, 11, 11, 13, 13}, {8, 8, 16, 16, 16, 16}, {8, 8, 10, 10, 12, 12}};
    // The order must match the rows of expected.
    const CQrcodeData *segments[] = {&number, &alpha, &byte, &hanzi};
    for (int s = 0; s < 4; ++s)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(segments[s]->GetCountBits(versions[v]), expected[s][v]) << s << " " << versions[v];
}

// ---- Terminator and pad codewords -----------------------------------------------------------

std::vector<uint8_t> dataCodewords(int version, int level, qrcode2::SegmentList segments, int count)
{
    // The result holds the data codewords first and the error correction after them. Version 1-L
    // has 26 codewords, of which the first 19 are data.
    const auto codewords = qrcode2::EncodeCodewords(version, level, segments);
    // An empty vector makes the caller's comparison fail where dereferencing would be undefined.
    if (!codewords)
        return {};
    return std::vector<uint8_t>(codewords->begin(), codewords->begin() + count);
}

TEST(QrcodeStream, TerminatorAndPadding)
{
    // 14 bytes + 4 digits = exactly 152 bits, the whole of version 1-L: no terminator, no pad.
    {
        // The byte segment takes 4 + 8 + 112 = 124 bits and the digits 4 + 10 + 14 = 28, which
        // makes 152, or 19 codewords.
        qrcode2::SegmentList segments;
        segments.push_back(std::make_unique<CQrcode8BitByte>(QByteArray(14, '\xAB')));
        segments.push_back(std::make_unique<CQrcodeNumber>("1234"));
        std::vector<uint8_t> expected = bytes({0x40, 0xEA});
        // The 12-bit header shifts the data by half a byte, so each 0xBA joins the end of one 0xAB
        // to the start of the next.
        expected.insert(expected.end(), 13, 0xBA);
        // The last B meets mode 0001. Count 4 in 10 bits, 123 in 10 bits and 4 in 4 bits then give
        // 01 07 B4.
        for (int b : {0xB1, 0x01, 0x07, 0xB4})
            expected.push_back(uint8_t(b));
        EXPECT_EQ(dataCodewords(1, kL, std::move(segments), 19), expected);
    }
    // 15 bytes + 1 digit = 150 bits: no terminator, two 0 bits, no pad codeword.
    {
        qrcode2::SegmentList segments;
        segments.push_back(std::make_unique<CQrcode8BitByte>(QByteArray(15, '\xAB')));
        segments.push_back(std::make_unique<CQrcodeNumber>("7"));
        std::vector<uint8_t> expected = bytes({0x40, 0xFA});
        expected.insert(expected.end(), 14, 0xBA);
        // After B1 come count 1 in 10 bits, 7 in 4 bits and the two filling zeros: 00000000
        // 01011100.
        for (int b : {0xB1, 0x00, 0x5C})
            expected.push_back(uint8_t(b));
        EXPECT_EQ(dataCodewords(1, kL, std::move(segments), 19), expected);
    }
    // 8 bytes and the terminator end at byte 10 of 19; pads 0xEC, 0x11, ... fill the rest.
    {
        qrcode2::SegmentList segments;
        // 4 + 8 + 64 = 76 bits, and the four terminator bits complete the tenth byte: 0x80 is the
        // low half of 'h' followed by zeros.
        segments.push_back(std::make_unique<CQrcode8BitByte>("abcdefgh"));
        EXPECT_EQ(dataCodewords(1, kL, std::move(segments), 19),
                  bytes({0x40, 0x86, 0x16, 0x26, 0x36, 0x46, 0x56, 0x66, 0x76, 0x80,
                         0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC}));
    }
    // One bit too many does not fit.
    {
        qrcode2::SegmentList segments;
        segments.push_back(std::make_unique<CQrcode8BitByte>(QByteArray(14, '\xAB')));
        // Five digits take 4 + 10 + 17 = 31 bits, and 124 + 31 = 155 exceeds 152. The result is
        // then empty, not cut short.
        segments.push_back(std::make_unique<CQrcodeNumber>("12345"));
        EXPECT_FALSE(qrcode2::EncodeCodewords(1, kL, segments).has_value());
    }
}

TEST(QrcodeStream, KnownSymbolCodewords)
{
    // "01234567" in version 1-M: 16 data codewords and 10 error-correction codewords.
    qrcode2::SegmentList segments;
    segments.push_back(std::make_unique<CQrcodeNumber>("01234567"));
    const auto codewords = qrcode2::EncodeCodewords(1, kM, segments);
    ASSERT_TRUE(codewords.has_value());
    // 4 + 10 + 27 = 41 bits and the terminator make 45, filled with zeros to six codewords. Ten
    // pad codewords complete the 16, and the error correction starts at 0xA5.
    EXPECT_EQ(*codewords, bytes({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                                 0x11, 0xEC, 0x11, 0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

// ---- Capacity table against the block table -------------------------------------------------

std::unique_ptr<CQrcodeData> segmentOf(int mode, const QByteArray &text)
{
    switch (mode) {
    case QrModeNumber: return std::make_unique<CQrcodeNumber>(text);
    case QrModeAlphaNum: return std::make_unique<CQrcodeAlphaNum>(text);
    case QrMode8BitByte: return std::make_unique<CQrcode8BitByte>(text);
    // Every mode not named above ends up here, so callers must pass one of the four.
    default: return std::make_unique<CQrcodeHanzi>(text);
    }
}

TEST(QrcodeCapacity, TableEntriesAreExactlyWhatTheBlocksHold)
{
    struct Mode
    {
        int mode;
        // One character of the mode. For Hanzi that is two bytes, so repeating it counts
        // characters in every mode.
        QByteArray unit;
    };
    const Mode modes[] = {{QrModeNumber, "7"}, {QrModeAlphaNum, "Z"}, {QrMode8BitByte, "z"}, {QrModeHanzi, "\x88\xA0"}};
    for (int version = 1; version <= 10; ++version) {
        for (int level : {kM, kL, kH, kQ}) {
            for (const Mode &m : modes) {
                SCOPED_TRACE(testing::Message() << "version " << version << " level " << level << " mode " << m.mode);
                const int capacity = CQrcodeUtil::GetCapacity(version, m.mode, level);
                ASSERT_GT(capacity, 0);
                // Builds new segments on each call and tells by the presence of a result whether
                // count characters fit.
                auto encode = [&](int count) {
                    qrcode2::SegmentList segments;
                    segments.push_back(segmentOf(m.mode, m.unit.repeated(count)));
                    return qrcode2::EncodeCodewords(version, level, segments);
                };
                EXPECT_TRUE(encode(capacity).has_value());
                // Together the two calls pin the entry exactly. In 1-L, 41 digits need 4 + 10 +
                // 137 = 151 of 152 bits, while 42 need 154.
                EXPECT_FALSE(encode(capacity + 1).has_value());
            }
        }
    }
    // An unknown level, an unknown mode and a version above 10 each give 0.
    EXPECT_EQ(CQrcodeUtil::GetCapacity(1, QrModeNumber, 4), 0);
    EXPECT_EQ(CQrcodeUtil::GetCapacity(1, 3, kL), 0);
    EXPECT_EQ(CQrcodeUtil::GetCapacity(11, QrModeNumber, kL), 0);
}

TEST(QrcodeCapacity, BlocksAddUpToTheSymbolsCodewords)
{
    // Total codewords of versions 1 to 10.
    const int totals[10] = {26, 44, 70, 100, 134, 172, 196, 242, 292, 346};
    for (int version = 1; version <= 10; ++version) {
        for (int level : {kM, kL, kH, kQ}) {
            std::vector<CQrcodeRSBlock> blocks;
            CQrcodeRSBlock::GetBlocks(version, level, blocks);
            int total = 0;
            for (const CQrcodeRSBlock &b : blocks)
                total += b.GetTotalCount();
            // The sum must be the same at all four levels, because a level only changes how the
            // codewords are split between data and error correction.
            EXPECT_EQ(total, totals[version - 1]) << version << " " << level;
        }
    }
    std::vector<CQrcodeRSBlock> none;
    // There is no level 4, so the vector must stay empty.
    CQrcodeRSBlock::GetBlocks(1, 4, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
