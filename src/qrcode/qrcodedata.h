#pragma once
// The data segments of a symbol: one class per mode, each writing its text's data bits.

#include <QByteArray>

class CQrcodeBitBuffer;

// Mode indicators, the four-bit values written before a segment.
enum QrMode { QrModeNumber = 1, QrModeAlphaNum = 2, QrMode8BitByte = 4, QrModeHanzi = 8 };

class CQrcodeData
{
public:
    CQrcodeData(int mode, const QByteArray &data) : m_strData(data), m_nMode(mode) {}
    virtual ~CQrcodeData() = default;

    int GetMode() const { return m_nMode; }
    const QByteArray &GetData() const { return m_strData; }

    // Appends the segment's data bits (not the mode or the count).
    virtual void Write(CQrcodeBitBuffer &buffer) const = 0;
    // The character count written into the count field: the byte length of the text.
    virtual int GetLength() const { return int(m_strData.size()); }
    // Width of the character-count field for this mode in the given version.
    int GetCountBits(int version) const;

protected:
    QByteArray m_strData;
    int m_nMode;
};

// Digits, three to ten bits.
class CQrcodeNumber : public CQrcodeData
{
public:
    explicit CQrcodeNumber(const QByteArray &data) : CQrcodeData(QrModeNumber, data) {}
    void Write(CQrcodeBitBuffer &buffer) const override;
    static int ParseDigits(const QByteArray &digits);
};

// Digits, upper-case letters and " $%*+-./:", two characters to eleven bits.
class CQrcodeAlphaNum : public CQrcodeData
{
public:
    explicit CQrcodeAlphaNum(const QByteArray &data) : CQrcodeData(QrModeAlphaNum, data) {}
    void Write(CQrcodeBitBuffer &buffer) const override;
    static int GetCode(unsigned char c);
};

// Any bytes, eight bits each, unchanged.
class CQrcode8BitByte : public CQrcodeData
{
public:
    explicit CQrcode8BitByte(const QByteArray &data) : CQrcodeData(QrMode8BitByte, data) {}
    void Write(CQrcodeBitBuffer &buffer) const override;
};

// Double-byte characters of the two lead-byte ranges, thirteen bits per pair.
class CQrcodeHanzi : public CQrcodeData
{
public:
    explicit CQrcodeHanzi(const QByteArray &data) : CQrcodeData(QrModeHanzi, data) {}
    void Write(CQrcodeBitBuffer &buffer) const override;
    int GetLength() const override { return int(m_strData.size()) / 2; }
};
