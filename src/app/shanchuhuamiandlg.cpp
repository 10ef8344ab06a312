/*
 * Asks how the current page is to be deleted and passes the answer on in two parts. DoModal
 * returns IDOK or IDCANCEL, and m_bDeleteFile tells removal from the project apart from permanent
 * deletion. The flag means something only after IDOK.
 */
#include "app/shanchuhuamiandlg.h"

#include "platform/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CShanchuHuamianDlg::CShanchuHuamianDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CShanchuHuamianDlg"));
    setWindowTitle(QStringLiteral("删除当前画面"));
    m_btnRemove = new QPushButton(QStringLiteral("删除出工程"));
    m_btnDelete = new QPushButton(QStringLiteral("永久删除"));
    m_btnCancel = new QPushButton(QStringLiteral("取消"));
    // Enter takes the page out of the project; permanent deletion needs its own click.
    m_btnRemove->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnRemove);
    buttons->addWidget(m_btnDelete);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("是否确定将当前显示的画面删除？")));
    layout->addLayout(buttons);
    // Both accepting buttons set the flag before accept(), so it is settled by the time DoModal
    // returns.
    connect(m_btnRemove, &QPushButton::clicked, this, [this] {
        m_bDeleteFile = false;
        accept();
    });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] {
        m_bDeleteFile = true;
        accept();
    });
    // Esc and the close box reject the dialog like "取消".
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CShanchuHuamianDlg::DoModal()
{
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}
