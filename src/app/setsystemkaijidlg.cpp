/*
 * Builds a settings page of drop-down lists and one stepped number field, and edits the
 * SystemSettings object handed to the constructor. The constructor lays out the rows and connects
 * each list to a settings member. OnInitDialog works the other way, copying the members into the
 * controls, and is needed before the page shows stored values. User choices go straight into the
 * shared settings object, so the page holds no copy of its own that could be dropped on cancel.
 */
#include "app/setsystemkaijidlg.h"

#include "app/projectsettings.h"
#include "app/setsystemwidgets.h"
#include "app/velm.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace setsystem;

CSetSystemKaijiDlg::CSetSystemKaijiDlg(projectsettings::SystemSettings *settings, QWidget *parent)
    : QWidget(parent), m_pSettings(settings)
{
    auto *grid = new QGridLayout(this);
    m_cmbNotice =
        AddCombo(grid, 0, QStringLiteral("开机通知"), {QStringLiteral("不通知"), QStringLiteral("通知")});
    m_cmbStartPage = AddCombo(grid, 1, QStringLiteral("启动画面"), {});
    m_cmbTouch = AddCombo(grid, 2, QStringLiteral("触摸屏使能"),
                          {QStringLiteral("使用触摸屏"), QStringLiteral("不使用触摸屏")});
    m_cmbMouse =
        AddCombo(grid, 3, QStringLiteral("鼠标"), {QStringLiteral("显示鼠标"), QStringLiteral("不显示鼠标")});
    m_cmbCommand = AddCombo(grid, 4, QStringLiteral("命令自动应答"),
                            {QStringLiteral("不自动应答"), QStringLiteral("自动应答")});
    m_cmbCheck = AddCombo(grid, 5, QStringLiteral("校验自动应答"),
                          {QStringLiteral("不自动应答"), QStringLiteral("自动应答")});
    m_cmbMenu =
        AddCombo(grid, 6, QStringLiteral("系统菜单"), {QStringLiteral("不显示"), QStringLiteral("显示")});
    m_cmbSlide = AddCombo(grid, 7, QStringLiteral("滑动触摸"),
                          {QStringLiteral("滑动触摸不打开"), QStringLiteral("滑动触摸打开")});
    // Only the up and down buttons reach this callback. Text typed into the edit does not change
    // m_nRefreshInterval here.
    m_editRefresh = AddEditSpin(grid, 8, QStringLiteral("画面刷新间隔时间[1-20] （*20ms）"), 1, 20,
                                [this](int v) { m_pSettings->m_nRefreshInterval = v; });
    grid->setRowStretch(9, 1);

    // The handlers below keep a reference to the settings object itself, so it must outlive this
    // page. They listen to activated, which Qt emits for user choices only, so the setCurrentIndex
    // calls in OnInitDialog do not write back into the members.
    auto &s = *m_pSettings;
    connect(m_cmbNotice, &QComboBox::activated, this, [&s](int i) { s.m_nStartupNotice = i; });
    connect(m_cmbStartPage, &QComboBox::activated, this, &CSetSystemKaijiDlg::OnStartPageChosen);
    connect(m_cmbTouch, &QComboBox::activated, this, &CSetSystemKaijiDlg::OnTouchChosen);
    connect(m_cmbMouse, &QComboBox::activated, this, [&s](int i) { s.m_nMouseOff = i; });
    connect(m_cmbCommand, &QComboBox::activated, this, [&s](int i) { s.m_nCommandReply = i; });
    connect(m_cmbCheck, &QComboBox::activated, this, [&s](int i) { s.m_nCheckReply = i; });
    connect(m_cmbMenu, &QComboBox::activated, this, [&s](int i) { s.m_nSystemMenu = i; });
    connect(m_cmbSlide, &QComboBox::activated, this, [&s](int i) { s.m_nSlideMenu = i; });
}

void CSetSystemKaijiDlg::OnInitDialog()
{
    auto &s = *m_pSettings;
    const CVELMApp &app = theApp();
    const projectsettings::StartPageList list =
        projectsettings::BuildStartPageList(app.m_strProjectFile, app.m_strProjectDir, s.m_nStartPage);
    m_cmbStartPage->clear();
    m_cmbStartPage->addItems(list.items);
    // Adding items to an empty combo box selects its first one. Clearing that selection keeps a
    // page the user never chose from being shown if the early return below is taken.
    m_cmbStartPage->setCurrentIndex(-1);
    // The interval edit shows its member in every case: OK reads it back, and an empty edit
    // would refuse the dialog although the stored interval is valid.
    m_editRefresh->setText(QString::number(s.m_nRefreshInterval));
    if (!list.missingPath.isEmpty()) {
        // The list holds the pages found so far; the other lists show no selection and their
        // members keep the values read from the block.
        platform::ui::PlainBox(QStringLiteral("无法找到") + list.missingPath, this);
        for (QComboBox *c :
             {m_cmbNotice, m_cmbTouch, m_cmbMouse, m_cmbCommand, m_cmbCheck, m_cmbMenu, m_cmbSlide})
            c->setCurrentIndex(-1);
        return;
    }
    m_cmbStartPage->setCurrentIndex(list.selected);
    // The start page that goes with the selected row replaces the stored one, so list and member
    // agree from here on.
    s.m_nStartPage = list.startPage;

    ShowIndex(m_cmbNotice, s.m_nStartupNotice);
    ShowIndex(m_cmbTouch, s.m_nTouchOff);
    ShowIndex(m_cmbMouse, s.m_nMouseOff);
    ShowIndex(m_cmbCommand, s.m_nCommandReply);
    ShowIndex(m_cmbCheck, s.m_nCheckReply);
    ShowIndex(m_cmbMenu, s.m_nSystemMenu);
    ShowIndex(m_cmbSlide, s.m_nSlideMenu);
}

void CSetSystemKaijiDlg::OnStartPageChosen(int index)
{
    // The page number is read from the first four characters of the item text: "0012 Main" gives
    // 12. Text that does not start with a four-character number gives 0, because toInt returns 0
    // on failure.
    m_pSettings->m_nStartPage = m_cmbStartPage->itemText(index).left(4).toInt();
}

void CSetSystemKaijiDlg::OnTouchChosen(int index)
{
    m_pSettings->m_nTouchOff = index;
    // Without the touch screen there is no mouse to show; the list keeps its previous item.
    if (index == 1) {
        m_pSettings->m_nMouseOff = 1;
        m_cmbMouse->setEnabled(false);
    } else {
        m_cmbMouse->setEnabled(true);
    }
}
