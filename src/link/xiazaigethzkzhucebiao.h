#pragma once
// The viewer of the terminal's font registry ("已有字库"): one row per font the terminal holds,
// in ascending font number, with its number, name, width, height and encoding.

#include <QByteArray>
#include <QDialog>

class QTreeWidget;

namespace devicelink {

class CXiazaiGetHZKZhucebiao : public QDialog
{
    Q_OBJECT

public:
    // table: 256 slots of 32 bytes, slot f for font number f, 0xFF where no font is.
    explicit CXiazaiGetHZKZhucebiao(const QByteArray &table, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    static QString GetEncodingName(int encoding);

private:
    void OnInitDialog();
    void OnBnClickedOk();

    QByteArray m_table;
    QTreeWidget *m_list = nullptr;
};

} // namespace devicelink
