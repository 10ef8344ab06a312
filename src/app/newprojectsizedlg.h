#pragma once
// New-project wizard, page 2: the screen resolution and orientation.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CNewProjectSizeDlg : public QDialog {
    Q_OBJECT

public:
    explicit CNewProjectSizeDlg(QWidget *parent = nullptr);

    void OnInitDialog();
    void OnCbnSelchangeResolution();
    void OnBnClickedLandscapeNormal();
    void OnBnClickedRotate180();
    void OnBnClickedPortraitNormal();
    void OnBnClickedRotate90();
    // Width and height of the selected resolution, swapped in portrait, shown in the edits.
    void SetResolution();
    // "上一步" and "下一步": store the values, hand over to page 1 or page 3.
    void OnBnClickedBack();
    void OnOK();

    int m_nResolutionIndex = 0;
    int m_nResolutionCount = 0;
    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    int m_nRotate180 = 0;
    int m_nPortrait = 0;

    QComboBox *m_cmbResolution = nullptr;
    QLineEdit *m_editWidth = nullptr;
    QLineEdit *m_editHeight = nullptr;
    QRadioButton *m_radLandscapeNormal = nullptr;
    QRadioButton *m_radRotate180 = nullptr;
    QRadioButton *m_radPortraitNormal = nullptr;
    QRadioButton *m_radRotate90 = nullptr;
    QPushButton *m_btnBack = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnCancel = nullptr;

private:
    void Store();
};
