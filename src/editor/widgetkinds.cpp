#include "editor/widgetkinds.h"

#include "editor/widgettextkinds.h"

namespace editor
{

void RegisterWidgetKinds()
{
    RegisterTextKinds();
}

} // namespace editor
