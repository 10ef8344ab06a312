/*
 * Sends a compiled project image, its pictures, the register configuration and the user fonts to a
 * terminal over a serial link, one unit per acknowledgement. The handshake reply starts the first
 * selected section; after that each acknowledgement runs step(), which reads the next unit, sends
 * it, advances the counters and sets m_state for the unit after it. Positions in the files are not
 * stored but worked out from those counters, so a send and its counter update belong together.
 * States 2 to 22 carry a download, while 100 and 101 read the font registry back from the
 * terminal. StopDownload is the common way out for a finished, stopped or timed-out transfer.
 */
#include "link/projectdownload.h"

#include "fonts/userhzk.h"
#include "link/downloadframe.h"
#include "link/downloadimagefile.h"
#include "link/fontregistryanswer.h"
#include "link/downloadlink.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/serial.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace devicelink {

namespace {

const QString kImageMissing = QStringLiteral("编译文件丢失，请编译后下载！");
const QString kNotFound = QStringLiteral("无法找到");

// Low byte first: 0x34 0x12 gives 0x1234. The uint8_t casts keep a signed char of 0x80 or more
// from spreading its sign bit into the high byte. The caller checks the length first, since at + 1
// must lie inside b.
uint16_t le16(const QByteArray &b, int at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// Tests the two 0x7F marks and the command in byte 3. Byte 2 is not looked at, and callers compare
// the full header length themselves.
bool isFrame(const QByteArray &b, uint8_t command)
{
    return b.size() >= 4 && uint8_t(b[0]) == 0x7F && uint8_t(b[1]) == 0x7F && uint8_t(b[3]) == command;
}

} // namespace

// The link is a child object and goes away with this one. The transfer is driven from these
// signals; no method here waits for an answer.
ProjectDownload::ProjectDownload(QObject *parent) : QObject(parent)
{
    m_link = new DownloadLink(this);
    connect(m_link, &DownloadLink::handshakeReply, this, &ProjectDownload::onHandshakeReply);
    connect(m_link, &DownloadLink::handshakeRejected, this, &ProjectDownload::onHandshakeRejected);
    connect(m_link, &DownloadLink::handshakeTimedOut, this, &ProjectDownload::onHandshakeTimedOut);
    connect(m_link, &DownloadLink::acknowledged, this, &ProjectDownload::onAcknowledged);
    connect(m_link, &DownloadLink::acknowledgementTimedOut, this, &ProjectDownload::onAcknowledgementTimedOut);
    connect(m_link, &DownloadLink::wrongAcknowledgement, this, &ProjectDownload::onWrongAcknowledgement);
    connect(m_link, &DownloadLink::lineFailed, this, &ProjectDownload::onLineFailed);
    connect(m_link, &DownloadLink::bytesReceived, this, &ProjectDownload::onBytesReceived);
}

ProjectDownload::~ProjectDownload() = default;

void ProjectDownload::setProject(const QString &projectDir, const DownloadSizes &sizes)
{
    m_projectDir = projectDir;
    m_sizes = sizes;
    // Worked out once here, unlike the paths under the configuration folder, which are built from
    // m_projectDir at each call.
    m_imagePath = QDir(m_projectDir).filePath(QStringLiteral("HuamianBianyi.byp"));
}

QString ProjectDownload::imagePath() const
{
    return m_imagePath;
}

QString ProjectDownload::configDir() const
{
    return QDir(m_projectDir).filePath(QStringLiteral("Configuration"));
}

QString ProjectDownload::configHexPath() const
{
    return QDir(configDir()).filePath(QStringLiteral("config.hex"));
}

QString ProjectDownload::fontRegistryPath() const
{
    return QDir(configDir()).filePath(QStringLiteral("hzkzhuce.hex"));
}

bool ProjectDownload::checkImageOnOpen()
{
    if (QFileInfo::exists(imagePath()))
        return true;
    emit warning(kImageMissing);
    return false;
}

// Reads hexadecimal digits up to the first other character, so an empty field gives 0. "1F" gives
// 1 * 16 + 15 = 31, and "123" keeps its low byte, 0x23.
unsigned ProjectDownload::ParseStation(const QString &field)
{
    unsigned value = 0;
    for (QChar c : field) {
        // The index in the string is the value of the digit; -1 marks a character that is no
        // hexadecimal digit.
        const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (d < 0)
            break;
        value = (value * 16 + unsigned(d)) & 0xFF; // only the low byte is used
    }
    return value;
}

// --- log box -------------------------------------------------------------------------------

void ProjectDownload::commit(const QString &text)
{
    // Committed text stays: m_log is the base on which later progress texts are shown.
    m_log += text;
    m_display = m_log;
    emit displayChanged(m_display);
}

void ProjectDownload::transient(const QString &text)
{
    // m_log is left alone, so the next transient or committed text replaces this one. That is how
    // a running percentage overwrites itself instead of filling the box.
    m_display = m_log + text;
    emit displayChanged(m_display);
}

void ProjectDownload::showOnly(const QString &text)
{
    // Shown without the log and not added to it; the next commit or transient brings the log back
    // without this text.
    m_display = text;
    emit displayChanged(m_display);
}

// --- files ---------------------------------------------------------------------------------

QFile *ProjectDownload::fileForReading(const QString &path)
{
    // One file stays open from unit to unit (closed at the end of the transfer), so a unit costs
    // a look-up and, now and then, a read ahead; the look-up still finds a file removed under the
    // transfer.
    if (!QFileInfo::exists(path)) {
        // The window goes with the file, so bytes of a vanished file are not served from memory.
        closeReadFile();
        return nullptr;
    }
    // The image and both temporary files share this one QFile. A change of path has to drop the
    // window too, because its offsets belong to the previous file.
    if (!m_readFile.isOpen() || m_readFile.fileName() != path) {
        closeReadFile();
        m_readFile.setFileName(path);
        if (!platform::binio::openForReading(m_readFile, QIODevice::Unbuffered))
            return nullptr;
    }
    return &m_readFile;
}

void ProjectDownload::closeReadFile()
{
    m_readFile.close();
    m_window.clear();
    // -1 means that no window is loaded; readFileAt tests it before comparing offsets.
    m_windowAt = -1;
}

// No value means the file is missing or could not be opened, and the user has already been warned.
// A short or empty array means the bytes are not there and comes without a warning, so callers
// must compare the size before sending.
std::optional<QByteArray> ProjectDownload::readFileAt(const QString &path, qint64 offset, qint64 size,
                                                      const QString &missing)
{
    QFile *file = fileForReading(path);
    if (!file) {
        emit warning(missing.isEmpty() ? kNotFound + path : missing);
        return std::nullopt;
    }
    const qint64 want = qMax<qint64>(0, size);
    if (offset < 0)
        return QByteArray();
    // The unit must lie wholly inside the window. With 4096 bytes loaded from offset 0, a unit of
    // 2048 at 2048 is served from memory, while one at 4096 causes a read.
    if (m_windowAt >= 0 && offset >= m_windowAt && offset + want <= m_windowAt + m_window.size())
        return m_window.mid(offset - m_windowAt, want);
    // The units that follow are the next bytes of the file: one read serves several of them, so
    // the terminal's answer is mostly followed by the next unit without a read of the file. Past
    // the end nothing is read and a unit comes out short.
    m_windowAt = -1;
    m_window.clear();
    if (!file->seek(offset))
        return QByteArray();
    // At least the wanted size, so a unit larger than the read-ahead still comes whole.
    m_window = file->read(qMax<qint64>(want, kReadAhead));
    m_windowAt = offset;
    return m_window.left(want);
}

std::optional<QByteArray> ProjectDownload::readImage(qint64 offset, qint64 size)
{
    return readFileAt(m_imagePath, offset, size, QString());
}

// The next byte to send is the sum of what has gone out: frame headers and odd tails in
// m_headerBytes, whole blocks and whole picture packets. After the 6-byte properties frame, one
// block, the 8-byte page registry frame and a second block it is 14 + 2 * kBlockSize. A step that
// sends without updating its counter would send the same bytes again.
qint64 ProjectDownload::imagePosition() const
{
    return m_headerBytes + qint64(kBlockSize) * m_blocks + qint64(m_sizes.packetSize()) * m_packets;
}

// The same sum for config.hex, with counters of its own, so the register section does not disturb
// the image position.
qint64 ProjectDownload::registerPosition() const
{
    return m_regHeaderBytes + qint64(kBlockSize) * m_regBlocks;
}

void ProjectDownload::damagedImage()
{
    // The image holds no unit of the expected kind where one must be (a compile run that did not
    // finish, or a file changed by hand). Nothing is sent; the transfer waits for "停止".
    emit warning(kImageMissing);
}

void ProjectDownload::send(const QByteArray &bytes)
{
    m_link->send(bytes);
}

void ProjectDownload::removeTemporaryFiles()
{
    QFile::remove(configHexPath());
    QFile::remove(fontRegistryPath());
}

bool ProjectDownload::buildRegisterFile()
{
    // Removed before the build, so a failed build cannot leave an older file behind to be sent.
    QFile::remove(configHexPath());
    QDir().mkpath(configDir());
    QBuffer section;
    section.open(QIODevice::ReadWrite);
    // An empty result means success. A missing builder is given a non-empty text, so it takes the
    // same failure path.
    const QString missing = m_builder ? m_builder->WriteRegisterSection(section, 0, m_sizes, configDir())
                                      : QStringLiteral("?");
    if (!missing.isEmpty()) {
        emit warning(QStringLiteral("配置文件丢失，无法下载！"));
        return false;
    }
    return writeTemporaryFile(configHexPath(), section.data());
}

// Besides the registry file this fills m_fonts, the queue that states 21 and 22 work off from the
// front. The failure paths clear it, so it does not hold fonts without a registry.
bool ProjectDownload::buildFontFiles()
{
    m_fonts.clear();
    QByteArray registry;
    if (!m_builder || !m_builder->BuildFontRegistry(configDir(), m_sizes, registry, m_fonts)) {
        m_fonts.clear();
        // A registry that is there but cannot be sent is damaged, not lost.
        const bool present = QFileInfo::exists(QDir(configDir()).filePath(QString::fromUtf8(fonts::kUserHZKFileName)));
        emit warning(present ? QString::fromUtf8(fonts::kMsgRegistryDamaged)
                             : QStringLiteral("用户字库配置文件丢失，无法下载！"));
        return false;
    }
    QFile::remove(fontRegistryPath());
    QDir().mkpath(configDir());
    if (!writeTemporaryFile(fontRegistryPath(), registry)) {
        m_fonts.clear();
        return false;
    }
    return true;
}

bool ProjectDownload::writeTemporaryFile(const QString &path, const QByteArray &bytes)
{
    // Written whole and checked (a full disk fails here, not later as a short unit in the stream).
    if (platform::binio::replaceFile(path, bytes))
        return true;
    QFile::remove(path);
    // Lets OnBnClickedDownload tell a failed write from a missing configuration: after a failed
    // write it releases the port itself, otherwise the port stays open until StopDownload.
    m_writeFailed = true;
    emit warning(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path)));
    return false;
}

