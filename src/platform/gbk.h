#pragma once
// GBK text: the one codec between the UI's UTF-16 and the GBK bytes that records, files and
// frames carry, plus the fixed-field helpers those formats use.

#include <QByteArray>
#include <QString>

namespace platform::gbk {

// UTF-16 -> GBK bytes. Characters GBK cannot hold become '?'.
QByteArray fromUnicode(const QString &text);
// GBK bytes -> UTF-16. A truncated trailing lead byte is dropped.
QString toUnicode(const QByteArray &bytes);
QString toUnicode(const char *bytes, int length);

// Number of GBK bytes the text takes.
int byteLength(const QString &text);

// The GBK character walk: a byte below 0xA0 is a one-byte character, any other byte starts
// a two-byte character.
inline int charSize(unsigned char lead) { return lead < 0xA0 ? 1 : 2; }
// Offset of the character after the one starting at pos (never beyond bytes.size()).
int nextChar(const QByteArray &bytes, int pos);
// Number of characters in the byte string by the walk above.
int charCount(const QByteArray &bytes);
// The longest prefix of at most maxBytes bytes that does not split a two-byte character.
QByteArray truncateToBytes(const QByteArray &bytes, int maxBytes);

// A length-byte slot: byte 0 holds the length n, bytes 1..n the text, the rest zero.
// The text is cut to slotSize - 1 bytes at a character boundary.
QByteArray lengthByteField(const QByteArray &text, int slotSize);
// Reads a length-byte slot; the length is bounded by the slot.
QByteArray readLengthByteField(const char *slot, int slotSize);

// A zero-padded field of exactly size bytes (text cut at size bytes).
QByteArray zeroPadded(const QByteArray &text, int size);
// The bytes of a zero-padded field up to its first zero.
QByteArray readZeroPadded(const char *field, int size);

} // namespace platform::gbk
