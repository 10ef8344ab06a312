// The project download against the simulated terminal over a pseudo-terminal: every frame and
// unit the program sends is checked by the terminal against what the protocol says it must be.
#include "link/downloadlink.h"
#include "link/downloadsectionfiles.h"
#include "link/projectdownload.h"
#include "platform/serial.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/simterminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

// The factor 7 alone repeats after 256 bytes, so i / 256 is added to make each following 256-byte
// stretch differ. With salt 1, byte 0 is 13 and byte 256 is 14 (1792 + 13 + 1, cut to eight bits).
// A block sent twice or in the wrong order therefore doesn't compare equal to the one expected.
QByteArray pattern(int size, int salt)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + salt * 13 + i / 256) & 0xFF);
    return b;
}

// Fills up with zeros to the next multiple of unit, as pictures lie in the image file: 4100 bytes
// become 6144 with a unit of 2048.
QByteArray padded(const QByteArray &b, int unit)
{
    QByteArray out = b;
    // A size that is already a multiple must be left alone; without this test 4096 bytes would
    // gain another 2048 zeros. Empty input stays empty.
    if (out.size() % unit)
        out.append(QByteArray(unit - out.size() % unit, '\0'));
    return out;
}

// Replaces whatever the file held before. The QFile closes as it goes out of scope, so the bytes
// are in the file when the caller goes on to start a download.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Register section and font registry for a K7700R-sized project (V 2048, L 32, N 320).
class FakeSections : public DownloadSectionBuilder
{
public:
    // One 2048-byte block, matching the count 01 00 in the 0x29 header written below.
    QByteArray variables = pattern(2048, 1);
    // 320 strings of 32 bytes are 10240 bytes, which is five blocks of 2048 and the count 05 00 in
    // the 0x2A header.
    QByteArray strings = pattern(32 * 320, 2);
    // 256 entries of 32 bytes make 8192 bytes, sent as four blocks of 2048 after the 0x26 header.
    QByteArray registry = pattern(256 * 32, 3);
    // Filled by buildFonts() of the fixture, which also writes the font files these entries name.
    QList<FontDownloadEntry> fonts;
    // The two flags let a test make one builder step fail without touching any file on disk.
    bool registerFilesMissing = false;
    bool fontLibraryMissing = false;

    // A non-empty return names the missing file and an empty one means success. The name itself
    // does not show up in the message the start failure test expects.
    QString WriteRegisterSection(QIODevice &file, qint64 base, const DownloadSizes &, const QString &) override
    {
        if (registerFilesMissing)
            return QStringLiteral("字符串寄存器配置.hex");
        // The section belongs at base, the offset chosen by the caller, so the position is set
        // here instead of relying on where the device happens to stand.
        file.seek(base);
        file.write(hexBytes("7F 7F 03 29 01 00 CE 02") + variables + hexBytes("7F 7F 03 2A 05 00 3C C2") + strings);
        return {};
    }
    bool BuildFontRegistry(const QString &, const DownloadSizes &, QByteArray &out, QList<FontDownloadEntry> &list) override
    {
        // On failure both output arguments are left untouched; the caller learns of it from the
        // return value alone.
        if (fontLibraryMissing)
            return false;
        out = registry;
        list = fonts;
        return true;
    }
};

} // namespace

