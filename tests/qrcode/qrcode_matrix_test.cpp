// The module matrix: GF(256) and Reed-Solomon pieces, format and version information where the
// symbol carries them, test builds, the penalty and the mask choice.
#include "qrcode/qrcode2.h"
#include "qrcode/qrcodebitbuffer.h"
#include "qrcode/qrcodedata.h"
#include "qrcode/qrcodemath.h"
#include "qrcode/qrcodersblock.h"
#include "qrcode/qrcodeutil.h"

#include <gtest/gtest.h>

namespace {

constexpr int kM = 0, kL = 1, kH = 2, kQ = 3;

// ---- GF(256) and polynomials ----------------------------------------------------------------

TEST(QrcodeMath, FieldTables)
{
    EXPECT_EQ(CQrcodeMath::Exp(0), 1);
    EXPECT_EQ(CQrcodeMath::Exp(7), 0x80);
    EXPECT_EQ(CQrcodeMath::Exp(8), 0x1D);
    EXPECT_EQ(CQrcodeMath::Exp(25), 3);
    EXPECT_EQ(CQrcodeMath::Exp(255), 1);
    EXPECT_EQ(CQrcodeMath::Exp(-1), 0x8E);
    EXPECT_EQ(CQrcodeMath::Exp(300), CQrcodeMath::Exp(45));
    EXPECT_EQ(CQrcodeMath::Log(1), 0);
    EXPECT_EQ(CQrcodeMath::Log(0x1D), 8);
    EXPECT_EQ(CQrcodeMath::Log(3), 25);
    EXPECT_EQ(CQrcodeMath::Log(0), 0);
}

TEST(QrcodeMath, GeneratorOfSevenCodewords)
{
    EXPECT_EQ(CQrcodeUtil::GetGeneratorPolynomial(7).Coefficients(),
              (std::vector<int>{1, 127, 122, 154, 164, 11, 68, 117}));
    // (x + 1)(x + 2) = x^2 + 3x + 2
    EXPECT_EQ(CQrcodeUtil::GetGeneratorPolynomial(2).Coefficients(), (std::vector<int>{1, 3, 2}));
}

TEST(QrcodeMath, PolynomialDropsLeadingZerosAndShifts)
{
    EXPECT_EQ(CQrcodePolynomial({0, 0, 5, 0, 7}, 2).Coefficients(), (std::vector<int>{5, 0, 7, 0, 0}));
    EXPECT_EQ(CQrcodePolynomial({0, 0}, 3).Coefficients(), (std::vector<int>{0, 0, 0}));
}

// ---- Error correction -----------------------------------------------------------------------

std::vector<uint8_t> ecOf(std::initializer_list<int> data, int ecCount)
{
    CQrcodeBitBuffer buffer;
    for (int b : data)
        buffer.Put(b, 8);
    const int dc = int(data.size());
    const std::vector<uint8_t> all = qrcode2::AddErrorCorrection(buffer, {CQrcodeRSBlock(dc + ecCount, dc)});
    return std::vector<uint8_t>(all.begin() + dc, all.end());
}

TEST(QrcodeErrorCorrection, RemainderIsRightAlignedAndZeroDataGivesZero)
{
    EXPECT_EQ(ecOf({0, 0, 0, 0}, 7), std::vector<uint8_t>(7, 0));
    // Leading zero data codewords do not change the error-correction codewords.
    EXPECT_EQ(ecOf({0, 0, 0x12, 0x34}, 10), ecOf({0x12, 0x34}, 10));
    // x^7 mod g7 is g7 without its leading 1.
    EXPECT_EQ(ecOf({1}, 7), (std::vector<uint8_t>{127, 122, 154, 164, 11, 68, 117}));
    // By (x + 1)(x + 2) = x^2 + 3x + 2: 3 * x^2 leaves 5x + 6; x^3 + 246 x^2 leaves 0x + 247,
    // whose dropped leading zero stays in front.
    EXPECT_EQ(ecOf({3}, 2), (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(ecOf({1, 246}, 2), (std::vector<uint8_t>{0, 247}));
}

TEST(QrcodeErrorCorrection, Version5QInterleavesShortAndLongBlocks)
{
    std::vector<CQrcodeRSBlock> blocks;
    CQrcodeRSBlock::GetBlocks(5, kQ, blocks);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].GetTotalCount(), 33);
    EXPECT_EQ(blocks[0].GetDataCount(), 15);
    EXPECT_EQ(blocks[3].GetTotalCount(), 34);
    EXPECT_EQ(blocks[3].GetDataCount(), 16);

    CQrcodeBitBuffer buffer;
    for (int i = 0; i < 62; ++i)
        buffer.Put(i, 8);
    const std::vector<uint8_t> all = qrcode2::AddErrorCorrection(buffer, blocks);
    ASSERT_EQ(all.size(), 134u);
    // Blocks start at data codewords 0, 15, 30 and 46; codeword 15 of a block exists only in
    // the two longer ones.
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 8), (std::vector<uint8_t>{0, 15, 30, 46, 1, 16, 31, 47}));
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 56, all.begin() + 62), (std::vector<uint8_t>{14, 29, 44, 60, 45, 61}));
}

