/*
 * Builds blank widget records and moves strings between a record's GBK byte slots and Unicode, the
 * control name through text slot 0 and state pictures through the name slots.
 */
#include "editor/widgetrecord.h"

#include "app/recordlayout.h"
#include "platform/gbk.h"

namespace editor::widgetrecord
{

std::shared_ptr<CDrawTypeGraph> NewWidgetRecord(int kind, QPoint start)
{
    auto g = std::make_shared<CDrawTypeGraph>(start, start + QPoint(10, 10),
                                              std::array<int32_t, CDrawTypeGraph::kAttrCount>{},
                                              std::array<uint32_t, CDrawTypeGraph::kColorCount>{});
    layout::Set(*g, layout::RecordKind, kind);
    return g;
}

QString ControlName(const CDrawTypeGraph &g)
{
    return platform::gbk::toUnicode(g.TextSlot(0));
}

// Any further text slots are dropped, so this suits only kinds that keep a single text.
void SetControlName(CDrawTypeGraph &g, const QString &name)
{
    layout::Set(g, layout::TextCount, 1);
    g.m_pTextSlots = QByteArray(CDrawTypeGraph::kTextSlotSize, '\0');
    g.SetTextSlot(0, platform::gbk::fromUnicode(name));
}

// Stops at the record's own slot count, so the list can be shorter than count.
QStringList NameSlots(const CDrawTypeGraph &g, int count)
{
    QStringList out;
    for (int k = 0; k < count && k < g.NameCount(); ++k)
        out.append(platform::gbk::toUnicode(g.NameSlot(k)));
    return out;
}

void SetNameSlots(CDrawTypeGraph &g, const QStringList &names, int n)
{
    n = std::clamp(n, 0, CDrawTypeGraph::kMaxSlots);
    g.SetSlotCounts(n, g.TextCount());
    // Two names with n = 4 leave slots 2 and 3 empty.
    for (int k = 0; k < n; ++k)
        g.SetNameSlot(k, k < names.size() ? platform::gbk::fromUnicode(names[k]) : QByteArray());
}

} // namespace editor::widgetrecord