// Each test gets a fresh project folder with a compiled image and two font files, and a COM5 that
// leads to the slave side of a pseudo-terminal. The unit lists built here say what the simulated
// terminal must receive, in order; a test joins the lists of the sections it switches on and hands
// them to the terminal before starting.
class ProjectDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(project.isValid());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        // buildFonts() writes into this folder, so it has to exist before that call.
        ASSERT_TRUE(QDir(project.path()).mkpath(QStringLiteral("Configuration")));
        buildImage();
        buildFonts();
        download.setProject(project.path(), DownloadSizes::forSeries(1, 0));
        // The download gets a pointer to the fixture's own builder. sections is declared before
        // download and is therefore destroyed after it.
        download.setSectionBuilder(&sections);
        // With a period that never comes due, the handshake timer moves on just when a test calls
        // onTimer(). The number of requests then doesn't depend on how fast the machine runs.
        download.link().setTimerPeriod(kHandshakePeriodNeverDue);
        QObject::connect(&download, &ProjectDownload::warning, [this](const QString &t) { warnings.append(t); });
    }

    // A small image: properties, page registry, one page of two blocks, a registry of 72
    // pictures, a picture of 41 × 50 pixels (4100 bytes: 2048 + 2048 + 4) and one of 2 × 1.
    void buildImage()
    {
        properties = pattern(2048, 10);
        // This is the station byte. It starts at 0 in the stored image so that the full download
        // can check that station 0x1A went out on the line but was not written to the file.
        properties[15] = char(0x00);
        pageRegistry = pattern(2048, 11);
        page = pattern(4096, 12);
        pictureRegistry = pattern(72 * 32, 13);
        picture0 = pattern(4100, 14);
        picture1 = pattern(4, 15);
        // Words in the frames are little-endian: 02 00 is the two blocks of the page and 03 00 the
        // number that the log shows as 画面3. The third byte, 07, counts the command and its six
        // parameter bytes; withCrc adds two more, giving a frame of 12 bytes.
        pageFrame = withCrc(hexBytes("7F 7F 07 20 00 00 02 00 03 00"));
        // 48 00 is 72 entries. At 32 bytes each they take 2304 bytes, sent as 2048 + 256.
        registryFrame = withCrc(hexBytes("7F 7F 03 23 48 00"));
        // 29 00 and 32 00 are 41 and 50 pixels; at two bytes a pixel that gives the 4100 bytes of
        // picture0.
        picture0Frame = withCrc(hexBytes("7F 7F 09 22 00 00 00 00 29 00 32 00"));
        // 03 00 is the packet at which this picture begins: picture 0 takes up packets 0 to 2,
        // since its 4100 bytes need three packets of 2048.
        picture1Frame = withCrc(hexBytes("7F 7F 09 22 01 00 03 00 02 00 01 00"));
        // The picture registry is stored without fill, so the next header follows its 2304 bytes
        // directly, while each picture is filled up to whole packets. The offsets in the damaged
        // image test depend on this layout and must change with it.
        image = hexBytes("7F 7F 01 25 E8 63") + properties + hexBytes("7F 7F 03 21 01 00 4F C0") + pageRegistry
                + pageFrame + page + registryFrame + pictureRegistry + picture0Frame + padded(picture0, 2048)
                + picture1Frame + padded(picture1, 2048);
        ASSERT_TRUE(writeFile(imagePath(), image));
    }

    void buildFonts()
    {
        // 3000 bytes need two pages of 2048, the second holding 952 bytes of data.
        hzk = pattern(3000, 20);
        yzkHeader = QByteArray(30, '\0');
        yzkHeader[0] = char(20);
        yzkHeader[1] = char(30);
        yzkHeader[2] = char(3);
        yzkPixels = pattern(1500, 21);
        ASSERT_TRUE(writeFile(configPath(QStringLiteral("abc.hzk")), hzk));
        // The art font has a 30-byte header, 600 further bytes and then 1500 pixel bytes.
        // fontUnits() expects just the pixel bytes on the line, so the download has to skip the
        // first 630.
        ASSERT_TRUE(writeFile(configPath(QStringLiteral("art.yzk")), yzkHeader + pattern(600, 22) + yzkPixels));
        // After the name come the font number, the first page, the page count and the page size.
        // The same values return in the 0x27 frames of fontUnits(), where 00 08 is 2048 and 40 08
        // is 2112.
        sections.fonts = {{QStringLiteral("abc.hzk"), 4, 0, 2, 2048}, {QStringLiteral("art.yzk"), 5, 1, 1, 2112}};
    }

    QString imagePath() const { return project.filePath(QStringLiteral("HuamianBianyi.byp")); }
    QString configPath(const QString &name) const { return project.filePath(QStringLiteral("Configuration/") + name); }

    // Seven units, numbered from 0 in the terminal's wrongAckAt, silentAt and dropAt: unit 2 is
    // the 0x21 frame, unit 4 the page frame and unit 5 the first page block.
    QList<QByteArray> projectUnits(uint8_t station) const
    {
        // The properties block does not go out as buildImage() made it: two bytes come from the
        // handshake reply and one from the station field. The changes are made in a copy, so the
        // fixture's own block stays usable for the next list.
        QByteArray sentProperties = properties;
        sentProperties[0] = char(0x31); // handshake reply byte 4
        sentProperties[39] = char(0x07); // handshake reply byte 5
        sentProperties[15] = char(station);
        return {hexBytes("7F 7F 01 25 E8 63"), sentProperties, hexBytes("7F 7F 03 21 01 00 4F C0"), pageRegistry,
                pageFrame, page.left(2048), page.mid(2048)};
    }
    // Picture data goes out without the zero fill it has in the file. Picture 0 ends with a unit
    // of 4 bytes and picture 1 is a single unit of 4 bytes.
    QList<QByteArray> pictureUnits() const
    {
        return {registryFrame, pictureRegistry.left(2048), pictureRegistry.mid(2048),
                picture0Frame, picture0.left(2048), picture0.mid(2048, 2048), picture0.mid(4096),
                picture1Frame, picture1};
    }
    QList<QByteArray> registerUnits() const
    {
        QList<QByteArray> u{hexBytes("7F 7F 03 29 01 00 CE 02"), sections.variables, hexBytes("7F 7F 03 2A 05 00 3C C2")};
        for (int i = 0; i < 5; ++i)
            u.append(sections.strings.mid(i * 2048, 2048));
        return u;
    }
    // Font pages, unlike pictures, are expected at full page size, with zeros after the last data
    // byte.
    QList<QByteArray> fontUnits() const
    {
        QList<QByteArray> u{hexBytes("7F 7F 03 26 00 01 3E 51")};
        for (int i = 0; i < 4; ++i)
            u.append(sections.registry.mid(i * 2048, 2048));
        u.append(withCrc(hexBytes("7F 7F 0B 27 00 00 02 00 04 00 00 08 01 00")));
        u.append(hzk.left(2048));
        // The second page carries the remaining 952 bytes and 1096 zeros.
        u.append(hzk.mid(2048) + QByteArray(2048 - 952, '\0'));
        u.append(withCrc(hexBytes("7F 7F 0B 27 01 00 01 00 05 00 40 08 01 00")));
        // A single page of 2112 bytes: 1500 bytes of pixels and 612 zeros.
        u.append(yzkPixels + QByteArray(2112 - 1500, '\0'));
        return u;
    }

    // The arguments follow the order in which the sections are sent: project, pictures, registers,
    // user fonts.
    void setOptions(bool p, bool pic, bool reg, bool fonts)
    {
        download.project = p;
        download.pictures = pic;
        download.registers = reg;
        download.userFonts = fonts;
    }
    // A closed port marks the end of a transfer, but a failed one can close it too, as with a
    // missing font file or an acknowledgement that never comes. Tests therefore look at the
    // warnings, the terminal's errors or the units left over as well.
    bool finished() { return !download.portOpened(); }
    // Download on COM5 and the handshake timer's first tick: one request goes out.
    bool start(int baudIndex, const QString &station)
    {
        if (!download.OnBnClickedDownload(5, baudIndex, station))
            return false;
        // With the period set in SetUp() the timer does not fire by itself, so this call is what
        // sends the first handshake request.
        download.link().onTimer();
        return true;
    }
    // The timer's remaining ticks, up to the eleventh, which gives the handshake up.
    void ticksUntilTheHandshakeGivesUp()
    {
        // The loop relies on the link stopping its timer when it gives up; a timer still running
        // after that would keep it here forever.
        while (download.link().timerRunning())
            download.link().onTimer();
    }

    PtyPair pty;
    PortFolder folder;
    QTemporaryDir project;
    FakeSections sections;
    ProjectDownload download;
    // Many checks compare the whole list, so a test with several steps has to clear it or take
    // entries out between them.
    QStringList warnings;
    QByteArray image, properties, pageRegistry, page, pictureRegistry, picture0, picture1;
    QByteArray pageFrame, registryFrame, picture0Frame, picture1Frame;
    QByteArray hzk, yzkHeader, yzkPixels;
};

