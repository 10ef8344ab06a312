/*
 * Lists one picture per state and lets the user add, replace and reorder them. The inherited
 * values hold the data and do the changes; the methods here call them and then rewrite the
 * affected table rows, so row i stands for state i. CWeiAnniuDlg sets the number of states when
 * the tab is entered. Most picture commands do nothing while that number is 0, and the edit beside
 * the list only displays a picture name.
 */
#include "props/buttons/weizhishitupiandlg.h"

#include "app/velm.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace props::sheet;
using namespace props::buttons;

CWeiZhishiTupianDlg::CWeiZhishiTupianDlg(QWidget *parent) : CPropertyPage(parent)
{
    auto *grid = new QGridLayout(this);
    m_listState = new QTableWidget(0, 2, this);
    m_listState->setAccessibleName(QStringLiteral("状态"));
    m_listState->setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("图片")});
    m_listState->setColumnWidth(0, 40);
    m_listState->setColumnWidth(1, 110);
    m_listState->horizontalHeader()->setStretchLastSection(true);
    m_listState->verticalHeader()->setVisible(false);
    m_listState->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once, which is why the move commands have to pick one
    // through firstSelectedRow.
    m_listState->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listState->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listState->setShowGrid(true);
    grid->addWidget(m_listState, 0, 0, 2, 1);

    auto *group = new QGroupBox(QStringLiteral("属性"), this);
    auto *g = new QGridLayout(group);
    m_btnBatch = new QPushButton(QStringLiteral("批量添加图片"), group);
    m_btnFolder = new QPushButton(QStringLiteral("选择文件夹添加"), group);
    m_btnReverse = new QPushButton(QStringLiteral("正序/反序"), group);
    m_btnUp = new QPushButton(QStringLiteral("上移"), group);
    m_btnDown = new QPushButton(QStringLiteral("下移"), group);
    m_btnSet = new QPushButton(QStringLiteral("添加/修改该状态图片"), group);
    m_editPicture = new QLineEdit(group);
    m_editPicture->setReadOnly(true);
    m_editPicture->setAccessibleName(QStringLiteral("图片"));
    m_checkFloat = new QCheckBox(QStringLiteral("悬浮在背景图上显示"), group);
    m_checkSemi = new QCheckBox(QStringLiteral("半透明"), group);
    int r = 0;
    for (QPushButton *b : {m_btnBatch, m_btnFolder, m_btnReverse, m_btnUp, m_btnDown}) {
        // Without this, Qt could let Enter in the dialog press one of these buttons instead of the
        // dialog's own default button.
        b->setAutoDefault(false);
        g->addWidget(b, r++, 0, 1, 2);
    }
    g->addWidget(m_editPicture, r++, 0, 1, 2);
    m_btnSet->setAutoDefault(false);
    g->addWidget(m_btnSet, r++, 0, 1, 2);
    g->addWidget(m_checkFloat, r++, 0, 1, 2);
    g->addWidget(m_checkSemi, r++, 0, 1, 2);
    // By now r has counted past the last control: five buttons fill rows 0 to 4, the next four
    // controls rows 5 to 8, and the empty row 9 takes the spare height.
    g->setRowStretch(r, 1);
    grid->addWidget(group, 0, 1, 2, 1);

    QWidget *order[] = {m_listState, m_btnBatch,    m_btnFolder, m_btnReverse, m_btnUp,
                        m_btnDown,   m_editPicture, m_btnSet,    m_checkFloat, m_checkSemi};
    // Links each widget to the one before it, hence the start at 1. A new control must be added to
    // order at its place, or it falls outside this chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_listState, &QTableWidget::cellClicked, this, [this](int row, int) { OnClickStateList(row); });
    connect(m_btnSet, &QPushButton::clicked, this, &CWeiZhishiTupianDlg::OnSetStatePicture);
    connect(m_btnBatch, &QPushButton::clicked, this, &CWeiZhishiTupianDlg::OnBatchAddPictures);
    connect(m_btnFolder, &QPushButton::clicked, this, &CWeiZhishiTupianDlg::OnAddFromFolder);
    connect(m_btnReverse, &QPushButton::clicked, this, &CWeiZhishiTupianDlg::OnReverseOrder);
    connect(m_btnUp, &QPushButton::clicked, this, &CWeiZhishiTupianDlg::OnMoveUp);
    connect(m_btnDown, &QPushButton::clicked, this, &CWeiZhishiTupianDlg::OnMoveDown);
    connect(m_checkFloat, &QCheckBox::clicked, this, [this] {
        m_bFloat = !m_bFloat;
        m_checkFloat->setChecked(m_bFloat);
    });
    connect(m_checkSemi, &QCheckBox::clicked, this, [this] {
        m_bSemiTransparent = !m_bSemiTransparent;
        m_checkSemi->setChecked(m_bSemiTransparent);
    });
}

