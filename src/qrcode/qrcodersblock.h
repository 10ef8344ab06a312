#pragma once
// The Reed-Solomon block structure of a symbol: how its codewords split into blocks.

#include <cstddef>
#include <vector>

class CQrcodeRSBlock
{
public:
    CQrcodeRSBlock(int totalCount, int dataCount) : m_nTotalCount(totalCount), m_nDataCount(dataCount) {}

    int GetTotalCount() const { return m_nTotalCount; }
    int GetDataCount() const { return m_nDataCount; }

    // Appends the blocks of the version (1 to 10) and level code (0 M, 1 L, 2 H, 3 Q) in order;
    // anything else appends nothing.
    static void GetBlocks(int version, int level, std::vector<CQrcodeRSBlock> &list);

private:
    int m_nTotalCount; // codewords in the block
    int m_nDataCount;  // data codewords among them
};
