/*
 * Collects the hardware choices and the refresh interval, and is the page where the wizard is
 * completed. The constructor copies the application object's values into the members, and the
 * handlers then change only the members. Both leaving by the back button and finishing go through
 * ReadRefresh, which checks the interval and stores all four values together; cancelling stores
 * nothing. The combo box indexes are themselves the stored codes, so the order of the items
 * matters.
 */
#include "app/newprojectotherdlg.h"

#include "app/newprojectrules.h"
#include "app/newprojectsizedlg.h"
#include "app/velm.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CNewProjectOtherDlg::CNewProjectOtherDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewProjectOtherDlg"));
    setWindowTitle(QStringLiteral("新项目"));
    const CVELMApp &app = theApp();
    m_nSeries = app.m_nSeries;
    m_nFlashSize = app.m_nFlashSize;
    m_nColorDepth = app.m_nColorDepth;
    m_nRefreshInterval = app.m_nRefreshInterval;

    auto *group = new QGroupBox(QStringLiteral("工程属性"), this);
    auto *form = new QFormLayout(group);
    m_cmbSeries = new QComboBox(group);
    // The index is the series code that PresetForSeries tests: 1 is K7700R, 4 is K7700W and 5 is
    // K7700X. Reordering the items would attach the presets to other series.
    m_cmbSeries->addItems({QStringLiteral("K7700P"), QStringLiteral("K7700R"), QStringLiteral("K7700T"),
                           QStringLiteral("K7700V"), QStringLiteral("K7700W"), QStringLiteral("K7700X")});
    auto *seriesLabel = new QLabel(QStringLiteral("系列"), group);
    seriesLabel->setBuddy(m_cmbSeries);
    form->addRow(seriesLabel, m_cmbSeries);
    m_cmbFlash = new QComboBox(group);
    // Not in order of size: 1Gbit comes last and has code 4, the one the K7700R preset selects.
    // Sorting the list would change what stored codes mean.
    m_cmbFlash->addItems({QStringLiteral("2Gbit"), QStringLiteral("4Gbit"), QStringLiteral("8Gbit"),
                          QStringLiteral("16Gbit"), QStringLiteral("1Gbit")});
    auto *flashLabel = new QLabel(QStringLiteral("FLASH空间"), group);
    flashLabel->setBuddy(m_cmbFlash);
    form->addRow(flashLabel, m_cmbFlash);
    m_cmbColor = new QComboBox(group);
    // Index 0 is 16 bit and index 1 is 24 bit, matching the colorDepth values of the presets.
    m_cmbColor->addItems({QStringLiteral("16位"), QStringLiteral("24位")});
    auto *colorLabel = new QLabel(QStringLiteral("颜色"), group);
    colorLabel->setBuddy(m_cmbColor);
    form->addRow(colorLabel, m_cmbColor);

    m_editRefresh = new QLineEdit(group);
    m_btnSpinUp = new QToolButton(group);
    m_btnSpinUp->setArrowType(Qt::UpArrow);
    m_btnSpinUp->setAccessibleName(QStringLiteral("增加"));
    m_btnSpinDown = new QToolButton(group);
    m_btnSpinDown->setArrowType(Qt::DownArrow);
    m_btnSpinDown->setAccessibleName(QStringLiteral("减少"));
    auto *refreshRow = new QHBoxLayout;
    refreshRow->addWidget(m_editRefresh, 1);
    refreshRow->addWidget(m_btnSpinUp);
    refreshRow->addWidget(m_btnSpinDown);
    refreshRow->addWidget(new QLabel(QStringLiteral("（*20ms）"), group));
    auto *refreshLabel = new QLabel(QStringLiteral("画面刷新间隔时间[1-20]"), group);
    refreshLabel->setBuddy(m_editRefresh);
    form->addRow(refreshLabel, refreshRow);

    m_btnBack = new QPushButton(QStringLiteral("上一步"), this);
    m_btnBack->setAutoDefault(false);
    m_btnFinish = new QPushButton(QStringLiteral("完成"), this);
    m_btnFinish->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnFinish);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // activated fires for user choices only. Filling the boxes in OnInitDialog therefore does not
    // apply a series preset over the stored flash size and colour depth.
    connect(m_cmbSeries, &QComboBox::activated, this, [this] { OnCbnSelchangeSeries(); });
    connect(m_cmbFlash, &QComboBox::activated, this, [this] { OnCbnSelchangeFlash(); });
    connect(m_cmbColor, &QComboBox::activated, this, [this] { OnCbnSelchangeColor(); });
    connect(m_btnSpinUp, &QToolButton::clicked, this, [this] { OnVScroll(1); });
    connect(m_btnSpinDown, &QToolButton::clicked, this, [this] { OnVScroll(-1); });
    connect(m_btnBack, &QPushButton::clicked, this, [this] { OnBnClickedBack(); });
    connect(m_btnFinish, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

void CNewProjectOtherDlg::OnInitDialog()
{
    m_cmbSeries->setCurrentIndex(m_nSeries);
    m_cmbFlash->setCurrentIndex(m_nFlashSize);
    m_cmbColor->setCurrentIndex(m_nColorDepth);
    m_cmbColor->setEnabled(true);
    // Only the spin position is forced into its range; the field shows the stored interval as it
    // is. A stored 0 gives position 1 and the text 0.
    m_nSpinPos = int(std::clamp<unsigned>(m_nRefreshInterval, 1, 65535));
    m_editRefresh->setText(QString::number(m_nRefreshInterval));
}

// Picking a series replaces the flash size and colour depth chosen before. K7700R (1) gives 1Gbit
// and 16 bit with the colour box open; K7700W (4) gives 2Gbit and 24 bit with the box locked.
void CNewProjectOtherDlg::OnCbnSelchangeSeries()
{
    m_nSeries = m_cmbSeries->currentIndex();
    const newproject::SeriesPreset preset = newproject::PresetForSeries(m_nSeries);
    m_nFlashSize = preset.flashCode;
    m_nColorDepth = preset.colorDepth;
    m_cmbFlash->setCurrentIndex(m_nFlashSize);
    m_cmbColor->setCurrentIndex(m_nColorDepth);
    m_cmbColor->setEnabled(preset.colorEnabled);
}

void CNewProjectOtherDlg::OnCbnSelchangeFlash() { m_nFlashSize = m_cmbFlash->currentIndex(); }
void CNewProjectOtherDlg::OnCbnSelchangeColor() { m_nColorDepth = m_cmbColor->currentIndex(); }

void CNewProjectOtherDlg::OnVScroll(int delta)
{
    // The arrows cover the wider range that going back accepts, not the one for finishing: from 20
    // a step up gives 21, which the finish button then refuses.
    m_nSpinPos = std::clamp(m_nSpinPos + delta, 1, 65535);
    m_nRefreshInterval = unsigned(m_nSpinPos);
    m_editRefresh->setText(QString::number(m_nRefreshInterval));
}

// Returns false after warning the user, and then the application object is untouched and the
// caller must stay on the page. The finishing flag selects the range: 50 passes when going back
// but not when finishing.
bool CNewProjectOtherDlg::ReadRefresh(bool finishing)
{
    m_nRefreshInterval = newproject::ParseRefreshInterval(m_editRefresh->text());
    if (const auto failure = newproject::CheckRefreshInterval(m_nRefreshInterval, finishing)) {
        platform::ui::WarningBox(*failure, this);
        m_editRefresh->setFocus();
        return false;
    }
    // Reached only with a valid interval, so the four values are stored together or not at all.
    CVELMApp &app = theApp();
    app.m_nRefreshInterval = m_nRefreshInterval;
    app.m_nSeries = m_nSeries;
    app.m_nFlashSize = m_nFlashSize;
    app.m_nColorDepth = m_nColorDepth;
    return true;
}

void CNewProjectOtherDlg::OnBnClickedBack()
{
    if (!ReadRefresh(false))
        return;
    // Page 2 is a new dialog, opened after this one has closed; its modal loop runs inside this
    // call.
    done(QDialog::Rejected);
    CNewProjectSizeDlg previous;
    platform::ui::RunModal(&previous);
}

void CNewProjectOtherDlg::OnOK()
{
    if (!ReadRefresh(true))
        return;
    // Finishing closes with Rejected just as cancelling does, so this flag is what marks a
    // completed wizard. It is set only once the values are stored.
    theApp().m_bWizardDone = true;
    done(QDialog::Rejected);
}
