#pragma once
// The time dialog's general page "一般": position, hour form and the format string.

#include "props/text/propertydlg.h"

class QComboBox;
class QLineEdit;

class CShijianXianshiYibanDlg : public props::sheet::CPropertyPage {
    Q_OBJECT

public:
    explicit CShijianXianshiYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    int m_nX = 0;
    int m_nY = 0;
    int m_nHourFormat = 0;
    QString m_strFormat = QStringLiteral("Y-M-D H:F:S W");

    QLineEdit *m_editX, *m_editY, *m_editFormat;
    QComboBox *m_comboHour;
};
