#pragma once
// Function button open-page parameters "打开画面": the page to open and an optional word
// register write.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CGongnengAnniuGongnengHuamianDlg : public props::sheet::CPropertyPage,
                                         public props::buttons::GongnengAnniuGongnengHuamianValues
{
    Q_OBJECT

  public:
    explicit CGongnengAnniuGongnengHuamianDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyWordRule();

    QLineEdit *m_editPage;
    QCheckBox *m_checkWriteWord;
    QLineEdit *m_editWordAddress;
    QComboBox *m_comboSerial;
};
