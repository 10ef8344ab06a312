/*
 * Builds the page settings form and hands its values over only once they pass the checks. Pressing
 * OK first reads the fields into a throwaway structure, and the dialog closes only if that
 * succeeds; the static runner then reads the same fields again into the caller's structure.
 * Cancelling leaves the caller's values as they were.
 */
#include "app/pagesettingsprompt.h"

#include "app/velm.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CPageSettingsPrompt::CPageSettingsPrompt(const PageSettingsValues &values, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CPageSettingsPrompt"));
    setWindowTitle(QStringLiteral("画面设置"));
    auto *form = new QFormLayout(this);
    m_editName = new QLineEdit(values.name, this);
    auto *nameLabel = new QLabel(QStringLiteral("画面名称"), this);
    nameLabel->setBuddy(m_editName);
    form->addRow(nameLabel, m_editName);
    form->addRow(QString(), new QLabel(QStringLiteral("（名称长度请在10个字节以内）"), this));
    m_editNumber = new QLineEdit(QString::number(values.number), this);
    auto *numberLabel = new QLabel(QStringLiteral("画面编号"), this);
    numberLabel->setBuddy(m_editNumber);
    form->addRow(numberLabel, m_editNumber);
    m_grpType = new QButtonGroup(this);
    auto *types = new QHBoxLayout;
    const char *typeNames[] = {"普通画面", "弹出画面", "绘图画面"};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(typeNames[i]), this);
        // The button id is the page type itself, so the checked id can be stored without a
        // mapping.
        m_grpType->addButton(radio, i);
        types->addWidget(radio);
    }
    // Clamping matters because the group has no button for another id and would return null; a
    // type of 7 selects the third button.
    m_grpType->button(std::clamp(values.type, 0, 2))->setChecked(true);
    form->addRow(new QLabel(QStringLiteral("画面类型"), this), types);
    m_cmbRefresh = new QComboBox(this);
    m_cmbRefresh->addItems({QStringLiteral("有画面弹出时不刷新底层画面"), QStringLiteral("有画面弹出时刷新底层画面")});
    m_cmbRefresh->setCurrentIndex(std::clamp(values.refreshType, 0, 1));
    auto *refreshLabel = new QLabel(QStringLiteral("刷新类型"), this);
    refreshLabel->setBuddy(m_cmbRefresh);
    form->addRow(refreshLabel, m_cmbRefresh);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        PageSettingsValues scratch;
        if (Read(&scratch))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

bool CPageSettingsPrompt::Read(PageSettingsValues *values)
{
    bool ok = false;
    const int number = m_editNumber->text().trimmed().toInt(&ok);
    // Empty text, letters and numbers too large for an int clear ok, so they get the same message
    // as a number out of range.
    if (!ok || number < 0 || number > 1023) {
        platform::ui::WarningBox(QStringLiteral("画面编号范围：[0-1023]"), this);
        m_editNumber->setFocus();
        return false;
    }
    const QString name = m_editName->text();
    // The limit is in GBK bytes, the size of a slot's name field: ten ASCII letters fit, but only
    // five Chinese characters.
    if (platform::gbk::byteLength(name) > 10) {
        platform::ui::WarningBox(QStringLiteral("画面名称超出10个字节，请减少字节数"), this);
        m_editName->setFocus();
        return false;
    }
    // Nothing is stored before both checks have passed, so a refused read leaves the structure
    // untouched.
    values->number = unsigned(number);
    values->name = name;
    values->type = m_grpType->checkedId();
    // The refresh choice counts for type 0 only; the other types store 0 whatever the box shows.
    values->refreshType = values->type == 0 ? m_cmbRefresh->currentIndex() : 0;
    return true;
}

bool CPageSettingsPrompt::Run(PageSettingsValues &values)
{
    CPageSettingsPrompt dialog(values);
    if (platform::ui::RunModal(&dialog) != QDialog::Accepted)
        return false;
    return dialog.Read(&values);
}
