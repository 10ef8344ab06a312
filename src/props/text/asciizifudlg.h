#pragma once
// The ASCII text dialog's font page "字符": one library list (the terminal's ASCII font and
// the user ASCII fonts) with its X and Y dot counts.

#include "props/text/propertydlg.h"

class QComboBox;

class CASCIIZifuDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CASCIIZifuDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Fills the size lists for the library at m_nFontLibIndex.
    void FillFontSizes();

    int m_nFontLib = 0;
    int m_nFontLibIndex = 0;
    int m_nXDots = 8;
    int m_nYDots = 16;

    QComboBox *m_comboLib, *m_comboX, *m_comboY;

private:
    void OnSizeChosen(QComboBox *from, QComboBox *other, int *member, bool typed);
};
