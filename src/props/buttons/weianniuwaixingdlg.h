#pragma once
// Bit button general page "一般": size, position, serial return, style, bit address, function,
// popup page, "同图片大小" and the press effect.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CWeiAnniuWaixingDlg : public props::sheet::CPropertyPage, public props::buttons::WeiAnniuWaixingValues
{
    Q_OBJECT

  public:
    explicit CWeiAnniuWaixingDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    void ApplyFunctionRule();
    void ApplyStyleRule();

    QLineEdit *m_editHeight, *m_editWidth, *m_editX, *m_editY;
    QComboBox *m_comboSerial, *m_comboStyle;
    QLineEdit *m_editAddress;
    QComboBox *m_comboFunction;
    QLineEdit *m_editPopup;
    QLabel *m_labelPopup;
    QCheckBox *m_checkSameSize, *m_checkPress;
};
