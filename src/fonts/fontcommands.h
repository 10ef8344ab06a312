#pragma once
// The two font commands of the application object, for its command handlers to call:
// 32907 "用户字库配置" and 32973 "制作艺术数值", both enabled only while a project is open.

class QWidget;

namespace fonts
{

constexpr int ID_USER_FONT_CONFIG = 32907;
constexpr int ID_MAKE_ART_NUMERALS = 32973;

// Update rule of both commands.
bool fontCommandsEnabled();
// Runs the user font library dialog on the open project.
void OnUserFontConfig(QWidget *parent = nullptr);
// Runs the art-numeral font maker.
void OnMakeArtNumerals(QWidget *parent = nullptr);

} // namespace fonts
