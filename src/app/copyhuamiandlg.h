#pragma once
// "画面复制": the name of the copy. The caller presets m_strName and reads it after IDOK.

#include <QDialog>
#include <QString>

class QLineEdit;

class CCopyHuamianDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CCopyHuamianDlg(QWidget *parent = nullptr);

    void OnInitDialog();
    int DoModal();
    // The "确定" handler: at most 10 GBK bytes; an empty name is accepted.
    void accept() override;

    QLineEdit *m_editName = nullptr; // 1162
    QString m_strName;
};
