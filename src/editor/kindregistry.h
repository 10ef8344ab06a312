#pragma once
// The widget kinds' creation and property editing, registered by the dialogs that serve them.
// A widget tool whose kind has no handlers yet creates nothing, and its records open no dialog.

#include <QPoint>

#include <functional>
#include <memory>

class CDrawTypeGraph;

namespace editor
{

struct WidgetContext {
    unsigned pictureCapacity = 0; // the project's picture slots, for the picture switch
};

struct WidgetKindHandlers {
    // Runs the kind's dialog preset with the position and the default name; null when cancelled.
    std::function<std::shared_ptr<CDrawTypeGraph>(QPoint position, const WidgetContext &)> create;
    // Opens the kind's dialog on the record and writes it back after OK; false when cancelled.
    std::function<bool(CDrawTypeGraph &record, const WidgetContext &)> edit;
};

void RegisterWidgetKind(int kind, WidgetKindHandlers handlers);
const WidgetKindHandlers *FindWidgetKind(int kind);

} // namespace editor
