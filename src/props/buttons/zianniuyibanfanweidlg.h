#pragma once
// Word button function page "功能": over-limit handling, Min/Max, step, function, popup page,
// serial return, the value written on press and the one written on release.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CZiAnniuYibanFanweiDlg : public props::sheet::CPropertyPage,
                               public props::buttons::ZiAnniuYibanFanweiValues
{
    Q_OBJECT

  public:
    explicit CZiAnniuYibanFanweiDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    void ApplyFunctionRule();
    // Writes the four range labels of the data-type copy.
    void SetRangeLabels();

    QComboBox *m_comboFunction;
    QLineEdit *m_editStep;
    QComboBox *m_comboOverLimit;
    QLineEdit *m_editMin, *m_editMax;
    QLabel *m_labelMinRange, *m_labelMaxRange;
    QLineEdit *m_editPopup;
    QCheckBox *m_checkReturn;
    QLineEdit *m_editPress;
    QLabel *m_labelPressRange;
    QCheckBox *m_checkRelease;
    QLineEdit *m_editRelease;
    QLabel *m_labelReleaseRange;
    QGroupBox *m_groupRange;

  private:
    QLabel *m_labelStep, *m_labelStepRange, *m_labelOverLimit, *m_labelMin, *m_labelMax, *m_labelPopup,
        *m_labelPopupRange, *m_labelPress, *m_labelRelease;
};
