#pragma once
// The pre-show box's display page "显示": mode, display mode, spacing, position, length and the
// two-list fonts.

#include "props/text/fontlistcombos.h"
#include "props/text/propertydlg.h"

class QComboBox;
class QLabel;
class QLineEdit;

class CYuxiankuangYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CYuxiankuangYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Applies the labels and ranges of the mode (m_nMode).
    void ApplyMode();

    int m_nMode = 0;
    int m_nDisplayMode = 0;
    unsigned m_nPinyinGap = 5;
    unsigned m_nCandGap = 5;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nLength = 5;
    int m_nFontHeight = 16;
    int m_nNonAsciiLib = 1;
    int m_nNonAsciiLibIndex = 0;
    int m_nAsciiLib = 0;
    int m_nAsciiLibIndex = 0;

    QComboBox *m_comboMode, *m_comboDisplay;
    QLineEdit *m_editPinyinGap, *m_editCandGap, *m_editX, *m_editY, *m_editLength;
    props::sheet::SpinButton *m_spinPinyin, *m_spinCand, *m_spinLength;
    QLabel *m_labelPinyin, *m_labelCand, *m_rangePinyin, *m_rangeCand, *m_labelLength, *m_rangeLength;
    QComboBox *m_comboHeight, *m_comboNonAscii, *m_comboAscii;

private:
    props::sheet::TwoListFonts m_fonts;
};
