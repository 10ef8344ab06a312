#pragma once
// Builds the registry handlers of a widget kind from its dialog type and its preset, unpack and
// pack operations: creation runs the preset dialog and packs a zeroed record of the kind after
// OK; editing unpacks the record, runs the dialog and packs it back after OK.

#include "editor/kindregistry.h"
#include "editor/widgetrecord.h"
#include "platform/ui.h"

#include <QDialog>

namespace editor::widgetrecord
{

template <class Dlg, class Preset, class Unpack, class Pack>
WidgetKindHandlers MakeHandlers(int kind, Preset preset, Unpack unpack, Pack pack, bool contentSized = false)
{
    WidgetKindHandlers h;
    h.create = [=](QPoint at, const WidgetContext &context) -> std::shared_ptr<CDrawTypeGraph> {
        Dlg dlg;
        preset(dlg, at, context);
        if (platform::ui::RunModal(&dlg) != QDialog::Accepted)
            return nullptr;
        auto g = NewWidgetRecord(kind, at);
        pack(dlg, *g);
        if (contentSized)
            g->m_ptEnd = g->m_ptStart + QPoint(10, 10);
        return g;
    };
    h.edit = [=](CDrawTypeGraph &g, const WidgetContext &context) {
        Dlg dlg;
        unpack(g, dlg, context);
        if (platform::ui::RunModal(&dlg) != QDialog::Accepted)
            return false;
        pack(dlg, g);
        return true;
    };
    return h;
}

} // namespace editor::widgetrecord