TEST_F(ProjectDownloadTest, FullDownloadEveryFrameAndUnitCheckedByTheTerminal)
{
    SimTerminal terminal(pty);
    setOptions(true, true, true, true);
    // The lists hold 7 + 9 + 8 + 10 units, 34 in all. The terminal takes each one off as it
    // arrives, which is why the count is saved before the start.
    terminal.expected = projectUnits(0x1A) + pictureUnits() + registerUnits() + fontUnits();
    const int expectedUnits = int(terminal.expected.size());

    ASSERT_TRUE(start(0, QStringLiteral("1a")));
    EXPECT_EQ(download.station(), 26u);
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000)) << download.display().toStdString();
    // The program closes its port before the terminal has necessarily read the last bytes, so the
    // reset needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() > 0; }, 3000));

    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty()) << terminal.expected.size() << " units not sent";
    // The soft reset is recorded as a unit too, hence the one extra. This has to be fatal, because
    // last() below needs a non-empty list.
    ASSERT_EQ(terminal.units().size(), expectedUnits + 1);
    EXPECT_EQ(terminal.handshakeRequests(), 1);
    // The end: the soft reset, to station 0 whatever the station field says.
    EXPECT_EQ(terminal.units().last().bytes, hexBytes("1B 00 04 1A AA 00 AA E6 86"));
    EXPECT_EQ(terminal.softResets(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(download.DownloadState(), 0);
    EXPECT_TRUE(download.logText().startsWith(QStringLiteral("开始下载...\r\n下载工程...\r\n下载工程...100%\r\n下载图片...100%\r\n"
                                                             "下载寄存器配置...变量寄存器100%\r\n下载寄存器配置...字符串寄存器100%\r\n"
                                                             "下载用户字库...100%\r\n下载完成！...\r\n")))
        << download.logText().toStdString();

    // The handshake reply's bytes stay in the stored image; the station does not.
    QFile f(imagePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    // The properties block begins after the 6-byte header, so its bytes 0, 39 and 15 are found at
    // offsets 6, 45 and 21 of the file.
    EXPECT_EQ(uint8_t(stored[6]), 0x31);
    EXPECT_EQ(uint8_t(stored[45]), 0x07);
    EXPECT_EQ(uint8_t(stored[21]), 0x00);
    // The temporary files are gone.
    EXPECT_FALSE(QFile::exists(download.configHexPath()));
    EXPECT_FALSE(QFile::exists(download.fontRegistryPath()));
}

// Each section must be able to come first, which means the download has to find its place in the
// image when earlier sections are switched off. Sent alone, pictures leave no "100%" in the log;
// that belongs to the expected text.
TEST_F(ProjectDownloadTest, SectionChoiceDecidesTheFirstFrameAfterTheHandshake)
{
    struct Case {
        const char *name;
        bool p, pic, reg, fonts;
        QList<QByteArray> units;
        QString log;
    } cases[] = {
        {"pictures alone", false, true, false, false, pictureUnits(), QStringLiteral("开始下载...\r\n下载图片...下载完成！...\r\n")},
        {"fonts alone", false, false, false, true, fontUnits(), QStringLiteral("开始下载...\r\n下载用户字库...100%\r\n下载完成！...\r\n")},
        {"project and pictures", true, true, false, false, projectUnits(0) + pictureUnits(), {}},
        {"project and fonts", true, false, false, true, projectUnits(0) + fontUnits(),
         QStringLiteral("开始下载...\r\n下载工程...\r\n下载工程...100%\r\n下载用户字库...100%\r\n下载完成！...\r\n")},
        {"registers alone", false, false, true, false, registerUnits(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A download that sends the project writes handshake bytes into the image file, so every
        // case starts from a newly written one.
        buildImage();
        SimTerminal terminal(pty);
        terminal.expected = c.units;
        setOptions(c.p, c.pic, c.reg, c.fonts);
        ASSERT_TRUE(start(1, QString()));
        ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000)) << download.display().toStdString();
        ASSERT_TRUE(waitUntil([&] { return terminal.softResets() > 0; }, 3000));
        EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(terminal.expected.isEmpty());
        EXPECT_EQ(terminal.softResets(), 1);
        // An empty log in the table means that the text is not compared for that case.
        if (!c.log.isEmpty())
            EXPECT_EQ(download.logText(), c.log);
        EXPECT_TRUE(warnings.isEmpty());
        // The next case puts a new terminal on the same pseudo-terminal; this gives bytes still
        // under way time to reach the present one.
        spin(20);
    }
}

TEST_F(ProjectDownloadTest, WrongAcknowledgementIsReportedAndALaterGoodOneContinues)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::WrongAck;
    terminal.wrongAckAt = 2; // the 0x21 frame, sent in state 3 -> waiting in state 2
    // The first byte alone would be a good acknowledgement. Followed by 00 it must count as wrong,
    // and be reported once, not once for each byte.
    terminal.wrongAckBytes = hexBytes("55 00");
    setOptions(true, true, false, false);
    terminal.expected = projectUnits(0) + pictureUnits();
    ASSERT_TRUE(start(0, QStringLiteral("0")));
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));
    // The digit at the end of the message is the state in which the download was waiting.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口连接出错2")});
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty()); // every unit once, none repeated
}

