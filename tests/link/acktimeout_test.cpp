// The acknowledgement time-out of every transfer, in every state it can wait in: the project,
// production, picture-replacement and macro downloads are driven from their own windows against
// a simulated terminal (or controller) on a pseudo-terminal that stops answering at a chosen unit.
// Each case checks what the user is left with: the message, the window ready for the next
// download, the port free for any program, no temporary file left behind, and a next download
// that runs whole.
#include "link/changepicturedlg.h"
#include "link/downloadlink.h"
#include "link/picturereplace.h"
#include "link/picturereplacedownload.h"
#include "link/productiondownload.h"
#include "link/projectdownload.h"
#include "link/xiazaigongchengdlg.h"
#include "link/xiazaizidingyidlg.h"
#include "macro/hongzhilingbianyikuangdlg.h"
#include "macro/macrodownload.h"
#include "macro/macroprogramfile.h"

#include "app/projectfile.h"
#include "platform/binio.h"
#include "platform/serial.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simcontroller.h"
#include "support/simterminal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testsupport;
using namespace devicelink;

namespace {

constexpr int kAckPeriodMs = 300;
constexpr unsigned kPort = 5;
const QByteArray kSoftReset = hexBytes("1B 00 04 1A AA 00 AA E6 86");

QByteArray pattern(int size, int salt)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 11 + salt * 17 + i / 300) & 0xFF);
    return b;
}

QByteArray padded(const QByteArray &b, int unit)
{
    return b + QByteArray((unit - b.size() % unit) % unit, '\0');
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file under the folder, by its relative path.
QStringList filesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// One download driven from its window. The base holds what every window needs before it is
// built: the scripted message boxes and COM5 on a pseudo-terminal.
class Rig
{
public:
    virtual ~Rig() = default;

    ScriptedUi ui;
    PtyPair pty;
    PortFolder ports;
    QTemporaryDir folder;
    // Called when the peer lets a unit go unanswered.
    std::function<void()> silenced;

    bool lineOk() { return pty.ok() && folder.isValid() && ports.link(kPort, pty.slavePath()); }
    virtual bool ok() const = 0;
    // A new peer on the line; silentAt < 0: one that answers everything.
    virtual void newPeer(int silentAt) = 0;
    virtual void pressDownload() = 0;
    // The handshake timer's first tick, given by hand: exactly one request goes out.
    virtual void firstTick() { link().onTimer(); }
    virtual int state() = 0;
    virtual DownloadLink &link() = 0;
    // The window's log or status line.
    virtual QString shown() = 0;
    // The window looks as before a download: "下载" usable, nothing running.
    virtual bool ready() = 0;
    // The answering peer has everything and the transfer is over.
    virtual bool completed() = 0;
    // After a silent run: what ended the transfer has reached the peer.
    virtual bool endSeenByPeer() = 0;
    virtual QStringList peerErrors() = 0;
    // The files the transfer makes for itself and must remove at its end.
    virtual QStringList temporaryFiles() = 0;
};

// The project download: every section ticked, a page of two blocks, a picture of two packets,
// one block of each register image, one font-registry block and a font of two pages.
class ProjectRig : public Rig
{
    class Sections : public DownloadSectionBuilder
    {
    public:
        QString WriteRegisterSection(QIODevice &file, qint64 base, const DownloadSizes &, const QString &) override
        {
            file.seek(base);
            file.write(withCrc(hexBytes("7F 7F 03 29 01 00")) + pattern(2048, 1) + withCrc(hexBytes("7F 7F 03 2A 01 00"))
                       + pattern(2048, 2));
            return {};
        }
        bool BuildFontRegistry(const QString &, const DownloadSizes &, QByteArray &out,
                               QList<FontDownloadEntry> &list) override
        {
            out = pattern(64 * 32, 3);
            list = {{QStringLiteral("abc.hzk"), 4, 0, 2, 2048}};
            return true;
        }
    };

public:
    ProjectRig()
    {
        m_ok = lineOk() && QDir(folder.path()).mkpath(QStringLiteral("Configuration"))
               && writeFile(folder.filePath(QStringLiteral("Configuration/abc.hzk")), pattern(3000, 4))
               && writeFile(folder.filePath(QStringLiteral("HuamianBianyi.byp")),
                            hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 5) + hexBytes("7F 7F 03 21 01 00 4F C0")
                                + pattern(2048, 6) + withCrc(hexBytes("7F 7F 07 20 00 00 02 00 03 00")) + pattern(4096, 7)
                                + withCrc(hexBytes("7F 7F 03 23 48 00")) + pattern(72 * 32, 8)
                                + withCrc(hexBytes("7F 7F 09 22 00 00 00 00 28 00 1E 00")) + padded(pattern(2400, 9), 2048));
        DownloadSizes sizes;
        sizes.V = 2048;
        sizes.L = 32;
        sizes.N = 64;
        sizes.F = 64;
        dlg = std::make_unique<CXiazaiGongchengDlg>(folder.path(), sizes);
        dlg->download().setSectionBuilder(&m_sections);
        dlg->download().link().setTimerPeriod(kHandshakePeriodNeverDue);
        dlg->userFontsBox()->click();
    }
    ~ProjectRig() override { dlg.reset(); }

    bool ok() const override { return m_ok && dlg->download().userFonts && ui.messages.isEmpty(); }
    void newPeer(int silentAt) override
    {
        terminal.reset();
        terminal = std::make_unique<SimTerminal>(pty);
        if (silentAt >= 0) {
            terminal->mode = SimTerminal::Mode::FallSilent;
            terminal->silentAt = silentAt;
        }
        QObject::connect(terminal.get(), &SimTerminal::fellSilent, [this] {
            if (silenced)
                silenced();
        });
    }
    void pressDownload() override { dlg->downloadButton()->click(); }
    int state() override { return dlg->download().DownloadState(); }
    DownloadLink &link() override { return dlg->download().link(); }
    QString shown() override { return dlg->logBox()->toPlainText(); }
    bool ready() override { return dlg->downloadButton()->isEnabled() && !dlg->stopButton()->isEnabled(); }
    bool completed() override
    {
        return terminal->softResets() == 1 && shown().endsWith(QStringLiteral("下载完成！...\n"));
    }
    bool endSeenByPeer() override { return terminal->received().endsWith(kSoftReset); }
    QStringList peerErrors() override { return terminal->errors(); }
    QStringList temporaryFiles() override
    {
        return {dlg->download().configHexPath(), dlg->download().fontRegistryPath()};
    }

    std::unique_ptr<CXiazaiGongchengDlg> dlg;
    std::unique_ptr<SimTerminal> terminal;

private:
    Sections m_sections;
    bool m_ok = false;
};

