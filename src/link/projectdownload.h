#pragma once
// The project download: the state machine of the "下载" dialog apart from its widgets. It opens
// the chosen port, builds the temporary register and font-registry files, handshakes, then streams
// the compiled image HuamianBianyi.byp (project section, picture section), the register section and
// the font section unit by unit, each on the terminal's acknowledgement, and ends with the soft
// reset. The file a unit comes from is looked up at every step and read ahead a little at a time
// (kept open between steps, never held in memory). Message boxes, the log
// box and the transfer look of the buttons are signals the dialog shows.

#include "link/downloadsections.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace devicelink {

class DownloadLink;

// Baud rates of the download dialogs' baud list, by index.
inline constexpr int DownloadBaudTable[] = {1228800, 115200};

class ProjectDownload : public QObject
{
    Q_OBJECT

public:
    explicit ProjectDownload(QObject *parent = nullptr);
    ~ProjectDownload() override;

    DownloadLink &link() { return *m_link; }

    // The project folder and the series sizes, taken when the dialog opens.
    void setProject(const QString &projectDir, const DownloadSizes &sizes);
    // Builds the register section and the font registry at start; not owned.
    void setSectionBuilder(DownloadSectionBuilder *builder) { m_builder = builder; }
    DownloadSectionBuilder *sectionBuilder() const { return m_builder; }
    QString projectDir() const { return m_projectDir; }
    const DownloadSizes &sizes() const { return m_sizes; }

    // Option flags; read at every decision, so changing one during a transfer takes effect.
    bool project = true;
    bool pictures = true;
    bool registers = true;
    bool userFonts = false;

    // The dialog's opening check; false (with "编译文件丢失，请编译后下载！") when no image exists.
    bool checkImageOnOpen();
    // The station field read as hexadecimal: its leading hex digits, low byte (none gives 0).
    static unsigned ParseStation(const QString &field);

    // "下载": false when the start ended before the handshake (a message was shown).
    bool OnBnClickedDownload(unsigned portNumber, int baudIndex, const QString &stationField);
    // "停止" and every end of a transfer.
    void StopDownload();
    // "下位机已有字库": handshake, font-registry request, answer collected up to its end mark;
    // false when the port could not be opened. A transfer in progress is abandoned.
    bool OnBnClickedReadTerminalFonts(unsigned portNumber, int baudIndex, const QString &stationField);

    int DownloadState() const { return m_state; }
    bool portOpened() const { return m_portOpened; }
    unsigned station() const { return m_station; }
    QString logText() const { return m_log; }
    QString display() const { return m_display; }
    const QList<FontDownloadEntry> &fontList() const { return m_fonts; }

    QString imagePath() const;
    QString configDir() const;
    QString configHexPath() const;
    QString fontRegistryPath() const;

signals:
    void warning(const QString &text);         // a message box
    void displayChanged(const QString &text);  // the log box's whole text
    void transferChanged(bool transferring);   // "停止" enabled; "下载", lists and station disabled
    // The terminal's font registry has been read (port already closed): 256 slots of 32 bytes.
    void fontRegistryRead(const QByteArray &table);

private:
    void onHandshakeReply(const QByteArray &reply);
    void onHandshakeRejected();
    void onHandshakeTimedOut();
    void onAcknowledged();
    void onAcknowledgementTimedOut();
    void onWrongAcknowledgement();
    void onLineFailed();
    void onBytesReceived();

    // One step of the machine on an acknowledgement; returns true when the new state must run at
    // once (a unit that turned out to be empty), without waiting for another acknowledgement.
    bool step();
    bool stepProjectHeader();
    bool stepPictureHeader();
    bool startRegisterSection(const QString &logLine);
    void startFontSection(const QString &logLine);
    void finish(const QString &logLine);

    qint64 imagePosition() const;
    qint64 registerPosition() const;
    // Reads size bytes at offset; nullopt when the file is missing (the message is shown).
    std::optional<QByteArray> readImage(qint64 offset, qint64 size);
    // missing: the message when the file is gone (empty: "无法找到" and the path).
    std::optional<QByteArray> readFileAt(const QString &path, qint64 offset, qint64 size, const QString &missing);
    QFile *fileForReading(const QString &path);
    void closeReadFile();
    // A damaged image: "编译文件丢失，请编译后下载！"; nothing is sent and the transfer waits.
    void damagedImage();
    void send(const QByteArray &bytes);
    void commit(const QString &text);
    void transient(const QString &text);
    void showOnly(const QString &text);
    bool buildRegisterFile();
    bool buildFontFiles();
    bool writeTemporaryFile(const QString &path, const QByteArray &bytes);
    void removeTemporaryFiles();

    DownloadLink *m_link = nullptr;
    DownloadSectionBuilder *m_builder = nullptr;
    QString m_projectDir;
    QString m_imagePath;
    DownloadSizes m_sizes;
    QFile m_readFile; // the file units are read from, open during a transfer
    // The bytes of m_readFile read ahead from m_windowAt (-1: none).
    static constexpr qint64 kReadAhead = 64 * 1024;
    QByteArray m_window;
    qint64 m_windowAt = -1;

    int m_state = 0;
    bool m_portOpened = false;
    bool m_writeFailed = false;
    unsigned m_station = 0;

    // Position in the image and the register file.
    qint64 m_headerBytes = 0;
    qint64 m_blocks = 0;
    qint64 m_packets = 0;
    qint64 m_regHeaderBytes = 0;
    qint64 m_regBlocks = 0;
    // Counters of the current section.
    qint64 m_count = 0;
    qint64 m_index = 0;
    qint64 m_pictureBytes = 0;
    unsigned m_pictureNumber = 0;
    unsigned m_registryUnits = 0;

    QList<FontDownloadEntry> m_fonts;
    QString m_log;
    QString m_display;
};

} // namespace devicelink
