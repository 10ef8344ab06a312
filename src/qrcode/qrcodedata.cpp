#include "qrcode/qrcodedata.h"

#include "qrcode/qrcodebitbuffer.h"

#include <algorithm>

int CQrcodeData::GetCountBits(int version) const
{
    // Count-field widths for the version bands 1-9, 10-26 and 27-40.
    const int band = version < 10 ? 0 : version < 27 ? 1 : 2;
    switch (m_nMode) {
    case QrModeNumber: { static constexpr int bits[3] = {10, 12, 14}; return bits[band]; }
    case QrModeAlphaNum: { static constexpr int bits[3] = {9, 11, 13}; return bits[band]; }
    case QrMode8BitByte: { static constexpr int bits[3] = {8, 16, 16}; return bits[band]; }
    case QrModeHanzi: { static constexpr int bits[3] = {8, 10, 12}; return bits[band]; }
    default: return 0;
    }
}

int CQrcodeNumber::ParseDigits(const QByteArray &digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (static_cast<unsigned char>(c) - 0x30);
    return value;
}

void CQrcodeNumber::Write(CQrcodeBitBuffer &buffer) const
{
    // Groups of three digits in ten bits; a last group of two in seven, of one in four.
    const int length = int(m_strData.size());
    for (int i = 0; i < length; i += 3) {
        const int group = std::min(3, length - i);
        const int value = ParseDigits(m_strData.mid(i, group));
        buffer.Put(value, group == 3 ? 10 : group == 2 ? 7 : 4);
    }
}

int CQrcodeAlphaNum::GetCode(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    switch (c) {
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    case ':': return 44;
    default: return 36; // space, and anything else
    }
}

void CQrcodeAlphaNum::Write(CQrcodeBitBuffer &buffer) const
{
    // Pairs as first * 45 + second in eleven bits; a last single character in six.
    const int length = int(m_strData.size());
    int i = 0;
    for (; i + 1 < length; i += 2) {
        const int first = GetCode(static_cast<unsigned char>(m_strData[i]));
        const int second = GetCode(static_cast<unsigned char>(m_strData[i + 1]));
        buffer.Put(first * 45 + second, 11);
    }
    if (i < length)
        buffer.Put(GetCode(static_cast<unsigned char>(m_strData[i])), 6);
}

void CQrcode8BitByte::Write(CQrcodeBitBuffer &buffer) const
{
    for (char c : m_strData)
        buffer.Put(static_cast<unsigned char>(c), 8);
}

void CQrcodeHanzi::Write(CQrcodeBitBuffer &buffer) const
{
    // Each pair is moved down to the start of its range and packed as high * 0xC0 + low.
    for (int i = 0; i + 1 < int(m_strData.size()); i += 2) {
        const int c = static_cast<unsigned char>(m_strData[i]) * 256 + static_cast<unsigned char>(m_strData[i + 1]);
        int r;
        if (c >= 0x8140 && c <= 0x9FFC)
            r = c - 0x8140;
        else if (c >= 0xE040 && c <= 0xEBBF)
            r = c - 0xC140;
        else
            continue;
        buffer.Put((r / 256) * 0xC0 + (r % 256), 13);
    }
}