TEST_F(ProjectDownloadTest, SilentTerminalFailsAfterTheHandshakeTimeOut)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::Silent;
    ASSERT_TRUE(start(0, QString()));
    EXPECT_TRUE(QFile::exists(download.configHexPath()));
    ticksUntilTheHandshakeGivesUp();
    // The eleven ticks send three requests in all. Both conditions are waited for, because the
    // warning can come before the terminal has read the last request.
    ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty() && terminal.handshakeRequests() == 3; }, 5000));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。")});
    EXPECT_EQ(download.display(), QStringLiteral("串口连接不上!"));
    // The failure text is transient: it appears in display() but is never added to the committed
    // log.
    EXPECT_EQ(download.logText(), QStringLiteral("开始下载...\r\n"));
    EXPECT_EQ(download.DownloadState(), 0);
    EXPECT_EQ(terminal.handshakeRequests(), 3);
    EXPECT_TRUE(download.portOpened()); // "停止" closes it
    EXPECT_FALSE(download.link().timerRunning());

    // The project download sends a soft reset on a stop even when the handshake was never
    // answered.
    download.StopDownload();
    EXPECT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_FALSE(download.portOpened());
    EXPECT_FALSE(QFile::exists(download.configHexPath()));
}

TEST_F(ProjectDownloadTest, WrongHandshakeReplyIsLoggedAndTheTransferWaits)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::WrongHandshake;
    ASSERT_TRUE(start(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return download.logText().endsWith(QStringLiteral("串口握手出错!")); }, 5000));
    // Gives an unwanted retry, warning or first frame time to show itself before the checks that
    // none came.
    spin(200);
    // State 1 is kept with the timer stopped, so nothing goes on until the user stops the
    // download.
    EXPECT_EQ(download.DownloadState(), 1);
    EXPECT_FALSE(download.link().timerRunning());
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(terminal.units().isEmpty());
    download.StopDownload();
}

TEST_F(ProjectDownloadTest, LineDroppedDuringTheHandshakeRunsIntoTheTimeOut)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::Silent;
    // Nothing answers: the timer ticks by itself while the dropped line is noticed.
    download.link().setTimerPeriod(10);
    // start() is not used here, since its extra tick would only add to those the timer now makes
    // by itself every 10 ms.
    ASSERT_TRUE(download.OnBnClickedDownload(5, 0, QString()));
    terminal.dropLine();
    ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
    EXPECT_EQ(warnings.first(), QStringLiteral("串口连接失败，可能是波特率设置错误或者下位机连接不正确。"));
    download.StopDownload();
    EXPECT_FALSE(download.portOpened());
}

TEST_F(ProjectDownloadTest, LineDroppedDuringTheTransferIsReportedAndStopStillReleasesThePort)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::DropLine;
    terminal.dropAt = 4; // the page frame, sent in state 4 -> waiting in state 5
    setOptions(true, true, true, false);
    ASSERT_TRUE(start(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
    // Once the handshake is over, a lost line is reported at once with the number of the waiting
    // state. In the handshake the same loss shows up as the ordinary time-out.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口连接出错5")});
    EXPECT_EQ(download.DownloadState(), 5);
    download.StopDownload();
    EXPECT_FALSE(download.portOpened());
    EXPECT_FALSE(QFile::exists(download.configHexPath()));
}

TEST_F(ProjectDownloadTest, StartFailuresLeaveTheirMessage)
{
    // No port behind COM4.
    EXPECT_FALSE(download.OnBnClickedDownload(4, 0, QString()));
    // takeFirst() empties the list again, so each step below sees its own message and the
    // whole-list comparison at the end still holds.
    EXPECT_EQ(warnings.takeFirst(), QStringLiteral("串口不存在或被占用!"));
    EXPECT_FALSE(download.portOpened());
    EXPECT_EQ(download.DownloadState(), 0);

    // A register configuration file is missing: port open, state 1, no timer, no config.hex.
    sections.registerFilesMissing = true;
    EXPECT_FALSE(download.OnBnClickedDownload(5, 0, QString()));
    EXPECT_EQ(warnings.takeFirst(), QStringLiteral("配置文件丢失，无法下载！"));
    EXPECT_TRUE(download.portOpened());
    EXPECT_EQ(download.DownloadState(), 1);
    EXPECT_FALSE(download.link().timerRunning());
    EXPECT_FALSE(QFile::exists(download.configHexPath()));
    // After this kind of failure the port stays open, so it has to be released before the next
    // start in this test.
    download.StopDownload();
    EXPECT_FALSE(download.portOpened());

    // The user font library is missing.
    sections.registerFilesMissing = false;
    download.userFonts = true;
    sections.fontLibraryMissing = true;
    EXPECT_FALSE(download.OnBnClickedDownload(5, 0, QString()));
    EXPECT_EQ(warnings.takeFirst(), QStringLiteral("用户字库配置文件丢失，无法下载！"));
    download.StopDownload();
    EXPECT_FALSE(QFile::exists(download.configHexPath()));

    // No compiled image.
    QFile::remove(imagePath());
    EXPECT_FALSE(download.checkImageOnOpen());
    EXPECT_FALSE(download.OnBnClickedDownload(5, 0, QString()));
    // One message comes from checkImageOnOpen() and the same one again from the start. With no
    // image the port is not left open, unlike after a missing configuration file.
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("编译文件丢失，请编译后下载！"), QStringLiteral("编译文件丢失，请编译后下载！")}));
    EXPECT_FALSE(download.portOpened());
}

