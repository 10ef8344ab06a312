/*
 * Edits the controller's system settings on a private copy of the configuration. The model and
 * timer lists write to that copy at once, while the station address and the four user values stay
 * as text until OK, which checks them in one call and takes them over only when none fails. A
 * cancelled dialog may therefore already hold a changed model or timer, and its config() should be
 * used only after acceptance.
 */
#include "macro/hongzhilingpeizhixitongdlg.h"

#include "macro/macrodialogparts.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace macro
{

CHongzhilingPeizhiXitongDlg::CHongzhilingPeizhiXitongDlg(const MacroSystemConfig &config, QWidget *parent)
    : QDialog(parent), m_config(config)
{
    setObjectName(QStringLiteral("CHongzhilingPeizhiXitongDlg"));
    setWindowTitle(QStringLiteral("系统配置"));

    auto *modelLabel = new QLabel(QStringLiteral("型号"), this);
    m_model = new QComboBox(this);
    m_model->addItem(QStringLiteral("型号0"));
    m_model->setCurrentIndex(m_config.model);
    modelLabel->setBuddy(m_model);
    m_description = new QLineEdit(this);
    m_description->setReadOnly(true);
    m_description->setAccessibleName(QStringLiteral("型号说明"));
    // Called by hand because the list is connected only afterwards, so setting the index above
    // does not bring up the description.
    ShowModelText(m_config.model);
    connect(m_model, &QComboBox::currentIndexChanged, this,
            &CHongzhilingPeizhiXitongDlg::OnCbnSelchangeModel);

    auto *stationLabel = new QLabel(QStringLiteral("本机站地址"), this);
    m_station = new QLineEdit(this);
    m_station->setAccessibleName(stationLabel->text());
    stationLabel->setBuddy(m_station);
    QSpinBox *stationUpDown = attachUpDown(m_station, 0, 255, int(m_config.station), this);

    auto *top = new QGridLayout;
    top->addWidget(modelLabel, 0, 0);
    top->addWidget(m_model, 0, 1, 1, 2);
    top->addWidget(m_description, 1, 0, 1, 3);
    top->addWidget(stationLabel, 2, 0);
    top->addWidget(m_station, 2, 1);
    top->addWidget(stationUpDown, 2, 2);

    auto *timerGroup = new QGroupBox(QStringLiteral("定时器设置"), this);
    auto *timerGrid = new QGridLayout(timerGroup);
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QStringLiteral("TIME%1").arg(i + 1), timerGroup);
        auto *list = new QComboBox(timerGroup);
        list->addItems({QStringLiteral("关"), QStringLiteral("开")});
        // Any non-zero timer shows as on. As the handler is connected later, the stored number
        // stays untouched until the user picks another entry, which then stores 0 or 1.
        list->setCurrentIndex(m_config.timers[size_t(i)] ? 1 : 0);
        label->setBuddy(list);
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, i](int v) { m_config.timers[size_t(i)] = v; });
        m_timers[size_t(i)] = list;
        timerGrid->addWidget(label, i, 0);
        timerGrid->addWidget(list, i, 1);
    }

    auto *userGroup = new QGroupBox(QStringLiteral("用户配置"), this);
    auto *userGrid = new QGridLayout(userGroup);
    // Kept so that the tab order below can put each up-down control right after its edit.
    std::array<QSpinBox *, 4> userUpDowns{};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(QStringLiteral("配置%1").arg(i), userGroup);
        auto *edit = new QLineEdit(userGroup);
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        userUpDowns[size_t(i)] = attachUpDown(edit, 0, 255, int(m_config.user[size_t(i)]), userGroup);
        m_user[size_t(i)] = edit;
        userGrid->addWidget(label, i, 0);
        userGrid->addWidget(edit, i, 1);
        userGrid->addWidget(userUpDowns[size_t(i)], i, 2);
    }

    QDialogButtonBox *buttons = okCancelButtons(this);
    auto *groups = new QHBoxLayout;
    groups->addWidget(timerGroup);
    groups->addWidget(userGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    // The array is the tab sequence: the loop links each entry to the one before it, so its 15
    // entries give 14 links. A new control needs only a place in this list.
    QWidget *order[] = {m_model,        m_description, m_station,      stationUpDown,  m_timers[0],
                        m_timers[1],    m_timers[2],   m_user[0],      userUpDowns[0], m_user[1],
                        userUpDowns[1], m_user[2],     userUpDowns[2], m_user[3],      userUpDowns[3]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CHongzhilingPeizhiXitongDlg::OnCbnSelchangeModel()
{
    // An empty selection reports -1, which is stored as model 0.
    m_config.model = qMax(0, m_model->currentIndex());
    ShowModelText(m_config.model);
}

void CHongzhilingPeizhiXitongDlg::ShowModelText(int model)
{
    const QString text = MacroSystemConfig::modelText(model);
    // A model without a text leaves the previous description standing; at opening the field then
    // stays blank.
    if (!text.isEmpty())
        m_description->setText(text);
}

void CHongzhilingPeizhiXitongDlg::accept()
{
    // Starts from m_config so that the model and timers already chosen in the lists are carried
    // along, while a failed check cannot leave it half updated.
    MacroSystemConfig checked = m_config;
    const auto failure = MacroSystemConfig::check(
        m_station->text(), {m_user[0]->text(), m_user[1]->text(), m_user[2]->text(), m_user[3]->text()},
        checked);
    if (failure) {
        platform::ui::WarningBox(failure->message, this);
        // Field 0 is the station and the user edits follow from 1, so field 3 selects m_user[2],
        // the one labelled 配置2.
        QLineEdit *field = failure->field == 0 ? m_station : m_user[size_t(failure->field - 1)];
        field->setFocus();
        field->selectAll();
        return;
    }
    // Reached only when the check reports no failure; config() returns the new values from here
    // on.
    m_config = checked;
    QDialog::accept();
}

} // namespace macro
