/*
 * Sends the request of the selected page over one shared link and hands replies back to the pages.
 * OnSendCommand() asks the current page for a body, frames it for station 0 and sends it;
 * onFrame() is called for each frame the link receives and matches its function code with the page
 * now in front. The link is created first, since the port panel and the log panel both work on it.
 */
#include "debug/lianjitiaoshidlg.h"

#include "debug/debuglink.h"
#include "debug/debugwidgets.h"
#include "debug/lianjitiaoshixitongdlg.h"
#include "debug/registercommand.h"
#include "debug/tiaoshibianliangdlg.h"
#include "debug/tiaoshijingtaidlg.h"
#include "debug/tiaoshizifuchuandlg.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace debug {

CLianjiTiaoshiDlg::CLianjiTiaoshiDlg(const DebugContext &context, QWidget *parent)
    : QDialog(parent), m_link(new DebugLink(5000, 1, this))
{
    setWindowTitle(QStringLiteral("联机调试对话框"));
    tab = new QTabWidget(this);
    systemPage = new CLianjiTiaoshiXitongDlg(context, tab);
    variablePage = new CTiaoshiBianliangDlg(context, tab);
    stringPage = new CTiaoshiZifuchuanDlg(context, tab);
    otherPage = new CTiaoshiJingtaiDlg(context, tab);
    // The order of the tabs fixes the indexes 0 to 3 that OnSendCommand() and onFrame() use to
    // tell the pages apart.
    tab->addTab(systemPage, QStringLiteral("系统调试  "));
    tab->addTab(variablePage, QStringLiteral("变量调试  "));
    tab->addTab(stringPage, QStringLiteral("字符串调试  "));
    tab->addTab(otherPage, QStringLiteral("其他调试  "));
    portPanel = new DebugPortPanel(m_link, this);
    logPanel = new CommLogPanel(m_link, this);
    sendButton = new QPushButton(QStringLiteral("发送命令"), this);

    auto *right = new QVBoxLayout;
    right->addWidget(logPanel, 1);
    right->addWidget(portPanel);
    right->addWidget(sendButton, 0, Qt::AlignRight);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tab, 1);
    layout->addLayout(right, 1);

    // Has to run after all pages and panels exist, as it covers their buttons too. Otherwise Enter
    // in an input field could press one of them.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    connect(sendButton, &QPushButton::clicked, this, &CLianjiTiaoshiDlg::OnSendCommand);
    connect(portPanel, &DebugPortPanel::portOpened, this, [this] { sendButton->setEnabled(true); });
    connect(portPanel, &DebugPortPanel::portClosed, this, [this] { sendButton->setEnabled(false); });
    connect(m_link, &DebugLink::frameReceived, this, &CLianjiTiaoshiDlg::onFrame);
    resize(1000, 600);
}

CLianjiTiaoshiDlg::~CLianjiTiaoshiDlg() = default;

void CLianjiTiaoshiDlg::OnSendCommand()
{
    QByteArray body;
    switch (tab->currentIndex()) {
    case 0:
        body = systemPage->RequestBody();
        break;
    case 1:
        body = variablePage->RequestBody();
        break;
    case 2:
        body = stringPage->RequestBody();
        break;
    default:
        body = otherPage->RequestBody();
        break;
    }
    const QByteArray frame = buildFrame(0, body);
    // A frame of exactly kMaxFrameBytes still goes out. A longer one is dropped whole, and
    // RequestSent() is not called for it.
    if (frame.size() > kMaxFrameBytes) {
        platform::ui::WarningBox(QStringLiteral("命令总长度超过256字节！"), this);
        return;
    }
    m_link->send(frame);
    // Only the variable page is told that its request went out, and only after the send.
    if (tab->currentIndex() == 1)
        variablePage->RequestSent();
}

void CLianjiTiaoshiDlg::onFrame(const QByteArray &frame)
{
    // The function code is the fourth byte, so a shorter frame cannot be assigned to a page.
    if (frame.size() < 4)
        return;
    const uint8_t function = uint8_t(frame[3]);
    // The page is looked up on arrival, not when the request was sent: after a change of tab, a
    // late reply is not shown. The fourth page shows no replies.
    const int page = tab->currentIndex();
    if (function == FnReadSystem && page == 0) {
        systemPage->ShowReply(frame);
    } else if (function == FnReadVariable && page == 1) {
        // A variable reply can lead to a write: a non-empty result is the body of a follow-up
        // command, framed and sent at once without the user pressing the button.
        const QByteArray write = variablePage->ShowReply(frame);
        if (!write.isEmpty())
            m_link->send(buildFrame(0, write), false);
    } else if (function == FnReadString && page == 2) {
        stringPage->ShowReply(frame);
    }
}

} // namespace debug
