// Message boxes raised by serial receive handlers: they wait until the handler has returned, show
// one at a time in the order they were raised (with boxes raised outside a handler), are dropped
// when their dialog went away before their turn, and bytes that come in while a box is open still
// reach the handler. Real boxes (their nested event loops matter), closed by a simulated user; the
// line is a pseudo-terminal.
#include "platform/serial.h"
#include "platform/ui.h"

#include "support/pty.h"
#include "support/simuser.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

using namespace testsupport;
namespace ui = platform::ui;

namespace {

// Every message box as it appears: its text, whether a receive handler was running, and how
// many boxes were open with it.
class BoxLog : public QObject
{
public:
    struct Shown {
        QString text;
        bool inHandler = false;
        int open = 0;
    };
    BoxLog() { qApp->installEventFilter(this); }
    ~BoxLog() override { qApp->removeEventFilter(this); }

    QList<Shown> shown;
    std::function<void(const QString &)> onShow;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                int open = 0;
                for (QWidget *w : QApplication::topLevelWidgets())
                    open += qobject_cast<QMessageBox *>(w) && w->isVisible();
                shown.append({box->text(), ui::inReceiveDispatch(), open});
                if (onShow)
                    onShow(box->text());
            }
        }
        return false;
    }
};

class QueuedBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::install(nullptr); // the real boxes
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.link(5, pty.slavePath()));
        // A second handle on the line's receive side tells how many bytes the kernel still holds
        // for the program (opened before the port, which then locks the device).
        slave = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(slave, 0);
        ASSERT_TRUE(platform::openPortSequence(comm, 5, 115200, true));
    }
    void TearDown() override
    {
        comm.put_PortOpen(false);
        if (slave >= 0)
            ::close(slave);
        EXPECT_FALSE(ui::receiveMessagesPending());
    }
    void send(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(pty.masterFd(), bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Bytes received on the line that the program has not read from the device yet.
    int unreadOnLine() const
    {
        int n = 0;
        return ::ioctl(slave, FIONREAD, &n) == 0 ? n : -1;
    }
    void expectEachAloneOutsideHandlers()
    {
        for (const BoxLog::Shown &s : log.shown) {
            EXPECT_FALSE(s.inHandler) << s.text.toStdString();
            EXPECT_EQ(s.open, 1) << s.text.toStdString();
        }
    }

    PtyPair pty;
    PortFolder folder;
    int slave = -1;
    platform::CMscomm1 comm;
    BoxLog log;
};

} // namespace

// Two boxes from the handler, one raised outside it before the queue got its turn, and one raised
// outside any handler while the last queued box is open: they show in that order, one at a time,
// none inside the handler.
TEST_F(QueuedBoxes, ShowOneAtATimeInTheOrderTheyWereRaised)
{
    SimUser user(30);
    QObject::connect(&comm, &platform::CMscomm1::OnComm, [&] {
        if (comm.get_Input().isEmpty())
            return;
        QTimer::singleShot(0, [] { ui::WarningBox(QStringLiteral("外一")); });
        ui::WarningBox(QStringLiteral("内一"));
        ui::InfoBox(QStringLiteral("内二"));
    });
    log.onShow = [](const QString &text) {
        if (text == QStringLiteral("外一"))
            QTimer::singleShot(0, [] { ui::ErrorBox(QStringLiteral("外二")); });
    };
    send("\x01");
    ASSERT_TRUE(waitUntil([&] { return user.texts().size() >= 4 && !user.boxOpen() && !ui::receiveMessagesPending(); }))
        << user.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("内一"), QStringLiteral("内二"), QStringLiteral("外一"),
                                         QStringLiteral("外二")}));
    expectEachAloneOutsideHandlers();
}

// A box for a dialog that was closed or destroyed before the box's turn is not shown (and its
// dialog is not touched); the boxes around it are. The dialog goes away in the handler that
// raised the box, or while an earlier box of the queue is open.
TEST_F(QueuedBoxes, BoxOfADialogClosedOrDestroyedBeforeItsTurnIsDropped)
{
    enum class End { Close, Destroy };
    enum class When { InHandler, WhileEarlierBoxOpen };
    const struct {
        End end;
        When when;
    } cases[] = {{End::Close, When::InHandler}, {End::Destroy, When::InHandler},
                 {End::Close, When::WhileEarlierBoxOpen}, {End::Destroy, When::WhileEarlierBoxOpen}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "destroy " << (c.end == End::Destroy) << " while open "
                                        << (c.when == When::WhileEarlierBoxOpen));
        SimUser user(30);
        log.shown.clear();
        QPointer<QDialog> dialog = new QDialog;
        dialog->show();
        const auto end = [&] {
            if (c.end == End::Close)
                dialog->close();
            else
                delete dialog;
        };
        const QMetaObject::Connection handler = QObject::connect(&comm, &platform::CMscomm1::OnComm, [&] {
            if (comm.get_Input().isEmpty())
                return;
            ui::PlainBox(QStringLiteral("之前"));
            ui::WarningBox(QStringLiteral("对话框的"), dialog);
            ui::PlainBox(QStringLiteral("之后"));
            if (c.when == When::InHandler)
                end();
        });
        log.onShow = [&](const QString &text) {
            if (c.when == When::WhileEarlierBoxOpen && text == QStringLiteral("之前"))
                end();
        };
        send("\x01");
        ASSERT_TRUE(waitUntil([&] { return user.texts().size() >= 2 && !user.boxOpen() && !ui::receiveMessagesPending(); }))
            << user.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(user.texts(), (QStringList{QStringLiteral("之前"), QStringLiteral("之后")}));
        expectEachAloneOutsideHandlers();
        EXPECT_FALSE(ui::receiveMessagesPending());
        QObject::disconnect(handler);
        log.onShow = nullptr;
        delete dialog;
    }
}