TEST_F(ProjectDownloadTest, FontRegistryWithAPageSizeTheTerminalDoesNotTakeIsRefusedAsDamaged)
{
    // The real registry reader: font 4 is sound, font 5 has a page size of 0, which would send an
    // empty page that no terminal acknowledges.
    DownloadSectionFiles files;
    download.setSectionBuilder(&files);
    setOptions(false, false, false, true);
    // Builds one 60-byte registry record: the font number at 0, the name from 2 on and the page
    // size at 27 and 28, low byte first, so that 2048 is stored as 00 08.
    auto record = [](int number, const QByteArray &name, int pageSize) {
        QByteArray r(60, '\0');
        r[0] = char(number);
        // The replaced range is as long as the name, so the bytes are overwritten in place and the
        // record keeps its 60 bytes.
        r.replace(2, name.size(), name);
        r[27] = char(pageSize & 0xFF);
        r[28] = char(pageSize >> 8);
        r[29] = 2;
        return r;
    };
    const QByteArray header = hexBytes("00 01 3C 00 19 00 00 00 00 00");
    ASSERT_TRUE(writeFile(configPath(QStringLiteral("UserHZK.hex")),
                          header + record(4, "abc.hzk", 2048) + record(5, "art.yzk", 0)));
    // A single bad record refuses the whole registry; the sound font 4 is not sent on its own.
    EXPECT_FALSE(download.OnBnClickedDownload(5, 0, QString()));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("UserHZK.hex 文件已损坏，请重新配置！")});
    EXPECT_FALSE(download.link().timerRunning());
    download.StopDownload();
    EXPECT_FALSE(download.portOpened());

    // Without a registry the message stays the missing-file one.
    warnings.clear();
    QFile::remove(configPath(QStringLiteral("UserHZK.hex")));
    EXPECT_FALSE(download.OnBnClickedDownload(5, 0, QString()));
    // The two causes need different messages: a registry that can't be used is called damaged, an
    // absent one missing.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("用户字库配置文件丢失，无法下载！")});
    download.StopDownload();
}

TEST_F(ProjectDownloadTest, MissingFontFileStopsTheTransferWithItsLine)
{
    SimTerminal terminal(pty);
    // The registry still lists font 5. The start succeeds all the same, because the missing file
    // is noticed only when its turn comes.
    QFile::remove(configPath(QStringLiteral("art.yzk")));
    setOptions(false, false, false, true);
    ASSERT_TRUE(start(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 10000));
    // The line about font 5 is transient and stands after the committed log, so logText() does not
    // contain it.
    EXPECT_EQ(download.display(), download.logText() + QStringLiteral("字库5文件无法打开，下载失败\r\n"));
    EXPECT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(download.fontRegistryPath()));
}