// --- start and stop ------------------------------------------------------------------------

bool ProjectDownload::OnBnClickedDownload(unsigned portNumber, int baudIndex, const QString &stationField)
{
    // Checked before the port is opened, and also when just registers or fonts are selected.
    if (!QFileInfo::exists(imagePath())) {
        emit warning(kImageMissing);
        return false;
    }
    // Index 1 picks the second rate; any other index, -1 for no selection included, falls back to
    // the first.
    const int baud = DownloadBaudTable[(baudIndex == 1) ? 1 : 0];
    if (!m_link->open(portNumber, baud, false)) {
        emit warning(QString::fromUtf8(platform::kPortOpenFailed));
        return false;
    }
    m_portOpened = true;
    m_state = 1;
    m_link->setExpect(DownloadLink::Expect::Nothing);
    emit transferChanged(true);
    m_station = ParseStation(stationField);

    m_writeFailed = false;
    // Both files are built before the handshake, so a failure shows up before the terminal is
    // addressed. If the registers fail, the fonts are not built.
    if ((registers && !buildRegisterFile()) || (userFonts && !buildFontFiles())) {
        if (m_writeFailed) {
            // A temporary file could not be written (a full disk): nothing can be sent, so the
            // start ends here and the port is released; nothing has reached the terminal.
            removeTemporaryFiles();
            m_link->close();
            m_link->setExpect(DownloadLink::Expect::Nothing);
            m_state = 0;
            m_portOpened = false;
            emit transferChanged(false);
        }
        return false;
    }

    // Both positions are sums of these counters, so zeroing them puts the image and the register
    // file back to their first byte.
    m_headerBytes = m_blocks = m_packets = 0;
    m_regHeaderBytes = m_regBlocks = 0;
    m_count = m_index = 0;
    m_pictureBytes = 0;
    m_pictureNumber = 0;
    m_registryUnits = 0;
    m_log = QStringLiteral("开始下载...\r\n");
    m_display = m_log;
    emit displayChanged(m_display);
    // Comes last, so that a reply finds the state, the station and the counters ready.
    m_link->startHandshake();
    return true;
}

