#include "platform/filename.h"

namespace platform {

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == ':')
            return false;
    }
    return name != QLatin1String(".");
}

} // namespace platform
