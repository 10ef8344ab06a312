#pragma once
// The merge dialog ("整合下载文件"): an ordered list of download image files that "保存" joins
// end to end into one file for the production download.

#include <QDialog>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace devicelink {

class CZhengheXiazaiFileDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CZhengheXiazaiFileDlg(QWidget *parent = nullptr);

    void OnBnClickedAdd();
    void OnBnClickedChange();
    void OnBnClickedDelete();
    void OnBnClickedClear();
    void OnBnClickedSave();
    // Clicks on the list: the row (−1 for none) is remembered; a double-click on a row changes it.
    void OnClickList(int row);
    void OnDblclkList(int row);

    QTreeWidget *list() const { return m_list; }
    QStringList paths() const;
    int rememberedRow() const { return m_row; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *saveButton() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnInitDialog();

    QTreeWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    int m_row = -1;
};

} // namespace devicelink
