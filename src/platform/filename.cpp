/*
 * Checks a name before it joins a path; fileNameProblem runs both tests and words the first
 * failure for the user.
 */
#include "platform/filename.h"

#include "platform/gbk.h"

namespace platform {

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Both separators and the colon are refused on every platform.
        if (u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == ':')
            return false;
    }
    return name != QLatin1String(".");
}

bool roundTripsThroughGbk(const QString &text)
{
    // A character GBK lacks comes back as a substitute, so the comparison fails.
    return gbk::toUnicode(gbk::fromUnicode(text)) == text;
}

QString fileNameProblem(const QString &fileName)
{
    if (!isBareFileName(fileName))
        return QStringLiteral("名称“%1”不能用作文件名：名称不得为空，不得含有“..”、“/”、“\\”、“:”或控制字符，请更改")
            .arg(fileName);
    if (!roundTripsThroughGbk(fileName))
        return QStringLiteral("名称“%1”含有GBK编码无法保存的字符，请更改").arg(fileName);
    return QString();
}

} // namespace platform
