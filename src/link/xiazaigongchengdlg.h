#pragma once
// The project download dialog ("下载"): the log box, the COM-port and baud lists, the station
// field, the four section boxes and the buttons, on top of ProjectDownload, which holds the
// whole transfer. Message boxes go through the ui seam.

#include "link/downloadsections.h"

#include <QComboBox>
#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace devicelink {

class ProjectDownload;
class DownloadSectionFiles;

// A port list that rebuilds itself each time it drops down.
class ComPortCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToDropDown();
};

class CXiazaiGongchengDlg : public QDialog
{
    Q_OBJECT

public:
    // Takes the project folder and sizes from the application object.
    explicit CXiazaiGongchengDlg(QWidget *parent = nullptr);
    CXiazaiGongchengDlg(const QString &projectDir, const DownloadSizes &sizes, QWidget *parent = nullptr);
    ~CXiazaiGongchengDlg() override;

    ProjectDownload &download() { return *m_download; }

    // Rebuilds the port list and selects its first item.
    void EnumComPorts();
    void OnBnClickedDownload();
    void StopDownload();
    // "生成下载文件": writes the chosen sections into a .kvt or .kvn file.
    void OnBnClickedGenerateDownloadFile();
    // "下位机已有字库": reads the terminal's font registry and shows it.
    void OnBnClickedReadTerminalFonts();

    // The controls, for keyboard and automation access and for tests.
    QPlainTextEdit *logBox() const { return m_log; }
    QComboBox *portList() const { return m_ports; }
    QComboBox *baudList() const { return m_baud; }
    QLineEdit *stationField() const { return m_station; }
    QCheckBox *projectBox() const { return m_project; }
    QCheckBox *picturesBox() const { return m_pictures; }
    QCheckBox *registersBox() const { return m_registers; }
    QCheckBox *userFontsBox() const { return m_userFonts; }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *generateButton() const { return m_generateButton; }
    QPushButton *readFontsButton() const { return m_readFontsButton; }

protected:
    // Enter ends the dialog like its OK; on a focused button it presses that button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void OnInitDialog();
    void setTransferLook(bool transferring);
    void showLog(const QString &text);
    void applyLog();
    void showFontRegistry(const QByteArray &table);
    unsigned chosenPort() const;

    ProjectDownload *m_download = nullptr;
    DownloadSectionFiles *m_sections = nullptr;
    QList<unsigned> m_portSlots;
    int m_portIndex = 0;

    QPlainTextEdit *m_log = nullptr;
    QString m_shownLog; // the log box's text as last set
    std::optional<QString> m_pendingLog; // the text the log box is yet to show
    QTimer *m_logTimer = nullptr;
    static constexpr int kLogDelayMs = 4;
    ComPortCombo *m_ports = nullptr;
    QComboBox *m_baud = nullptr;
    QLineEdit *m_station = nullptr;
    QCheckBox *m_project = nullptr;
    QCheckBox *m_pictures = nullptr;
    QCheckBox *m_registers = nullptr;
    QCheckBox *m_userFonts = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_generateButton = nullptr;
    QPushButton *m_readFontsButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};

} // namespace devicelink
