/*
 * Keeps paths of download image files in a two-column tree and, on saving, hands them in row order
 * to DownloadImageFile, which checks and joins them. The tree is the only store of the list:
 * paths() reads column 1 afresh for each save. Mouse events on the viewport pass through the event
 * filter to the click handlers, which set m_row, the row that Change acts on. Delete works on the
 * tree's selection instead, which may cover several rows while m_row names one.
 */
#include "link/zhenghexiazaifiledlg.h"

#include "link/downloadimagefile.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace devicelink {

namespace {
// Shared by Add and Change; saving takes its filter from the color depth of the joined files
// instead.
const QString kOpenFilter = QStringLiteral("下载文件(*.kvt *.kvn)");
}

CZhengheXiazaiFileDlg::CZhengheXiazaiFileDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("整合下载文件"));
    setObjectName(QStringLiteral("CZhengheXiazaiFileDlg"));
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setAccessibleName(QStringLiteral("整合下载文件"));
    m_add = new QPushButton(QStringLiteral("添加"), this);
    m_change = new QPushButton(QStringLiteral("更改"), this);
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    m_clear = new QPushButton(QStringLiteral("清空"), this);
    m_save = new QPushButton(QStringLiteral("保存"), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_add, m_change, m_delete, m_clear, m_save})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &CZhengheXiazaiFileDlg::OnBnClickedAdd);
    connect(m_change, &QPushButton::clicked, this, &CZhengheXiazaiFileDlg::OnBnClickedChange);
    connect(m_delete, &QPushButton::clicked, this, &CZhengheXiazaiFileDlg::OnBnClickedDelete);
    connect(m_clear, &QPushButton::clicked, this, &CZhengheXiazaiFileDlg::OnBnClickedClear);
    connect(m_save, &QPushButton::clicked, this, &CZhengheXiazaiFileDlg::OnBnClickedSave);
    // Clicks are taken from the list's viewport, so a click on no row is seen as well.
    m_list->viewport()->installEventFilter(this);
    OnInitDialog();
}

// Events are only observed: the base class result is returned, so the tree still gets each click
// and updates its own selection. A click below the last row has an invalid index and is passed on
// as -1.
bool CZhengheXiazaiFileDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        const int row = index.isValid() ? index.row() : -1;
        if (event->type() == QEvent::MouseButtonDblClick)
            OnDblclkList(row);
        else
            OnClickList(row);
    }
    return QDialog::eventFilter(watched, event);
}

void CZhengheXiazaiFileDlg::OnInitDialog()
{
    m_list->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("文件")});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 480);
    m_list->clear();
    m_row = -1;
}

// The order of the rows is the order of joining. Column 0 is only a label and plays no part.
QStringList CZhengheXiazaiFileDlg::paths() const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out.append(m_list->topLevelItem(i)->text(1));
    return out;
}

void CZhengheXiazaiFileDlg::OnBnClickedAdd()
{
    const QString path = platform::ui::current().openFileName(this, QString(), QString(), kOpenFilter);
    if (path.isEmpty())
        return;
    // Building the item with the tree as parent appends it at once, so the count below already
    // includes it: the third file gets number 2.
    auto *item = new QTreeWidgetItem(m_list);
    // A new row is numbered by the count of rows before it.
    item->setText(0, QString::number(m_list->topLevelItemCount() - 1));
    item->setText(1, path);
}

void CZhengheXiazaiFileDlg::OnBnClickedChange()
{
    if (m_row < 0)
        return;
    const QString path = platform::ui::current().openFileName(this, QString(), QString(), kOpenFilter);
    if (path.isEmpty())
        return;
    // A remembered row that no longer exists changes nothing.
    if (QTreeWidgetItem *item = m_list->topLevelItem(m_row))
        item->setText(1, path);
}

void CZhengheXiazaiFileDlg::OnBnClickedDelete()
{
    // Going from the last row to the first keeps the indexes still to be visited valid: with rows
    // 1 and 2 selected, taking 2 leaves 1 in place. takeTopLevelItem gives up ownership, hence the
    // delete.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i)
        if (m_list->topLevelItem(i)->isSelected())
            delete m_list->takeTopLevelItem(i);
}

void CZhengheXiazaiFileDlg::OnBnClickedClear()
{
    m_list->clear();
}

void CZhengheXiazaiFileDlg::OnClickList(int row)
{
    m_row = row;
}

// The row is stored first because OnBnClickedChange reads m_row, not an argument.
void CZhengheXiazaiFileDlg::OnDblclkList(int row)
{
    m_row = row;
    if (row >= 0)
        OnBnClickedChange();
}

void CZhengheXiazaiFileDlg::OnBnClickedSave()
{
    const QStringList files = paths();
    // A non-empty result names the 16-bit file that bars the merge, so the user is told before
    // being asked for a target.
    if (const QString kvt = DownloadImageFile::sixteenBitPicturesAmongTwentyFour(files); !kvt.isEmpty()) {
        platform::ui::PlainBox(kvt + QStringLiteral(" 含16位色图片，不能与24位色(.kvn)文件整合！"), this);
        return;
    }
    // The depth is used twice, for the filter offered and for completing the chosen name, so both
    // agree on the file type.
    const int depth = DownloadImageFile::joinedColorDepth(files);
    const QString chosen = platform::ui::current().saveFileName(this, QString(), QString(), DownloadImageFile::saveFilter(depth));
    if (chosen.isEmpty())
        return;
    const QString error = DownloadImageFile::Join(files, DownloadImageFile::completePath(chosen, depth));
    platform::ui::PlainBox(error.isEmpty() ? QStringLiteral("生成完毕!") : error, this);
}

} // namespace devicelink
