/*
 * Builds a settings page for series, flash size, colour depth, resolution and rotation on a
 * SystemSettings object shared with its creator. Combo boxes store list positions, and check boxes
 * flip their flags. Two results are derived: ShowSize turns a resolution position into the width
 * and height shown, and ApplyColorRule lets the series restrict the colour choice. OnInitDialog
 * runs both after filling the controls, so the page starts out consistent with the loaded
 * settings.
 */
#include "app/setsystemfenbianlvdlg.h"

#include "app/projectsettings.h"
#include "app/setsystemwidgets.h"
#include "app/velm.h"
#include "platform/fieldlook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace setsystem;

CSetSystemFenbianlvDlg::CSetSystemFenbianlvDlg(projectsettings::SystemSettings *settings, QWidget *parent)
    : QWidget(parent), m_pSettings(settings)
{
    auto *grid = new QGridLayout(this);
    m_cmbSeries = AddCombo(grid, 0, QStringLiteral("系列"),
                           {"K7700P", "K7700R", "K7700T", "K7700V", "K7700W", "K7700X"});
    // Positions are stored, not sizes, and the list is not in order of size: 1Gbit is 4 while
    // 2Gbit is 0. Sorting the entries would change what stored settings mean.
    m_cmbFlash =
        AddCombo(grid, 1, QStringLiteral("FLASH空间"), {"2Gbit", "4Gbit", "8Gbit", "16Gbit", "1Gbit"});
    m_cmbColor = AddCombo(grid, 2, QStringLiteral("颜色"), {QStringLiteral("16位"), QStringLiteral("24位")});
    m_cmbResolution = AddCombo(grid, 3, QStringLiteral("分辨率"), CVELMApp::ResolutionNames());

    m_editWidth = new QLineEdit;
    platform::ShowAsReadOnly(m_editWidth);
    auto *lw = new QLabel(QStringLiteral("宽"));
    lw->setBuddy(m_editWidth);
    m_editHeight = new QLineEdit;
    platform::ShowAsReadOnly(m_editHeight);
    auto *lh = new QLabel(QStringLiteral("高"));
    lh->setBuddy(m_editHeight);
    grid->addWidget(lw, 4, 0);
    grid->addWidget(m_editWidth, 4, 1);
    grid->addWidget(lh, 5, 0);
    grid->addWidget(m_editHeight, 5, 1);

    m_chkRotate180 = new QCheckBox(QStringLiteral("横向旋转180度显示"));
    m_chkPortrait = new QCheckBox(QStringLiteral("竖向旋转90度显示"));
    grid->addWidget(m_chkRotate180, 6, 0, 1, 2);
    grid->addWidget(m_chkPortrait, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);

    connect(m_cmbSeries, &QComboBox::activated, this, &CSetSystemFenbianlvDlg::OnSeriesChosen);
    connect(m_cmbFlash, &QComboBox::activated, this, &CSetSystemFenbianlvDlg::OnFlashChosen);
    connect(m_cmbColor, &QComboBox::activated, this, &CSetSystemFenbianlvDlg::OnColorChosen);
    connect(m_cmbResolution, &QComboBox::activated, this, &CSetSystemFenbianlvDlg::OnResolutionChosen);
    // Flipping works as long as flag and box start out equal, which OnInitDialog ensures with
    // setChecked; that call does not emit clicked, so loading flips nothing.
    connect(m_chkRotate180, &QCheckBox::clicked, this,
            [this] { m_pSettings->m_bRotate180 = !m_pSettings->m_bRotate180; });
    connect(m_chkPortrait, &QCheckBox::clicked, this,
            [this] { m_pSettings->m_bPortrait = !m_pSettings->m_bPortrait; });
}

void CSetSystemFenbianlvDlg::OnInitDialog()
{
    const auto &s = *m_pSettings;
    ShowIndex(m_cmbSeries, s.m_nSeries);
    ShowIndex(m_cmbFlash, s.m_nFlashSize);
    ShowIndex(m_cmbColor, s.m_nColorDepth);
    // A stored 255 stands for the last entry of the list, whatever its length: with 20 entries it
    // selects position 19. The same mapping is needed for ShowSize below, which takes a list
    // position.
    ShowIndex(m_cmbResolution, s.m_nResolution == 255 ? m_cmbResolution->count() - 1 : s.m_nResolution);
    m_chkRotate180->setChecked(s.m_bRotate180);
    m_chkPortrait->setChecked(s.m_bPortrait);
    ShowSize(s.m_nResolution == 255 ? m_cmbResolution->count() - 1 : s.m_nResolution);
    ApplyColorRule();
}

void CSetSystemFenbianlvDlg::ShowSize(int index)
{
    unsigned w = 0, h = 0;
    // When no size is found for the index, the two edits keep their previous texts.
    if (!CVELMApp::ResolutionSize(index, &w, &h))
        return;
    // The size looked up is for landscape, so portrait exchanges the sides: 800 by 480 is shown as
    // 480 by 800. Only the display changes; no size is stored.
    if (m_pSettings->m_bPortrait)
        std::swap(w, h);
    m_editWidth->setText(QString::number(w));
    m_editHeight->setText(QString::number(h));
}

void CSetSystemFenbianlvDlg::ApplyColorRule()
{
    // The K7700W and K7700X show 24-bit colour only.
    if (m_pSettings->m_nSeries == 4 || m_pSettings->m_nSeries == 5) {
        // The setting is written here as well as the box, because setCurrentIndex does not emit
        // activated and OnColorChosen would not run. Position 1 is 24位.
        m_pSettings->m_nColorDepth = 1;
        m_cmbColor->setCurrentIndex(1);
        m_cmbColor->setEnabled(false);
    } else {
        // Only unlocks the box: going from K7700X to K7700P leaves 24-bit selected until the user
        // picks another depth.
        m_cmbColor->setEnabled(true);
    }
}

void CSetSystemFenbianlvDlg::OnSeriesChosen(int index)
{
    m_pSettings->m_nSeries = index;
    // The rule reads the series from the settings, so the new index has to be stored first.
    ApplyColorRule();
}

void CSetSystemFenbianlvDlg::OnFlashChosen(int index)
{
    m_pSettings->m_nFlashSize = index;
}

void CSetSystemFenbianlvDlg::OnColorChosen(int index)
{
    m_pSettings->m_nColorDepth = index;
}

void CSetSystemFenbianlvDlg::OnResolutionChosen(int index)
{
    m_pSettings->m_nResolution = index;
    ShowSize(index);
    m_chkRotate180->setEnabled(true);
    m_chkPortrait->setEnabled(true);
}
