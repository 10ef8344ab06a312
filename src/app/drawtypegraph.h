#pragma once
// Control record: one control or static shape on a page. Its corner points, 30 attributes
// (0 the control kind, 28 the number of name slots, 29 the number of text slots), 10 colours
// (0x00BBGGRR), name slots of 26 bytes and text slots of 255 bytes, each a length byte and GBK
// text. Records are shared (page list, deleted list, redo list, clipboard) by shared_ptr.

#include "app/controlkind.h"
#include "platform/archive.h"

#include <QByteArray>
#include <QPoint>

#include <array>
#include <cstdint>

class CDrawTypeGraph : public platform::CObject {
public:
    static constexpr const char *kClassName = "CDrawTypeGraph";
    static constexpr int kAttrCount = 30;
    static constexpr int kColorCount = 10;
    static constexpr int kNameSlotSize = 26;
    static constexpr int kTextSlotSize = 255;
    static constexpr int kBodyFixedSize = 176;
    // Loading refuses more slots than this: the editor writes a handful at most.
    static constexpr int kMaxSlots = 1024;

    enum Attr { AttrKind = 0, AttrNameCount = 28, AttrTextCount = 29 };

    CDrawTypeGraph();
    // Takes the values over; the slot arrays are resized to the counts in attributes 28 and 29.
    CDrawTypeGraph(QPoint ptStart, QPoint ptEnd, const std::array<int32_t, kAttrCount> &attr,
                   const std::array<uint32_t, kColorCount> &color, QByteArray names = {},
                   QByteArray texts = {});
    CDrawTypeGraph(const CDrawTypeGraph &) = default;
    CDrawTypeGraph &operator=(const CDrawTypeGraph &) = default;

    const char *ClassName() const override { return kClassName; }
    void Serialize(platform::CArchive &ar) override;

    int Kind() const { return m_pAttr[AttrKind]; }
    int NameCount() const { return m_pAttr[AttrNameCount]; }
    int TextCount() const { return m_pAttr[AttrTextCount]; }
    // Changes the slot counts, keeping the slots that remain.
    void SetSlotCounts(int names, int texts);

    // The text of a slot (GBK), bounded by the slot; an out-of-range index gives nothing.
    QByteArray NameSlot(int index) const;
    QByteArray TextSlot(int index) const;
    // Stores text in a slot, cut to the slot at a character boundary. Out of range: ignored.
    void SetNameSlot(int index, const QByteArray &text);
    void SetTextSlot(int index, const QByteArray &text);

    int SerializedSize() const { return kBodyFixedSize + kNameSlotSize * NameCount() + kTextSlotSize * TextCount(); }

    bool operator==(const CDrawTypeGraph &other) const;

    QPoint m_ptStart;
    QPoint m_ptEnd;
    std::array<int32_t, kAttrCount> m_pAttr{};
    std::array<uint32_t, kColorCount> m_pColor{};
    QByteArray m_pNameSlots;
    QByteArray m_pTextSlots;
};
