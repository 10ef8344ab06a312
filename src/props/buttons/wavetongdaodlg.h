#pragma once
// Waveform channel page, shared by every channel tab: open flag, X sample interval, sample
// width and waveform colour of the channel shown.

#include "props/buttons/buttonvalues.h"
#include "props/text/propertydlg.h"

class CWaveTongdaoDlg : public props::sheet::CPropertyPage, public props::buttons::WaveTongdaoValues
{
    Q_OBJECT

  public:
    explicit CWaveTongdaoDlg(QWidget *parent = nullptr);
    void OnInitDialog() override { LoadChannel(); }
    // Shows the members in the controls and enables them by the open flag.
    void LoadChannel();
    void ApplyOpen();

    QCheckBox *m_checkOpen;
    QLineEdit *m_editInterval;
    props::sheet::SpinButton *m_spinInterval;
    QComboBox *m_comboBits;
    props::sheet::ColorSwatch *m_swatchWave;

  private:
    QLabel *m_labelInterval, *m_labelRange, *m_labelBits, *m_labelWave;
};
