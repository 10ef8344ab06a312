#pragma once
// The control-name page "名称", the first tab of every control property dialog but the time
// dialog's: the control's name, at most 20 GBK bytes and not empty, whose leading digits are
// the control's external trigger value.

#include "props/text/propertydlg.h"

class QLineEdit;

class CAllKongjianName : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CAllKongjianName(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QString m_strName;

    QLineEdit *nameEdit() const { return m_editName; }

private:
    QLineEdit *m_editName;
};
