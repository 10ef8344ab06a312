#pragma once
// Static helpers of the encoder: mode detection, capacities, format and version words, data
// masks, alignment positions and generator polynomials.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

class CQrcodePolynomial;

// Error-correction level codes: the two-bit values of the level indicator in the format word.
enum EcLevel { EcLevelM = 0, EcLevelL = 1, EcLevelH = 2, EcLevelQ = 3 };

class CQrcodeUtil
{
public:
    CQrcodeUtil() = delete;

    // The one mode the whole text is written in.
    static int DetectMode(const QByteArray &text);
    // True when the pair of bytes is a double-byte character that the double-byte mode holds.
    static bool IsHanziPair(unsigned char first, unsigned char second);
    // Characters of the mode that fit the version (1 to 10) at the level code; 0 for anything else.
    static int GetCapacity(int version, int mode, int level);

    // 15-bit format word of (level code * 8 + mask): BCH(15,5) with 0x537, XORed with 0x5412.
    static int GetFormatBits(int data);
    // 18-bit version word: BCH(18,6) with 0x1F25, no mask.
    static int GetVersionBits(int version);
    // Number of significant bits of data.
    static int GetBchDigit(int data);

    // True where data mask 0 to 7 inverts the module at (row, column).
    static bool GetMaskBit(int mask, int i, int j)
    {
        switch (mask) {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        case 7: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
        default: return false;
        }
    }
    // Row and column coordinates of the alignment-pattern centres of the version (1 to 40).
    static void GetAlignmentPositions(int version, std::vector<int> &list);
    // Product of (x + 2^i) for i from 0 to ecCount - 1.
    static CQrcodePolynomial GetGeneratorPolynomial(int ecCount);
    // The same generator's coefficients, highest degree first (ecCount + 1 of them, the first 1).
    static std::vector<uint8_t> GeneratorCoefficients(int ecCount);
    // GeneratorCoefficients, built once for every degree up to kCachedGenerators and kept; empty
    // for other degrees.
    static const std::vector<uint8_t> &CachedGenerator(int ecCount);
    static constexpr int kCachedGenerators = 68;
};
