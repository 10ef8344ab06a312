#include "platform/binio.h"

#include <QFile>
#include <QSaveFile>

namespace platform::binio {

std::optional<uint8_t> u8At(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 1 > data.size())
        return std::nullopt;
    return uint8_t(data[offset]);
}

std::optional<uint16_t> u16At(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 2 > data.size())
        return std::nullopt;
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData() + offset);
    return uint16_t(p[0] | (p[1] << 8));
}

std::optional<uint32_t> u32At(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset + 4 > data.size())
        return std::nullopt;
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData() + offset);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::optional<int32_t> i32At(const QByteArray &data, qsizetype offset)
{
    const auto v = u32At(data, offset);
    if (!v)
        return std::nullopt;
    return int32_t(*v);
}

// False for a negative offset (a write there is dropped); otherwise grows the array to size.
static bool ensureSize(QByteArray &data, qsizetype offset, qsizetype width)
{
    if (offset < 0)
        return false;
    if (data.size() < offset + width)
        data.append(QByteArray(offset + width - data.size(), '\0'));
    return true;
}

void putU8(QByteArray &data, qsizetype offset, uint8_t value)
{
    if (!ensureSize(data, offset, 1))
        return;
    data[offset] = char(value);
}

void putU16(QByteArray &data, qsizetype offset, uint16_t value)
{
    if (!ensureSize(data, offset, 2))
        return;
    data[offset] = char(value & 0xFF);
    data[offset + 1] = char(value >> 8);
}

void putU32(QByteArray &data, qsizetype offset, uint32_t value)
{
    if (!ensureSize(data, offset, 4))
        return;
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void appendU8(QByteArray &data, uint8_t value) { data.append(char(value)); }

void appendU16(QByteArray &data, uint16_t value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    data.append(bytes, 2);
}

void appendU32(QByteArray &data, uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                           char(value >> 24)};
    data.append(bytes, 4);
}

bool Reader::need(qsizetype n)
{
    if (!m_ok || n < 0 || m_pos + n > m_data.size()) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t Reader::u8()
{
    if (!need(1))
        return 0;
    return uint8_t(m_data[m_pos++]);
}

uint16_t Reader::u16()
{
    if (!need(2))
        return 0;
    const auto v = *u16At(m_data, m_pos);
    m_pos += 2;
    return v;
}

uint32_t Reader::u32()
{
    if (!need(4))
        return 0;
    const auto v = *u32At(m_data, m_pos);
    m_pos += 4;
    return v;
}

QByteArray Reader::bytes(qsizetype n)
{
    if (!need(n))
        return {};
    QByteArray out = m_data.mid(m_pos, n);
    m_pos += n;
    return out;
}

bool Reader::skip(qsizetype n)
{
    if (!need(n))
        return false;
    m_pos += n;
    return true;
}

std::optional<QByteArray> readFile(const QString &path, qsizetype maxSize)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (maxSize < 0 || f.size() > maxSize)
        return std::nullopt;
    // A device or pipe reports no size: read one byte beyond the limit to tell it is too large
    // instead of reading without end.
    QByteArray data = f.read(maxSize + 1);
    if (f.error() != QFileDevice::NoError || data.size() > maxSize)
        return std::nullopt;
    return data;
}

bool replaceFile(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(data) != data.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace platform::binio
