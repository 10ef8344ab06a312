#include "fonts/fontnotice.h"

#include "platform/binio.h"

#include <QFile>
#include <QFileInfo>


namespace fonts
{

bool copyFileReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    platform::binio::FileReplacer out(target);
    if (!out.open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false; // the replacer cancels when it goes out of scope
        if (!out.write(chunk))
            return false;
    }
    return in.error() == QFileDevice::NoError && out.commit();
}

bool isSameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace fonts
