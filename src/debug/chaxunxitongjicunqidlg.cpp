/*
 * Shows the system registers in a table that can be read but not edited. The constructor does all
 * the work: it takes the rows, headings and widths from the register table's functions, fills the
 * cells once and puts the list into the layout.
 */
#include "debug/chaxunxitongjicunqidlg.h"

#include "debug/systemregisters.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debug {

CChaxunXitongJicunqiDlg::CChaxunXitongJicunqiDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统寄存器"));
    const auto &rows = SystemRegisterTable();
    const QStringList columns = systemRegisterColumns();
    const QList<int> widths = systemRegisterColumnWidths();
    list = new QTableWidget(int(rows.size()), int(columns.size()), this);
    list->setAccessibleName(QStringLiteral("系统寄存器"));
    list->setHorizontalHeaderLabels(columns);
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    // The width list needs at least one entry for each heading.
    for (int c = 0; c < columns.size(); ++c)
        list->setColumnWidth(c, widths[c]);
    for (int r = 0; r < rows.size(); ++r) {
        const SystemRegisterRow &row = rows[r];
        // The order of these fields must match the order of the headings, since cells are placed
        // by index alone.
        const char *cells[] = {row.address, row.name, row.bytes, row.access, row.description};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(QString::fromUtf8(cells[c]));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The table takes ownership of the item.
            list->setItem(r, c, item);
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    resize(900, 500);
}

} // namespace debug
