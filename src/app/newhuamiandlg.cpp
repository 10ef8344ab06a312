/*
 * Edits the settings of one page in a modal dialog whose public value members are both input and
 * output. DoModal loads them into the controls and runs the dialog. While it is open, the click
 * handlers write type, refresh type and colours straight into the members, whereas a typed name or
 * number is read in accept. Members can therefore have changed even when the dialog is cancelled,
 * so their values count only after IDOK. UpdateControls holds the rules that tie the page type to
 * the other fields and runs at loading and after each type click.
 */
#include "app/newhuamiandlg.h"

#include "app/projectsettings.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Bounds both the arrows in OnSpin and the check in accept. The warning text there spells the
// range out, so the two must change together.
constexpr unsigned kMaxNumber = 1023;
// Counts GBK bytes, not characters: a Chinese character takes two, so five of them fill the limit.
// The label beside the field and the warning in accept repeat the figure as text.
constexpr int kMaxNameBytes = 10;

// Red sits in the lowest byte, so 0x000000FF gives rgb(255,0,0) and 0x00FF0000 gives rgb(0,0,255).
QString cssColor(uint32_t c)
{
    return QStringLiteral("background-color: rgb(%1,%2,%3);")
        .arg(c & 0xFF)
        .arg((c >> 8) & 0xFF)
        .arg((c >> 16) & 0xFF);
}

} // namespace

// Only builds and connects the controls. The caller sets the value members after construction, so
// loading them has to wait for OnInitDialog.
CNewHuamianDlg::CNewHuamianDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewHuamianDlg"));
    setWindowTitle(QStringLiteral("画面设置"));
    auto *grid = new QGridLayout;

    m_editName = new QLineEdit;
    auto *lName = new QLabel(QStringLiteral("画面名称"));
    lName->setBuddy(m_editName);
    grid->addWidget(lName, 0, 0);
    grid->addWidget(m_editName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("（名称长度请在10个字节以内）")), 0, 2);

    m_editNumber = new QLineEdit;
    auto *lNumber = new QLabel(QStringLiteral("画面编号"));
    lNumber->setBuddy(m_editNumber);
    m_spinUp = new QToolButton;
    m_spinUp->setArrowType(Qt::UpArrow);
    m_spinUp->setAccessibleName(QStringLiteral("画面编号 +1"));
    // Without a focus policy the arrows leave the keyboard focus where it was when they are
    // clicked.
    m_spinUp->setFocusPolicy(Qt::NoFocus);
    m_spinDown = new QToolButton;
    m_spinDown->setArrowType(Qt::DownArrow);
    m_spinDown->setAccessibleName(QStringLiteral("画面编号 -1"));
    m_spinDown->setFocusPolicy(Qt::NoFocus);
    auto *numberBox = new QHBoxLayout;
    numberBox->setSpacing(0);
    numberBox->addWidget(m_editNumber);
    numberBox->addWidget(m_spinUp);
    numberBox->addWidget(m_spinDown);
    grid->addWidget(lNumber, 1, 0);
    grid->addLayout(numberBox, 1, 1);

    auto *types = new QGroupBox(QStringLiteral("画面类型"));
    auto *typeBox = new QHBoxLayout(types);
    m_radNormal = new QRadioButton(QStringLiteral("普通画面"));
    m_radPopup = new QRadioButton(QStringLiteral("弹出画面"));
    m_radDrawing = new QRadioButton(QStringLiteral("绘图画面"));
    typeBox->addWidget(m_radNormal);
    typeBox->addWidget(m_radPopup);
    typeBox->addWidget(m_radDrawing);
    auto *group = new QButtonGroup(this);
    // The button ids are the values of m_nType; idClicked hands them to OnTypeClicked unchanged.
    group->addButton(m_radNormal, 0);
    group->addButton(m_radPopup, 1);
    group->addButton(m_radDrawing, 2);
    grid->addWidget(types, 2, 0, 1, 3);

    m_cmbRefresh = new QComboBox;
    // The item order is the meaning of m_nRefreshType: index 0 leaves the page below a popup
    // alone, index 1 refreshes it.
    m_cmbRefresh->addItems(
        {QStringLiteral("有画面弹出时不刷新底层画面"), QStringLiteral("有画面弹出时刷新底层画面")});
    auto *lRefresh = new QLabel(QStringLiteral("刷新类型"));
    lRefresh->setBuddy(m_cmbRefresh);
    grid->addWidget(lRefresh, 3, 0);
    grid->addWidget(m_cmbRefresh, 3, 1, 1, 2);

    m_stcBack = new QPushButton;
    m_stcBack->setFixedWidth(60);
    auto *lBack = new QLabel(QStringLiteral("背景色"));
    lBack->setBuddy(m_stcBack);
    m_stcFore = new QPushButton;
    m_stcFore->setFixedWidth(60);
    auto *lFore = new QLabel(QStringLiteral("前景色"));
    lFore->setBuddy(m_stcFore);
    grid->addWidget(lBack, 4, 0);
    grid->addWidget(m_stcBack, 4, 1, Qt::AlignLeft);
    grid->addWidget(lFore, 5, 0);
    grid->addWidget(m_stcFore, 5, 1, Qt::AlignLeft);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNewHuamianDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNewHuamianDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // idClicked and activated report user actions only, so setChecked and setCurrentIndex calls
    // made while loading do not run these handlers.
    connect(group, &QButtonGroup::idClicked, this, &CNewHuamianDlg::OnTypeClicked);
    connect(m_cmbRefresh, &QComboBox::activated, this, [this](int i) { m_nRefreshType = i; });
    connect(m_stcBack, &QPushButton::clicked, this, [this] { OnColorClicked(true); });
    connect(m_stcFore, &QPushButton::clicked, this, [this] { OnColorClicked(false); });
    connect(m_spinUp, &QToolButton::clicked, this, [this] { OnSpin(1); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { OnSpin(-1); });
}

