/*
 * Shows the library's rows in a table and turns button presses into library calls, redrawing the
 * rows they touch. m_library holds the data and the table is just a view of it, with table row and
 * library row sharing one index. m_nSelRow carries the selection from the table's signals to the
 * add and delete actions. Edits stay in the library until OnSave, the one place here that calls
 * save().
 */
#include "fonts/userhzkdlg.h"

#include "fonts/fontui.h"
#include "fonts/userhzkadddlg.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fonts
{

CUserHZKDlg::CUserHZKDlg(const QString &projectDir, unsigned fontSlots, int series, int colorDepth,
                         QWidget *parent)
    : QDialog(parent), m_library(projectDir, fontSlots), m_nSeries(series), m_nColorDepth(colorDepth)
{
    setObjectName(QStringLiteral("CUserHZKDlg"));
    setWindowTitle(QStringLiteral("用户字库配置"));
    resize(720, 420);

    m_pList = new QTableWidget(this);
    m_pList->setAccessibleName(QStringLiteral("用户字库配置"));
    m_pList->setColumnCount(5);
    m_pList->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("字库名"),
                                        QStringLiteral("字体宽"), QStringLiteral("字体高"),
                                        QStringLiteral("编码方式")});
    const int widths[] = {40, 180, 50, 50, 100};
    // The widths come to 60, 270, 75, 75 and 150, 630 in total, which fits the 720 wide dialog.
    for (int c = 0; c < 5; ++c)
        m_pList->setColumnWidth(c, widths[c] * 3 / 2);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();

    m_pAdd = new QPushButton(QStringLiteral("添加/更改"), this);
    m_pDelete = new QPushButton(QStringLiteral("删除"), this);
    m_pClear = new QPushButton(QStringLiteral("清空"), this);
    m_pSave = new QPushButton(QStringLiteral("保存"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_pAdd, m_pDelete, m_pClear, m_pSave}) {
        // With automatic defaults off, Enter in the table does not press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
    setTabOrder(m_pList, m_pAdd);
    setTabOrder(m_pAdd, m_pDelete);
    setTabOrder(m_pDelete, m_pClear);
    setTabOrder(m_pClear, m_pSave);

    connect(m_pAdd, &QPushButton::clicked, this, &CUserHZKDlg::OnAddChange);
    connect(m_pDelete, &QPushButton::clicked, this, &CUserHZKDlg::OnDelete);
    connect(m_pClear, &QPushButton::clicked, this, &CUserHZKDlg::OnClear);
    connect(m_pSave, &QPushButton::clicked, this, &CUserHZKDlg::OnSave);
    connect(m_pList, &QTableWidget::cellClicked, this, [this](int row, int) { OnRowClicked(row); });
    connect(m_pList, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OnRowDoubleClicked(row); });
    // The keyboard moves the selection as a click does.
    connect(m_pList, &QTableWidget::currentCellChanged, this, [this](int row, int) { m_nSelRow = row; });
    OnInitDialog();
}

// The table is sized and given empty items before open(), so open() must leave the row count as it
// was. showRow relies on these items, since item() returns null for a cell never set. On a
// repeated call, setItem deletes the item it replaces.
void CUserHZKDlg::OnInitDialog()
{
    m_pList->setRowCount(m_library.rowCount());
    for (int row = 0; row < m_library.rowCount(); ++row)
        for (int c = 0; c < 5; ++c)
            m_pList->setItem(row, c, new QTableWidgetItem);
    showNotices(this, m_library.open());
    for (int row = 0; row < m_library.rowCount(); ++row)
        showRow(row);
}

// Expects a valid row whose items exist. An unbound row gets empty texts instead of being skipped,
// so nothing of a removed binding stays visible beside its number.
void CUserHZKDlg::showRow(int row)
{
    const UserFontRow &r = m_library.rows()[size_t(row)];
    m_pList->item(row, 0)->setText(QString::number(r.number));
    m_pList->item(row, 1)->setText(r.bound() ? r.fileName : QString());
    m_pList->item(row, 2)->setText(r.bound() ? QString::number(r.width) : QString());
    m_pList->item(row, 3)->setText(r.bound() ? QString::number(r.height) : QString());
    m_pList->item(row, 4)->setText(r.bound() ? fontEncodingName(r.encoding) : QString());
}

// A row outside the library becomes -1, which the add and delete actions treat as no selection.
void CUserHZKDlg::OnRowClicked(int row)
{
    m_nSelRow = row >= 0 && row < m_library.rowCount() ? row : -1;
}

void CUserHZKDlg::OnRowDoubleClicked(int row)
{
    OnRowClicked(row);
    if (m_nSelRow >= 0)
        OnAddChange();
}

void CUserHZKDlg::OnAddChange()
{
    if (m_nSelRow < 0 || m_nSelRow >= m_library.rowCount())
        return;
    const UserFontRow &r = m_library.rows()[size_t(m_nSelRow)];
    CUserHZKAddDlg dlg(m_nSeries, m_nColorDepth, this);
    // The dialog's constructor has already filled its fields with defaults, hence the second
    // OnInitDialog. An unbound row keeps those defaults, 24 by 24 and ASCII.
    if (r.bound()) {
        dlg.m_strFileName = r.fileName;
        dlg.m_nWidth = r.width;
        dlg.m_nHeight = r.height;
        dlg.m_nEncoding = r.encoding;
        dlg.OnInitDialog();
    }
    if (platform::ui::RunModal(&dlg) != QDialog::Accepted)
        return;
    UserFontLibrary::Binding binding;
    // Empty when the user changed only size or encoding of a bound row, as m_strFilePath is not
    // preset above; the library then keeps the font file it has.
    binding.filePath = dlg.m_strFilePath;
    binding.fileName = dlg.m_strFileName;
    binding.width = dlg.m_nWidth;
    binding.height = dlg.m_nHeight;
    binding.encoding = dlg.m_nEncoding;
    // A failed binding leaves the library's row unchanged, so the table text is still right and
    // needs no redraw.
    if (const auto notice = m_library.addOrChange(m_nSelRow, binding)) {
        showNotice(this, *notice);
        return;
    }
    showRow(m_nSelRow);
}

void CUserHZKDlg::OnDelete()
{
    if (m_nSelRow < 0 || m_nSelRow >= m_library.rowCount())
        return;
    // The number itself stays in the list and stays selected, so it can be bound again at once.
    m_library.remove(m_nSelRow);
    showRow(m_nSelRow);
}

// Works without a selection and redraws every row, because any of them may have been bound.
void CUserHZKDlg::OnClear()
{
    m_library.clear();
    for (int row = 0; row < m_library.rowCount(); ++row)
        showRow(row);
}

// When the block budget is exceeded, the rows in memory and in the table remain, so the user can
// remove fonts and save again.
void CUserHZKDlg::OnSave()
{
    showNotices(this, m_library.save());
}

} // namespace fonts
