#pragma once
// The text edit dialog's general page "一般": position, line length, lines per page and the number
// of string registers the text uses.

#include "props/text/propertydlg.h"

class QLabel;
class QLineEdit;

class CWenbenBianjiYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CWenbenBianjiYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nLineLength = 10;
    unsigned m_nLinesPerPage = 5;
    unsigned m_nStringRegsUsed = 2;

    QLineEdit *m_editX, *m_editY, *m_editLineLength, *m_editLinesPerPage, *m_editStringRegsUsed;
    props::sheet::SpinButton *m_spinLineLength, *m_spinLinesPerPage, *m_spinStringRegsUsed;
    QLabel *m_hintLineLength, *m_hintStringRegsUsed;
};
