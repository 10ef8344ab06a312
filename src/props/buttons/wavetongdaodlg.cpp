/*
 * Edits one waveform channel at a time on a page that the channel tabs share. The handlers store
 * check, combo and spin changes in the inherited values, while typed interval text stays in its
 * edit until CWaveXianshiDlg::SwitchChannel passes it to saveWaveChannel. To show another channel,
 * SwitchChannel overwrites the values first and then calls LoadChannel.
 */
#include "props/buttons/wavetongdaodlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CWaveTongdaoDlg::CWaveTongdaoDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_checkOpen = form.check(QStringLiteral("打开通道"), 0);
    form.beginGroup(QStringLiteral("设置"), 1, 0, 1, 2);
    m_editInterval = form.spinEdit(QStringLiteral("X轴采样间隔:"), 0, 0, &m_spinInterval);
    m_labelInterval = form.lastLabel();
    m_labelRange = form.note(QStringLiteral("(1--255)"), 0, 2, 1);
    // The list index is stored, not the bit width, and the steps are uneven: index 4 is 10bit but
    // index 5 is 12bit.
    m_comboBits = form.combo(QStringLiteral("采样位数:"),
                             {QStringLiteral("6bit"), QStringLiteral("7bit"), QStringLiteral("8bit"),
                              QStringLiteral("9bit"), QStringLiteral("10bit"), QStringLiteral("12bit"),
                              QStringLiteral("14bit"), QStringLiteral("16bit")},
                             1);
    m_labelBits = form.lastLabel();
    m_swatchWave = form.swatch(QStringLiteral("波形色:"), &m_crWave, 2);
    m_labelWave = form.lastLabel();
    form.endGroup();
    form.stretch(2);
    form.finish();

    // m_bOpen leads and the box follows it. setChecked does not emit clicked, so neither this call
    // nor the one in LoadChannel toggles the flag again.
    connect(m_checkOpen, &QCheckBox::clicked, this, [this] {
        m_bOpen = !m_bOpen;
        m_checkOpen->setChecked(m_bOpen);
        ApplyOpen();
    });
    connect(m_comboBits, &QComboBox::activated, this, [this](int index) { m_nSampleBits = index; });
    connect(m_spinInterval, &SpinButton::moved, this, [this](int pos) { m_nInterval = unsigned(pos); });
}

void CWaveTongdaoDlg::LoadChannel()
{
    m_spinInterval->SetRange(1, 255);
    m_spinInterval->SetPos(int(m_nInterval));
    m_editInterval->setText(QString::number(m_nInterval));
    selectIndex(m_comboBits, m_nSampleBits);
    m_checkOpen->setChecked(m_bOpen);
    ApplyOpen();
    // The swatch was built with the address of m_crWave, so a repaint is enough after
    // SwitchChannel has changed the colour.
    m_swatchWave->update();
}

void CWaveTongdaoDlg::ApplyOpen()
{
    enableAll({m_labelInterval, m_editInterval, m_spinInterval, m_labelRange, m_labelBits, m_comboBits,
               m_labelWave, m_swatchWave},
              m_bOpen);
}