void CWeiZhishiTupianDlg::OnInitDialog()
{
    m_checkFloat->setChecked(m_bFloat);
    m_checkSemi->setChecked(m_bSemiTransparent);
    // Taken from the array so that the guards in the handlers agree with the rows fillList is
    // about to create.
    m_nStateCount = unsigned(m_arrState.size());
    fillList();
    if (!m_arrState.isEmpty())
        m_editPicture->setText(pictureName(0));
    const int series = theApp().m_nSeries;
    // On these series both options are unavailable. The members are cleared too, not just the
    // boxes, so values loaded as true do not survive unseen behind a disabled box.
    if (series == 1 || series == 3) {
        m_bFloat = false;
        m_bSemiTransparent = false;
        m_checkFloat->setChecked(false);
        m_checkSemi->setChecked(false);
        m_checkFloat->setEnabled(false);
        m_checkSemi->setEnabled(false);
    } else {
        // Elsewhere the floating option can still be locked by m_bFloatLocked; its loaded value is
        // then kept and shown, but cannot be changed.
        m_checkFloat->setEnabled(!m_bFloatLocked);
        m_checkSemi->setEnabled(true);
    }
}

// Rebuilds the table from m_arrState. setRowCount drops surplus rows, and setItem replaces and
// deletes any item already in a cell, so repeated calls leak nothing.
void CWeiZhishiTupianDlg::fillList()
{
    m_listState->setRowCount(int(m_arrState.size()));
    for (int i = 0; i < m_arrState.size(); ++i) {
        m_listState->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
        m_listState->setItem(i, 1, new QTableWidgetItem(pictureName(unsigned(i))));
    }
}

// Rewrites the state column only; row count and picture names stay. QTableWidget returns null for
// a cell that was never given an item, so one is created first.
void CWeiZhishiTupianDlg::renumber()
{
    for (int i = 0; i < m_listState->rowCount(); ++i) {
        if (!m_listState->item(i, 0))
            m_listState->setItem(i, 0, new QTableWidgetItem);
        m_listState->item(i, 0)->setText(QString::number(i));
    }
}

// Refreshes one picture cell and ignores rows the table does not have. That matters because
// SetStateCountOnly changes m_nStateCount without adding rows: with 3 rows and a count of 5,
// OnReverseOrder also asks for rows 3 and 4, which are skipped here.
void CWeiZhishiTupianDlg::showRow(unsigned row)
{
    if (int(row) >= m_listState->rowCount())
        return;
    if (!m_listState->item(int(row), 1))
        m_listState->setItem(int(row), 1, new QTableWidgetItem);
    m_listState->item(int(row), 1)->setText(pictureName(row));
}

void CWeiZhishiTupianDlg::SetStateCount(unsigned n)
{
    // The qualified call reaches the inherited version that handles the data; without the
    // qualifier this method would call itself without end.
    StatePicturesValues::SetStateCount(n);
    fillList();
}

// Changes the count and the numbering but neither m_arrState nor the number of rows, unlike
// SetStateCount.
void CWeiZhishiTupianDlg::SetStateCountOnly(unsigned n)
{
    m_nStateCount = n;
    renumber();
}

