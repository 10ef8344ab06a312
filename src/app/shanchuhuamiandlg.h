#pragma once
// "删除当前画面": take the page out of the project, or delete it for good. m_bDeleteFile tells
// which, after IDOK.

#include <QDialog>

class QPushButton;

class CShanchuHuamianDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CShanchuHuamianDlg(QWidget *parent = nullptr);

    int DoModal();

    bool m_bDeleteFile = false;

    QPushButton *m_btnRemove = nullptr; // 1159 "删除出工程"
    QPushButton *m_btnDelete = nullptr; // 3 "永久删除"
    QPushButton *m_btnCancel = nullptr; // 2 "取消"
};
