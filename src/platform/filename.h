#pragma once
// The single gate through which a name read from a file or typed by a user becomes part of a
// path: it must be a bare file name.

#include <QString>

namespace platform {

// True when name is a bare file name: not empty, no '/' or '\\', not "." or "..", no ".."
// anywhere, no control characters, no drive colon.
bool isBareFileName(const QString &name);

} // namespace platform
