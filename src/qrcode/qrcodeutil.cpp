#include "qrcode/qrcodeutil.h"

#include "qrcode/qrcodedata.h"
#include "qrcode/qrcodemath.h"

#include <algorithm>

namespace {

// Character capacity of versions 1 to 10: per version four rows in the level order L, M, Q, H,
// each row the capacity in numeric, alphanumeric, byte and double-byte mode.
constexpr int kCapacityTable[10][4][4] = {
    {{41, 25, 17, 10}, {34, 20, 14, 8}, {27, 16, 11, 7}, {17, 10, 7, 4}},
    {{77, 47, 32, 20}, {63, 38, 26, 16}, {48, 29, 20, 12}, {34, 20, 14, 8}},
    {{127, 77, 53, 32}, {101, 61, 42, 26}, {77, 47, 32, 20}, {58, 35, 24, 15}},
    {{187, 114, 78, 48}, {149, 90, 62, 38}, {111, 67, 46, 28}, {82, 50, 34, 21}},
    {{255, 154, 106, 65}, {202, 122, 84, 52}, {144, 87, 60, 37}, {106, 64, 44, 27}},
    {{322, 195, 134, 82}, {255, 154, 106, 65}, {178, 108, 74, 45}, {139, 84, 58, 36}},
    {{370, 224, 154, 95}, {293, 178, 122, 75}, {207, 125, 86, 53}, {154, 93, 64, 39}},
    {{461, 279, 192, 118}, {365, 221, 152, 93}, {259, 157, 108, 66}, {202, 122, 84, 52}},
    {{552, 335, 230, 141}, {432, 262, 180, 111}, {312, 189, 130, 80}, {235, 143, 98, 60}},
    {{652, 395, 271, 167}, {513, 311, 213, 131}, {364, 221, 151, 93}, {288, 174, 119, 74}},
};

// Column of the capacity table for each level code (0 M, 1 L, 2 H, 3 Q).
constexpr int kCapacityColumnOfLevel[4] = {1, 0, 3, 2};

// Alignment-pattern centre coordinates for versions 1 to 40, a 0 ending a shorter list.
constexpr int kAlignmentTable[40][7] = {
    {0},
    {6, 18},
    {6, 22},
    {6, 26},
    {6, 30},
    {6, 34},
    {6, 22, 38},
    {6, 24, 42},
    {6, 26, 46},
    {6, 28, 50},
    {6, 30, 54},
    {6, 32, 58},
    {6, 34, 62},
    {6, 26, 46, 66},
    {6, 26, 48, 70},
    {6, 26, 50, 74},
    {6, 30, 54, 78},
    {6, 30, 56, 82},
    {6, 30, 58, 86},
    {6, 34, 62, 90},
    {6, 28, 50, 72, 94},
    {6, 26, 50, 74, 98},
    {6, 30, 54, 78, 102},
    {6, 28, 54, 80, 106},
    {6, 32, 58, 84, 110},
    {6, 30, 58, 86, 114},
    {6, 34, 62, 90, 118},
    {6, 26, 50, 74, 98, 122},
    {6, 30, 54, 78, 102, 126},
    {6, 26, 52, 78, 104, 130},
    {6, 30, 56, 82, 108, 134},
    {6, 34, 60, 86, 112, 138},
    {6, 30, 58, 86, 114, 142},
    {6, 34, 62, 90, 118, 146},
    {6, 30, 54, 78, 102, 126, 150},
    {6, 24, 50, 76, 102, 128, 154},
    {6, 28, 54, 80, 106, 132, 158},
    {6, 32, 58, 84, 110, 136, 162},
    {6, 26, 54, 82, 110, 138, 166},
    {6, 30, 58, 86, 114, 142, 170},
};

constexpr int kFormatGenerator = 0x537;   // x^10 + x^8 + x^5 + x^4 + x^2 + x + 1
constexpr int kFormatMask = 0x5412;       // keeps the format word from being all light
constexpr int kVersionGenerator = 0x1F25; // x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1

bool isAlphaNumChar(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return true;
    switch (c) {
    case ' ': case '$': case '%': case '*': case '+': case '-': case '.': case '/': case ':':
        return true;
    default:
        return false;
    }
}

// Appends the BCH remainder of data by generator to data.
int bchCode(int data, int generator)
{
    const int degree = CQrcodeUtil::GetBchDigit(generator) - 1;
    int d = data << degree;
    while (CQrcodeUtil::GetBchDigit(d) >= CQrcodeUtil::GetBchDigit(generator))
        d ^= generator << (CQrcodeUtil::GetBchDigit(d) - CQrcodeUtil::GetBchDigit(generator));
    return (data << degree) | d;
}

} // namespace

