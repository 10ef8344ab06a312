#pragma once
// Picture switch timed page "定时切换": state count, switching time, play count, the register
// that starts and stops the animation with its values, and the fixed start and stop states.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CTupianQihuanZidongDlg : public props::sheet::CPropertyPage,
                               public props::buttons::TupianQihuanZidongValues
{
    Q_OBJECT

  public:
    explicit CTupianQihuanZidongDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyMode();
    void ApplyPlayMode();
    void ApplyStartStopControl();
    void ApplyValueRanges();
    void ApplyFixedStates(bool on);

    QLineEdit *m_editCount;
    props::sheet::SpinButton *m_spinCount;
    QLineEdit *m_editTime;
    props::sheet::SpinButton *m_spinTime;
    QComboBox *m_comboPlay;
    QLineEdit *m_editPlayCount;
    props::sheet::SpinButton *m_spinPlayCount;
    QCheckBox *m_checkControl;
    QComboBox *m_comboCtrlType;
    QLineEdit *m_editCtrlAddress;
    QLineEdit *m_editStartValue;
    props::sheet::SpinButton *m_spinStartValue;
    QLineEdit *m_editStopValue;
    props::sheet::SpinButton *m_spinStopValue;
    QCheckBox *m_checkFixed;
    QLineEdit *m_editStartState;
    props::sheet::SpinButton *m_spinStartState;
    QLineEdit *m_editStopState;
    props::sheet::SpinButton *m_spinStopState;

  private:
    void setStateRanges();
    QLabel *m_labelCount, *m_labelTime, *m_labelHint, *m_labelPlay, *m_labelCtrlType, *m_labelCtrlAddress,
        *m_labelStartValue, *m_labelStopValue, *m_labelStartState, *m_labelStopState;
};