// ---- Format and version information ---------------------------------------------------------

// The format word read from the first copy (column 8) and from the second copy (row 8).
std::pair<int, int> readFormat(const qrcode2 &s)
{
    const int n = s.GetModuleCount();
    int first = 0, second = 0;
    for (int i = 0; i < 15; ++i) {
        const int row = i < 6 ? i : i < 8 ? i + 1 : n - 15 + i;
        const int column = i < 8 ? n - 1 - i : i == 8 ? 7 : 14 - i;
        first |= int(s.IsDark(row, 8)) << i;
        second |= int(s.IsDark(8, column)) << i;
    }
    return {first, second};
}

TEST(QrcodeFormat, FormatWordsAndTheirPlaces)
{
    // Format words for masks 0 to 7 at L and at M.
    const int wordsL[8] = {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976};
    const int wordsM[8] = {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0};
    for (int mask = 0; mask < 8; ++mask) {
        EXPECT_EQ(CQrcodeUtil::GetFormatBits(kL * 8 + mask), wordsL[mask]) << mask;
        EXPECT_EQ(CQrcodeUtil::GetFormatBits(kM * 8 + mask), wordsM[mask]) << mask;
    }
    for (int version : {1, 7}) {
        for (const auto &[level, words] : {std::pair{kL, wordsL}, std::pair{kM, wordsM}}) {
            auto symbol = qrcode2::Create("FORMAT", level);
            symbol->SetVersion(version);
            for (int mask : {0, 5}) {
                symbol->BuildMatrix(false, mask);
                EXPECT_EQ(readFormat(*symbol), std::make_pair(words[mask], words[mask])) << version << " " << mask;
                const int n = symbol->GetModuleCount();
                EXPECT_TRUE(symbol->IsDark(n - 8, 8));
            }
        }
    }
    // The final symbol carries the word of the mask it chose.
    const auto chosen = qrcode2::Create("FORMAT", kL);
    EXPECT_EQ(readFormat(*chosen).first, wordsL[chosen->GetMask()]);
}

TEST(QrcodeFormat, VersionWordsAndTheirPlaces)
{
    EXPECT_EQ(CQrcodeUtil::GetVersionBits(7), 0x07C94);
    EXPECT_EQ(CQrcodeUtil::GetVersionBits(8), 0x085BC);
    EXPECT_EQ(CQrcodeUtil::GetVersionBits(9), 0x09A99);
    EXPECT_EQ(CQrcodeUtil::GetVersionBits(10), 0x0A4D3);

    const auto symbol = qrcode2::Create(QByteArray(150, 'v'), kL);
    ASSERT_EQ(symbol->GetVersion(), 7);
    const int n = symbol->GetModuleCount();
    ASSERT_EQ(n, 45);
    int aboveLowerLeft = 0, leftOfUpperRight = 0;
    for (int i = 0; i < 18; ++i) {
        leftOfUpperRight |= int(symbol->IsDark(i / 3, i % 3 + n - 11)) << i;
        aboveLowerLeft |= int(symbol->IsDark(i % 3 + n - 11, i / 3)) << i;
    }
    EXPECT_EQ(leftOfUpperRight, 0x07C94);
    EXPECT_EQ(aboveLowerLeft, 0x07C94);
}

