// The terminal's font registry read back: the answer's parsing into 256 slots, the viewer's rows,
// and the read-back run from the download dialog's button against the simulated terminal.
#include "link/downloadlink.h"
#include "link/fontregistryanswer.h"
#include "link/projectdownload.h"
#include "link/xiazaigethzkzhucebiao.h"
#include "link/xiazaigongchengdlg.h"

#include "support/handshaketimer.h"
#include "support/pty.h"
#include "support/scriptedui.h"
#include "support/simterminal.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace devicelink;

namespace {

// A 32-byte entry: number, start block, page count, FF FF, name (20 bytes), width, height,
// encoding, FF.
QByteArray entry(uint16_t number, const QByteArray &name, uint8_t w, uint8_t h, uint8_t enc)
{
    QByteArray e;
    // Low byte first: number 256 is stored as 00 01 and 0xFFFF as FF FF.
    e.append(char(number & 0xFF)).append(char(number >> 8));
    e.append(hexBytes("02 00 41 00 FF FF"));
    // The final true cuts a name longer than 20 bytes, and shorter ones are filled with zeros, so
    // an entry stays at 2 + 6 + 20 + 4 = 32 bytes.
    e.append(name.leftJustified(20, '\0', true));
    e.append(char(w)).append(char(h)).append(char(enc)).append(char(0xFF));
    return e;
}

const QByteArray kEndMark = hexBytes("FF FF EE FF");

// The row must exist, because topLevelItem gives null outside the list and is dereferenced here.
// Callers check the row count first or loop up to it.
QStringList rowTexts(QTreeWidget *list, int row)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out.append(list->topLevelItem(row)->text(c));
    return out;
}

} // namespace

TEST(FontRegistryAnswer, RecordsGoIntoTheSlotsOfTheirNumbers)
{
    // The records cover the edge cases of slot choice: 7 comes before 4 and again later, 256 is
    // one past the last slot, and 0xFFFF is far outside. The three bytes "xyz" are no whole
    // record, so the end mark does not start on a 32-byte boundary.
    const QByteArray answer = entry(7, "seven", 16, 16, 1) + entry(4, "abc", 8, 16, 5) + entry(256, "big", 1, 1, 0)
                              + entry(0xFFFF, "none", 1, 1, 0) + entry(7, "again", 24, 24, 2) + QByteArray("xyz")
                              + kEndMark;
    ASSERT_TRUE(endsWithFontRegistryEndMark(answer));
    // Three bytes are too few for the mark, and a mark followed by one more byte does not count,
    // since it has to be the last thing received.
    EXPECT_FALSE(endsWithFontRegistryEndMark(hexBytes("FF EE FF")));
    EXPECT_FALSE(endsWithFontRegistryEndMark(hexBytes("FF FF EE FF 00")));
    const QByteArray table = ParseFontRegistryAnswer(answer);
    // The table has its full size however few records arrive: 256 slots of 32 bytes. Slot n starts
    // at n * 32, so font 4 is at byte 128 and font 7 at byte 224.
    ASSERT_EQ(table.size(), 8192);
    EXPECT_EQ(table.mid(4 * 32, 32), entry(4, "abc", 8, 16, 5));
    EXPECT_EQ(table.mid(7 * 32, 32), entry(7, "again", 24, 24, 2)); // the later record replaces
    // A slot no record was stored in reads as FF throughout, which is how the row listing tells it
    // from a font.
    EXPECT_EQ(table.mid(0, 32), QByteArray(32, char(0xFF)));

    const QList<FontRegistryRow> rows = fontRegistryRows(table);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].number, 4);
    EXPECT_EQ(rows[0].name, QStringLiteral("abc"));
    EXPECT_EQ(rows[1].number, 7);
    EXPECT_EQ(rows[1].name, QStringLiteral("again"));

    EXPECT_TRUE(fontRegistryRows(ParseFontRegistryAnswer(kEndMark)).isEmpty());
    // Codes 1, 2 and 3 have names of their own. 0 is ASCII, and so are 5 and 255, which shows
    // ASCII is also the answer for codes outside the known ones.
    const struct {
        int code;
        const char *name;
    } encodings[] = {{0, "ASCII"}, {1, "GB2312"}, {2, "GBK"}, {3, "WordArt"}, {5, "ASCII"}, {255, "ASCII"}};
    for (const auto &e : encodings)
        EXPECT_EQ(GetEncodingName(e.code), QString::fromLatin1(e.name)) << e.code;
}

