#pragma once
// Small helpers shared by the widget kinds' record packing: bit fields of attributes, the
// control name in text slot 0 and state pictures in the name slots.

#include "app/drawtypegraph.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace editor::widgetrecord
{

// Width and height of a record's box (the 32-bit difference, without overflow for the far-off
// points of a damaged record), and a box set from its corner and size.
inline unsigned BoxWidth(const CDrawTypeGraph &g)
{
    return unsigned(g.m_ptEnd.x()) - unsigned(g.m_ptStart.x());
}
inline unsigned BoxHeight(const CDrawTypeGraph &g)
{
    return unsigned(g.m_ptEnd.y()) - unsigned(g.m_ptStart.y());
}
inline void SetBox(CDrawTypeGraph &g, long long x, long long y, long long w, long long h)
{
    g.m_ptStart = QPoint(int(x), int(y));
    g.m_ptEnd = QPoint(int(x + w), int(y + h));
}

// Bits first..first+width-1 of an attribute, shifted down.
inline int bits(int32_t value, int first, int width)
{
    return int((uint32_t(value) >> first) & ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1)));
}
inline bool bit(int32_t value, int n)
{
    return (uint32_t(value) >> n) & 1u;
}
// Byte k (bits 8k..8k+7) of an attribute.
inline int byteOf(int32_t value, int k)
{
    return bits(value, 8 * k, 8);
}
// A field placed at bit `first`, masked to its width.
inline uint32_t field(long long value, int first, int width)
{
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    return (uint32_t(value) & mask) << first;
}

// A zeroed record of the kind at start, with end point start + (10, 10).
std::shared_ptr<CDrawTypeGraph> NewWidgetRecord(int kind, QPoint start);

// Text slot 0 as a string, or an empty string when the record has no text slot.
QString ControlName(const CDrawTypeGraph &g);
// attribute 29 := 1 and the text storage replaced by one new 255-byte slot holding the name.
void SetControlName(CDrawTypeGraph &g, const QString &name);

// Name slots 0..count-1 as strings.
QStringList NameSlots(const CDrawTypeGraph &g, int count);
// attribute 28 := n; the name-slot storage grows (new zeroed storage) when n exceeds the old
// count and is kept otherwise; slot k := names[k] (length byte, bytes, the rest zero).
void SetNameSlots(CDrawTypeGraph &g, const QStringList &names, int n);

} // namespace editor::widgetrecord