// The production download of a file with the properties block, a picture registry of a block
// and a tail, and a picture of two packets, chosen with "选择文件".
class ProductionRig : public Rig
{
public:
    ProductionRig()
    {
        const QString path = folder.filePath(QStringLiteral("a.kvt"));
        m_ok = lineOk()
               && writeFile(path, hexBytes("7F 7F 01 25 E8 63") + pattern(2048, 1) + withCrc(hexBytes("7F 7F 03 23 48 00"))
                                      + pattern(72 * 32, 2) + withCrc(hexBytes("7F 7F 09 22 00 00 00 00 28 00 1E 00"))
                                      + padded(pattern(2400, 3), 2048));
        dlg = std::make_unique<CXiazaiZidingyiDlg>();
        dlg->download().link().setTimerPeriod(kHandshakePeriodNeverDue);
        ui.files = {path};
        dlg->selectButton()->click();
    }
    ~ProductionRig() override { dlg.reset(); }

    bool ok() const override { return m_ok && dlg->pathField()->text().endsWith(QStringLiteral("a.kvt")); }
    void newPeer(int silentAt) override
    {
        terminal.reset();
        terminal = std::make_unique<SimTerminal>(pty);
        if (silentAt >= 0) {
            terminal->mode = SimTerminal::Mode::FallSilent;
            terminal->silentAt = silentAt;
        }
        QObject::connect(terminal.get(), &SimTerminal::fellSilent, [this] {
            if (silenced)
                silenced();
        });
    }
    void pressDownload() override { dlg->downloadButton()->click(); }
    int state() override { return dlg->download().state(); }
    DownloadLink &link() override { return dlg->download().link(); }
    QString shown() override { return dlg->logLine()->text(); }
    bool ready() override { return dlg->downloadButton()->isEnabled() && !dlg->download().portOpened(); }
    bool completed() override { return terminal->softResets() == 1 && shown() == QStringLiteral("下载...100%"); }
    bool endSeenByPeer() override { return terminal->received().endsWith(kSoftReset); }
    QStringList peerErrors() override { return terminal->errors(); }
    QStringList temporaryFiles() override { return {}; } // the chosen file is sent as it stands

