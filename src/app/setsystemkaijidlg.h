#pragma once
// Terminal settings page "系统状态": start-up notice, start page (the project's normal pages),
// touch screen and mouse, automatic replies, system menu and the page refresh interval.

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace projectsettings
{
struct SystemSettings;
}

class CSetSystemKaijiDlg : public QWidget
{
    Q_OBJECT

  public:
    explicit CSetSystemKaijiDlg(projectsettings::SystemSettings *settings, QWidget *parent = nullptr);

    // Fills the start-page list from the project file and shows the members.
    void OnInitDialog();

    void OnStartPageChosen(int index);
    void OnTouchChosen(int index);

    QComboBox *m_cmbNotice = nullptr;    // 1006
    QComboBox *m_cmbStartPage = nullptr; // 1005
    QComboBox *m_cmbTouch = nullptr;     // 1183
    QComboBox *m_cmbMouse = nullptr;     // 1188
    QComboBox *m_cmbCommand = nullptr;   // 1187
    QComboBox *m_cmbCheck = nullptr;     // 1184
    QComboBox *m_cmbMenu = nullptr;      // 1185
    QComboBox *m_cmbSlide = nullptr;     // 1186
    QLineEdit *m_editRefresh = nullptr;  // 1153 (spin 1283)

  private:
    projectsettings::SystemSettings *m_pSettings;
};
