#pragma once
// The checks and presets of the new-project wizard, apart from its widgets.

#include <QString>

#include <optional>

namespace newproject {

// Page 1 "下一步": the first failure ("工程名称不得为空!", then "工程位置不得为空!", then a
// name that cannot be a folder name).
std::optional<QString> CheckNamePage(const QString &name, const QString &location);

// The location after a folder was chosen: the folder followed by a separator, also when it
// ends with one already.
QString LocationFromFolder(const QString &folder);

// The refresh interval edit read as a decimal number: its leading digits, else 0 (values past
// the 32-bit range count as out of every range).
unsigned ParseRefreshInterval(const QString &text);

// Page 3: "上一步" accepts 1..65535, "完成" 1..20; the message of a refused value.
std::optional<QString> CheckRefreshInterval(unsigned value, bool finishing);

// What a series selection preselects on page 3.
struct SeriesPreset {
    int flashCode;
    int colorDepth;
    bool colorEnabled;
};
SeriesPreset PresetForSeries(int series);

} // namespace newproject
