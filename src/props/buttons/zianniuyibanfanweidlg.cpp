/*
 * Builds the word button's function form and enables just the controls that the chosen function
 * uses. The function value selects one of three layouts: stepping within a range, opening a page,
 * or writing a fixed value. ApplyFunctionRule is the one place for that choice and runs both on
 * opening and after each pick in the combo. The range labels depend on a data type that the owning
 * dialog copies in, so they are refreshed separately through SetRangeLabels.
 */
#include "props/buttons/zianniuyibanfanweidlg.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CZiAnniuYibanFanweiDlg::CZiAnniuYibanFanweiDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_comboFunction = form.combo(QStringLiteral("功能:"),
                                 {QStringLiteral("递增"), QStringLiteral("递减"), QStringLiteral("弹出画面"),
                                  QStringLiteral("写固定值")},
                                 0);
    m_editStep = form.edit(QStringLiteral("△步长:"), 1);
    m_labelStep = form.lastLabel();
    m_labelStepRange = form.note(QStringLiteral("[1, 65535]"), 1, 2, 1);
    m_comboOverLimit =
        form.combo(QStringLiteral("过限处理:"), {QStringLiteral("停止"), QStringLiteral("循环")}, 2);
    m_labelOverLimit = form.lastLabel();
    m_groupRange = form.beginGroup(QStringLiteral("范围限制"), 3, 0, 1, 3);
    m_editMin = form.edit(QStringLiteral("Min: "), 0);
    m_labelMin = form.lastLabel();
    m_labelMinRange = form.note(QString(), 0, 2, 1);
    m_editMax = form.edit(QStringLiteral("Max: "), 1);
    m_labelMax = form.lastLabel();
    m_labelMaxRange = form.note(QString(), 1, 2, 1);
    form.endGroup();
    m_editPopup = form.edit(QStringLiteral("弹出画面编号:"), 4);
    m_labelPopup = form.lastLabel();
    m_labelPopupRange = form.note(QStringLiteral("[0-1023]"), 4, 2, 1);
    m_checkReturn = form.check(QStringLiteral("数据返回串口"), 5);
    m_editPress = form.edit(QStringLiteral("按下写固定值:"), 6);
    m_labelPress = form.lastLabel();
    m_labelPressRange = form.note(QString(), 6, 2, 1);
    m_checkRelease = form.check(QStringLiteral("抬起固定数值"), 7, 0, 1);
    // The check box in the first column serves as this edit's caption, so the edit is placed by
    // hand and given an accessible name of its own.
    m_editRelease = new QLineEdit(this);
    m_editRelease->setAccessibleName(QStringLiteral("抬起固定数值"));
    form.grid()->addWidget(m_editRelease, 7, 1);
    // There is no separate label for the release value. The pointer stays null and is left out of
    // the lists of widgets to enable or grey.
    m_labelRelease = nullptr;
    m_labelReleaseRange = form.note(QString(), 7, 2, 1);
    form.stretch(8);
    form.finish();
    setTabOrder(m_checkRelease, m_editRelease);

    connect(m_comboFunction, &QComboBox::activated, this, [this](int index) {
        m_nFunction = index;
        ApplyFunctionRule();
    });
    connect(m_comboOverLimit, &QComboBox::activated, this, [this](int index) { m_nOverLimit = index; });
    bindCheck(m_checkReturn, &m_bReturnPort);
    // The release edit and its range note follow the flag at once, as ApplyFunctionRule does for
    // the other functions.
    connect(m_checkRelease, &QCheckBox::clicked, this, [this] {
        m_bRelease = !m_bRelease;
        m_checkRelease->setChecked(m_bRelease);
        enableAll({m_editRelease, m_labelReleaseRange}, m_bRelease);
    });
}

// The four labels come in the order min, max, press, release. m_nDataTypeCopy has to be set before
// the call, which the owning dialog does both before the pages are filled and when the tab is
// chosen.
void CZiAnniuYibanFanweiDlg::SetRangeLabels()
{
    const auto labels = dataTypeLabels(m_nDataTypeCopy);
    m_labelMinRange->setText(labels[0]);
    m_labelMaxRange->setText(labels[1]);
    m_labelPressRange->setText(labels[2]);
    m_labelReleaseRange->setText(labels[3]);
}

void CZiAnniuYibanFanweiDlg::OnInitDialog()
{
    m_checkReturn->setChecked(m_bReturnPort);
    m_checkRelease->setChecked(m_bRelease);
    selectIndex(m_comboFunction, m_nFunction);
    // The function must already be in the combo and the release box set, because this call may
    // clear the release flag again for the popup function.
    ApplyFunctionRule();
    m_editStep->setText(QString::number(m_nStep));
    SetRangeLabels();
    m_editMin->setText(QString::number(m_nMin));
    m_editMax->setText(QString::number(m_nMax));
    // The cast shows the stored 32 bits as a signed number: 0xFFFFFFFF appears as -1.
    m_editPress->setText(QString::number(int32_t(m_nPressValue)));
    m_editRelease->setText(QString::number(m_nReleaseValue));
    m_editPopup->setText(QString::number(m_nPopupPage));
    selectIndex(m_comboOverLimit, m_nOverLimit);
}

void CZiAnniuYibanFanweiDlg::ApplyFunctionRule()
{
    // A braced list held by auto needs one element type, hence the casts to QWidget pointers. The
    // min and max edits are not listed, since disabling the group box disables the widgets inside
    // it.
    const auto stepping = {static_cast<QWidget *>(m_editStep),       static_cast<QWidget *>(m_labelStep),
                           static_cast<QWidget *>(m_labelStepRange), static_cast<QWidget *>(m_comboOverLimit),
                           static_cast<QWidget *>(m_labelOverLimit), static_cast<QWidget *>(m_groupRange)};
    const auto popup = {static_cast<QWidget *>(m_editPopup), static_cast<QWidget *>(m_labelPopup),
                        static_cast<QWidget *>(m_labelPopupRange)};
    const auto press = {static_cast<QWidget *>(m_editPress), static_cast<QWidget *>(m_labelPress),
                        static_cast<QWidget *>(m_labelPressRange)};
    const auto release = {static_cast<QWidget *>(m_editRelease), static_cast<QWidget *>(m_labelReleaseRange)};
    switch (m_nFunction) {
    case WordPopup:
        m_checkReturn->setEnabled(false);
        // Opening a page writes no value on release, so the flag is dropped and does not return
        // when another function is picked. The serial return box is only greyed; its flag keeps
        // its value.
        m_bRelease = false;
        m_checkRelease->setChecked(false);
        m_checkRelease->setEnabled(false);
        enableAll(release, false);
        enableAll(stepping, false);
        enableAll(press, false);
        enableAll(popup, true);
        break;
    case WordFixed:
        enableAll({m_checkReturn, m_checkRelease}, true);
        enableAll(press, true);
        // Press and release are separate here: the press value is always open, the release value
        // only while its box is ticked.
        enableAll(release, m_bRelease);
        enableAll(stepping, false);
        enableAll(popup, false);
        break;
    // Increment and decrement share this branch. Step, over-limit handling and range are open and
    // the press value is greyed, but a release value can still be set.
    default:
        enableAll({m_checkReturn, m_checkRelease}, true);
        enableAll(stepping, true);
        enableAll(release, m_bRelease);
        enableAll(popup, false);
        enableAll(press, false);
        break;
    }
}
