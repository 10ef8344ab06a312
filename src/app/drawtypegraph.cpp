/*
 * Holds one control record and moves it to and from an archive. The counts in attributes 28 and 29
 * set the sizes of two flat byte arrays, in which slot i starts at i times the slot size. The
 * value constructor, SetSlotCounts and a successful load bring counts and arrays into step, and
 * the slot accessors rely on that. Code that writes those attributes directly must resize the
 * arrays too.
 */
#include "app/drawtypegraph.h"

#include "platform/gbk.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
// Registers the factory during static initialization; the returned bool merely gives the lambda a
// constant to initialize.
const bool registered = [] {
    platform::ClassRegistry::Register(CDrawTypeGraph::kClassName, 1,
                                      [] { return std::make_shared<CDrawTypeGraph>(); });
    return true;
}();
} // namespace

// Starts with zeroed attributes and colours and no slots. The void cast counts as a use of
// registered and does nothing else.
CDrawTypeGraph::CDrawTypeGraph()
{
    (void)registered;
}

CDrawTypeGraph::CDrawTypeGraph(QPoint ptStart, QPoint ptEnd, const std::array<int32_t, kAttrCount> &attr,
                               const std::array<uint32_t, kColorCount> &color, QByteArray names,
                               QByteArray texts)
    : m_ptStart(ptStart), m_ptEnd(ptEnd), m_pAttr(attr), m_pColor(color), m_pNameSlots(std::move(names)),
      m_pTextSlots(std::move(texts))
{
    // Clamped before the arrays are sized, so a negative count becomes 0 and the arrays stay
    // within 1024 slots, that is 26624 bytes of names and 261120 of texts.
    m_pAttr[AttrNameCount] = std::clamp(m_pAttr[AttrNameCount], 0, kMaxSlots);
    m_pAttr[AttrTextCount] = std::clamp(m_pAttr[AttrTextCount], 0, kMaxSlots);
    m_pNameSlots.resize(qsizetype(kNameSlotSize) * NameCount(), '\0');
    m_pTextSlots.resize(qsizetype(kTextSlotSize) * TextCount(), '\0');
}

// Shrinking cuts slots off the end. Growing appends zero bytes, so a new slot has length byte 0
// and holds empty text.
void CDrawTypeGraph::SetSlotCounts(int names, int texts)
{
    m_pAttr[AttrNameCount] = std::clamp(names, 0, kMaxSlots);
    m_pAttr[AttrTextCount] = std::clamp(texts, 0, kMaxSlots);
    m_pNameSlots.resize(qsizetype(kNameSlotSize) * NameCount(), '\0');
    m_pTextSlots.resize(qsizetype(kTextSlotSize) * TextCount(), '\0');
}

QByteArray CDrawTypeGraph::NameSlot(int index) const
{
    if (index < 0 || index >= NameCount())
        return {};
    // Name slot 2, for example, starts at byte 2 * 26 = 52.
    return platform::gbk::readLengthByteField(m_pNameSlots.constData() + qsizetype(index) * kNameSlotSize,
                                              kNameSlotSize);
}

QByteArray CDrawTypeGraph::TextSlot(int index) const
{
    if (index < 0 || index >= TextCount())
        return {};
    return platform::gbk::readLengthByteField(m_pTextSlots.constData() + qsizetype(index) * kTextSlotSize,
                                              kTextSlotSize);
}

void CDrawTypeGraph::SetNameSlot(int index, const QByteArray &text)
{
    if (index < 0 || index >= NameCount())
        return;
    const QByteArray slot = platform::gbk::lengthByteField(text, kNameSlotSize);
    // Copies the full 26 bytes whatever the text length, so nothing of a longer old name remains.
    // Copies of a record share their slot bytes until one changes; data() detaches first, which
    // leaves the other copies as they were.
    std::memcpy(m_pNameSlots.data() + qsizetype(index) * kNameSlotSize, slot.constData(), kNameSlotSize);
}

void CDrawTypeGraph::SetTextSlot(int index, const QByteArray &text)
{
    if (index < 0 || index >= TextCount())
        return;
    const QByteArray slot = platform::gbk::lengthByteField(text, kTextSlotSize);
    std::memcpy(m_pTextSlots.data() + qsizetype(index) * kTextSlotSize, slot.constData(), kTextSlotSize);
}

