#pragma once
// New-project wizard, page 1: the project's name and parent folder.

#include <QDialog>

class QLineEdit;
class QPushButton;

class CNewProjectNameDlg : public QDialog {
    Q_OBJECT

public:
    explicit CNewProjectNameDlg(QWidget *parent = nullptr);

    void OnInitDialog();
    void OnBnClickedBrowse();
    // "下一步": checks the fields, stores them and hands over to page 2.
    void OnOK();

    QString m_strName;
    QString m_strLocation;

    QLineEdit *m_editName = nullptr;
    QLineEdit *m_editLocation = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
