#pragma once
// Waveform general page "一般": position, size, border and grid lines and the grid spacing.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CWaveYibanDlg : public props::sheet::CPropertyPage, public props::buttons::WaveYibanValues
{
    Q_OBJECT

  public:
    explicit CWaveYibanDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    void ApplyGrid();

    QLineEdit *m_editX, *m_editY, *m_editWidth, *m_editHeight;
    QCheckBox *m_checkBorder, *m_checkGrid;
    QLineEdit *m_editXSpacing, *m_editYSpacing;
    props::sheet::SpinButton *m_spinXSpacing, *m_spinYSpacing;
    QLabel *m_labelXSpacing, *m_labelYSpacing;
};
