#pragma once
// The table dialog's general page "一般": position, size, rows and columns in all and shown.

#include "props/text/propertydlg.h"

class QCheckBox;
class QLineEdit;

class CLiebiaoYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CLiebiaoYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    unsigned m_nHeight = 100;
    unsigned m_nRows = 3;
    unsigned m_nWidth = 100;
    unsigned m_nColumns = 2;
    unsigned m_nX = 0;
    unsigned m_nY = 0;
    unsigned m_nShownRows = 3;
    unsigned m_nShownColumns = 2;
    bool m_bFixedHeader = false;

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight, *m_editRows, *m_editColumns, *m_editShownRows,
        *m_editShownColumns;
    props::sheet::SpinButton *m_spinRows, *m_spinColumns, *m_spinShownRows, *m_spinShownColumns;
    QCheckBox *m_checkFixedHeader;

private:
    // A total spin moved: the shown count follows it down.
    void OnTotalMoved(int pos, unsigned *total, QLineEdit *totalEdit, unsigned *shown, QLineEdit *shownEdit,
                      props::sheet::SpinButton *shownSpin);
};
