#include "qrcode/qrcodersblock.h"

namespace {

// Error-correction blocks of versions 1 to 10, four rows per version in the order L, M, Q, H.
// Each row: block count, total codewords and data codewords per block, then a second group of
// the same three (zeros when all blocks are alike).
constexpr int kBlockTable[10 * 4][6] = {
    // version 1
    {1, 26, 19, 0, 0, 0}, {1, 26, 16, 0, 0, 0}, {1, 26, 13, 0, 0, 0}, {1, 26, 9, 0, 0, 0},
    // version 2
    {1, 44, 34, 0, 0, 0}, {1, 44, 28, 0, 0, 0}, {1, 44, 22, 0, 0, 0}, {1, 44, 16, 0, 0, 0},
    // version 3
    {1, 70, 55, 0, 0, 0}, {1, 70, 44, 0, 0, 0}, {2, 35, 17, 0, 0, 0}, {2, 35, 13, 0, 0, 0},
    // version 4
    {1, 100, 80, 0, 0, 0}, {2, 50, 32, 0, 0, 0}, {2, 50, 24, 0, 0, 0}, {4, 25, 9, 0, 0, 0},
    // version 5
    {1, 134, 108, 0, 0, 0}, {2, 67, 43, 0, 0, 0}, {2, 33, 15, 2, 34, 16}, {2, 33, 11, 2, 34, 12},
    // version 6
    {2, 86, 68, 0, 0, 0}, {4, 43, 27, 0, 0, 0}, {4, 43, 19, 0, 0, 0}, {4, 43, 15, 0, 0, 0},
    // version 7
    {2, 98, 78, 0, 0, 0}, {4, 49, 31, 0, 0, 0}, {2, 32, 14, 4, 33, 15}, {4, 39, 13, 1, 40, 14},
    // version 8
    {2, 121, 97, 0, 0, 0}, {2, 60, 38, 2, 61, 39}, {4, 40, 18, 2, 41, 19}, {4, 40, 14, 2, 41, 15},
    // version 9
    {2, 146, 116, 0, 0, 0}, {3, 58, 36, 2, 59, 37}, {4, 36, 16, 4, 37, 17}, {4, 36, 12, 4, 37, 13},
    // version 10
    {2, 86, 68, 2, 87, 69}, {4, 69, 43, 1, 70, 44}, {6, 43, 19, 2, 44, 20}, {6, 43, 15, 2, 44, 16},
};

// Row within a version for each level code: M is the second row, L the first, H the fourth, Q the third.
constexpr int kRowOfLevel[4] = {1, 0, 3, 2};

} // namespace

void CQrcodeRSBlock::GetBlocks(int version, int level, std::vector<CQrcodeRSBlock> &list)
{
    if (version < 1 || version > 10 || level < 0 || level > 3)
        return;
    const int *row = kBlockTable[(version - 1) * 4 + kRowOfLevel[level]];
    for (int group = 0; group < 2; ++group) {
        const int count = row[group * 3];
        for (int b = 0; b < count; ++b)
            list.emplace_back(row[group * 3 + 1], row[group * 3 + 2]);
    }
}
