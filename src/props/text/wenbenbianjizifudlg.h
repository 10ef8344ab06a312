#pragma once
// The text edit dialog's characters-and-input page "字符与录入": the two-list fonts with the
// Chinese library's character set, the line spacing, input and the keyboard page.

#include "props/text/fontlistcombos.h"
#include "props/text/propertydlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CWenbenBianjiZifuDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CWenbenBianjiZifuDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    int m_nNonAsciiCharset = 0;
    bool m_bInputEnabled = false;
    int m_nNonAsciiLib = 1;
    int m_nNonAsciiLibIndex = 0;
    int m_nAsciiLib = 0;
    int m_nAsciiLibIndex = 0;
    int m_nFontHeight = 16;
    unsigned m_nLineSpacing = 0;
    unsigned m_nKeyboardPage = 0;

    QComboBox *m_comboCharset, *m_comboNonAscii, *m_comboAscii, *m_comboHeight;
    QCheckBox *m_checkInput;
    QLineEdit *m_editKeyboard, *m_editLineSpacing;
    props::sheet::SpinButton *m_spinLineSpacing;

private:
    props::sheet::TwoListFonts m_fonts;
};
