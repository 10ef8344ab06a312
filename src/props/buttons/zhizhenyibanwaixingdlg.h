#pragma once
// Pointer general page "一般": position, size, rotation centre, angles, angle step and the
// register values at the start and end angles.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CZhizhenYibanWaixingDlg : public props::sheet::CPropertyPage,
                                public props::buttons::ZhizhenYibanWaixingValues
{
    Q_OBJECT

  public:
    explicit CZhizhenYibanWaixingDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight;
    QCheckBox *m_checkSameSize;
    QLineEdit *m_editCentreX, *m_editCentreY;
    QLineEdit *m_editStartAngle, *m_editEndAngle, *m_editAngleStep, *m_editStartValue, *m_editEndValue;
    props::sheet::SpinButton *m_spinStartAngle, *m_spinEndAngle, *m_spinAngleStep, *m_spinStartValue,
        *m_spinEndValue;
};
