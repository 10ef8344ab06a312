/*
 * Builds a settings page of four number edits and a combo box, working directly on a
 * SystemSettings object that its creator supplies. The constructor gives each control a handler
 * that stores its value there, and OnInitDialog carries the stored values back into the controls,
 * so it has to run once the object is filled. The page keeps no copy, so a stored change is not
 * undone by closing a dialog.
 */
#include "app/setsystembeiguangdlg.h"

#include "app/projectsettings.h"
#include "app/setsystemwidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace setsystem;

CSetSystemBeiguangDlg::CSetSystemBeiguangDlg(projectsettings::SystemSettings *settings, QWidget *parent)
    : QWidget(parent), m_pSettings(settings)
{
    // The handlers capture s by reference, which binds to the supplied object itself, so that
    // object must outlive their use.
    auto &s = *m_pSettings;
    auto *top = new QVBoxLayout(this);
    auto *backlight = new QGroupBox(QStringLiteral("触摸背光设置"));
    auto *g1 = new QGridLayout(backlight);
    m_editWorkBrightness = AddEditSpin(g1, 0, QStringLiteral("工作亮度[0--63]"), 0, 63,
                                       [&s](int v) { s.m_nWorkBrightness = v; });
    m_editSaverBrightness = AddEditSpin(g1, 1, QStringLiteral("屏保亮度[0--63]"), 0, 63,
                                        [&s](int v) { s.m_nSaverBrightness = v; });
    m_editSaverTime = AddEditSpin(g1, 2, QStringLiteral("屏保时间 ( x 5.0 s )"), 0, 255,
                                  [&s](int v) { s.m_nSaverTime = v; });
    auto *buzzer = new QGroupBox(QStringLiteral("蜂鸣器设置"));
    auto *g2 = new QGridLayout(buzzer);
    m_cmbBuzzerMode =
        AddCombo(g2, 0, QStringLiteral("响应方式"),
                 {QStringLiteral("全屏响应"), QStringLiteral("控件响应"), QStringLiteral("触摸不响应")});
    m_editBuzzerTime = AddEditSpin(g2, 1, QStringLiteral("响应时间[0--15] ( x 20 ms )"), 0, 15,
                                   [&s](int v) { s.m_nBuzzerTime = v; });
    top->addWidget(backlight);
    top->addWidget(buzzer);
    top->addStretch(1);
    // The list position is what gets stored: 0 for 全屏响应, 2 for 触摸不响应. Reordering the entries would
    // change the meaning of stored settings.
    connect(m_cmbBuzzerMode, &QComboBox::activated, this, [&s](int i) { s.m_nBuzzerMode = i; });
}

void CSetSystemBeiguangDlg::OnInitDialog()
{
    const auto &s = *m_pSettings;
    m_editWorkBrightness->setText(QString::number(s.m_nWorkBrightness));
    m_editSaverBrightness->setText(QString::number(s.m_nSaverBrightness));
    m_editSaverTime->setText(QString::number(s.m_nSaverTime));
    ShowIndex(m_cmbBuzzerMode, s.m_nBuzzerMode);
    m_editBuzzerTime->setText(QString::number(s.m_nBuzzerTime));
}