TEST(FontRegistryViewer, ShowsOneRowPerFontInAscendingNumber)
{
    // With no zero after it, the name has to end at the field's length, or the width byte that
    // follows would be read as text.
    const QByteArray longName = "ABCDEFGHIJKLMNOPQRST"; // 20 bytes, no terminator
    // The entries are given as 9 then 5, so the ascending rows below come from the slots and not
    // from the order of arrival. The second name is given as raw GBK bytes and must be shown
    // decoded.
    const QByteArray table = ParseFontRegistryAnswer(entry(9, longName, 24, 32, 3) + entry(5, "\xcb\xce\xcc\xe5", 16, 16, 2)
                                                     + kEndMark);
    CXiazaiGetHZKZhucebiao viewer(table);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("已有字库"));
    QTreeWidget *list = viewer.list();
    ASSERT_EQ(list->columnCount(), 5);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("编号"));
    EXPECT_EQ(list->headerItem()->text(4), QStringLiteral("编码方式"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(list, 0), (QStringList{"5", QStringLiteral("宋体"), "16", "16", "GBK"}));
    EXPECT_EQ(rowTexts(list, 1), (QStringList{"9", "ABCDEFGHIJKLMNOPQRST", "24", "32", "WordArt"}));
}

class ReadBackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        download.setProject(project.path(), DownloadSizes::forSeries(0, 0));
        // The handshake timer never fires by itself, so start() ticks it by hand and a test can
        // count exactly one handshake request.
        download.link().setTimerPeriod(kHandshakePeriodNeverDue);
        QObject::connect(&download, &ProjectDownload::warning, [this](const QString &t) { warnings.append(t); });
        QObject::connect(&download, &ProjectDownload::fontRegistryRead, [this](const QByteArray &t) {
            tables.append(t);
            // The port's state is noted at the moment of the signal, because a check made after
            // the wait could not tell whether the port closed before or after the table was handed
            // on.
            portOpenAtViewer = download.portOpened();
        });
    }

    // Reading the fonts on COM5 and the handshake timer's first tick: one request goes out.
    bool start(const QString &station)
    {
        if (!download.OnBnClickedReadTerminalFonts(5, 0, station))
            return false;
        download.link().onTimer();
        return true;
    }

    PtyPair pty;
    PortFolder folder;
    QTemporaryDir project;
    ProjectDownload download;
    QStringList warnings;
    QList<QByteArray> tables;
    SimTerminal *terminal = nullptr;
    // Starts as true so that a later false can only have been written by the signal handler.
    bool portOpenAtViewer = true;
};

TEST_F(ReadBackTest, AnswerInPiecesIsCollectedToItsEndMarkThenTheLinkIsReset)
{
    SimTerminal sim(pty);
    terminal = &sim;
    // 68 bytes in all: two records of 32 and the mark of 4. Font 7 comes first, so a record's
    // position in the answer says nothing about its slot.
    sim.fontRegistryAnswer = entry(7, "seven", 16, 16, 1) + entry(4, "abc", 8, 16, 0) + kEndMark;
    sim.fontAnswerChunk = 30; // the end mark arrives split over two pieces
    ASSERT_TRUE(start(QStringLiteral("03")));
    ASSERT_TRUE(waitUntil([&] { return !tables.isEmpty(); }, 5000)) << download.display().toStdString();
    EXPECT_EQ(sim.handshakeRequests(), 1);
    EXPECT_EQ(sim.fontRegistryRequests(), 1);
    EXPECT_EQ(sim.frames().first(), hexBytes("7F 7F 01 28 29 A6"));
    EXPECT_FALSE(portOpenAtViewer);
    spin(50);
    // The link was reset and closed before the viewer was shown.
    EXPECT_EQ(sim.softResets(), 1);
    EXPECT_EQ(tables.first().mid(4 * 32, 32), entry(4, "abc", 8, 16, 0));
    EXPECT_EQ(tables.first().mid(7 * 32, 32), entry(7, "seven", 16, 16, 1));
    EXPECT_EQ(download.DownloadState(), 101);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(sim.errors().isEmpty()) << sim.errors().join(QLatin1Char('\n')).toStdString();
    // Nothing of a download is left behind.
    EXPECT_FALSE(QFile::exists(download.configHexPath()));
}

