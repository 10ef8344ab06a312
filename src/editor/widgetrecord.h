#pragma once
// Small helpers shared by the widget kinds' record packing: the record's box, the control name
// in text slot 0 and state pictures in the name slots. The fields of the attributes are named in
// the layout headers (app/recordlayout.h).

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