TEST(QrcodeFormat, TestBuildLeavesFormatVersionAndDarkModuleLight)
{
    auto symbol = qrcode2::Create(QByteArray(150, 'v'), kH);
    symbol->SetVersion(7);
    symbol->BuildMatrix(true, 3);
    const int n = symbol->GetModuleCount();
    EXPECT_EQ(readFormat(*symbol), std::make_pair(0, 0));
    EXPECT_FALSE(symbol->IsDark(n - 8, 8));
    EXPECT_EQ(symbol->GetModule(n - 8, 8), qrcode2::ModuleLight);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(symbol->GetModule(i / 3, i % 3 + n - 11), qrcode2::ModuleLight);
        EXPECT_EQ(symbol->GetModule(i % 3 + n - 11, i / 3), qrcode2::ModuleLight);
    }
    // Every module is set after a build.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            ASSERT_NE(symbol->GetModule(r, c), qrcode2::ModuleUnset);
}

// ---- Penalty and mask choice ----------------------------------------------------------------

std::vector<uint8_t> matrix(const std::vector<const char *> &rows)
{
    std::vector<uint8_t> m;
    for (const char *row : rows)
        for (const char *p = row; *p; ++p)
            m.push_back(*p == '#' ? qrcode2::ModuleDark : qrcode2::ModuleLight);
    return m;
}

TEST(QrcodePenalty, SmallMatricesByHand)
{
    // All dark 3 x 3: the centre has 8 like neighbours (+6), four dark 2 x 2 blocks (+12),
    // 100 % dark is ten steps of 5 % from half (+100).
    EXPECT_EQ(qrcode2::ComputePenalty(matrix({"###", "###", "###"}), 3), 118);
    // Checkerboard 3 x 3: 5 of 9 dark is 55 %, one step (+10); nothing else.
    EXPECT_EQ(qrcode2::ComputePenalty(matrix({"#.#", ".#.", "#.#"}), 3), 10);
    // Seven rows of the finder-like run: 7 row patterns (+280); columns 2-3 and 3-4 alike give
    // 12 uniform blocks (+36); column 3 rows 1 to 5 have 8 like neighbours (+30);
    // 35 of 49 dark is 71 %, four steps (+40).
    const std::vector<const char *> rows(7, "#.###.#");
    EXPECT_EQ(qrcode2::ComputePenalty(matrix(rows), 7), 386);
    // The same turned on its side scores the same through the column rule.
    EXPECT_EQ(qrcode2::ComputePenalty(matrix({"#######", ".......", "#######", "#######", "#######", ".......", "#######"}), 7), 386);
    // Unset modules count as light.
    std::vector<uint8_t> unset(9, qrcode2::ModuleUnset);
    EXPECT_EQ(qrcode2::ComputePenalty(unset, 3), 118);
}

TEST(QrcodePenalty, FirstLowestScoreWins)
{
    EXPECT_EQ(qrcode2::FirstLowest({9, 4, 4, 7, 4, 8, 9, 9}), 1);
    EXPECT_EQ(qrcode2::FirstLowest({5, 5, 5, 5, 5, 5, 5, 5}), 0);
    EXPECT_EQ(qrcode2::FirstLowest({9, 9, 9, 9, 9, 9, 9, 3}), 7);
    EXPECT_EQ(qrcode2::FirstLowest({2, 3, 1, 1, 3, 2, 1, 0}), 7);
}

TEST(QrcodePenalty, ChosenMaskHasTheFirstLowestTestScore)
{
    for (const QByteArray &text : {QByteArray("1"), QByteArray("HELLO WORLD"), QByteArray(60, 'q'), QByteArray(200, '5')}) {
        for (int level : {kM, kL, kH, kQ}) {
            auto symbol = qrcode2::Create(text, level);
            const int chosen = symbol->GetMask();
            std::vector<int> scores;
            for (int mask = 0; mask < 8; ++mask) {
                symbol->BuildMatrix(true, mask);
                scores.push_back(symbol->ComputePenalty());
            }
            const int lowest = *std::min_element(scores.begin(), scores.end());
            EXPECT_EQ(scores[size_t(chosen)], lowest);
            for (int mask = 0; mask < chosen; ++mask)
                EXPECT_GT(scores[size_t(mask)], lowest);
        }
    }
}

QByteArray repeatedTo(const char *piece, int size)
{
    QByteArray text;
    while (text.size() < size)
        text += piece;
    return text.left(size);
}

