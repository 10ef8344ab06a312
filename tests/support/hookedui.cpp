/*
 * Takes the scripted answer first, then runs onMessage if set, and returns that answer unchanged.
 */
#include "support/hookedui.h"

namespace testsupport {

int HookedUi::messageBox(QWidget *parent, const platform::ui::Message &message)
{
    const int answer = ScriptedUi::messageBox(parent, message);
    if (onMessage)
        onMessage(message);
    return answer;
}

} // namespace testsupport