// A damaged image (a header of the wrong kind where the next one must stand, or no picture
// registry at all) is reported with the image message; nothing more is sent and "停止" ends it.
TEST_F(ProjectDownloadTest, DamagedImageIsReportedAndNothingMoreIsSent)
{
    // The page header is at 4110 and the first picture header at 10530. The 8 and 12 are the
    // lengths of the frames with their checksums, and 72 * 32 is the picture registry.
    const qsizetype pageFrameAt = 6 + 2048 + 8 + 2048;
    const qsizetype pictureFrameAt = pageFrameAt + 12 + 4096 + 8 + 72 * 32;
    // Zeroes the first four bytes of a header: the two 7F, the length and the command. The size
    // stays the same, so everything behind it keeps its offset.
    auto spoiled = [&](qsizetype at) {
        QByteArray b = image;
        b.replace(at, 4, QByteArray(4, '\0'));
        return b;
    };
    // unitsSent counts what goes out before the damage is met. A spoiled page header leaves the
    // two headers and two blocks ahead of it, 4 units. In the last case 2 of the 4 pixel bytes of
    // picture 1 remain and its frame is not sent, which leaves 3 registry units and 4 units of
    // picture 0.
    const struct {
        const char *name;
        QByteArray image;
        bool project, pictures;
        int unitsSent;
    } cases[] = {
        {"no properties frame first", spoiled(0), true, true, 0},
        {"pictures only, no picture registry", image.left(pictureFrameAt - 8 - 72 * 32), false, true, 0},
        {"page header spoiled", spoiled(pageFrameAt), true, true, 4},
        {"picture header spoiled", spoiled(pictureFrameAt), true, true, 7 + 3},
        {"last picture cut short", image.left(image.size() - 2048 + 2), false, true, 3 + 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        ASSERT_TRUE(writeFile(imagePath(), c.image));
        SimTerminal terminal(pty);
        setOptions(c.project, c.pictures, false, false);
        ASSERT_TRUE(start(0, QString()));
        ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
        spin(50);
        EXPECT_EQ(warnings, QStringList{QStringLiteral("编译文件丢失，请编译后下载！")});
        EXPECT_EQ(terminal.units().size(), c.unitsSent);
        // A damaged image leaves the port open until the user stops, whereas a missing font file
        // ends the transfer by itself.
        EXPECT_TRUE(download.portOpened());
        download.StopDownload();
        EXPECT_FALSE(download.portOpened());
        ASSERT_TRUE(waitUntil([&] { return terminal.received().endsWith(hexBytes("1B 00 04 1A AA 00 AA E6 86")); }, 3000));
    }
}

// An image many times the size of one read of the file: pictures of 100 × 150 pixels (15 packets,
// the last of 1328 bytes). Every unit reaches the terminal as stored, wherever the reads of the
// file begin and end. Removed in mid-transfer, the image is missed at the next unit: the message,
// and nothing more is sent from it.
TEST_F(ProjectDownloadTest, ALargeImageStreamsAsStoredAndItsRemovalStopsTheStream)
{
    const int pictures = 24; // 24 × 15 packets, about 720 KB
    const QByteArray pixels = pattern(100 * 150 * 2 * pictures, 30);
    // 8218 bytes, the part of the small image up to the end of its page. The new picture registry
    // and pictures are put after it.
    const qsizetype projectBytes = 6 + 2048 + 8 + 2048 + 12 + 4096;
    QByteArray big = image.left(projectBytes) + registryFrame + pictureRegistry;
    QList<QByteArray> units = projectUnits(0) + QList<QByteArray>{registryFrame, pictureRegistry.left(2048), pictureRegistry.mid(2048)};
    for (int n = 0; n < pictures; ++n) {
        QByteArray frame = hexBytes("7F 7F 09 22");
        // Number, first packet, width and height, each low byte first. Each picture takes 15
        // packets, so number 23 begins at packet 345, stored as 59 01.
        for (int v : {n, n * 15, 100, 150}) {
            frame += char(v & 0xFF);
            frame += char(v >> 8);
        }
        frame = withCrc(frame);
        const QByteArray picture = pixels.mid(n * 30000, 30000);
        // In the file a picture takes 30720 bytes, fifteen whole packets; on the line its last
        // unit holds the 1328 bytes left after 28672.
        big += frame + padded(picture, 2048);
        units.append(frame);
        for (int at = 0; at < picture.size(); at += 2048)
            units.append(picture.mid(at, 2048));
    }
    setOptions(true, true, false, false);
    {
        ASSERT_TRUE(writeFile(imagePath(), big));
        SimTerminal terminal(pty);
        terminal.expected = units;
        ASSERT_TRUE(start(0, QString()));
        ASSERT_TRUE(waitUntil([&] { return finished(); }, 60000)) << download.display().toStdString();
        ASSERT_TRUE(waitUntil([&] { return terminal.softResets() > 0; }, 3000));
        EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(terminal.expected.isEmpty()) << terminal.expected.size() << " units not sent";
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
    {
        // The first round wrote the handshake bytes into this file, so the second begins with a
        // newly written one.
        ASSERT_TRUE(writeFile(imagePath(), big));
        SimTerminal terminal(pty);
        terminal.expected = units;
        ASSERT_TRUE(start(0, QString()));
        // The whole download has 394 units, so at 40 the stream is still among the first pictures
        // and most of the image is unsent.
        ASSERT_TRUE(waitUntil([&] { return terminal.units().size() >= 40; }, 20000));
        const qsizetype atRemoval = terminal.units().size();
        ASSERT_TRUE(QFile::remove(imagePath()));
        ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
        spin(100);
        EXPECT_EQ(warnings, QStringList{QStringLiteral("无法找到") + imagePath()});
        // The answer to the unit on the line when the file went may already have been taken.
        EXPECT_LE(terminal.units().size(), atRemoval + 1);
        // The units that did arrive must still match the start of the expected list; the missing
        // file must not cause a broken or invented unit.
        EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
        warnings.clear();
        download.StopDownload();
        EXPECT_FALSE(download.portOpened());
        // Stopping reports the missing image once more, as any stop of a transfer without it does.
        EXPECT_EQ(warnings, QStringList{QStringLiteral("无法找到") + imagePath()});
    }
}

TEST(ProjectDownloadStation, FieldIsReadAsLeadingHexDigits)
{
    // Reading ends at the first character that is not a hex digit, so "7g" gives 7 and "zz" gives
    // 0. Of longer values the low eight bits remain: 1FF becomes FF and 100 becomes 0.
    const struct {
        const char *field;
        unsigned station;
    } cases[] = {{"1A", 26}, {"1a", 26}, {"", 0}, {"zz", 0}, {"0f", 15}, {"7g", 7}, {"1FF", 0xFF}, {"100", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ProjectDownload::ParseStation(QString::fromLatin1(c.field)), c.station) << c.field;
}

TEST_F(ProjectDownloadTest, StopMidTransferSendsTheSoftResetAndRemovesTheTemporaryFiles)
{
    SimTerminal terminal(pty);
    terminal.mode = SimTerminal::Mode::WrongAck;
    terminal.wrongAckAt = 5; // the first page block: answered wrongly, never acknowledged
    // Without a later good answer the transfer stays where it is, which gives the stop a known
    // point in mid-transfer to act on.
    terminal.ackAfterWrong = false;
    setOptions(true, true, true, true);
    ASSERT_TRUE(start(0, QString()));
    EXPECT_TRUE(QFile::exists(download.configHexPath()));
    EXPECT_TRUE(QFile::exists(download.fontRegistryPath()));
    ASSERT_TRUE(waitUntil([&] { return !warnings.isEmpty(); }, 5000));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口连接出错5")});
    // State 5 also covers the wait for a page block, the same number as when the line drops after
    // the page frame.
    EXPECT_EQ(download.DownloadState(), 5);

    download.StopDownload();
    EXPECT_FALSE(download.portOpened());
    EXPECT_EQ(download.DownloadState(), 5); // the state keeps its value
    ASSERT_TRUE(waitUntil([&] { return terminal.received().endsWith(hexBytes("1B 00 04 1A AA 00 AA E6 86")); }, 3000));
    EXPECT_FALSE(QFile::exists(download.configHexPath()));
    EXPECT_FALSE(QFile::exists(download.fontRegistryPath()));
    // A second stop with the port closed does nothing.
    download.StopDownload();
    spin(30);
    // The reset is counted over everything received, after a short wait in which a second one
    // would have arrived.
    EXPECT_EQ(terminal.received().count(hexBytes("1B 00 04 1A AA 00 AA E6 86")), 1);
}

TEST_F(ProjectDownloadTest, TwentyFourBitPicturesTravelInPacketsOf2112Bytes)
{
    // A 41 × 50 picture at 24-bit colour: 6150 bytes as 2112 + 2112 + 1926.
    const QByteArray pixels = pattern(6150, 30);
    const QByteArray frame = withCrc(hexBytes("7F 7F 09 22 07 00 00 00 29 00 32 00"));
    const QByteArray registry = pattern(72 * 32, 13);
    // The image has no page at all: the picture registry frame follows the page registry directly.
    // That is enough here, since only the pictures are sent.
    const QByteArray img = hexBytes("7F 7F 01 25 E8 63") + properties + hexBytes("7F 7F 03 21 01 00 4F C0") + pageRegistry
                           + registryFrame + registry + frame + padded(pixels, 2112);
    ASSERT_TRUE(writeFile(imagePath(), img));
    // Replaces the sizes from SetUp() with those for 24-bit pictures. The terminal must be given
    // the matching packet size and bytes per pixel below, as it checks the units against its own
    // values.
    download.setProject(project.path(), DownloadSizes::forSeries(1, 1));
    SimTerminal terminal(pty);
    terminal.packetSize = 2112;
    terminal.bytesPerPixel = 3;
    terminal.ackDelayMs = 2;
    // Only picture data uses packets of 2112; the registry still goes in blocks of 2048. The last
    // unit is the 1926 bytes after 4224, again without fill.
    terminal.expected = {registryFrame, registry.left(2048), registry.mid(2048), frame,
                         pixels.left(2112), pixels.mid(2112, 2112), pixels.mid(4224)};
    setOptions(false, true, false, false);
    ASSERT_TRUE(start(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 10000)) << download.display().toStdString();
    ASSERT_TRUE(waitUntil([&] { return terminal.softResets() == 1; }, 3000));
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
}

// Every change of the log box during a full download, in order: committed lines stay, transient
// progress lines stand after them until the next change replaces them.
TEST_F(ProjectDownloadTest, LogBoxShowsEveryCommittedAndTransientLineInOrder)
{
    SimTerminal terminal(pty);
    setOptions(true, true, true, true);
    QStringList shown;
    // Connected before the start, because the first committed line already appears during it.
    QObject::connect(&download, &ProjectDownload::displayChanged, [&](const QString &t) { shown.append(t); });
    ASSERT_TRUE(start(0, QStringLiteral("00")));
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000)) << download.display().toStdString();
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();

    // The changes as [committed text so far] + transient, written out step by step.
    QString log = QStringLiteral("开始下载...\r\n");
    QStringList want{log};
    // Committed text is added to log, so every later entry in want begins with it.
    auto commitLine = [&](const char *t) {
        log += QString::fromUtf8(t);
        want.append(log);
    };
    // log is left unchanged, so the next entry replaces this text instead of following it.
    auto transientLine = [&](const char *t) { want.append(log + QString::fromUtf8(t)); };
    commitLine("下载工程...\r\n");
    transientLine("下载工程...工程属性\r\n");
    transientLine("下载工程...画面注册表\r\n");
    transientLine("下载工程...画面3\r\n");
    commitLine("下载工程...100%\r\n下载图片...");
    // Two registry units give 0% and 100%, and the three packets of picture 0 give 0%, 50% and
    // 100%. The register blocks and the font registry instead begin at the share of one block, 20%
    // and 25%.
    transientLine("图片注册表...0%");
    transientLine("图片注册表...100%");
    transientLine("图片0...");
    transientLine("图片0...0%");
    transientLine("图片0...50%");
    transientLine("图片0...100%");
    transientLine("图片1...");            // a one-packet picture shows no percentage
    commitLine("100%\r\n");
    commitLine("下载寄存器配置...变量寄存器");
    // The same text comes twice, first as progress and then committed. Both are separate changes,
    // so want holds two equal entries here.
    transientLine("100%\r\n");
    commitLine("100%\r\n");
    commitLine("下载寄存器配置...字符串寄存器");
    for (const char *p : {"20%\r\n", "40%\r\n", "60%\r\n", "80%\r\n", "100%\r\n"})
        transientLine(p);
    commitLine("100%\r\n");
    commitLine("下载用户字库...");
    for (const char *p : {"字库注册表...25%", "字库注册表...50%", "字库注册表...75%", "字库注册表...100%"})
        transientLine(p);
    // Two pages give three lines for font 4, beginning at 0%; the single page of font 5 gives 0%
    // and 100%.
    transientLine("字库4...0%");
    transientLine("字库4...50%");
    transientLine("字库4...100%");
    transientLine("字库5...0%");
    transientLine("字库5...100%");
    commitLine("100%\r\n");
    commitLine("下载完成！...\r\n");
    // Fatal, because the loop below indexes shown by the length of want. The whole list is printed
    // to show where a line was added or lost.
    ASSERT_EQ(shown.size(), want.size()) << shown.join(QStringLiteral("|")).toStdString();
    for (qsizetype i = 0; i < want.size(); ++i)
        EXPECT_EQ(shown[i], want[i]) << "change " << i;
}

// A terminal that stops answering after the handshake: after the acknowledgement period the
// transfer ends with its message (box and log), the temporary files are removed, the soft reset
// goes out, and the next download on the same port runs through without "停止".
TEST_F(ProjectDownloadTest, ATerminalThatFallsSilentEndsTheTransferAfterTheAcknowledgementPeriod)
{
    const QString message = QString::fromUtf8(kAckTimeoutMessage);
    const QByteArray reset = hexBytes("1B 00 04 1A AA 00 AA E6 86");
    download.link().setAckTimeout(300);
    setOptions(true, true, true, true);
    {
        // The block ends the life of the silent terminal before another one is set up on the same
        // pseudo-terminal.
        SimTerminal terminal(pty);
        terminal.mode = SimTerminal::Mode::FallSilent;
        terminal.silentAt = 5; // the first page block
        ASSERT_TRUE(start(0, QString()));
        EXPECT_TRUE(QFile::exists(download.configHexPath()));
        EXPECT_TRUE(QFile::exists(download.fontRegistryPath()));
        ASSERT_TRUE(waitUntil([&] { return finished(); }, 5000));
        EXPECT_EQ(warnings, QStringList{message});
        EXPECT_TRUE(download.logText().endsWith(message + QStringLiteral("\r\n"))) << download.logText().toStdString();
        // A transfer that times out goes back to state 0, while StopDownload() leaves the state
        // where it stood.
        EXPECT_EQ(download.DownloadState(), 0);
        EXPECT_FALSE(download.link().isOpen());
        EXPECT_FALSE(QFile::exists(download.configHexPath()));
        EXPECT_FALSE(QFile::exists(download.fontRegistryPath()));
        ASSERT_TRUE(waitUntil([&] { return terminal.received().endsWith(reset); }, 3000));
    }
    warnings.clear();
    download.link().setAckTimeout(DownloadLink::kDefaultAckTimeoutMs); // the whole next download: no late answer ends it
    SimTerminal terminal(pty);
    // The full list from the first unit on: the second download must start over and carry nothing
    // on from the one that was cut off.
    terminal.expected = projectUnits(0) + pictureUnits() + registerUnits() + fontUnits();
    ASSERT_TRUE(start(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.errors().isEmpty()) << terminal.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty());
}

// A temporary file that cannot be written whole (a full disk, a folder in the way) ends the start
// with a message: nothing is sent, the port is released and no partial file stays behind.
TEST_F(ProjectDownloadTest, ATemporaryFileThatCannotBeWrittenEndsTheStartWithAMessage)
{
    SimTerminal terminal(pty);
    setOptions(true, true, false, true);
    // The font registry cannot be written where it belongs (a folder of its name is in the way),
    // as when the disk is full: the write fails through the same safe writer.
    ASSERT_TRUE(QDir().mkpath(download.fontRegistryPath()));
    const bool started = download.OnBnClickedDownload(5, 0, QString());
    EXPECT_FALSE(started);
    // The message gives the path in the platform's own notation, so the expected text has to be
    // converted in the same way.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(download.fontRegistryPath()))});
    EXPECT_FALSE(download.portOpened());
    EXPECT_FALSE(download.link().isOpen());
    // Lists files only, so the folder in the way does not count, and includes hidden ones to catch
    // a partial file left under a name built from the registry's.
    EXPECT_TRUE(QDir(download.configDir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("hzkzhuce")).isEmpty());
    spin(50);
    EXPECT_TRUE(terminal.received().isEmpty());

    // With the way clear the same start goes through.
    ASSERT_TRUE(QDir().rmdir(download.fontRegistryPath()));
    warnings.clear();
    terminal.expected = projectUnits(0) + pictureUnits() + fontUnits();
    ASSERT_TRUE(start(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return finished(); }, 20000));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(terminal.expected.isEmpty());
}
