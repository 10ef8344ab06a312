#pragma once
// The time dialog's font-and-colour page "字符": the ASCII library with its dot counts, the
// Chinese library of that height when the format needs one, and the colours.

#include "props/text/propertydlg.h"

#include <cstdint>

class QComboBox;
class QLabel;

class CShijianXianshiZifuDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CShijianXianshiZifuDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void FillFontSizes();
    void FillNonAsciiFontList();

    uint32_t m_clrText = 0x0000FF;
    uint32_t m_clrBack = 0x000000;
    int m_nAsciiLib = 0;
    int m_nAsciiLibIndex = 0;
    int m_nXDots = 8;
    int m_nYDots = 16;
    bool m_bNeedNonAscii = false;
    int m_nNonAsciiLib = 1;
    int m_nNonAsciiLibIndex = 0;

    props::sheet::ColorSwatch *m_swatchText, *m_swatchBack;
    QLabel *m_labelBack;
    QComboBox *m_comboAscii, *m_comboX, *m_comboY, *m_comboNonAscii;
};
