/*
 * Tells whether two paths lead to one existing file.
 */
#include "fonts/fontnotice.h"

#include "platform/binio.h"

#include <QFile>
#include <QFileInfo>


namespace fonts
{

bool isSameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // Missing files both yield an empty path, which must not count as a match.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace fonts