// A dialog destroyed while its own box is open takes the box with it; nothing of either is used
// afterwards and the next box of the queue still shows.
TEST_F(QueuedBoxes, DialogDestroyedWhileItsBoxIsOpen)
{
    SimUser user(30);
    QPointer<QDialog> dialog = new QDialog;
    dialog->show();
    QObject::connect(&comm, &platform::CMscomm1::OnComm, [&] {
        if (comm.get_Input().isEmpty())
            return;
        ui::WarningBox(QStringLiteral("对话框的"), dialog);
        ui::PlainBox(QStringLiteral("之后"));
    });
    log.onShow = [&](const QString &text) {
        if (text == QStringLiteral("对话框的"))
            QTimer::singleShot(0, [&] { delete dialog; });
    };
    send("\x01");
    const auto texts = [&] {
        QStringList t;
        for (const BoxLog::Shown &s : log.shown)
            t << s.text;
        return t;
    };
    ASSERT_TRUE(waitUntil([&] { return log.shown.size() >= 2 && !user.boxOpen() && !ui::receiveMessagesPending(); }))
        << texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("对话框的"), QStringLiteral("之后")}));
    EXPECT_TRUE(dialog.isNull());
}

// Bytes that come in while a box is open reach the handler: a queued box's loop runs outside the
// handler, and after a handler that ran a loop itself (a question, which needs its answer at once)
// the waiting bytes are looked at again, whether the handler read the first bytes or emptied the
// buffers.
TEST_F(QueuedBoxes, BytesArrivingWhileABoxIsOpenReachTheHandler)
{
    enum class Handler { QueuesABox, AsksAfterReading, AsksAfterEmptying };
    for (Handler h : {Handler::QueuesABox, Handler::AsksAfterReading, Handler::AsksAfterEmptying}) {
        SCOPED_TRACE(int(h));
        SimUser user(100);
        log.shown.clear();
        QByteArray received;
        int events = 0;
        const QMetaObject::Connection handler = QObject::connect(&comm, &platform::CMscomm1::OnComm, [&] {
            if (++events > 1) {
                received += comm.get_Input();
                return;
            }
            if (h == Handler::AsksAfterEmptying)
                comm.emptyBuffers();
            else
                received += comm.get_Input();
            if (h == Handler::QueuesABox)
                ui::WarningBox(QStringLiteral("收到"));
            else
                ui::Ask(QStringLiteral("继续?"), ui::Buttons::YesNo, ui::IDYES);
        });
        // The terminal goes on sending while the box is open; the box stays open until the
        // program has taken those bytes off the line.
        log.onShow = [&](const QString &) { send("\x02\x03"); };
        user.beforeClose = [&](QMessageBox *) { waitUntil([&] { return unreadOnLine() == 0; }, 3000); };
        send("\x01");
        const QByteArray expected = h == Handler::AsksAfterEmptying ? QByteArray("\x02\x03") : QByteArray("\x01\x02\x03");
        EXPECT_TRUE(waitUntil([&] { return received == expected && !user.boxOpen(); }, 5000))
            << received.toHex().toStdString();
        EXPECT_EQ(user.texts().size(), 1);
        if (h == Handler::QueuesABox)
            expectEachAloneOutsideHandlers();
        QObject::disconnect(handler);
        log.onShow = nullptr;
        comm.emptyBuffers();
    }
}

// A handler that destroys its own serial control (its dialog closed for good) ends the dispatch
// without touching the control again; its queued box still shows.
TEST_F(QueuedBoxes, HandlerThatDestroysItsControl)
{
    SimUser user(30);
    auto *own = new platform::CMscomm1;
    comm.put_PortOpen(false);
    ASSERT_TRUE(platform::openPortSequence(*own, 5, 115200, true));
    QObject::connect(own, &platform::CMscomm1::OnComm, [&] {
        own->get_Input();
        ui::PlainBox(QStringLiteral("结束"));
        delete own;
        own = nullptr;
    });
    send("\x01\x02");
    ASSERT_TRUE(waitUntil([&] { return own == nullptr && user.texts().size() == 1 && !user.boxOpen(); }));
    EXPECT_EQ(user.texts(), QStringList{QStringLiteral("结束")});
}