// Shared by the user's stop, finish() and the acknowledgement time-out. It does not change
// m_state; callers that need the idle state set it themselves. On a link that is already closed it
// just closes the read file, so a second call does no harm.
void ProjectDownload::StopDownload()
{
    closeReadFile();
    if (!m_link->isOpen())
        return;
    // The reset has to go out while the port is still open.
    send(SoftResetFrame());
    // Reading the terminal's fonts (100 and 101) builds no temporary files and needs no image, so
    // both steps are left out for it.
    if (m_state < 100) {
        // A vanished image is reported, but the port is still released and the temporary files
        // removed, so the user is never left with a port that cannot be closed.
        if ((project || pictures) && !QFileInfo::exists(imagePath()))
            emit warning(kNotFound + imagePath());
        removeTemporaryFiles();
    }
    m_link->close();
    m_link->setExpect(DownloadLink::Expect::Nothing);
    m_portOpened = false;
    emit transferChanged(false);
}

bool ProjectDownload::OnBnClickedReadTerminalFonts(unsigned portNumber, int baudIndex, const QString &stationField)
{
    const int baud = DownloadBaudTable[(baudIndex == 1) ? 1 : 0];
    // The port is closed before its number is set: a download in progress is abandoned here.
    if (!m_link->open(portNumber, baud, true)) {
        emit warning(QString::fromUtf8(platform::kPortOpenFailed));
        return false;
    }
    m_portOpened = true;
    emit transferChanged(true);
    m_station = ParseStation(stationField);
    // Leftover bytes would be taken as part of the answer and could upset the search for its end
    // mark.
    m_link->clearReceived();
    // 100 makes onHandshakeReply send the registry request instead of starting a download; just
    // the 101 set there lets onBytesReceived look at the data.
    m_state = 100;
    m_link->startHandshake();
    return true;
}

