#pragma once
// The dynamic text dialog's font page "字符": the Chinese library (terminal fonts and user GB2312
// and GBK fonts) with its character set, the height and the ASCII library of that height.

#include "props/text/fontlistcombos.h"
#include "props/text/propertydlg.h"

class QComboBox;

class CGBKZifuDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CGBKZifuDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void FillAsciiFontList() { m_fonts.fillDependent(); }

    int m_nNonAsciiLib = 1;
    int m_nNonAsciiLibIndex = 0;
    int m_nEncoding = 0;
    int m_nFontHeight = 16;
    int m_nAsciiLib = 0;
    int m_nAsciiLibIndex = 0;

    QComboBox *m_comboNonAscii, *m_comboEncoding, *m_comboHeight, *m_comboAscii;

private:
    props::sheet::TwoListFonts m_fonts;
};
