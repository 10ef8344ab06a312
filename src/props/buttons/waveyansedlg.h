#pragma once
// Waveform colour page "颜色": chart background, border and grid colours; the border and grid
// swatches are usable while their lines are drawn.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CWaveYanseDlg : public props::sheet::CPropertyPage, public props::buttons::WaveYanseValues
{
    Q_OBJECT

  public:
    explicit CWaveYanseDlg(QWidget *parent = nullptr);
    void OnInitDialog() override;
    // Enables the border and grid rows by the copies of 边框线 and 网格线.
    void ApplyLines();

    props::sheet::ColorSwatch *m_swatchBackground, *m_swatchBorder, *m_swatchGrid;
    QLabel *m_labelBorder, *m_labelGrid;
};
