#pragma once
// The register initial-value table dialog ("初始化控件信息") and its small dialogs: the
// initial-value input, the add dialog and the view sorted by address.

#include "app/registertable.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QLabel;

// Input of one initial value. Enter confirms; Ctrl+Enter types a line break.
class CInitKongjianInputDlg : public QDialog {
    Q_OBJECT

public:
    explicit CInitKongjianInputDlg(QWidget *parent = nullptr);
    QString m_strLabel;
    QString m_strValue;

    void showEvent(QShowEvent *event) override;
    void accept() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QPlainTextEdit *valueEdit() const { return m_edit; }

private:
    QLabel *m_label;
    QPlainTextEdit *m_edit;
};

// Adding a register that no control uses.
class CInitKongjianTianjiaDlg : public QDialog {
    Q_OBJECT

public:
    explicit CInitKongjianTianjiaDlg(int mode, QWidget *parent = nullptr);
    int m_nMode = 0;
    int m_nRegisterType = 0;
    uint32_t m_nAddress = 0;
    QString m_strValue;

    void accept() override;
    QComboBox *typeBox() const { return m_type; }
    QLineEdit *addressEdit() const { return m_address; }
    QPlainTextEdit *valueEdit() const { return m_value; }

private:
    QComboBox *m_type;
    QLineEdit *m_address;
    QPlainTextEdit *m_value;
};

// The table's rows sorted by address, read-only.
class CInitKongjianDizhiPaixvDlg : public QDialog {
    Q_OBJECT

public:
    CInitKongjianDizhiPaixvDlg(int mode, const QList<registertable::SortedRow> &rows, QWidget *parent = nullptr);
    QTableWidget *list() const { return m_listRows; }

private:
    QTableWidget *m_listRows;
};

class CInitKongjianDlg : public QDialog {
    Q_OBJECT

public:
    explicit CInitKongjianDlg(int mode, QWidget *parent = nullptr);

    int m_nMode = 0;
    // Reads the file of the mode into the table (shows "无法找到配置文件!" when missing).
    void OnInitDialog();
    void OnNMDblclkRegisterList(int row);
    void OnBnClickedAdd();
    void OnBnClickedDelete();
    void OnBnClickedSortByAddress();
    void OnGenerateConfig();

    QTableWidget *list() const { return m_listRegisters; }
    registertable::Table &table() { return m_table; }
    QString filePath() const;

private:
    void refreshList();
    registertable::Settings currentSettings() const;

    registertable::Table m_table;
    QTableWidget *m_listRegisters;
    QPushButton *m_add;
    QPushButton *m_delete;
    QPushButton *m_sort;
    QPushButton *m_generate;
};

// Runs the register table of a mode (0 variable, 1 string, 2 waveform) modally.
void RunRegisterTable(int mode, QWidget *parent);
