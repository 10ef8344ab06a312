#pragma once
// The ASCII text dialog's display page "显示": position, size, text length, string register
// and alignment.

#include "props/text/propertydlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace props::sheet {
// The nine items of "控件对齐:".
QStringList alignmentItems();
} // namespace props::sheet

class CASCIIYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CASCIIYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nWidth = 100;
    unsigned m_nHeight = 50;
    bool m_bOwnSize = false;
    unsigned m_nTextLength = 10;
    unsigned m_nRegAddr = 0;
    int m_nAlign = 0;

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight, *m_editLength, *m_editAddr;
    QCheckBox *m_checkOwnSize;
    QComboBox *m_comboAlign;
    props::sheet::SpinButton *m_spinLength;
    QLabel *m_labelRange;

private:
    void OnBnClickedOwnSize();
};
