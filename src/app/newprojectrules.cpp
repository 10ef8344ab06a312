/*
 * Keeps the wizard's checks and conversions free of widgets and state, so each result depends on
 * the arguments alone. A check returns the message to show, or nullopt when the input passes.
 */
#include "app/newprojectrules.h"

#include "platform/filename.h"

namespace newproject {

std::optional<QString> CheckNamePage(const QString &name, const QString &location)
{
    if (name.isEmpty())
        return QStringLiteral("工程名称不得为空!");
    if (location.isEmpty())
        return QStringLiteral("工程位置不得为空!");
    // The name becomes the project folder and file: it must be a bare file name.
    if (!platform::isBareFileName(name))
        return QStringLiteral("工程名称不能用作文件名!");
    return std::nullopt;
}

QString LocationFromFolder(const QString &folder)
{
    return folder + QLatin1Char('/');
}

// Skips leading blanks and stops at the first other character: " 12ab" gives 12. Empty text or
// "-3" gives 0, which CheckRefreshInterval refuses.
unsigned ParseRefreshInterval(const QString &text)
{
    uint64_t value = 0;
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + uint64_t(text[i].unicode() - '0');
        // Tested after each digit, so a long entry saturates before the 64-bit value could
        // overflow.
        if (value > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return unsigned(value);
}

std::optional<QString> CheckRefreshInterval(unsigned value, bool finishing)
{
    if (finishing) {
        if (value < 1 || value > 20)
            return QStringLiteral("请填写1-20之间的正整数！");
    } else if (value < 1 || value > 65535) {
        return QStringLiteral("请填写1-65535之间的正整数！");
    }
    return std::nullopt;
}

SeriesPreset PresetForSeries(int series)
{
    SeriesPreset p{};
    // Code 4 is the wizard's 1Gbit item, code 0 its 2Gbit item.
    p.flashCode = series == 1 ? 4 : 0;
    const bool twentyFour = series == 4 || series == 5;
    p.colorDepth = twentyFour ? 1 : 0;
    p.colorEnabled = !twentyFour;
    return p;
}

} // namespace newproject
