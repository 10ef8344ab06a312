#pragma once
// The number dialog's display page "显示": position, size, display type, digits, leading zeros
// and alignment. Its digit limits follow a copy of the register page's register type.

#include "props/text/propertydlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CShuzhiYibanWaixingDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CShuzhiYibanWaixingDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Applies the digit limits of display type T and register type R to the spins and edits
    // (the members stay as they are).
    void UpdateDigitRanges(int T, int R, unsigned total, unsigned decimals);
    // Each time the tab is chosen.
    void RefreshDigits();

    int m_nX = 0;
    int m_nY = 0;
    unsigned m_nWidth = 100;
    unsigned m_nHeight = 50;
    bool m_bOwnSize = false;
    int m_nDataType = 0;
    unsigned m_nTotalDigits = 4;
    unsigned m_nDecimals = 0;
    bool m_bLeadingZero = false;
    int m_nValueAlign = 0;
    int m_nAlign = 0;
    int m_nRegisterType = 1;

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight, *m_editTotal, *m_editDecimals;
    QCheckBox *m_checkOwnSize, *m_checkLeadingZero;
    QComboBox *m_comboDataType, *m_comboValueAlign, *m_comboAlign;
    props::sheet::SpinButton *m_spinTotal, *m_spinDecimals;

private:
    void OnTotalMoved(int pos);
    void OnDecimalsMoved(int pos);
};