bool CQrcodeUtil::IsHanziPair(unsigned char first, unsigned char second)
{
    // The trail byte must not lie below 0x40: the 13-bit packing cannot carry the borrow such a
    // pair produces, and a reader would get a different character back.
    if (second < 0x40)
        return false;
    const int c = first * 256 + second;
    return (c >= 0x8140 && c <= 0x9FFC) || (c >= 0xE040 && c <= 0xEBBF);
}

int CQrcodeUtil::DetectMode(const QByteArray &text)
{
    bool alphaNum = true;
    bool digits = true;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!isAlphaNumChar(c)) {
            alphaNum = false;
            break;
        }
        if (c < '0' || c > '9')
            digits = false;
    }
    if (alphaNum)
        return digits ? QrModeNumber : QrModeAlphaNum;

    if (text.size() % 2 == 0) {
        bool allPairs = true;
        for (int i = 0; i < text.size(); i += 2) {
            if (!IsHanziPair(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]))) {
                allPairs = false;
                break;
            }
        }
        if (allPairs)
            return QrModeHanzi;
    }
    return QrMode8BitByte;
}

int CQrcodeUtil::GetCapacity(int version, int mode, int level)
{
    if (version < 1 || version > 10 || level < 0 || level > 3)
        return 0;
    int column;
    switch (mode) {
    case QrModeNumber: column = 0; break;
    case QrModeAlphaNum: column = 1; break;
    case QrMode8BitByte: column = 2; break;
    case QrModeHanzi: column = 3; break;
    default: return 0;
    }
    return kCapacityTable[version - 1][kCapacityColumnOfLevel[level]][column];
}

int CQrcodeUtil::GetBchDigit(int data)
{
    int digits = 0;
    for (unsigned d = unsigned(data); d != 0; d >>= 1)
        ++digits;
    return digits;
}

int CQrcodeUtil::GetFormatBits(int data)
{
    return bchCode(data, kFormatGenerator) ^ kFormatMask;
}

int CQrcodeUtil::GetVersionBits(int version)
{
    return bchCode(version, kVersionGenerator);
}

void CQrcodeUtil::GetAlignmentPositions(int version, std::vector<int> &list)
{
    if (version < 1 || version > 40)
        return;
    for (int p : kAlignmentTable[version - 1]) {
        if (p == 0)
            break;
        list.push_back(p);
    }
}

std::vector<uint8_t> CQrcodeUtil::GeneratorCoefficients(int ecCount)
{
    std::vector<uint8_t> g(1, 1);
    g.reserve(size_t(std::max(ecCount, 0)) + 1);
    for (int i = 0; i < ecCount; ++i) {
        // g * (x + 2^i): each coefficient gains the next higher one times 2^i.
        const int root = CQrcodeMath::Exp(i);
        g.push_back(0);
        for (size_t k = g.size() - 1; k > 0; --k)
            g[k] = uint8_t(g[k] ^ CQrcodeMath::Multiply(g[k - 1], root));
    }
    return g;
}

const std::vector<uint8_t> &CQrcodeUtil::CachedGenerator(int ecCount)
{
    static const std::vector<std::vector<uint8_t>> generators = [] {
        std::vector<std::vector<uint8_t>> all;
        for (int degree = 0; degree <= kCachedGenerators; ++degree)
            all.push_back(GeneratorCoefficients(degree));
        return all;
    }();
    static const std::vector<uint8_t> none;
    return ecCount >= 0 && ecCount <= kCachedGenerators ? generators[size_t(ecCount)] : none;
}

CQrcodePolynomial CQrcodeUtil::GetGeneratorPolynomial(int ecCount)
{
    const std::vector<uint8_t> g = GeneratorCoefficients(ecCount);
    return CQrcodePolynomial(std::vector<int>(g.begin(), g.end()), 0);
}