// FNV-1a over the module values, row by row.
uint32_t matrixHash(const qrcode2 &symbol)
{
    uint32_t hash = 2166136261u;
    const int n = symbol.GetModuleCount();
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            hash ^= uint32_t(symbol.GetModule(r, c));
            hash *= 16777619u;
        }
    }
    return hash;
}

// Symbols recorded from the encoder as terminals have always shown them: every mask is chosen by
// at least one, the version-10 symbols of each mode at level H among them. The test scores of all
// eight masks pin the penalty on real symbols, the hash pins every module of the final matrix.
TEST(QrcodePenalty, RecordedSymbolsKeepTheirMasksScoresAndModules)
{
    struct Case
    {
        QByteArray text;
        int level, version, mask;
        uint32_t hash;
        int scores[8];
    };
    const Case cases[] = {
        {"1", kM, 1, 3, 0x45F249AD, {1328, 1539, 1200, 1183, 1220, 1308, 1316, 1370}},
        {"HELLO WORLD", kL, 1, 4, 0xAF41E483, {1229, 1259, 1203, 1177, 1143, 1283, 1267, 1231}},
        {"HELLO WORLD", kH, 2, 5, 0x1090FE40, {1429, 1549, 1384, 1408, 1544, 1313, 1589, 1565}},
        {"HELLO WORLD", kQ, 1, 6, 0x2F88BED7, {1417, 1200, 1226, 1294, 1286, 1294, 1145, 1424}},
        {QByteArray(60, 'q'), kH, 7, 3, 0x9A80A1C7, {5106, 4738, 5633, 3466, 5201, 3997, 3624, 3712}},
        {repeatedTo("K7700 touch ", 110), kH, 10, 0, 0xE68086BF, {5387, 5910, 5527, 5470, 5634, 5914, 5790, 5499}},
        {repeatedTo("K7700-QR $%*+./:", 170), kH, 10, 7, 0xC643DD63, {5217, 5195, 5738, 6075, 5459, 5715, 5617, 5076}},
        {repeatedTo("31415926535", 280), kH, 10, 1, 0xE6694B6C, {5014, 4787, 5628, 5362, 5093, 5591, 5851, 5294}},
        {repeatedTo("\x93\x5F\x88\xA0", 140), kH, 10, 6, 0xFF3FADB5, {5480, 5471, 5950, 5546, 5420, 5340, 4880, 5089}},
        {repeatedTo("abcdefgh", 200), kM, 10, 2, 0x727D5FFF, {7574, 6459, 4673, 5843, 5362, 6104, 5856, 5756}},
        {QByteArray(150, 'v'), kL, 7, 3, 0x36962C29, {6617, 6633, 5083, 3758, 5590, 4248, 4169, 4015}},
        {QByteArray(272, 'x'), kL, 1, 0, 0x74899AAD, {971, 1037, 1232, 1194, 1168, 1127, 1229, 1205}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(16).toHex().toStdString() + " level " + std::to_string(c.level));
        auto symbol = qrcode2::Create(c.text, c.level);
        EXPECT_EQ(symbol->GetVersion(), c.version);
        EXPECT_EQ(symbol->GetMask(), c.mask);
        EXPECT_EQ(matrixHash(*symbol), c.hash);
        for (int mask = 0; mask < 8; ++mask) {
            symbol->BuildMatrix(true, mask);
            EXPECT_EQ(symbol->ComputePenalty(), c.scores[mask]) << "mask " << mask;
        }
    }
}

TEST(QrcodeMatrix, VersionsWithoutALayoutLeaveTheMatrixEmpty)
{
    qrcode2 symbol;
    symbol.AddData("K7700", QrModeAlphaNum);
    for (int version : {0, -3, -1000, 41, 1 << 29}) {
        SCOPED_TRACE(version);
        symbol.SetVersion(version);
        symbol.BuildMatrix(false, 0);
        EXPECT_EQ(symbol.GetModuleCount(), 0);
        EXPECT_FALSE(symbol.IsDark(0, 0));
    }
    // Versions past 10 lay out their patterns but have no blocks, so carry no data.
    symbol.SetVersion(40);
    symbol.BuildMatrix(false, 0);
    EXPECT_EQ(symbol.GetModuleCount(), 177);
    EXPECT_TRUE(symbol.IsDark(0, 0));
}

} // namespace