void ProjectDownload::onBytesReceived()
{
    // The answer arrives in pieces. The bytes collected so far are tested at each signal, and
    // nothing happens until they end with the end mark.
    if (m_state != 101)
        return;
    const QByteArray &answer = m_link->received();
    if (!endsWithFontRegistryEndMark(answer))
        return;
    m_link->emptyBuffers();
    // Parsed before clearReceived drops the bytes it is taken from.
    const QByteArray table = ParseFontRegistryAnswer(answer);
    m_link->clearReceived();
    // The port is released before the table is handed on, so a receiver of fontRegistryRead may
    // use it at once.
    StopDownload();
    emit fontRegistryRead(table);
}

void ProjectDownload::finish(const QString &logLine)
{
    // Idle first, so that a late acknowledgement is ignored. The text is committed before
    // StopDownload, so whoever reacts to transferChanged sees the final log.
    m_state = 0;
    commit(logLine);
    StopDownload();
}

// --- link events ---------------------------------------------------------------------------

void ProjectDownload::onHandshakeTimedOut()
{
    showOnly(QStringLiteral("串口连接不上!"));
    // A reply that comes after the time-out no longer starts anything. The port stays open until
    // StopDownload.
    m_state = 0;
    m_link->setExpect(DownloadLink::Expect::Nothing);
    emit warning(QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
}

void ProjectDownload::onHandshakeRejected()
{
    // Counts in the two handshake states alone. The state is kept, so a good reply that follows
    // still starts the work.
    if (m_state != 1 && m_state != 100)
        return;
    commit(QStringLiteral("串口握手出错!"));
}

void ProjectDownload::onAcknowledgementTimedOut()
{
    // The terminal stopped answering in the middle of the transfer: the transfer ends as a stop
    // does (soft reset, temporary files removed, port released), so the next "下载" can start at
    // once on the same port.
    if (m_state < 2 || m_state > 22)
        return;
    // The port is released before the warning goes out, so a receiver that blocks on a message box
    // does not hold it. The text is committed last and stays in the log.
    StopDownload();
    m_state = 0;
    commit(QStringLiteral("\r\n") + QString::fromUtf8(kAckTimeoutMessage) + QStringLiteral("\r\n"));
    emit warning(QString::fromUtf8(kAckTimeoutMessage));
}

void ProjectDownload::onWrongAcknowledgement()
{
    // Just reported: state and counters stay as they are, and nothing is sent again from here.
    if (m_state >= 2 && m_state <= 22)
        emit warning(QStringLiteral("串口连接出错%1").arg(m_state));
}

void ProjectDownload::onLineFailed()
{
    // The line went away: a handshake runs into its time-out; a transfer would wait for an
    // acknowledgement that cannot come, so it is reported once.
    if (m_portOpened && m_state >= 2 && m_state <= 22)
        emit warning(QStringLiteral("串口连接出错%1").arg(m_state));
}

// Starts the first selected section in the order project, pictures, registers, user fonts. The
// sections after it are chained in step() when the one before them ends.
void ProjectDownload::onHandshakeReply(const QByteArray &reply)
{
    if (m_state == 100) {
        // The answer to this request is a stream of raw bytes and not an acknowledgement, hence
        // Expect::Raw.
        send(FontRegistryRequest());
        m_state = 101;
        m_link->setExpect(DownloadLink::Expect::Raw);
        return;
    }
    if (m_state != 1)
        return;
    // If the section could not start, the state is still 1 and the link is not told to wait for an
    // acknowledgement that nothing will bring.
    const int before = m_state;
    // The image is about to be changed through a second QFile. A window read earlier would still
    // show the old bytes.
    closeReadFile();
    if (project) {
        QFile image(imagePath());
        if (!image.exists() || !image.open(QIODevice::ReadWrite)) {
            emit warning(kNotFound + imagePath());
            return;
        }
        // Version and display size go into the stored image's properties block (kept).
        if (image.size() >= 46) {
            // Reply byte 4 goes to offset 6, the first byte after the 6-byte properties frame, and
            // reply byte 5 to offset 45. The size test of 46 keeps these writes inside the file,
            // so they cannot lengthen it.
            image.seek(6);
            image.write(reply.mid(4, 1));
            image.seek(45);
            image.write(reply.mid(5, 1));
        }
        // Closing flushes the two bytes; readImage goes through another handle and would otherwise
        // miss them.
        image.close();
        const auto frame = readImage(0, 6);
        if (!frame)
            return;
        if (!isFrame(*frame, CmdProjectProperties) || frame->size() != 6) {
            damagedImage();
            return;
        }
        send(*frame);
        m_headerBytes = 6;
        m_state = 2;
        commit(QStringLiteral("下载工程...\r\n"));
    } else if (pictures) {
        stepPictureHeader();
    } else if (registers) {
        startRegisterSection(QStringLiteral("下载寄存器配置...变量寄存器"));
    } else if (userFonts) {
        startFontSection(QStringLiteral("下载用户字库..."));
    }
    if (m_state != before)
        m_link->setExpect(DownloadLink::Expect::Acknowledgement);
}

// Skips the project section by walking its headers up to the picture registry frame and sends
// that frame.
bool ProjectDownload::stepPictureHeader()
{
    if (!QFileInfo::exists(imagePath())) {
        emit warning(kNotFound + imagePath());
        return false;
    }
    // The same walk the image file generator uses to cut the image at its picture section.
    const auto start = findPictureSection(imagePath());
    if (!start) {
        damagedImage();
        return false;
    }
    // With these two counters imagePosition() points at the picture registry frame, as if the
    // project section had been sent.
    m_headerBytes = start->headerBytes;
    m_blocks = start->blocks;
    const auto head = readImage(imagePosition(), 8);
    if (!head)
        return false;
    if (head->size() != 8 || !isFrame(*head, CmdPictureRegistry)) {
        damagedImage();
        return false;
    }
    send(*head);
    m_headerBytes += 8;
    // Counted in units of 32 bytes, 64 to a block; state 6 splits the number into whole blocks and
    // a tail.
    m_registryUnits = le16(*head, 4);
    m_index = 0;
    m_state = 6;
    commit(QStringLiteral("下载图片..."));
    return true;
}

// On false nothing was sent and the state is unchanged. On success the next acknowledgement brings
// the first block in state 11.
bool ProjectDownload::startRegisterSection(const QString &logLine)
{
    const auto frame = readFileAt(configHexPath(), 0, 8,
                                  m_state == 1 ? QStringLiteral("无法找到配置文件!") : QStringLiteral("无法找到配置文件"));
    if (!frame || !isFrame(*frame, CmdVariableRegisters) || frame->size() != 8)
        return false;
    send(*frame);
    // The number of blocks that follow this frame, not of the whole file: a second section for the
    // string registers may come after it.
    m_count = le16(*frame, 4);
    m_regHeaderBytes = 8;
    m_regBlocks = 0;
    m_index = 0;
    m_state = 11;
    commit(logLine);
    return true;
}

// The frame is built here and not read from a file. F / 64 blocks of the registry file follow it:
// an F of 1024 gives 16 blocks.
void ProjectDownload::startFontSection(const QString &logLine)
{
    send(FontRegistryFrame(uint16_t(m_sizes.F)));
    m_count = m_sizes.F / 64;
    m_index = 0;
    m_state = 20;
    commit(logLine);
}

void ProjectDownload::onAcknowledged()
{
    if (m_state < 2 || m_state > 22)
        return;
    // step() returns true when it changed the state without sending anything. No acknowledgement
    // will follow then, so the next step has to run here or the transfer would stand still. False
    // means wait. The limit of 1024 keeps a long run of such steps from holding the event loop
    // without end.
    for (int guard = 0; guard < 1024 && step(); ++guard) {
    }
}

// The step for the page section's next header (state 4).
bool ProjectDownload::stepProjectHeader()
{
    m_index = 0;
    // Reads 12 bytes, the length of a page header. A picture registry frame has 8, and at the end
    // of the image no more may be left, which is why it is accepted from 8 bytes on.
    const auto head = readImage(imagePosition(), 12);
    if (!head)
        return false;
    if (isFrame(*head, CmdPage) && head->size() == 12) {
        send(*head);
        m_headerBytes += 12;
        m_count = uint8_t((*head)[6]);
        // A page without blocks stays in state 4: its header is acknowledged and the next header
        // follows.
        m_state = m_count > 0 ? 5 : 4;
        transient(QStringLiteral("下载工程...画面%1\r\n").arg(le16(*head, 8)));
        return false;
    }
    if (isFrame(*head, CmdPictureRegistry) && head->size() >= 8) {
        // The registry frame marks the end of the project section. It is sent just when pictures
        // are wanted; otherwise it serves as the end mark and the next selected section starts.
        if (pictures) {
            send(head->left(8));
            m_headerBytes += 8;
            m_registryUnits = le16(*head, 4);
            m_state = 6;
            commit(QStringLiteral("下载工程...100%\r\n下载图片..."));
        } else if (registers) {
            startRegisterSection(QStringLiteral("下载工程...100%\r\n下载寄存器配置...变量寄存器"));
        } else if (userFonts) {
            startFontSection(QStringLiteral("下载工程...100%\r\n下载用户字库..."));
        } else {
            finish(QStringLiteral("下载工程...100%\r\n下载完成！...\r\n"));
        }
    } else {
        // Any other header is a damaged image: nothing is sent and the transfer waits.
        damagedImage();
    }
    return false;
}

bool ProjectDownload::step()
{
    const int packet = m_sizes.packetSize();
    switch (m_state) {
    case 2: {
        const auto block = readImage(imagePosition(), kBlockSize);
        if (!block)
            return false;
        if (block->size() != kBlockSize) {
            damagedImage();
            return false;
        }
        // A copy, so the station address reaches neither the read window nor the file.
        QByteArray unit = *block;
        if (m_blocks == 0)
            unit[15] = char(m_station); // the station address, in the copy sent only
        send(unit);
        // State 2 serves two blocks, told apart by m_blocks: the first follows the properties
        // frame and leads to the page registry frame, the second follows that frame and leads to
        // the page headers. The test must therefore come before m_blocks is raised.
        if (m_blocks == 0) {
            m_state = 3;
            transient(QStringLiteral("下载工程...工程属性\r\n"));
        } else {
            m_state = 4;
            transient(QStringLiteral("下载工程...画面注册表\r\n"));
        }
        m_blocks += 1;
        return false;
    }
    case 3: {
        const auto frame = readImage(imagePosition(), 8);
        if (!frame)
            return false;
        if (frame->size() != 8 || !isFrame(*frame, CmdPageRegistry)) {
            damagedImage();
            return false;
        }
        send(*frame);
        m_headerBytes += 8;
        m_state = 2;
        return false;
    }
    case 4:
        return stepProjectHeader();
    case 5: {
        const auto block = readImage(imagePosition(), kBlockSize);
        if (!block)
            return false;
        if (block->size() != kBlockSize) {
            damagedImage();
            return false;
        }
        send(*block);
        // Compared before m_index is raised: with three blocks, index 2 is the last one, and its
        // acknowledgement leads to the next header.
        if (m_index == m_count - 1)
            m_state = 4;
        m_blocks += 1;
        m_index += 1;
        return false;
    }
    case 6: {
        // 100 units make one whole block and a tail of 36 * 32 = 1152 bytes. 128 units make two
        // blocks and no tail.
        const qint64 whole = m_registryUnits / 64;
        if (m_index < whole) {
            const auto block = readImage(imagePosition(), kBlockSize);
            if (!block)
                return false;
            if (block->size() != kBlockSize) {
                damagedImage();
                return false;
            }
            send(*block);
            m_blocks += 1;
            transient(QStringLiteral("图片注册表...%1%").arg(percent(m_index, whole)));
            m_index += 1;
            return false;
        }
        const qint64 rest = 32 * qint64(m_registryUnits % 64);
        if (rest > 0) {
            const auto tail = readImage(imagePosition(), rest);
            if (!tail)
                return false;
            if (tail->size() != rest) {
                damagedImage();
                return false;
            }
            send(*tail);
        }
        // The tail is no whole block, so it is added in bytes; counted as a block it would put the
        // position past the first picture header.
        m_headerBytes += rest;
        m_packets = 0;
        m_state = 7;
        transient(QStringLiteral("图片注册表...100%"));
        m_index += 1;
        // An empty remainder sends nothing, so nothing will be acknowledged: go on at once.
        return rest == 0;
    }
    case 7: {
        m_index = 0;
        const qint64 length = QFileInfo(imagePath()).size();
        if (!QFileInfo::exists(imagePath())) {
            emit warning(kNotFound + imagePath());
            return false;
        }
        // Ending exactly at the end of the file means that the last picture is out; any other
        // position must hold another picture header.
        if (imagePosition() == length) {
            commit(QStringLiteral("100%\r\n"));
            if (registers)
                startRegisterSection(QStringLiteral("下载寄存器配置...变量寄存器"));
            else if (userFonts)
                startFontSection(QStringLiteral("下载用户字库..."));
            else
                finish(QStringLiteral("下载完成！...\r\n"));
            return false;
        }
        const auto head = readImage(imagePosition(), 14);
        if (!head)
            return false;
        if (head->size() != 14 || !isFrame(*head, CmdPicture)) {
            damagedImage();
            return false;
        }
        // The two 16-bit values are multiplied in 64 bits, as 65535 * 65535 * 3 does not fit into
        // 32. Example: 100 * 50 at 2 bytes is 10000 bytes, and with packets of 2048 the rounding
        // up gives 5 packets.
        const qint64 bytes = qint64(le16(*head, 8)) * le16(*head, 10) * (m_sizes.colorDepth == 1 ? 3 : 2);
        const qint64 packets = (bytes + packet - 1) / packet;
        // A picture without pixels or running past the end of the image is damaged: wait.
        if (bytes == 0 || imagePosition() + 14 + packets * packet > length) {
            damagedImage();
            return false;
        }
        send(*head);
        m_headerBytes += 14;
        m_pictureNumber = le16(*head, 4);
        m_pictureBytes = bytes;
        m_count = packets;
        m_state = 8;
        transient(QStringLiteral("图片%1...").arg(m_pictureNumber));
        return false;
    }
    case 8: {
        const auto data = readImage(imagePosition(), packet);
        if (!data)
            return false;
        // The last packet is sent without its padding. In the 10000-byte example that is 10000 - 4
        // * 2048 = 1808 bytes.
        const qint64 want = (m_index < m_count - 1) ? packet : m_pictureBytes - m_index * packet;
        if (data->size() < want) {
            damagedImage();
            return false;
        }
        send(data->left(want));
        if (m_index == m_count - 1)
            m_state = 7;
        // With one packet, percent would be given a total of 0. For more packets just multiples of
        // ten are shown, which spares the display an update per packet.
        if (m_count > 1) {
            const int p = percent(m_index, m_count - 1);
            if (p % 10 == 0)
                transient(QStringLiteral("图片%1...%2%").arg(m_pictureNumber).arg(p));
        }
        // Counts a full packet even when the last one was cut, because the padding is in the file
        // and has to be skipped.
        m_packets += 1;
        m_index += 1;
        // Tested after the counters are raised. With nothing left to send, the last
        // acknowledgement leads straight to the end; with registers or fonts still to come, state
        // 7 finds the end of the image and starts them.
        if (!registers && !userFonts && imagePosition() == QFileInfo(m_imagePath).size())
            m_state = 10;
        return false;
    }
    // Reached on the acknowledgement of the last unit, so the soft reset in finish() does not
    // overtake data the terminal has yet to confirm.
    case 10:
        m_link->clearReceived();
        m_link->emptyReceiveBuffer();
        finish(QStringLiteral("下载完成！...\r\n"));
        return false;
    case 11: {
        const auto block = readFileAt(configHexPath(), registerPosition(), kBlockSize, QStringLiteral("无法找到配置文件"));
        if (!block || block->size() != kBlockSize)
            return false;
        send(*block);
        m_regBlocks += 1;
        m_index += 1;
        transient(QStringLiteral("%1%\r\n").arg(percent(m_index, m_count)));
        if (m_index == m_count) {
            commit(QStringLiteral("100%\r\n"));
            // m_regBlocks runs on over both sections and is compared with the block total for V
            // and L * N. If the first section holds two blocks and the total is three, 2 leads to
            // the string section, and 3 after it ends the registers.
            if (m_regBlocks == qint64(m_sizes.V + m_sizes.L * m_sizes.N) / kBlockSize)
                m_state = userFonts ? 19 : 10;
            else
                m_state = 12;
        }
        return false;
    }
    case 12: {
        const auto frame = readFileAt(configHexPath(), registerPosition(), 8, QStringLiteral("无法找到配置文件"));
        if (!frame || frame->size() != 8 || !isFrame(*frame, CmdStringRegisters))
            return false;
        // m_count and m_index start afresh for this section, while m_regBlocks is kept for the
        // position and for the total test in state 11.
        send(*frame);
        m_count = le16(*frame, 4);
        m_regHeaderBytes += 8;
        m_index = 0;
        m_state = 11;
        commit(QStringLiteral("下载寄存器配置...字符串寄存器"));
        return false;
    }
    // A state of its own, because the font frame may go out only after the last register block has
    // been acknowledged.
    case 19:
        startFontSection(QStringLiteral("下载用户字库..."));
        return false;
    case 20: {
        // The registry file has no header of its own, as its frame was sent by startFontSection,
        // so the offset is simply the index times the block size.
        const auto block = readFileAt(fontRegistryPath(), m_index * kBlockSize, kBlockSize, QString());
        if (!block || block->size() != kBlockSize)
            return false;
        send(*block);
        m_index += 1;
        transient(QStringLiteral("字库注册表...%1%").arg(percent(m_index, m_count)));
        // Without any font the registry alone completes the section.
        if (m_index == m_count)
            m_state = m_fonts.isEmpty() ? 10 : 21;
        return false;
    }
    case 21: {
        if (m_fonts.isEmpty()) {
            m_state = 10;
            return true;
        }
        const FontDownloadEntry &font = m_fonts.first();
        const QString path = fontFilePath(configDir(), font.fileName);
        // Checked before the header goes out, so the terminal is not told of pages that cannot
        // follow.
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            transient(QStringLiteral("字库%1文件无法打开，下载失败\r\n").arg(font.fontNumber));
            StopDownload();
            return false;
        }
        send(FontFrame(font.startBlock, font.pageCount, font.fontNumber, font.pageSize));
        m_index = 0;
        m_count = font.pageCount;
        transient(QStringLiteral("字库%1...0%").arg(font.fontNumber));
        m_state = 22;
        return false;
    }
    case 22: {
        if (m_fonts.isEmpty()) {
            m_state = 10;
            return true;
        }
        const FontDownloadEntry font = m_fonts.first();
        // Skipped for a font without pages, which then falls through to the removal below.
        if (m_index < m_count) {
            const QString path = fontFilePath(configDir(), font.fileName);
            const auto page = readFontPage(path, font, m_index);
            if (!page) {
                emit warning(kNotFound + path);
                return false;
            }
            send(*page);
            m_index += 1;
            transient(QStringLiteral("字库%1...%2%").arg(font.fontNumber).arg(percent(m_index, m_count)));
        }
        if (m_index >= m_count) {
            // Taking the finished font off the queue makes the next one the first, which is what
            // state 21 reads.
            m_fonts.removeFirst();
            if (m_fonts.isEmpty()) {
                commit(QStringLiteral("100%\r\n"));
                m_state = 10;
            } else {
                m_state = 21;
            }
            // A font without pages sent nothing here: carry on at once.
            return m_count == 0;
        }
        return false;
    }
    default:
        // Idle, handshake and font-reading states have nothing to send on an acknowledgement.
        return false;
    }
}

} // namespace devicelink