void CNewHuamianDlg::OnInitDialog()
{
    m_editName->setText(m_strName);
    m_editNumber->setText(QString::number(m_nNumber));
    // Any type other than 1 or 2 is shown as a normal page.
    if (QAbstractButton *b = m_nType == 1   ? static_cast<QAbstractButton *>(m_radPopup)
                             : m_nType == 2 ? static_cast<QAbstractButton *>(m_radDrawing)
                                            : static_cast<QAbstractButton *>(m_radNormal))
        b->setChecked(true);
    // A value outside 0 and 1 leaves the box without a selection, which accept later turns into 0.
    m_cmbRefresh->setCurrentIndex(m_nRefreshType >= 0 && m_nRefreshType < 2 ? m_nRefreshType : -1);
    ShowColors();
    UpdateControls(m_bEditPage, m_nType);
}

// Reloads the controls from the members on every call, so the members must be set before it.
int CNewHuamianDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

void CNewHuamianDlg::UpdateControls(bool editPage, int type)
{
    // An edited page may switch between normal and popup, but not to or from drawing, so the radio
    // buttons across that border are locked. A new page keeps all three choices.
    if (editPage) {
        if (type == 0 || type == 1)
            m_radDrawing->setEnabled(false);
        else if (type == 2) {
            m_radNormal->setEnabled(false);
            m_radPopup->setEnabled(false);
        }
    }
    // A drawing page's number cannot be edited, but its text stays in the field and accept still
    // reads it.
    const bool numbered = type != 2;
    m_editNumber->setEnabled(numbered);
    m_spinUp->setEnabled(numbered);
    m_spinDown->setEnabled(numbered);
    // Popup and drawing pages are pinned to refresh type 0. Going back to normal unlocks the box
    // but does not bring back an earlier choice of 1.
    if (type == 1 || type == 2) {
        m_nRefreshType = 0;
        m_cmbRefresh->setCurrentIndex(0);
        m_cmbRefresh->setEnabled(false);
    } else {
        m_cmbRefresh->setEnabled(true);
    }
}

void CNewHuamianDlg::OnTypeClicked(int type)
{
    m_nType = type;
    UpdateControls(m_bEditPage, type);
}

void CNewHuamianDlg::OnColorClicked(bool back)
{
    // A reference to the member, so the picked colour lands in the right one; with no colour
    // picked, both stay as they were.
    uint32_t &colour = back ? m_clrBack : m_clrFore;
    if (const auto picked = platform::ui::current().color(this, colour)) {
        colour = *picked;
        ShowColors();
    }
}

void CNewHuamianDlg::OnSpin(int delta)
{
    // Steps from the text in the field, so a number just typed counts. The signed 64-bit sum lets
    // 0 - 1 become -1 and be clamped to 0 instead of wrapping; 1023 + 1 stays 1023.
    const qint64 v = projectsettings::ParseDecimal(m_editNumber->text());
    m_nNumber = unsigned(std::clamp<qint64>(v + delta, 0, kMaxNumber));
    m_editNumber->setText(QString::number(m_nNumber));
}

void CNewHuamianDlg::ShowColors()
{
    m_stcBack->setStyleSheet(cssColor(m_clrBack));
    m_stcFore->setStyleSheet(cssColor(m_clrFore));
}

// Every failed check warns, moves the focus to the field concerned and returns, which keeps the
// dialog open. Only the base class call at the end closes it.
void CNewHuamianDlg::accept()
{
    // 1. The number, read as a signed decimal; a negative entry counts as too large.
    const qint64 number = projectsettings::ParseDecimal(m_editNumber->text());
    // Tested while still signed: the later cast to unsigned would turn -1 into a huge number.
    if (number < 0 || number > kMaxNumber) {
        platform::ui::WarningBox(QStringLiteral("画面编号范围：[0-1023]"), this);
        m_editNumber->setFocus();
        return;
    }
    // 2. The name: at most 10 GBK bytes; empty is accepted.
    const QString name = m_editName->text();
    if (platform::gbk::byteLength(name) > kMaxNameBytes) {
        platform::ui::WarningBox(QStringLiteral("画面名称超出10个字节，请减少字节数"), this);
        m_editName->setFocus();
        return;
    }
    // The name goes into the project's GBK page slot and names the page file.
    if (const QString problem = platform::fileNameProblem(name + QStringLiteral(".kvx")); !problem.isEmpty()) {
        platform::ui::WarningBox(problem, this);
        m_editName->setFocus();
        return;
    }
    m_strName = name;
    // 3. The number edit must hold an unsigned number as a whole.
    static const QRegularExpression unsignedNumber(QStringLiteral("^\\s*\\d+\\s*$"));
    // The range check saw only the parsed value; this one looks at the text itself. An empty
    // field, "12a" or "+5" is refused, while blanks around the digits are allowed.
    if (!unsignedNumber.match(m_editNumber->text()).hasMatch()) {
        platform::ui::WarningBox(QStringLiteral("请输入一个正整数。"), this);
        m_editNumber->setFocus();
        return;
    }
    m_nNumber = unsigned(number);
    m_nRefreshType = m_cmbRefresh->currentIndex() < 0 ? 0 : m_cmbRefresh->currentIndex();
    // 4. Popup and drawing pages are never redrawn under a popup.
    if (m_nType == 1 || m_nType == 2)
        m_nRefreshType = 0;
    // Ends the modal loop with Accepted, which DoModal translates to IDOK.
    QDialog::accept();
}
