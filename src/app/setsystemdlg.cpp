/*
 * Joins four settings pages in one modal dialog, all working on the dialog's own m_settings.
 * DoModal first refreshes the pages from m_settings and then runs the dialog, so the caller has to
 * fill it beforehand. OK passes through accept, which closes the dialog only when the number edits
 * pass the check. Pages may already have changed m_settings by the time of Cancel, and nothing
 * here restores it.
 */
#include "app/setsystemdlg.h"

#include "app/setsystembeiguangdlg.h"
#include "app/setsystembotelvdlg.h"
#include "app/setsystemfenbianlvdlg.h"
#include "app/setsystemkaijidlg.h"
#include "platform/ui.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CSetSystemDlg::CSetSystemDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CSetSystemDlg"));
    setWindowTitle(QStringLiteral("触摸屏设置"));
    m_tab = new QTabWidget;
    // The pages keep this pointer and no copy, so a value one page stores is at once what the
    // others read. They are created without a parent; addTab hands them to the tab widget.
    m_dlgBeiguang = new CSetSystemBeiguangDlg(&m_settings);
    m_dlgBotelv = new CSetSystemBotelvDlg(&m_settings);
    m_dlgFenbianlv = new CSetSystemFenbianlvDlg(&m_settings);
    m_dlgKaiji = new CSetSystemKaijiDlg(&m_settings);
    m_tab->addTab(m_dlgFenbianlv, QStringLiteral("系列与分辨率  "));
    m_tab->addTab(m_dlgKaiji, QStringLiteral("系统状态  "));
    m_tab->addTab(m_dlgBeiguang, QStringLiteral("背光与蜂鸣器  "));
    m_tab->addTab(m_dlgBotelv, QStringLiteral("波特率与视频  "));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetSystemDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetSystemDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tab);
    layout->addWidget(buttons);
}

CSetSystemDlg::~CSetSystemDlg() = default;

void CSetSystemDlg::OnInitDialog()
{
    m_dlgFenbianlv->OnInitDialog();
    m_dlgKaiji->OnInitDialog();
    m_dlgBeiguang->OnInitDialog();
    m_dlgBotelv->OnInitDialog();
    // Tab 1 is the second one added, the m_dlgKaiji page, so this number depends on the addTab
    // order in the constructor.
    m_tab->setCurrentIndex(1);
}

int CSetSystemDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

std::array<QLineEdit *, projectsettings::FieldCount> CSetSystemDlg::CheckedEdits() const
{
    // accept uses positions in this array both to pass the texts and to find the edit that failed,
    // so the order must match the field numbers CheckFields reports.
    return {m_dlgBeiguang->m_editWorkBrightness, m_dlgBeiguang->m_editSaverBrightness,
            m_dlgBeiguang->m_editSaverTime, m_dlgBeiguang->m_editBuzzerTime, m_dlgKaiji->m_editRefresh};
}

void CSetSystemDlg::accept()
{
    const auto edits = CheckedEdits();
    std::array<QString, projectsettings::FieldCount> texts;
    for (int i = 0; i < projectsettings::FieldCount; ++i)
        texts[i] = edits[i]->text();
    if (const auto failure = projectsettings::CheckFields(texts, &m_settings)) {
        platform::ui::WarningBox(failure->message, this);
        edits[failure->field]->setFocus();
        // Returning without QDialog::accept keeps the dialog open, with the entered texts still in
        // place.
        return;
    }
    QDialog::accept();
}
