#pragma once
// The linked debugging dialog: ready-made requests on a COM port, station 0, built by four pages
// (system registers, variable registers, string registers, drawing commands). Replies are cut
// from the receive stream, logged and shown by the page that is selected when they arrive.

#include "debug/debugcontext.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace debug {

class CLianjiTiaoshiXitongDlg;
class CTiaoshiBianliangDlg;
class CTiaoshiJingtaiDlg;
class CTiaoshiZifuchuanDlg;
class CommLogPanel;
class DebugLink;
class DebugPortPanel;

class CLianjiTiaoshiDlg : public QDialog
{
    Q_OBJECT

public:
    CLianjiTiaoshiDlg(const DebugContext &context, QWidget *parent = nullptr);
    ~CLianjiTiaoshiDlg() override;

    DebugLink &link() { return *m_link; }

    CLianjiTiaoshiXitongDlg *systemPage = nullptr;
    CTiaoshiBianliangDlg *variablePage = nullptr;
    CTiaoshiZifuchuanDlg *stringPage = nullptr;
    CTiaoshiJingtaiDlg *otherPage = nullptr;
    QTabWidget *tab = nullptr;          // 1390
    QPushButton *sendButton = nullptr;  // 32811
    DebugPortPanel *portPanel = nullptr;
    CommLogPanel *logPanel = nullptr;

    void OnSendCommand();

private:
    void onFrame(const QByteArray &frame);

    DebugLink *m_link;
};

} // namespace debug
