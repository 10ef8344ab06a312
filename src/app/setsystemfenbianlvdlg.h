#pragma once
// Terminal settings page "系列与分辨率": series, flash size, colour depth, resolution with the
// shown screen size, and the two rotation checks. Series K7700W and K7700X lock 24-bit colour.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace projectsettings
{
struct SystemSettings;
}

class CSetSystemFenbianlvDlg : public QWidget
{
    Q_OBJECT

  public:
    explicit CSetSystemFenbianlvDlg(projectsettings::SystemSettings *settings, QWidget *parent = nullptr);

    // Fills the controls from the members, computes the shown size and applies the colour rule.
    void OnInitDialog();

    // Handlers of the user's choices.
    void OnSeriesChosen(int index);
    void OnFlashChosen(int index);
    void OnColorChosen(int index);
    void OnResolutionChosen(int index);

    QComboBox *m_cmbSeries = nullptr;     // 1006
    QComboBox *m_cmbFlash = nullptr;      // 1004
    QComboBox *m_cmbColor = nullptr;      // 1005
    QComboBox *m_cmbResolution = nullptr; // 1003
    QLineEdit *m_editWidth = nullptr;     // 1153
    QLineEdit *m_editHeight = nullptr;    // 1154
    QCheckBox *m_chkRotate180 = nullptr;  // 1207
    QCheckBox *m_chkPortrait = nullptr;   // 1208

  private:
    void ShowSize(int index);
    void ApplyColorRule();
    projectsettings::SystemSettings *m_pSettings;
};