TEST_F(ReadBackTest, AnswerWithoutEndMarkWaitsForStop)
{
    SimTerminal sim(pty);
    sim.fontRegistryAnswer = entry(4, "abc", 8, 16, 0);
    ASSERT_TRUE(start(QString()));
    ASSERT_TRUE(waitUntil([&] { return sim.fontRegistryRequests() == 1; }, 5000));
    // The request has been seen, and this pause gives the answer time to come in. An empty table
    // list then means that the missing mark holds the result back.
    spin(100);
    EXPECT_TRUE(tables.isEmpty());
    EXPECT_TRUE(download.portOpened());
    download.StopDownload();
    // The port is closed as soon as StopDownload returns, yet the reset must still reach the
    // terminal, so it has to be written before the close.
    EXPECT_FALSE(download.portOpened());
    EXPECT_TRUE(waitUntil([&] { return sim.softResets() == 1; }, 3000));
}

TEST_F(ReadBackTest, BadHandshakeIsLoggedAndNoRequestIsSent)
{
    SimTerminal sim(pty);
    sim.mode = SimTerminal::Mode::WrongHandshake;
    ASSERT_TRUE(start(QString()));
    ASSERT_TRUE(waitUntil([&] { return download.logText().endsWith(QStringLiteral("串口握手出错!")); }, 5000));
    // Leaves time for a request sent by mistake to arrive before the count is taken.
    spin(50);
    EXPECT_EQ(download.DownloadState(), 100);
    EXPECT_EQ(sim.fontRegistryRequests(), 0);
    download.StopDownload();
    // SetUp linked port 5 and no other, so opening port 4 fails. The single warning also shows
    // that the bad handshake before it went to the log without raising one.
    EXPECT_FALSE(download.OnBnClickedReadTerminalFonts(4, 0, QString()));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("串口不存在或被占用!")});
}

TEST(ReadBackDialog, ButtonShowsTheViewerWithTheTerminalsFonts)
{
    ScriptedUi ui;
    PtyPair pty;
    PortFolder folder;
    QTemporaryDir project;
    ASSERT_TRUE(folder.link(5, pty.slavePath()));
    SimTerminal sim(pty);
    sim.fontRegistryAnswer = entry(12, "kai", 24, 24, 1) + kEndMark;
    CXiazaiGongchengDlg dlg(project.path(), DownloadSizes::forSeries(0, 0));
    dlg.download().link().setTimerPeriod(kHandshakePeriodNeverDue);
    QStringList shown;
    // The handler has to be in place before the click, since it answers the viewer in the user's
    // stead. It copies the rows while the dialog still exists.
    ui.dialogHandlers.push_back([&](QDialog *d) {
        // The cast gives null for a dialog of another class. Nothing is then collected and the
        // comparison with the expected row fails.
        auto *viewer = qobject_cast<CXiazaiGetHZKZhucebiao *>(d);
        if (viewer)
            for (int r = 0; r < viewer->list()->topLevelItemCount(); ++r)
                shown.append(rowTexts(viewer->list(), r).join(QLatin1Char('|')));
        return int(QDialog::Accepted);
    });
    dlg.readFontsButton()->click();
    dlg.download().link().onTimer();
    ASSERT_TRUE(waitUntil([&] { return ui.dialogsRun.size() == 1; }, 5000));
    EXPECT_EQ(shown, QStringList{QStringLiteral("12|kai|24|24|GB2312")});
    // The buttons are back in their idle state once the viewer has closed: a download can be
    // started and there is nothing to stop.
    EXPECT_TRUE(dlg.downloadButton()->isEnabled());
    EXPECT_FALSE(dlg.stopButton()->isEnabled());
}
