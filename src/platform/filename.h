#pragma once
// The single gate through which a name read from a file or typed by a user becomes part of a
// path: it must be a bare file name. Names that are also stored in a GBK field (page slots,
// picture and font name fields) must in addition come back unchanged from GBK.

#include <QString>

namespace platform {

// True when name is a bare file name: not empty, no '/' or '\\', not "." or "..", no ".."
// anywhere, no control characters, no drive colon.
bool isBareFileName(const QString &name);

// True when GBK holds every character of text, so that the bytes stored read back as text.
bool roundTripsThroughGbk(const QString &text);

// Why a file name that is also stored as GBK bytes cannot be taken: the message for the user,
// naming the reason (path characters, or characters GBK cannot hold); empty when it can.
QString fileNameProblem(const QString &fileName);

} // namespace platform
