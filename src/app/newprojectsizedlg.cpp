/*
 * Works on its own copy of the application's resolution settings: the constructor loads them from
 * theApp(), builds and connects the widgets, then calls OnInitDialog to show them. The handlers
 * change only the members, with SetResolution recomputing the size whenever the resolution or the
 * portrait flag changes. Both ways to a neighbouring page go through Store, which writes the
 * members back; Cancel skips it, so the application keeps its earlier values.
 */
#include "app/newprojectsizedlg.h"

#include "app/newprojectnamedlg.h"
#include "app/newprojectotherdlg.h"
#include "app/velm.h"
#include "platform/fieldlook.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CNewProjectSizeDlg::CNewProjectSizeDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewProjectSizeDlg"));
    setWindowTitle(QStringLiteral("新项目"));
    const CVELMApp &app = theApp();
    m_nResolutionIndex = app.m_nResolutionIndex;
    m_nWidth = app.m_nWidth;
    m_nHeight = app.m_nHeight;
    m_nRotate180 = app.m_bRotate180 ? 1 : 0;
    m_nPortrait = app.m_bPortrait ? 1 : 0;

    auto *group = new QGroupBox(QStringLiteral("工程属性"), this);
    auto *form = new QFormLayout(group);
    m_cmbResolution = new QComboBox(group);
    auto *resLabel = new QLabel(QStringLiteral("分辨率 (Size)"), group);
    resLabel->setBuddy(m_cmbResolution);
    form->addRow(resLabel, m_cmbResolution);
    m_editWidth = new QLineEdit(group);
    platform::ShowAsReadOnly(m_editWidth);
    auto *wLabel = new QLabel(QStringLiteral("宽 (Width)"), group);
    wLabel->setBuddy(m_editWidth);
    form->addRow(wLabel, m_editWidth);
    m_editHeight = new QLineEdit(group);
    platform::ShowAsReadOnly(m_editHeight);
    auto *hLabel = new QLabel(QStringLiteral("高 (Height)"), group);
    hLabel->setBuddy(m_editHeight);
    form->addRow(hLabel, m_editHeight);

    // Radio buttons exclude each other only within one parent, so each pair needs its own group
    // box. The 180 degree flag and the portrait flag can therefore be set independently.
    auto *landscape = new QGroupBox(QStringLiteral("横向旋转"), group);
    m_radLandscapeNormal = new QRadioButton(QStringLiteral("正常显示"), landscape);
    m_radRotate180 = new QRadioButton(QStringLiteral("旋转180度显示"), landscape);
    auto *lLayout = new QHBoxLayout(landscape);
    lLayout->addWidget(m_radLandscapeNormal);
    lLayout->addWidget(m_radRotate180);
    auto *portrait = new QGroupBox(QStringLiteral("竖向旋转"), group);
    m_radPortraitNormal = new QRadioButton(QStringLiteral("正常显示"), portrait);
    m_radRotate90 = new QRadioButton(QStringLiteral("旋转90度显示"), portrait);
    auto *pLayout = new QHBoxLayout(portrait);
    pLayout->addWidget(m_radPortraitNormal);
    pLayout->addWidget(m_radRotate90);
    form->addRow(landscape);
    form->addRow(portrait);

    m_btnBack = new QPushButton(QStringLiteral("上一步"), this);
    // Without this, Back would become the default button while it has the focus, and Enter would
    // go back instead of on.
    m_btnBack->setAutoDefault(false);
    m_btnNext = new QPushButton(QStringLiteral("下一步"), this);
    m_btnNext->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // activated and clicked report user actions, not setCurrentIndex or setChecked, so filling the
    // controls in OnInitDialog runs none of these handlers.
    connect(m_cmbResolution, &QComboBox::activated, this, [this] { OnCbnSelchangeResolution(); });
    connect(m_radLandscapeNormal, &QRadioButton::clicked, this, [this] { OnBnClickedLandscapeNormal(); });
    connect(m_radRotate180, &QRadioButton::clicked, this, [this] { OnBnClickedRotate180(); });
    connect(m_radPortraitNormal, &QRadioButton::clicked, this, [this] { OnBnClickedPortraitNormal(); });
    connect(m_radRotate90, &QRadioButton::clicked, this, [this] { OnBnClickedRotate90(); });
    connect(m_btnBack, &QPushButton::clicked, this, [this] { OnBnClickedBack(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

void CNewProjectSizeDlg::OnInitDialog()
{
    m_cmbResolution->clear();
    m_cmbResolution->addItems(CVELMApp::ResolutionNames());
    m_nResolutionCount = m_cmbResolution->count();
    // A stored index of 255 selects the last entry: with 12 names it becomes 11. Store later
    // writes back 11, not 255.
    if (m_nResolutionIndex == 255)
        m_nResolutionIndex = m_nResolutionCount - 1;
    m_cmbResolution->setCurrentIndex(m_nResolutionIndex);
    // Selecting the entry in code triggers no handler, so the size has to be computed here.
    SetResolution();
    (m_nRotate180 ? m_radRotate180 : m_radLandscapeNormal)->setChecked(true);
    (m_nPortrait ? m_radRotate90 : m_radPortraitNormal)->setChecked(true);
}

// Starts from the table's size each time instead of swapping the current members, so repeated
// clicks on the same orientation change nothing. An 800 x 480 entry gives 800 x 480 in landscape
// and 480 x 800 in portrait.
void CNewProjectSizeDlg::SetResolution()
{
    unsigned w = 0, h = 0;
    // When the lookup fails, width and height keep their previous values, and changing the
    // orientation does not swap them.
    if (CVELMApp::ResolutionSize(m_nResolutionIndex, &w, &h)) {
        m_nWidth = m_nPortrait ? h : w;
        m_nHeight = m_nPortrait ? w : h;
    }
    m_editWidth->setText(QString::number(m_nWidth));
    m_editHeight->setText(QString::number(m_nHeight));
}

void CNewProjectSizeDlg::OnCbnSelchangeResolution()
{
    m_nResolutionIndex = m_cmbResolution->currentIndex();
    SetResolution();
}

// Turning by 180 degrees leaves width and height as they are, so SetResolution is not needed.
void CNewProjectSizeDlg::OnBnClickedLandscapeNormal() { m_nRotate180 = 0; }
void CNewProjectSizeDlg::OnBnClickedRotate180() { m_nRotate180 = 1; }

void CNewProjectSizeDlg::OnBnClickedPortraitNormal()
{
    m_nPortrait = 0;
    SetResolution();
}

void CNewProjectSizeDlg::OnBnClickedRotate90()
{
    m_nPortrait = 1;
    SetResolution();
}

void CNewProjectSizeDlg::Store()
{
    CVELMApp &app = theApp();
    app.m_nResolutionIndex = m_nResolutionIndex;
    app.m_nHeight = m_nHeight;
    app.m_nWidth = m_nWidth;
    app.m_bRotate180 = m_nRotate180 != 0;
    app.m_bPortrait = m_nPortrait != 0;
}

void CNewProjectSizeDlg::OnBnClickedBack()
{
    // Store comes before the next dialog is built, because a page like this one reads its starting
    // values from the application in its constructor.
    Store();
    done(QDialog::Rejected);
    CNewProjectNameDlg previous;
    platform::ui::RunModal(&previous);
}

void CNewProjectSizeDlg::OnOK()
{
    Store();
    // Next also ends this dialog with Rejected, so its result code cannot tell moving on from
    // Cancel.
    done(QDialog::Rejected);
    CNewProjectOtherDlg next;
    platform::ui::RunModal(&next);
}
