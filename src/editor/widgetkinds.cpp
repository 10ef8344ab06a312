/*
 * Registers the text kinds first, then the button and picture kinds.
 */
#include "editor/widgetkinds.h"

#include "editor/widgetbuttonkinds.h"
#include "editor/widgettextkinds.h"

namespace editor
{

void RegisterWidgetKinds()
{
    RegisterTextKinds();
    RegisterButtonAndPictureKinds();
}

} // namespace editor
