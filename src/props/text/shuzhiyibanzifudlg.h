#pragma once
// The number dialog's font page "字符": one library list (the terminal's ASCII font and the user
// ASCII and WordArt fonts), the height and width lists and the font's encoding.

#include "props/text/propertydlg.h"

class QComboBox;

class CShuzhiYibanZifuDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CShuzhiYibanZifuDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void FillFontSizes();

    int m_nFontLib = 0;
    int m_nFontLibIndex = 0;
    int m_nFontHeight = 16;
    int m_nFontWidth = 0;
    int m_nEncoding = 0;

    QComboBox *m_comboLib, *m_comboHeight, *m_comboWidth, *m_comboEncoding;

private:
    void OnHeightChosen(bool typed);
};
