#pragma once
// Key function page "功能": press effect, page switch, size, position, page number, key value,
// style, "同图片大小", serial return and "回原画面".

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CAnjianAnniuYibanGongnengDlg : public props::sheet::CPropertyPage,
                                     public props::buttons::AnjianAnniuYibanGongnengValues
{
    Q_OBJECT

  public:
    explicit CAnjianAnniuYibanGongnengDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyStyleRule();
    void ApplySwitchRule();

    QLineEdit *m_editHeight, *m_editWidth, *m_editX, *m_editY;
    QCheckBox *m_checkSameSize;
    QComboBox *m_comboStyle;
    QLineEdit *m_editKey;
    QComboBox *m_comboSerial;
    QCheckBox *m_checkSwitch, *m_checkBack;
    QLineEdit *m_editPage;
    QLabel *m_labelPage, *m_labelPageRange;
    QCheckBox *m_checkPress;
};