// One method serves both directions, so the loading half must read in exactly the order the
// storing half writes: points, attributes, colours, name slots, text slots.
void CDrawTypeGraph::Serialize(platform::CArchive &ar)
{
    if (ar.IsStoring()) {
        // The corner points, attributes and colours: 44 little-endian values written at once.
        std::array<char, kBodyFixedSize> fixed;
        char *out = fixed.data();
        auto put = [&out](uint32_t v) {
            qToLittleEndian(v, out);
            out += 4;
        };
        // 4 coordinates, 30 attributes and 10 colours at 4 bytes each fill the 176 bytes of
        // kBodyFixedSize. One more value here needs a larger constant, or put would write past the
        // buffer.
        put(uint32_t(m_ptStart.x()));
        put(uint32_t(m_ptStart.y()));
        put(uint32_t(m_ptEnd.x()));
        put(uint32_t(m_ptEnd.y()));
        for (int32_t a : m_pAttr)
            put(uint32_t(a));
        for (uint32_t c : m_pColor)
            put(c);
        // fromRawData wraps the buffer without copying it, so the wrapper is valid only while
        // fixed is in scope.
        ar.WriteBytes(QByteArray::fromRawData(fixed.data(), kBodyFixedSize));
        // The slot arrays match the counts; the written size stays exact even if they do not.
        auto writeSlots = [&ar](const QByteArray &bytes, qsizetype size) {
            if (bytes.size() == size) {
                ar.WriteBytes(bytes);
            } else {
                QByteArray fitted = bytes.left(size);
                fitted.resize(size, '\0');
                ar.WriteBytes(fitted);
            }
        };
        writeSlots(m_pNameSlots, qsizetype(kNameSlotSize) * std::max(NameCount(), 0));
        writeSlots(m_pTextSlots, qsizetype(kTextSlotSize) * std::max(TextCount(), 0));
        return;
    }
    const int32_t x1 = ar.ReadI32();
    const int32_t y1 = ar.ReadI32();
    const int32_t x2 = ar.ReadI32();
    const int32_t y2 = ar.ReadI32();
    m_ptStart = QPoint(x1, y1);
    m_ptEnd = QPoint(x2, y2);
    for (int32_t &a : m_pAttr)
        a = ar.ReadI32();
    for (uint32_t &c : m_pColor)
        c = ar.ReadU32();
    // After a failed read the counts mean nothing, so they must not be used to size the slot
    // reads.
    if (!ar.ok())
        return;
    const int32_t names = m_pAttr[AttrNameCount];
    const int32_t texts = m_pAttr[AttrTextCount];
    // Refused rather than clamped as in the constructor: reading fewer slots than the count states
    // would leave the archive in the middle of this record.
    if (names < 0 || texts < 0 || names > kMaxSlots || texts > kMaxSlots) {
        ar.Fail("absurd slot count");
        return;
    }
    m_pNameSlots = ar.ReadBytes(qsizetype(kNameSlotSize) * names);
    m_pTextSlots = ar.ReadBytes(qsizetype(kTextSlotSize) * texts);
    // A length byte that claims more than its slot holds marks a damaged record.
    auto lengthsFit = [](const QByteArray &bytes, int slotSize) {
        // A 26-byte name slot has room for 25 bytes after its length byte, so 25 passes and 26
        // fails; for text slots the highest valid length is 254.
        for (qsizetype at = 0; at + slotSize <= bytes.size(); at += slotSize)
            if (uint8_t(bytes[at]) > slotSize - 1)
                return false;
        return true;
    };
    // The failure is reported through the archive alone and the fields keep what was read, so
    // callers must check the archive before using the record.
    if (ar.ok() && (!lengthsFit(m_pNameSlots, kNameSlotSize) || !lengthsFit(m_pTextSlots, kTextSlotSize)))
        ar.Fail("slot length beyond its slot");
}

bool CDrawTypeGraph::operator==(const CDrawTypeGraph &other) const
{
    // Compares whole slots, including the bytes behind each text, so records that show the same
    // texts can still differ.
    return m_ptStart == other.m_ptStart && m_ptEnd == other.m_ptEnd && m_pAttr == other.m_pAttr &&
           m_pColor == other.m_pColor && m_pNameSlots == other.m_pNameSlots &&
           m_pTextSlots == other.m_pTextSlots;
}
