#pragma once
// Picture switch general page "一般": position, size, "同图片大小" and the switching mode.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class QRadioButton;

class CTupianQiehuanYibanDlg : public props::sheet::CPropertyPage,
                               public props::buttons::TupianQiehuanYibanValues
{
    Q_OBJECT

  public:
    explicit CTupianQiehuanYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight;
    QCheckBox *m_checkSameSize;
    QRadioButton *m_radioRead, *m_radioTimed;
};
