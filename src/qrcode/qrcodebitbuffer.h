#pragma once
// A growable bit string, most significant bit first: bit k of the stream is bit 7 - (k mod 8)
// of byte k / 8. It grows in steps of 32 zeroed bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

class CQrcodeBitBuffer
{
public:
    CQrcodeBitBuffer();

    // Appends the low count bits of value, most significant first.
    void Put(int value, int count);
    void PutBit(bool bit);

    const std::vector<uint8_t> &GetBuffer() const { return m_buffer; }
    int GetLengthInBits() const { return m_nLength; }
    // Byte k of the stream (0 past the end).
    int GetByte(int index) const;

private:
    static constexpr int kGrowthStep = 32;

    std::vector<uint8_t> m_buffer; // zeroed bytes; only the first m_nLength bits are meaningful
    int m_nLength = 0;             // length in bits
};
