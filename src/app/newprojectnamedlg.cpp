/*
 * Asks for the name and parent folder of a new project and passes them on through the application
 * object. The fields start from the values stored there, and OnOK writes them back only after
 * CheckNamePage finds no fault. Each wizard page is a separate dialog object, so the application
 * object is what keeps the entries when the user moves between pages.
 */
#include "app/newprojectnamedlg.h"

#include "app/newprojectrules.h"
#include "app/newprojectsizedlg.h"
#include "app/velm.h"
#include "platform/fieldlook.h"
#include "platform/ui.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The location field shows the whole path: it widens to the path (up to two thirds of the
// screen); a path longer still shows its end, the folder being created in, and the tooltip
// holds it whole.
void ShowLocation(QLineEdit *field, const QString &location)
{
    field->setText(location);
    field->setToolTip(location);
    const QScreen *screen = field->screen();
    // On a screen with 1920 free pixels the cap is 1280: a path needing 624 gets 624, one needing
    // 1500 gets 1280.
    const int cap = screen ? screen->availableGeometry().width() * 2 / 3 : 900;
    const int want = field->fontMetrics().horizontalAdvance(location) + 24;
    // The inner max keeps the upper bound from falling below 200, since std::clamp requires
    // ordered bounds.
    field->setMinimumWidth(std::clamp(want, 200, std::max(200, cap)));
    // Putting the cursor at the end scrolls a long path so that its tail is visible.
    field->setCursorPosition(int(location.size()));
}

} // namespace

CNewProjectNameDlg::CNewProjectNameDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewProjectNameDlg"));
    setWindowTitle(QStringLiteral("新项目"));
    m_strName = theApp().m_strProjectName;
    m_strLocation = theApp().m_strProjectLocation;

    auto *group = new QGroupBox(QStringLiteral("工程属性"), this);
    auto *form = new QFormLayout(group);
    m_editName = new QLineEdit(group);
    auto *nameLabel = new QLabel(QStringLiteral("工程名称 (Project Name)"), group);
    nameLabel->setBuddy(m_editName);
    form->addRow(nameLabel, m_editName);
    m_editLocation = new QLineEdit(group);
    // Display only: OnOK takes the location from m_strLocation, never from this field's text.
    platform::ShowAsReadOnly(m_editLocation);
    m_btnBrowse = new QPushButton(QStringLiteral("浏览..."), group);
    // An auto-default button would take over the Enter key while focused; this keeps Enter on the
    // next-page button.
    m_btnBrowse->setAutoDefault(false);
    auto *locationRow = new QHBoxLayout;
    locationRow->addWidget(m_editLocation, 1);
    locationRow->addWidget(m_btnBrowse);
    auto *locationLabel = new QLabel(QStringLiteral("位置 (location)"), group);
    locationLabel->setBuddy(m_editLocation);
    form->addRow(locationLabel, locationRow);

    m_btnNext = new QPushButton(QStringLiteral("下一步"), this);
    m_btnNext->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBnClickedBrowse(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_editName, m_btnBrowse);
    setTabOrder(m_btnBrowse, m_btnNext);
    setTabOrder(m_btnNext, m_btnCancel);
    OnInitDialog();
}

void CNewProjectNameDlg::OnInitDialog()
{
    m_editName->setText(m_strName);
    ShowLocation(m_editLocation, m_strLocation);
}

void CNewProjectNameDlg::OnBnClickedBrowse()
{
    const QString folder = platform::ui::current().folder(nullptr, QStringLiteral("Select folder"), QString());
    // An empty result means no folder was chosen, and the earlier location stays.
    if (folder.isEmpty())
        return;
    m_strLocation = newproject::LocationFromFolder(folder);
    ShowLocation(m_editLocation, m_strLocation);
}

void CNewProjectNameDlg::OnOK()
{
    m_strName = m_editName->text();
    if (const auto failure = newproject::CheckNamePage(m_strName, m_strLocation)) {
        platform::ui::PlainBox(*failure, this);
        return;
    }
    theApp().m_strProjectName = m_strName;
    theApp().m_strProjectLocation = m_strLocation;
    // Closes this page before page 2 opens, so only one is on screen. This function keeps running
    // until page 2's modal loop returns. The result is Rejected here as on cancel, so it does not
    // tell a caller which of the two happened.
    done(QDialog::Rejected);
    CNewProjectSizeDlg next;
    platform::ui::RunModal(&next);
}
