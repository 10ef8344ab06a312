#pragma once

// Fields that show a value the user cannot change look like it: read-only, drawn on the
// window's own background instead of an edit's white, still selectable and readable by
// screen readers.

class QLineEdit;

namespace platform {

void ShowAsReadOnly(QLineEdit *field);

} // namespace platform
