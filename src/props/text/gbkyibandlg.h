#pragma once
// The dynamic text dialog's display page "显示": position, size, string register, text length
// in bytes, character spacing and alignment.

#include "props/text/propertydlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CGBKYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CGBKYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nWidth = 100;
    unsigned m_nHeight = 50;
    bool m_bOwnSize = false;
    unsigned m_nRegAddr = 0;
    unsigned m_nTextLength = 10;
    unsigned m_nSpacing = 0;
    int m_nAlign = 0;
    int m_nExtraFlag = 0; // no control: handed back as it came

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight, *m_editAddr, *m_editLength, *m_editSpacing;
    QCheckBox *m_checkOwnSize;
    QComboBox *m_comboAlign;
    props::sheet::SpinButton *m_spinLength, *m_spinSpacing;
    QLabel *m_labelRange;
};
