/*
 * Packs values bit by bit into zeroed bytes: Put feeds PutBit, which grows the storage when full.
 */
#include "qrcode/qrcodebitbuffer.h"

CQrcodeBitBuffer::CQrcodeBitBuffer() : m_buffer(kGrowthStep, 0) {}

void CQrcodeBitBuffer::Put(int value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        PutBit(((unsigned(value) >> i) & 1u) != 0);
}

void CQrcodeBitBuffer::PutBit(bool bit)
{
    if (m_nLength == int(m_buffer.size()) * 8)
        m_buffer.resize(m_buffer.size() + kGrowthStep, 0);
    // Zero bits rely on the storage being zeroed; a one at position 10 sets 0x20 in byte 1.
    if (bit)
        m_buffer[size_t(m_nLength / 8)] |= uint8_t(0x80u >> (m_nLength % 8));
    ++m_nLength;
}

int CQrcodeBitBuffer::GetByte(int index) const
{
    // The bound is the allocated bytes, not the bits written.
    if (index < 0 || size_t(index) >= m_buffer.size())
        return 0;
    return m_buffer[size_t(index)];
}
