#pragma once
// Installs the create and edit handlers of every widget kind in the widget kind registry. The
// registry installs them when it is first used; calling this again restores them (after a test
// replaced one, for example).

namespace editor
{

void RegisterWidgetKinds();

} // namespace editor
