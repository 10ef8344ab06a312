/*
 * Converts between UTF-16 and GBK and packs GBK text into fixed-size fields. Walking, counting and
 * cutting all step by charSize, so they agree on where a character starts. Both conversions fall
 * back to Latin-1 when Qt offers no GBK codec.
 */
#include "platform/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace platform::gbk {

QByteArray fromUnicode(const QString &text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QString toUnicode(const QByteArray &bytes)
{
    return toUnicode(bytes.constData(), int(bytes.size()));
}

QString toUnicode(const char *bytes, int length)
{
    if (length <= 0)
        return {};
    // Drop a lead byte whose second half is missing rather than decode garbage.
    int end = 0;
    // For the bytes 41 B0, 41 moves end to 1; B0 needs two bytes, 1 + 2 exceeds 2, and only 41 is
    // decoded.
    while (end < length) {
        const int n = charSize(static_cast<unsigned char>(bytes[end]));
        if (end + n > length)
            break;
        end += n;
    }
    QStringDecoder decoder("GBK", QStringConverter::Flag::Default);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes, end);
    return decoder.decode(QByteArrayView(bytes, end));
}

int byteLength(const QString &text)
{
    return int(fromUnicode(text).size());
}

int nextChar(const QByteArray &bytes, int pos)
{
    if (pos >= bytes.size())
        return int(bytes.size());
    // The bound matters for a lone lead byte at the end, whose step of 2 would pass the size.
    return std::min<int>(pos + charSize(static_cast<unsigned char>(bytes[pos])), int(bytes.size()));
}

int charCount(const QByteArray &bytes)
{
    int count = 0;
    for (int pos = 0; pos < bytes.size(); pos = nextChar(bytes, pos))
        ++count;
    return count;
}

QByteArray truncateToBytes(const QByteArray &bytes, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    int pos = 0;
    while (pos < bytes.size()) {
        const int n = charSize(static_cast<unsigned char>(bytes[pos]));
        if (pos + n > maxBytes)
            break;
        pos += n;
    }
    return bytes.left(std::min<int>(pos, int(bytes.size())));
}

QByteArray lengthByteField(const QByteArray &text, int slotSize)
{
    QByteArray slot(std::max(slotSize, 0), '\0');
    if (slotSize <= 0)
        return slot;
    // One byte of the slot goes to the length, and that byte counts to 255 at most: a slot of 300
    // still holds only 255 bytes of text.
    const QByteArray cut = truncateToBytes(text, std::min(slotSize - 1, 255));
    slot[0] = char(cut.size());
    std::memcpy(slot.data() + 1, cut.constData(), size_t(cut.size()));
    return slot;
}

QByteArray readLengthByteField(const char *slot, int slotSize)
{
    if (slotSize <= 0)
        return {};
    // Read as unsigned so that lengths above 127 do not turn negative. A stored 200 in a slot of
    // 16 yields 15 bytes.
    const int n = std::min<int>(static_cast<unsigned char>(slot[0]), slotSize - 1);
    return QByteArray(slot + 1, n);
}

QByteArray zeroPadded(const QByteArray &text, int size)
{
    QByteArray field(std::max(size, 0), '\0');
    // Text that fills the field leaves no terminating zero; readZeroPadded then stops at size.
    std::memcpy(field.data(), text.constData(), size_t(std::min<qsizetype>(text.size(), field.size())));
    return field;
}

QByteArray readZeroPadded(const char *field, int size)
{
    int n = 0;
    while (n < size && field[n] != '\0')
        ++n;
    return QByteArray(field, n);
}

} // namespace platform::gbk
