#pragma once
// A scripted UI that runs an action of the test's at the moment a message box is shown, before
// the box is answered. A command that reports a failure and then goes on (putting back files it
// had already written, for one) can so meet a disk changed right between its two steps.

#include "support/scriptedui.h"

#include <functional>

namespace testsupport {

class HookedUi : public ScriptedUi {
public:
    // Runs for every box, after it is recorded in messages.
    std::function<void(const platform::ui::Message &)> onMessage;

    int messageBox(QWidget *parent, const platform::ui::Message &message) override;
};

} // namespace testsupport
