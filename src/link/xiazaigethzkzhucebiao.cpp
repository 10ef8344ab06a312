/*
 * Shows a font table, handed over as raw bytes, in a list with an OK button. The constructor
 * stores the table, builds the widgets and fills the rows in one pass, so the dialog is complete
 * before it is run. Nothing is read from the terminal here.
 */
#include "link/xiazaigethzkzhucebiao.h"

#include "link/fontregistryanswer.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace devicelink {

CXiazaiGetHZKZhucebiao::CXiazaiGetHZKZhucebiao(const QByteArray &table, QWidget *parent)
    : QDialog(parent), m_table(table)
{
    setWindowTitle(QStringLiteral("已有字库"));
    setObjectName(QStringLiteral("CXiazaiGetHZKZhucebiao"));
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setAccessibleName(QStringLiteral("已有字库"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CXiazaiGetHZKZhucebiao::OnBnClickedOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Fills m_list, so it has to follow the creation of the tree; earlier the pointer is still
    // null.
    OnInitDialog();
}

QString CXiazaiGetHZKZhucebiao::GetEncodingName(int encoding)
{
    // The qualified name reaches the namespace's function; unqualified, this member would call
    // itself without end.
    return devicelink::GetEncodingName(encoding);
}

void CXiazaiGetHZKZhucebiao::OnInitDialog()
{
    m_list->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("字库名"), QStringLiteral("字体宽"),
                             QStringLiteral("字体高"), QStringLiteral("编码方式")});
    // One width per header label, in the same order; a new column needs a label, a width and a
    // higher loop bound.
    const int widths[] = {40, 180, 50, 50, 100};
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);
    for (const FontRegistryRow &row : fontRegistryRows(m_table)) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::number(row.number));
        item->setText(1, row.name);
        item->setText(2, QString::number(row.width));
        item->setText(3, QString::number(row.height));
        item->setText(4, GetEncodingName(row.encoding));
    }
}

void CXiazaiGetHZKZhucebiao::OnBnClickedOk()
{
    // The rows hold their own texts, so the list does not depend on the table any more.
    m_table.clear();
    accept();
}

} // namespace devicelink