    std::unique_ptr<CXiazaiZidingyiDlg> dlg;
    std::unique_ptr<SimTerminal> terminal;

private:
    bool m_ok = false;
};

// The picture-replacement dialog's alone mode: the picture a.bmp is used by two records, one of
// 40 × 30 pixels (two packets) and one of 2 × 1 (one packet).
class PictureRig : public Rig
{
    class Host : public PictureReplaceHost
    {
    public:
        QList<std::shared_ptr<CDrawTypeGraph>> *OpenAndSavePage(const QString &) override { return nullptr; }
        void PageChanged(const QString &) override {}
        bool Compile() override { return false; }
        void MessageBox(const QString &) override {}
    };

    static QByteArray record(unsigned width, unsigned height, unsigned startUnit)
    {
        QByteArray r(100, '\0');
        r.replace(0, 5, "a.bmp");
        platform::binio::putU16(r, 25, uint16_t(width));
        platform::binio::putU16(r, 27, uint16_t(height));
        platform::binio::putU16(r, 37, uint16_t(startUnit));
        return r;
    }

public:
    PictureRig()
    {
        project.projectDir = folder.path();
        project.projectFile = folder.filePath(QStringLiteral("p.kvgc"));
        project.pictureSlots = 2;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        m_ok = lineOk() && writeFile(project.projectFile, projectfile::NewProjectBytes({}) + record(40, 30, 0) + record(2, 1, 9))
               && QDir(folder.path()).mkpath(QStringLiteral("图片文件"))
               && picture.save(QDir(project.pictureDir()).filePath(QStringLiteral("a.bmp")), "BMP");
        dlg = std::make_unique<CChangePictureDlg>(project, &m_host);
        dlg->aloneBox()->click();
        dlg->SelectRow(0);
    }
    ~PictureRig() override { dlg.reset(); }

    bool ok() const override { return m_ok && dlg->aloneFlag() && dlg->selectedRow() == 0; }
    void newPeer(int silentAt) override
    {
        terminal.reset();
        terminal = std::make_unique<SimTerminal>(pty);
        terminal->acceptFramesWithoutHandshake();
        if (silentAt >= 0) {
            terminal->mode = SimTerminal::Mode::FallSilent;
            terminal->silentAt = silentAt;
        }
        QObject::connect(terminal.get(), &SimTerminal::fellSilent, [this] {
            if (silenced)
                silenced();
        });
    }
    void pressDownload() override { dlg->saveDownloadButton()->click(); }
    // The picture replacement sends its first frame at once, without a handshake.
    void firstTick() override {}
    int state() override { return dlg->download().state(); }
    DownloadLink &link() override { return dlg->download().link(); }
    QString shown() override { return dlg->statusLine()->text(); }
    bool ready() override { return dlg->saveDownloadButton()->isEnabled() && !dlg->stopButton()->isEnabled(); }
    bool completed() override
    {
        return terminal->softResets() == 1 && terminal->pictures().size() == 2
               && shown() == QStringLiteral("图片替换完成");
    }
    bool endSeenByPeer() override { return terminal->received().endsWith(kSoftReset); }
    QStringList peerErrors() override { return terminal->errors(); }
    QStringList temporaryFiles() override { return {project.frameFilePath()}; }

