#pragma once
// Terminal settings page "波特率与视频": baud rate, the 485 port and its mode, and the mirror of
// the four video channels.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;

namespace projectsettings
{
struct SystemSettings;
}

class CSetSystemBotelvDlg : public QWidget
{
    Q_OBJECT

  public:
    explicit CSetSystemBotelvDlg(projectsettings::SystemSettings *settings, QWidget *parent = nullptr);

    void OnInitDialog();
    void On485Clicked();

    QComboBox *m_cmbBaud = nullptr;           // 1020
    QCheckBox *m_chk485 = nullptr;            // 1207
    QComboBox *m_cmbPortMode = nullptr;       // 1021
    std::array<QComboBox *, 4> m_cmbMirror{}; // 1154..1157

  private:
    void ApplyPortRule();
    projectsettings::SystemSettings *m_pSettings;
};
