/*
 * Edits the settings for switching pictures by time: state count, interval, play count, and an
 * optional register that starts and stops the animation. Enabling works in layers: ApplyMode opens
 * the page, ApplyPlayMode decides on the play count, ApplyStartStopControl on the register fields,
 * and ApplyFixedStates on the start and stop states. User choices update a value and then rerun
 * the layer below it. OnInitDialog applies the layers before it fills in the ranges, positions and
 * texts.
 */
#include "props/buttons/tupianqihuanzidongdlg.h"

#include "props/buttons/buttonchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;
using namespace props::buttons;

CTupianQihuanZidongDlg::CTupianQihuanZidongDlg(QWidget *parent) : CPropertyPage(parent)
{
    const QStringList types{QStringLiteral("位寄存器"), QStringLiteral("字节寄存器(S8)"),
                            QStringLiteral("字寄存器(S16)")};
    PageForm form(this);
    m_editCount = form.spinEdit(QStringLiteral("图片总状态数:"), 0, 0, &m_spinCount);
    m_labelCount = form.lastLabel();
    m_editTime = form.spinEdit(QStringLiteral("切换时间设置:"), 1, 0, &m_spinTime);
    m_labelTime = form.lastLabel();
    m_labelHint = form.note(QStringLiteral("(切换下一幅图片的时间，单位为画面刷新时间)"), 2, 0, 3);
    m_comboPlay =
        form.combo(QStringLiteral("播放次数:"), {QStringLiteral("无限循环"), QStringLiteral("有限循环")}, 3);
    m_labelPlay = form.lastLabel();
    {
        // The play count shares row 3 with the play mode, so its edit and spin are built by hand
        // in a box and placed in column 2.
        auto *box = new QWidget(this);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        m_editPlayCount = new QLineEdit(box);
        m_editPlayCount->setAccessibleName(QStringLiteral("播放次数:"));
        m_spinPlayCount = new SpinButton(m_editPlayCount, box);
        layout->addWidget(m_editPlayCount);
        layout->addWidget(m_spinPlayCount);
        form.grid()->addWidget(box, 3, 2);
    }
    m_checkControl = form.check(QStringLiteral("控制动画启停"), 4, 0, 1);
    m_comboCtrlType = new QComboBox(this);
    m_comboCtrlType->addItems(types);
    // The type list stands beside the check box without a label of its own, so it takes the check
    // box's text as its accessible name.
    m_comboCtrlType->setAccessibleName(QStringLiteral("控制动画启停"));
    form.grid()->addWidget(m_comboCtrlType, 4, 1);
    m_labelCtrlType = nullptr;
    m_editCtrlAddress = form.edit(QStringLiteral("地址 (0x)"), 5);
    m_labelCtrlAddress = form.lastLabel();
    m_editStartValue = form.spinEdit(QStringLiteral("开始值:"), 6, 0, &m_spinStartValue);
    m_labelStartValue = form.lastLabel();
    m_editStopValue = form.spinEdit(QStringLiteral("停止值:"), 7, 0, &m_spinStopValue);
    m_labelStopValue = form.lastLabel();
    m_checkFixed = form.check(QStringLiteral("确定起止图片状态号"), 8);
    m_editStartState = form.spinEdit(QStringLiteral("开始图片状态:"), 9, 0, &m_spinStartState);
    m_labelStartState = form.lastLabel();
    m_editStopState = form.spinEdit(QStringLiteral("停止图片状态:"), 10, 0, &m_spinStopState);
    m_labelStopState = form.lastLabel();
    form.stretch(11);
    form.finish();
    // The fields placed beside others follow them in the Tab order.
    setTabOrder(m_comboPlay, m_editPlayCount);
    setTabOrder(m_editPlayCount, m_checkControl);
    setTabOrder(m_checkControl, m_comboCtrlType);
    setTabOrder(m_comboCtrlType, m_editCtrlAddress);

    // The activated signal is sent only when the user picks an entry, so selecting an index from
    // code in ApplyMode does not come back here.
    connect(m_comboPlay, &QComboBox::activated, this, [this](int index) {
        m_nPlayMode = index;
        ApplyPlayMode();
    });
    // The field is the master copy: it is flipped first and the box is then set from it, which
    // keeps the two equal even if they had differed.
    connect(m_checkControl, &QCheckBox::clicked, this, [this] {
        m_bControl = !m_bControl;
        m_checkControl->setChecked(m_bControl);
        ApplyStartStopControl();
    });
    connect(m_comboCtrlType, &QComboBox::activated, this, [this](int index) {
        m_nCtrlRegType = index;
        ApplyValueRanges();
    });
    connect(m_checkFixed, &QCheckBox::clicked, this, [this] {
        m_bFixedStates = !m_bFixedStates;
        m_checkFixed->setChecked(m_bFixedStates);
        ApplyFixedStates(m_bFixedStates);
    });
    // States are numbered from 0, so a count of 5 lets both state spins run from 0 to 4.
    connect(m_spinCount, &SpinButton::moved, this, [this](int pos) {
        m_nStateCount = unsigned(pos);
        m_spinStartState->SetRange(0, pos - 1);
        m_spinStopState->SetRange(0, pos - 1);
    });
    connect(m_spinTime, &SpinButton::moved, this, [this](int pos) { m_nTime = unsigned(pos); });
    connect(m_spinPlayCount, &SpinButton::moved, this, [this](int pos) { m_nPlayCount = unsigned(pos); });
    connect(m_spinStartValue, &SpinButton::moved, this, [this](int pos) { m_nStartValue = pos; });
    connect(m_spinStopValue, &SpinButton::moved, this, [this](int pos) { m_nStopValue = pos; });
    // A typed count does not reach the spin ranges by itself, so a move of either state spin
    // renews them for later moves.
    connect(m_spinStartState, &SpinButton::moved, this, [this](int pos) {
        m_nStartState = unsigned(pos);
        setStateRanges();
    });
    connect(m_spinStopState, &SpinButton::moved, this, [this](int pos) {
        m_nStopState = unsigned(pos);
        setStateRanges();
    });
}