    PictureProject project;
    std::unique_ptr<CChangePictureDlg> dlg;
    std::unique_ptr<SimTerminal> terminal;

private:
    Host m_host;
    bool m_ok = false;
};

// The macro window's Download of a program file with a 3000-byte image (three chunks), opened
// in the window. Here a silent case counts acknowledgements: 0 is the configuration
// announcement's.
class MacroRig : public Rig
{
public:
    MacroRig()
    {
        const QString path = folder.filePath(QStringLiteral("m.hzl"));
        program = macro::MacroProgram::created();
        program.image = pattern(3000, 1);
        m_ok = lineOk() && macro::writeProgram(path, program) == macro::FileResult::Ok;
        window = std::make_unique<macro::CHongzhilingBianyiKuangDlg>();
        window->download().setTimerPeriod(kHandshakePeriodNeverDue);
        ui.files = {path};
        window->OnFileOpen();
    }
    ~MacroRig() override { window.reset(); }

    bool ok() const override { return m_ok && window->document().path.endsWith(QStringLiteral("m.hzl")); }
    void newPeer(int silentAt) override
    {
        controller.reset();
        controller = std::make_unique<SimController>(pty);
        controller->stopAfterAcks = silentAt;
        QObject::connect(controller.get(), &SimController::fellSilent, [this] {
            if (silenced)
                silenced();
        });
    }
    void pressDownload() override { window->action(macro::CHongzhilingBianyiKuangDlg::ID_DOWNLOAD)->trigger(); }
    void firstTick() override { window->download().OnTimer(); }
    int state() override { return window->download().state(); }
    DownloadLink &link() override { return window->download().link(); }
    QString shown() override { return window->statusBox()->text(); }
    // Download is never disabled; the port list is given back when a download is over.
    bool ready() override
    {
        return window->portList()->isEnabled() && window->download().state() == macro::MacroIdle
               && !window->download().portOpened();
    }
    bool completed() override
    {
        return shown() == QStringLiteral("下载结束...") && controller->image() == program.image;
    }
    // The controller is sent nothing at the end of a download.
    bool endSeenByPeer() override { return true; }
    QStringList peerErrors() override { return controller->errors(); }
    QStringList temporaryFiles() override { return {}; } // the program file is read as it stands

    macro::MacroProgram program;
    std::unique_ptr<macro::CHongzhilingBianyiKuangDlg> window;
    std::unique_ptr<SimController> controller;

private:
    bool m_ok = false;
};

std::unique_ptr<Rig> makeRig(const std::string &download)
{
    if (download == "project")
        return std::make_unique<ProjectRig>();
    if (download == "production")
        return std::make_unique<ProductionRig>();
    if (download == "picture")
        return std::make_unique<PictureRig>();
    return std::make_unique<MacroRig>();
}

} // namespace

