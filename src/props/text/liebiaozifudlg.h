#pragma once
// The table dialog's font page "字符": cell alignment and the two-list fonts with the Chinese
// library's character set.

#include "props/text/fontlistcombos.h"
#include "props/text/propertydlg.h"

class QComboBox;

class CLiebiaoZifuDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CLiebiaoZifuDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    int m_nNonAsciiCharset = 0;
    int m_nAlign = 0;
    int m_nExtraByte = 5; // no control: handed back as it came
    int m_nFontHeight = 16;
    int m_nNonAsciiLib = 1;
    int m_nNonAsciiLibIndex = 0;
    int m_nAsciiLib = 0;
    int m_nAsciiLibIndex = 0;

    QComboBox *m_comboCharset, *m_comboAlign, *m_comboHeight, *m_comboNonAscii, *m_comboAscii;

private:
    props::sheet::TwoListFonts m_fonts;
};

namespace props::sheet {
// The non-ASCII library list with its unlabelled character-set list beside it, as the table and
// text edit pages lay them out.
QComboBox *addCharsetCombo(QWidget *page, PageForm &form, int row);
void bindTwoListFonts(TwoListFonts &fonts, QWidget *page, QComboBox *nonAscii, QComboBox *height, QComboBox *ascii,
                      QComboBox *charset, int *nonAsciiLib, int *nonAsciiLibIndex, int *fontHeight, int *asciiLib,
                      int *asciiLibIndex, int *charsetMember);
} // namespace props::sheet
