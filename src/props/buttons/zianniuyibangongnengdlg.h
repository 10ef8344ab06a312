#pragma once
// Word button appearance page "外形": press effect, size, position, style, data type, register
// address and "同图片大小".

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CZiAnniuYibanGongnengDlg : public props::sheet::CPropertyPage,
                                 public props::buttons::ZiAnniuYibanGongnengValues
{
    Q_OBJECT

  public:
    explicit CZiAnniuYibanGongnengDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyStyleRule();

    QLineEdit *m_editHeight, *m_editWidth, *m_editX, *m_editY;
    QCheckBox *m_checkSameSize;
    QComboBox *m_comboStyle, *m_comboDataType;
    QLineEdit *m_editAddress;
    QCheckBox *m_checkPress;
};