// Each case: the download, the unit its peer leaves unanswered (counted from the first unit after
// the handshake; for the macro download, the acknowledgement) and the state the transfer waits
// in for that answer. The first and the last state of every download are among them.
TEST(AcknowledgementTimeOut, ASilentPeerEndsEveryStateOfEveryTransferAndTheNextDownloadRuns)
{
    const struct {
        std::string download;
        int silentAt;
        int state;
    } cases[] = {
        {"project", 0, 2},   // the 0x25 frame
        {"project", 1, 3},   // the properties block
        {"project", 3, 4},   // the page-registry block
        {"project", 4, 5},   // the page's 0x20 frame
        {"project", 7, 6},   // the 0x23 frame
        {"project", 9, 7},   // the picture registry's tail
        {"project", 11, 8},  // the picture's first packet
        {"project", 13, 11}, // the 0x29 frame
        {"project", 14, 12}, // the variable-register block
        {"project", 16, 19}, // the string-register block
        {"project", 17, 20}, // the 0x26 frame
        {"project", 18, 21}, // the font-registry block
        {"project", 19, 22}, // the 0x27 frame
        {"project", 21, 10}, // the font's last page: the last unit
        {"production", 0, ProductionDownload::Blocks},          // the 0x25 frame
        {"production", 1, ProductionDownload::NextFrame},       // the properties block
        {"production", 3, ProductionDownload::PictureRegistry}, // the registry's block
        {"production", 5, ProductionDownload::PicturePackets},  // the 0x22 frame
        {"production", 6, ProductionDownload::PicturePackets},  // the first packet
        {"production", 7, ProductionDownload::NextFrame},       // the last packet: the last unit
        {"picture", 0, PictureReplaceDownload::Packets},        // the first 0x22 frame
        {"picture", 1, PictureReplaceDownload::Packets},        // a packet that is not a picture's last
        {"picture", 2, PictureReplaceDownload::NextPicture},    // the first picture's last packet
        {"picture", 4, PictureReplaceDownload::NextPicture},    // the last packet of the file
        {"macro", 0, macro::MacroSendingConfig}, // the configuration announcement
        {"macro", 1, macro::MacroConfigSent},    // the configuration chunk
        {"macro", 2, macro::MacroSendingImage},  // the image announcement
        {"macro", 3, macro::MacroSendingImage},  // the first image chunk
        {"macro", 5, macro::MacroImageSent},     // the last image chunk
    };
    const QString message = QString::fromUtf8(kAckTimeoutMessage);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.download + " silent at " + std::to_string(c.silentAt));
        const std::unique_ptr<Rig> rig = makeRig(c.download);
        ASSERT_TRUE(rig->ok());
        rig->link().setAckTimeout(kAckPeriodMs);
        const QStringList filesBefore = filesUnder(rig->folder.path());

        int silentState = -1;
        bool timerRunning = false;
        QStringList temporaryWhileWaiting;
        rig->silenced = [&] {
            if (silentState >= 0)
                return;
            silentState = rig->state();
            timerRunning = rig->link().ackTimerRunning();
            for (const QString &path : rig->temporaryFiles())
                if (QFile::exists(path))
                    temporaryWhileWaiting << path;
        };
        rig->newPeer(c.silentAt);
        rig->pressDownload();
        rig->firstTick();
        ASSERT_TRUE(waitUntil([&] { return rig->ui.messageTexts().contains(message) && rig->ready(); }, 10000))
            << "state " << rig->state() << ", shown: " << rig->shown().toStdString() << ", boxes: "
            << rig->ui.messageTexts().join(QLatin1Char('|')).toStdString();

        EXPECT_EQ(silentState, c.state);
        EXPECT_TRUE(timerRunning);
        EXPECT_EQ(rig->state(), 0); // idle
        EXPECT_EQ(rig->ui.messageTexts(), QStringList{message});
        EXPECT_TRUE(rig->shown().trimmed().endsWith(message)) << rig->shown().toStdString();
        // The port is released: the window holds it no longer and any program can open it.
        EXPECT_FALSE(rig->link().isOpen());
        {
            platform::CMscomm1 other;
            EXPECT_TRUE(platform::openPortSequence(other, kPort, 115200, false));
            other.put_PortOpen(false);
        }
        // The temporary files were there while the transfer waited, and are gone.
        EXPECT_EQ(temporaryWhileWaiting, rig->temporaryFiles());
        EXPECT_EQ(filesUnder(rig->folder.path()), filesBefore);
        ASSERT_TRUE(waitUntil([&] { return rig->endSeenByPeer(); }, 3000));
        EXPECT_TRUE(rig->peerErrors().isEmpty()) << rig->peerErrors().join(QLatin1Char('\n')).toStdString();

        // The next "下载" runs the whole transfer against a peer that answers.
        rig->silenced = nullptr;
        rig->link().setAckTimeout(DownloadLink::kDefaultAckTimeoutMs);
        rig->newPeer(-1);
        rig->pressDownload();
        rig->firstTick();
        ASSERT_TRUE(waitUntil([&] { return rig->completed() && rig->ready(); }, 10000))
            << "state " << rig->state() << ", shown: " << rig->shown().toStdString();
        EXPECT_TRUE(rig->peerErrors().isEmpty()) << rig->peerErrors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rig->ui.messageTexts(), QStringList{message});
        EXPECT_EQ(filesUnder(rig->folder.path()), filesBefore);
    }
}
