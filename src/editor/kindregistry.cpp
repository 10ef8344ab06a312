#include "editor/kindregistry.h"

#include "editor/widgetkinds.h"

#include <map>

namespace editor
{

namespace
{
std::map<int, WidgetKindHandlers> &registry()
{
    static std::map<int, WidgetKindHandlers> kinds;
    static bool installed = false;
    if (!installed) {
        installed = true;
        RegisterWidgetKinds(); // the widget kinds of the program, before any other registration
    }
    return kinds;
}
} // namespace

void RegisterWidgetKind(int kind, WidgetKindHandlers handlers)
{
    registry()[kind] = std::move(handlers);
}

const WidgetKindHandlers *FindWidgetKind(int kind)
{
    const auto it = registry().find(kind);
    return it == registry().end() ? nullptr : &it->second;
}

} // namespace editor
