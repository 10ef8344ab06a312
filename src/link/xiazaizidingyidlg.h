#pragma once
// The production download dialog ("生产下载"): choose a download image file, a COM port and a
// baud rate, and stream the file to a terminal; it also opens the merge dialog. The transfer
// itself is ProductionDownload.

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace devicelink {

class ComPortCombo;
class ProductionDownload;

class CXiazaiZidingyiDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CXiazaiZidingyiDlg(QWidget *parent = nullptr);
    ~CXiazaiZidingyiDlg() override;

    ProductionDownload &download() { return *m_download; }

    void EnumComPorts();
    void OnBnClickedSelectFile();
    void OnBnClickedClear();
    void OnBnClickedDownload();
    void OnBnClickedStop();
    void OnBnClickedMergeFiles();

    QLineEdit *pathField() const { return m_path; }
    QLineEdit *logLine() const { return m_log; }
    QComboBox *portList() const;
    QComboBox *baudList() const { return m_baud; }
    QPushButton *selectButton() const { return m_selectButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *mergeButton() const { return m_mergeButton; }

private:
    void OnInitDialog();
    void setTransferLook(bool transferring);

    ProductionDownload *m_download = nullptr;
    QList<unsigned> m_portSlots;
    int m_portIndex = 0;

    QPushButton *m_selectButton = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_clearButton = nullptr;
    ComPortCombo *m_ports = nullptr;
    QComboBox *m_baud = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QLineEdit *m_log = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_mergeButton = nullptr;
};

// Command 32913: runs the production download dialog modally (no project needed).
void RunProductionDownload(QWidget *parent = nullptr);

} // namespace devicelink
