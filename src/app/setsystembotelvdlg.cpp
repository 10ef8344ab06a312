/*
 * Builds a settings page for the serial port and four video channels on a SystemSettings object
 * shared with its creator. User choices go straight into that object, and OnInitDialog shows its
 * values again. The port mode depends on the 485 flag, so both loading and clicking the check box
 * end in ApplyPortRule, which settles the flag's effect on the stored mode and on the combo box.
 */
#include "app/setsystembotelvdlg.h"

#include "app/projectsettings.h"
#include "app/setsystemwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace setsystem;

CSetSystemBotelvDlg::CSetSystemBotelvDlg(projectsettings::SystemSettings *settings, QWidget *parent)
    : QWidget(parent), m_pSettings(settings)
{
    auto &s = *m_pSettings;
    auto *top = new QVBoxLayout(this);
    auto *serial = new QGroupBox(QStringLiteral("串口设置"));
    auto *g1 = new QGridLayout(serial);
    m_cmbBaud = AddCombo(g1, 0, QStringLiteral("波特率"),
                         {"2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    m_chk485 = new QCheckBox(QStringLiteral("485口通信"));
    g1->addWidget(m_chk485, 1, 0, 1, 2);
    m_cmbPortMode = AddCombo(g1, 2, QStringLiteral("串口模式"), {"RS422", "RS485"});
    auto *video = new QGroupBox(QStringLiteral("视频设置"));
    auto *g2 = new QGridLayout(video);
    for (int i = 0; i < 4; ++i) {
        // Position 0 is 开, so a stored mirror value of 0 means on and 1 means off.
        m_cmbMirror[i] = AddCombo(g2, i, QStringLiteral("视频通道%1 镜像").arg(i),
                                  {QStringLiteral("开"), QStringLiteral("关")});
        // i is captured by value because the loop variable is gone when the signal arrives; s
        // still refers to the shared settings.
        connect(m_cmbMirror[i], &QComboBox::activated, this, [&s, i](int v) { s.m_nMirror[i] = v; });
    }
    top->addWidget(serial);
    top->addWidget(video);
    top->addStretch(1);
    connect(m_cmbBaud, &QComboBox::activated, this, [&s](int i) { s.m_nBaudIndex = i; });
    connect(m_cmbPortMode, &QComboBox::activated, this, [&s](int i) { s.m_nPortMode = i; });
    connect(m_chk485, &QCheckBox::clicked, this, &CSetSystemBotelvDlg::On485Clicked);
}

void CSetSystemBotelvDlg::OnInitDialog()
{
    const auto &s = *m_pSettings;
    ShowIndex(m_cmbBaud, s.m_nBaudIndex);
    m_chk485->setChecked(s.m_b485Port);
    for (int i = 0; i < 4; ++i)
        ShowIndex(m_cmbMirror[i], s.m_nMirror[i]);
    ApplyPortRule();
}

void CSetSystemBotelvDlg::On485Clicked()
{
    // Flips the flag without reading the box; the two agree because OnInitDialog sets the box from
    // the flag, and setChecked does not emit clicked.
    m_pSettings->m_b485Port = !m_pSettings->m_b485Port;
    ApplyPortRule();
}

void CSetSystemBotelvDlg::ApplyPortRule()
{
    // Without the 485 port the serial port works as RS422.
    if (!m_pSettings->m_b485Port) {
        // Overwrites the stored mode: with RS485 (1) chosen, clearing the box stores 0, and
        // ticking it again leaves RS422 selected.
        m_pSettings->m_nPortMode = 0;
        m_cmbPortMode->setEnabled(false);
    } else {
        m_cmbPortMode->setEnabled(true);
    }
    ShowIndex(m_cmbPortMode, m_pSettings->m_nPortMode);
}
