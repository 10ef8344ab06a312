/*
 * Asks for a page name and hands it back in m_strName. DoModal copies m_strName into the edit
 * field, runs the dialog and turns the result into IDOK or IDCANCEL. On OK, accept copies the text
 * back and checks it; a refused name shows a message and leaves the dialog open for another try.
 */
#include "app/copyhuamiandlg.h"

#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCopyHuamianDlg::CCopyHuamianDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CCopyHuamianDlg"));
    setWindowTitle(QStringLiteral("画面复制"));
    m_editName = new QLineEdit;
    auto *label = new QLabel(QStringLiteral("新画面名称"));
    label->setBuddy(m_editName);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_editName);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCopyHuamianDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCopyHuamianDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CCopyHuamianDlg::OnInitDialog()
{
    m_editName->setText(m_strName);
}

int CCopyHuamianDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CCopyHuamianDlg::accept()
{
    // Stored before the checks, so after a refusal followed by Cancel the member holds the refused
    // text.
    m_strName = m_editName->text();
    // The limit counts GBK bytes, not characters: five Chinese characters of two bytes each make
    // 10 and pass, a sixth is refused.
    if (platform::gbk::byteLength(m_strName) > 10) {
        platform::ui::PlainBox(QStringLiteral("画面名称超出10个字节，请减少字节数"), this);
        return;
    }
    if (const QString problem = platform::fileNameProblem(m_strName + QStringLiteral(".kvx")); !problem.isEmpty()) {
        platform::ui::PlainBox(problem, this);
        return;
    }
    QDialog::accept();
}
