#pragma once
// Terminal settings page "背光与蜂鸣器": working and screen-saver brightness, screen-saver time,
// buzzer response mode and time.

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace projectsettings
{
struct SystemSettings;
}

class CSetSystemBeiguangDlg : public QWidget
{
    Q_OBJECT

  public:
    explicit CSetSystemBeiguangDlg(projectsettings::SystemSettings *settings, QWidget *parent = nullptr);

    void OnInitDialog();

    QLineEdit *m_editWorkBrightness = nullptr;  // 1153 (spin 1163)
    QLineEdit *m_editSaverBrightness = nullptr; // 1154 (spin 1164)
    QLineEdit *m_editSaverTime = nullptr;       // 1155 (spin 1165)
    QComboBox *m_cmbBuzzerMode = nullptr;       // 1604
    QLineEdit *m_editBuzzerTime = nullptr;      // 1271 (spin 1272)

  private:
    projectsettings::SystemSettings *m_pSettings;
};