void CWeiZhishiTupianDlg::OnClickStateList(int row)
{
    // Keeps m_nCurState below m_nStateCount. A row can lie beyond the count after
    // SetStateCountOnly has lowered it.
    if (m_nStateCount == 0 || row < 0 || unsigned(row) >= m_nStateCount)
        return;
    m_nCurState = unsigned(row);
    m_editPicture->setText(pictureName(m_nCurState));
}

// Shared end of the file and folder commands. AddPictures changes the data and reports which rows
// it touched, and the table is then brought into line.
void CWeiZhishiTupianDlg::addFiles(const QStringList &paths)
{
    QString message;
    const QList<unsigned> changed = AddPictures(paths, theApp().PictureDir(), &message);
    // If the array has outgrown the table, the missing rows must be created first, since showRow
    // skips rows that do not exist.
    if (unsigned(m_listState->rowCount()) < unsigned(m_arrState.size()))
        fillList();
    for (unsigned row : changed) {
        showRow(row);
        // Each pass overwrites the edit, so the last changed row stays on display: for rows 2, 3
        // and 4 it ends with the picture of row 4.
        m_editPicture->setText(pictureName(row));
    }
    // Comes after the refresh, so the list already shows the pictures that were taken when the
    // warning appears.
    if (!message.isEmpty())
        platform::ui::WarningBox(message, this);
}

void CWeiZhishiTupianDlg::OnSetStatePicture()
{
    if (m_nStateCount == 0)
        return;
    const QStringList paths =
        platform::ui::current().openFileNames(this, QString(), QString(), pictureFileFilter());
    // An empty list means nothing was chosen, and the states stay as they are.
    if (paths.isEmpty())
        return;
    addFiles(paths);
}

void CWeiZhishiTupianDlg::OnAddFromFolder()
{
    if (m_nStateCount == 0)
        return;
    const QString folder =
        platform::ui::current().folder(nullptr, QStringLiteral("Select folder"), QString());
    if (folder.isEmpty())
        return;
    addFiles(picturesInFolder(folder));
}

void CWeiZhishiTupianDlg::OnReverseOrder()
{
    if (m_nStateCount == 0)
        return;
    ReverseOrder();
    // Reversing can move every picture, so each state's row is rewritten; the numbers in the first
    // column belong to the positions and stay.
    for (unsigned i = 0; i < m_nStateCount; ++i)
        showRow(i);
}

// Gives the topmost selected row, or -1 when none is selected. selectedRows promises no order, so
// all rows are compared: 4, 2, 3 gives 2.
int CWeiZhishiTupianDlg::firstSelectedRow() const
{
    int first = -1;
    for (const QModelIndex &index : m_listState->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

// Moves the highlight from one row to another across both columns. Other selected rows are not
// touched: with 2 and 3 selected, going from 2 to 1 leaves 1 and 3.
void CWeiZhishiTupianDlg::selectOnly(int from, int to)
{
    QItemSelectionModel *model = m_listState->selectionModel();
    const auto flags = QItemSelectionModel::Rows;
    model->select(m_listState->model()->index(to, 0), QItemSelectionModel::Select | flags);
    model->select(m_listState->model()->index(from, 0), QItemSelectionModel::Deselect | flags);
}

void CWeiZhishiTupianDlg::OnMoveUp()
{
    const int first = firstSelectedRow();
    if (first < 0)
        return;
    // MoveUp returns the picture's new row, or nothing, in which case table and selection stay
    // unchanged. Both the old and the new row are rewritten, and the highlight follows the picture
    // so that the button can be pressed repeatedly.
    if (const auto moved = MoveUp(unsigned(first))) {
        showRow(unsigned(first));
        showRow(*moved);
        selectOnly(first, int(*moved));
    }
}

void CWeiZhishiTupianDlg::OnMoveDown()
{
    const int first = firstSelectedRow();
    if (first < 0)
        return;
    // The topmost selected row is used here as well, not the lowest: with rows 1 and 2 selected,
    // row 1 is passed to MoveDown.
    if (const auto moved = MoveDown(unsigned(first))) {
        showRow(unsigned(first));
        showRow(*moved);
        selectOnly(first, int(*moved));
    }
}