// Called after a start or stop state spin has moved. It also stores the typed count in
// m_nStateCount, so the field catches up with the edit.
void CTupianQihuanZidongDlg::setStateRanges()
{
    // The state spins take the count again from the count's edit.
    m_nStateCount = unsigned(atoiText(m_editCount->text()));
    // With "8" in the count edit the top state is 7. The cap is applied before the conversion, so
    // a huge unsigned count does not become a negative int.
    const int top = int(std::min(m_nStateCount, 0x7FFFFFFFu)) - 1;
    m_spinStartState->SetRange(0, top);
    m_spinStopState->SetRange(0, top);
}

void CTupianQihuanZidongDlg::OnInitDialog()
{
    m_checkControl->setChecked(m_bControl);
    m_checkFixed->setChecked(m_bFixedStates);
    // Must precede the rest: with start/stop control off, an active page clears the fixed-states
    // flag and unchecks its box, replacing what the lines above have shown.
    ApplyMode();
    m_spinCount->SetRange(2, int(std::min(m_nCapacityCopy, 0x7FFFFFFFu)));
    m_spinCount->SetPos(int(m_nStateCount));
    m_spinTime->SetRange(1, 255);
    m_spinTime->SetPos(int(m_nTime));
    m_spinPlayCount->SetRange(1, 65535);
    m_spinPlayCount->SetPos(int(m_nPlayCount));
    m_editCtrlAddress->setText(hex4(m_nCtrlAddress));
    selectIndex(m_comboCtrlType, m_nCtrlRegType);
    // Also writes the start and stop value texts, which is why they are absent from the list of
    // texts below.
    ApplyValueRanges();
    const int top = int(std::min(m_nStateCount, 0x7FFFFFFFu)) - 1;
    m_spinStartState->SetRange(0, top);
    m_spinStopState->SetRange(0, top);
    m_spinStartState->SetPos(int(m_nStartState));
    m_spinStopState->SetPos(int(m_nStopState));
    m_editCount->setText(QString::number(m_nStateCount));
    m_editTime->setText(QString::number(m_nTime));
    m_editPlayCount->setText(QString::number(m_nPlayCount));
    m_editStartState->setText(QString::number(m_nStartState));
    m_editStopState->setText(QString::number(m_nStopState));
}

