#pragma once
// New-project wizard, page 3: terminal series, flash size, colour depth and page refresh
// interval. "完成" ends the wizard.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class CNewProjectOtherDlg : public QDialog {
    Q_OBJECT

public:
    explicit CNewProjectOtherDlg(QWidget *parent = nullptr);

    void OnInitDialog();
    void OnCbnSelchangeSeries();
    void OnCbnSelchangeFlash();
    void OnCbnSelchangeColor();
    // The spin button moved by delta steps.
    void OnVScroll(int delta);
    void OnBnClickedBack();
    // "完成".
    void OnOK();

    int m_nSeries = 0;
    int m_nFlashSize = 0;
    int m_nColorDepth = 0;
    unsigned m_nRefreshInterval = 1;
    int m_nSpinPos = 1; // the spin button's position, 1..65535

    QComboBox *m_cmbSeries = nullptr;
    QComboBox *m_cmbFlash = nullptr;
    QComboBox *m_cmbColor = nullptr;
    QLineEdit *m_editRefresh = nullptr;
    QToolButton *m_btnSpinUp = nullptr;
    QToolButton *m_btnSpinDown = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnFinish = nullptr;
    QPushButton *m_btnCancel = nullptr;

private:
    bool ReadRefresh(bool finishing);
};
