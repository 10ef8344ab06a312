/*
 * Runs the modal dialog that asks for the whole page or a rectangle of it and for the path of the
 * bitmap file. The caller sets the public members, and DoModal copies them into the widgets before
 * showing the dialog. The radio button slots then change members and fields together, while typed
 * text stays in the widgets until accept reads it. Only input that passes CheckCreateBmp is
 * written back to the members, and no bitmap is made here: the caller acts on the members after
 * IDOK.
 */
#include "editor/createbmpdlg.h"

#include "editor/bitmapexport.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CCreateBMPDlg::CCreateBMPDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CCreateBMPDlg"));
    setWindowTitle(QStringLiteral("生成BMP"));

    m_radioWhole = new QRadioButton(QStringLiteral("满幅画面"));
    m_radioClip = new QRadioButton(QStringLiteral("截取画面"));
    auto *modes = new QButtonGroup(this);
    // The button ids equal the values of m_nClipMode: 0 for the whole page, 1 for the rectangle.
    modes->addButton(m_radioWhole, 0);
    modes->addButton(m_radioClip, 1);
    // Qt emits clicked for the user's clicks but not for setChecked, so the setChecked call in
    // OnInitDialog does not run these slots.
    connect(m_radioWhole, &QRadioButton::clicked, this, &CCreateBMPDlg::OnWholePage);
    connect(m_radioClip, &QRadioButton::clicked, this, &CCreateBMPDlg::OnClipPage);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_radioWhole);
    modeRow->addWidget(m_radioClip);

    // Stores the new edit through the given member pointer and makes it the label's buddy. Label
    // and edit get their parent from the group box that the form layout is installed on.
    auto field = [](QFormLayout *form, const QString &label, QLineEdit **edit) {
        *edit = new QLineEdit;
        auto *l = new QLabel(label);
        l->setBuddy(*edit);
        form->addRow(l, *edit);
    };
    auto *corner = new QGroupBox(QStringLiteral("左上角"));
    auto *cornerForm = new QFormLayout(corner);
    field(cornerForm, QStringLiteral("X:"), &m_editX);
    field(cornerForm, QStringLiteral("Y:"), &m_editY);
    auto *size = new QGroupBox(QStringLiteral("尺寸"));
    auto *sizeForm = new QFormLayout(size);
    field(sizeForm, QStringLiteral("宽:"), &m_editWidth);
    field(sizeForm, QStringLiteral("高:"), &m_editHeight);
    auto *rectRow = new QHBoxLayout;
    rectRow->addWidget(corner);
    rectRow->addWidget(size);

    auto *picture = new QGroupBox(QStringLiteral("图片设置"));
    m_editPath = new QLineEdit;
    // This field has a button beside it instead of a label, so the name for screen readers is set
    // by hand.
    m_editPath->setAccessibleName(QStringLiteral("保存路径"));
    auto *browse = new QPushButton(QStringLiteral("保存路径"));
    connect(browse, &QPushButton::clicked, this, &CCreateBMPDlg::OnBrowse);
    auto *pathRow = new QHBoxLayout(picture);
    pathRow->addWidget(m_editPath);
    pathRow->addWidget(browse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCreateBMPDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCreateBMPDlg::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(modeRow);
    layout->addLayout(rectRow);
    layout->addWidget(picture);
    layout->addWidget(buttons);
    // Qt links a tab order only between widgets of the same window, so these calls must follow the
    // layout that gives the widgets their common parent.
    setTabOrder(m_radioWhole, m_radioClip);
    setTabOrder(m_radioClip, m_editX);
    setTabOrder(m_editX, m_editY);
    setTabOrder(m_editY, m_editWidth);
    setTabOrder(m_editWidth, m_editHeight);
    setTabOrder(m_editHeight, m_editPath);
    setTabOrder(m_editPath, browse);
}

void CCreateBMPDlg::OnInitDialog()
{
    (m_nClipMode == 1 ? m_radioClip : m_radioWhole)->setChecked(true);
    m_editPath->setText(m_strPath);
    m_editX->setText(QString::number(int(m_nClipX)));
    m_editY->setText(QString::number(int(m_nClipY)));
    // The members' initial 100 x 100 is replaced by the page size here, so the caller has to set
    // the page size before DoModal.
    m_nClipWidth = unsigned(m_nPageWidth);
    m_nClipHeight = unsigned(m_nPageHeight);
    m_editWidth->setText(QString::number(m_nClipWidth));
    m_editHeight->setText(QString::number(m_nClipHeight));
    EnableFields(false);
}

// Refills the fields on every call, so one dialog object can be shown again after its members
// change. Any result other than Accepted counts as IDCANCEL.
int CCreateBMPDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

// The path field is left out because it is needed in both modes. Disabled fields keep their text,
// which accept still reads.
void CCreateBMPDlg::EnableFields(bool enable)
{
    for (QLineEdit *e : {m_editX, m_editY, m_editWidth, m_editHeight})
        e->setEnabled(enable);
}

void CCreateBMPDlg::OnWholePage()
{
    m_nClipMode = 0;
    m_nClipX = 0;
    m_nClipY = 0;
    m_nClipWidth = unsigned(m_nPageWidth);
    m_nClipHeight = unsigned(m_nPageHeight);
    // The fields must be rewritten along with the members, because accept takes its numbers from
    // the fields.
    m_editX->setText(QStringLiteral("0"));
    m_editY->setText(QStringLiteral("0"));
    m_editWidth->setText(QString::number(m_nClipWidth));
    m_editHeight->setText(QString::number(m_nClipHeight));
    EnableFields(false);
}

// The numbers are left alone, so after a whole-page choice the user starts from the full page
// rectangle.
void CCreateBMPDlg::OnClipPage()
{
    m_nClipMode = 1;
    EnableFields(true);
}

void CCreateBMPDlg::OnBrowse()
{
    const QString path = platform::ui::current().saveFileName(this, QString(), QStringLiteral(".bmp"),
                                                              QStringLiteral("bmp文件(*.bmp)"));
    if (path.isEmpty())
        return;
    m_editPath->setText(editor::WithBmpSuffix(path));
}

// Translates the field number of a failed check into its edit; any number outside the four
// rectangle fields gives the path edit.
QLineEdit *CCreateBMPDlg::FieldEdit(int field) const
{
    switch (field) {
    case editor::FieldClipX:
        return m_editX;
    case editor::FieldClipY:
        return m_editY;
    case editor::FieldClipWidth:
        return m_editWidth;
    case editor::FieldClipHeight:
        return m_editHeight;
    default:
        return m_editPath;
    }
}

void CCreateBMPDlg::accept()
{
    // All five fields are read whichever mode is chosen, so the whole-page numbers go through the
    // same checks.
    const editor::CreateBmpInput input{m_editX->text(), m_editY->text(), m_editWidth->text(),
                                       m_editHeight->text(), m_editPath->text()};
    editor::CreateBmpValues values;
    if (const auto failure = editor::CheckCreateBmp(input, &values)) {
        platform::ui::WarningBox(failure->message, this);
        // A rejected number gets the focus for correction; a rejected path leaves the focus where
        // it was.
        if (QLineEdit *e = FieldEdit(failure->field); e && failure->field != editor::FieldPath)
            e->setFocus();
        return;
    }
    // The members must be filled before QDialog::accept, which ends the modal run and returns
    // control to the caller through DoModal.
    m_strPath = values.path;
    m_nClipX = values.x;
    m_nClipY = values.y;
    m_nClipWidth = values.width;
    m_nClipHeight = values.height;
    m_nClipMode = m_radioClip->isChecked() ? 1 : 0;
    QDialog::accept();
}
