/*
 * Lets the user pick a page and, if wanted, a popup page for the preview, and keeps the picked
 * numbers as plain members that the caller reads once the dialog is accepted. The constructor
 * builds the controls, connects both boxes to ReadPageNumber and only then fills them through
 * OnInitDialog, so a finished object already holds its preselected pages. From then on each text
 * change updates the number beside it, and accept() reads both boxes once more before the dialog
 * closes.
 */
#include "debug/diejiayanshidlg.h"

#include "app/velm.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both boxes are editable, so a page number can be typed as well as chosen. NoInsert keeps typed
// text out of the list, which stays exactly what BuildPageLists returned.
QComboBox *pageBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(16);
    return box;
}

} // namespace

CDiejiaYanshiDlg::CDiejiaYanshiDlg(QWidget *parent)
    : CDiejiaYanshiDlg(debug::PreviewProject{theApp().m_strProjectFile, theApp().m_strProjectDir, {}}, parent)
{
}

CDiejiaYanshiDlg::CDiejiaYanshiDlg(const debug::PreviewProject &project, QWidget *parent)
    : QDialog(parent), m_project(project)
{
    setObjectName(QStringLiteral("CDiejiaYanshiDlg"));
    setWindowTitle(QStringLiteral("显示效果"));

    auto *label = new QLabel(QStringLiteral("选择普通画面"), this);
    m_comboPage = pageBox(this);
    m_comboPage->setObjectName(QStringLiteral("1154"));
    label->setBuddy(m_comboPage);
    m_checkPopup = new QCheckBox(QStringLiteral("选择弹出画面"), this);
    m_checkPopup->setObjectName(QStringLiteral("1207"));
    m_comboPopup = pageBox(this);
    m_comboPopup->setObjectName(QStringLiteral("1155"));
    m_comboPopup->setAccessibleName(m_checkPopup->text());

    auto *grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_comboPage, 0, 1);
    grid->addWidget(m_checkPopup, 1, 0);
    grid->addWidget(m_comboPopup, 1, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiejiaYanshiDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDiejiaYanshiDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    setTabOrder(m_comboPage, m_checkPopup);
    setTabOrder(m_checkPopup, m_comboPopup);
    setTabOrder(m_comboPopup, ok);

    // A box's number follows its text as it is chosen, typed or left.
    connect(m_comboPage, &QComboBox::currentTextChanged, this, [this] { ReadPageNumber(m_comboPage, &m_nPage); });
    connect(m_comboPopup, &QComboBox::currentTextChanged, this,
            [this] { ReadPageNumber(m_comboPopup, &m_nPopupPage); });

    // Comes last because it needs both boxes and their connections. With a missing project file
    // the message box therefore appears during construction, before the dialog itself is shown.
    OnInitDialog();
}

void CDiejiaYanshiDlg::ReadPageNumber(const QComboBox *box, int *number)
{
    const QString text = box->currentText();
    // Skipping empty text matters because clear() and a user's deletion both pass through here.
    // The number left behind is that of the last text that was not empty.
    if (!text.isEmpty())
        *number = debug::PageNumberFromText(text);
}

void CDiejiaYanshiDlg::OnInitDialog()
{
    m_comboPage->clear();
    m_comboPopup->clear();
    const debug::YanshiPageLists lists = debug::BuildPageLists(m_project);
    // Both page numbers stay as they were on this path, kNoPage in a new dialog, and the dialog
    // can still be accepted.
    if (!lists.projectFound) {
        platform::ui::PlainBox(lists.message, this);
        return;
    }
    // Entries start with the four-digit page number, so sorting by text sorts by page.
    QStringList normal = lists.normal;
    QStringList popup = lists.popup;
    normal.sort();
    popup.sort();
    m_comboPage->addItems(normal);
    m_comboPopup->addItems(popup);
    if (!normal.isEmpty()) {
        m_comboPage->setCurrentIndex(0);
        // Read directly because adding items to an empty box already selects the first one;
        // setCurrentIndex(0) then changes nothing and gives no signal.
        ReadPageNumber(m_comboPage, &m_nPage);
    }
    if (!popup.isEmpty()) {
        m_comboPopup->setCurrentIndex(0);
        ReadPageNumber(m_comboPopup, &m_nPopupPage);
    }
}

void CDiejiaYanshiDlg::accept()
{
    ReadPageNumber(m_comboPage, &m_nPage);
    // The popup number is taken whether or not the check box is set; m_bPopup alone tells the
    // caller if it is meant to be used.
    ReadPageNumber(m_comboPopup, &m_nPopupPage);
    m_bPopup = m_checkPopup->isChecked();
    QDialog::accept();
}
