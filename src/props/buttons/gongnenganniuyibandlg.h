/*
 * Declares a page that is its own value block, with public edits from which the dialog's OK reads
 * the numbers.
 */
#pragma once
// Function button general page "一般": size, position, style, press effect, "同图片大小".

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CGongnengAnniuYibanDlg : public props::sheet::CPropertyPage,
                               public props::buttons::GongnengAnniuYibanValues
{
    Q_OBJECT

  public:
    explicit CGongnengAnniuYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Can change m_bSameSize, so run it before enabling the size edits.
    void ApplyStyleRule();

    QLineEdit *m_editHeight, *m_editWidth, *m_editX, *m_editY;
    QCheckBox *m_checkSameSize;
    QComboBox *m_comboStyle;
    QCheckBox *m_checkPress;
};