// Uses the copy of the mode, so the caller has to set m_nModeCopy first. It can be run repeatedly,
// as each run derives the enabled state again from the stored values.
void CTupianQihuanZidongDlg::ApplyMode()
{
    // In register mode every control is disabled, and the early return keeps the steps below from
    // enabling some again. Stored values stay untouched.
    if (m_nModeCopy == 0) {
        enableAll({m_labelCount,     m_editCount,        m_spinCount,       m_labelTime,
                   m_editTime,       m_spinTime,         m_labelHint,       m_labelPlay,
                   m_comboPlay,      m_editPlayCount,    m_spinPlayCount,   m_checkControl,
                   m_comboCtrlType,  m_labelCtrlAddress, m_editCtrlAddress, m_labelStartValue,
                   m_editStartValue, m_spinStartValue,   m_labelStopValue,  m_editStopValue,
                   m_spinStopValue,  m_checkFixed,       m_labelStartState, m_editStartState,
                   m_spinStartState, m_labelStopState,   m_editStopState,   m_spinStopState},
                  false);
        return;
    }
    // Only the controls that an active page shows enabled in any case are listed here; the others
    // depend on further choices and are left to the two calls below.
    enableAll({m_labelCount, m_editCount, m_spinCount, m_labelTime, m_editTime, m_spinTime, m_labelHint,
               m_labelPlay, m_comboPlay},
              true);
    selectIndex(m_comboPlay, m_nPlayMode);
    ApplyPlayMode();
    m_checkControl->setEnabled(true);
    m_checkControl->setChecked(m_bControl);
    ApplyStartStopControl();
}

void CTupianQihuanZidongDlg::ApplyPlayMode()
{
    // Index 1 is the limited loop, the only choice that needs a number; the endless loop at index
    // 0 leaves the stored count unused but unchanged.
    enableAll({m_editPlayCount, m_spinPlayCount}, m_nPlayMode == 1);
}

void CTupianQihuanZidongDlg::ApplyStartStopControl()
{
    // The casts give all elements one type, without which auto could not deduce an initializer
    // list from the different widget classes.
    const auto controls = {
        static_cast<QWidget *>(m_comboCtrlType),   static_cast<QWidget *>(m_labelCtrlAddress),
        static_cast<QWidget *>(m_editCtrlAddress), static_cast<QWidget *>(m_labelStartValue),
        static_cast<QWidget *>(m_editStartValue),  static_cast<QWidget *>(m_spinStartValue),
        static_cast<QWidget *>(m_labelStopValue),  static_cast<QWidget *>(m_editStopValue),
        static_cast<QWidget *>(m_spinStopValue),   static_cast<QWidget *>(m_checkFixed)};
    if (m_bControl) {
        enableAll(controls, true);
        selectIndex(m_comboCtrlType, m_nCtrlRegType);
        // The start and stop states need both boxes ticked, so they are not in the list above and
        // follow the second box here.
        ApplyFixedStates(m_bFixedStates);
    } else {
        enableAll(controls, false);
        // Turning control off also drops the fixed-states choice. When control is turned on again,
        // that box is therefore unticked and the two state fields stay disabled until it is
        // ticked.
        m_bFixedStates = false;
        m_checkFixed->setChecked(false);
        ApplyFixedStates(false);
    }
}

// Takes the wanted state as an argument and touches only the widgets; the callers keep
// m_bFixedStates and its box in step.
void CTupianQihuanZidongDlg::ApplyFixedStates(bool on)
{
    enableAll({m_labelStartState, m_editStartState, m_spinStartState, m_labelStopState, m_editStopState,
               m_spinStopState},
              on);
}

void CTupianQihuanZidongDlg::ApplyValueRanges()
{
    // The start and stop values share one range set by the register type: 0 to 1 for a bit, -128
    // to 127 for a byte, and -32768 to 32767 for a word.
    const int lo = m_nCtrlRegType == SwitchBit ? 0 : m_nCtrlRegType == SwitchByte ? -128 : -32768;
    const int hi = m_nCtrlRegType == SwitchBit ? 1 : m_nCtrlRegType == SwitchByte ? 127 : 32767;
    m_spinStartValue->SetRange(lo, hi);
    m_spinStopValue->SetRange(lo, hi);
    // Positions are set after the ranges, so each is applied under the limits of the new type.
    m_spinStartValue->SetPos(m_nStartValue);
    m_spinStopValue->SetPos(m_nStopValue);
    m_editStartValue->setText(QString::number(m_nStartValue));
    m_editStopValue->setText(QString::number(m_nStopValue));
}
