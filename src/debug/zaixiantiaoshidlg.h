#pragma once
// The online debugging console: one register-command frame typed by hand (function, station,
// address, count or hex data) and sent on a COM port; every frame sent and every frame cut from
// the replies goes into the communication log. Modeless; knows nothing of the open project.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace debug {

class CEditExZiji;
class CommLogPanel;
class DebugLink;
class DebugPortPanel;
class SpinButton;

class CZaixianTiaoshiDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CZaixianTiaoshiDlg(QWidget *parent = nullptr);
    ~CZaixianTiaoshiDlg() override;

    DebugLink &link() { return *m_link; }

    QComboBox *functionCombo = nullptr; // 1156
    QLineEdit *stationEdit = nullptr;   // 1328
    SpinButton *stationSpin = nullptr;  // 1329
    QLabel *addressLabel = nullptr;     // 1332
    QLineEdit *addressEdit = nullptr;   // 1158
    QLabel *countLabel = nullptr;       // 1326
    QLineEdit *countEdit = nullptr;     // 1159
    SpinButton *countSpin = nullptr;    // 1327
    CEditExZiji *dataEdit = nullptr;    // 1205
    QPushButton *systemRegistersButton = nullptr; // 1333
    QPushButton *stringCodeButton = nullptr;      // 1334
    QPushButton *sendButton = nullptr;            // 32811
    QPushButton *exitButton = nullptr;            // 2
    DebugPortPanel *portPanel = nullptr;
    CommLogPanel *logPanel = nullptr;

    void UpdateFunctionFields();
    void OnBnClickedSendCommand();
    void OnBnClickedSystemRegisters();
    void OnBnClickedStringCode();

private:
    DebugLink *m_link;
    int m_function = 0;
    unsigned m_count = 1;
    unsigned m_station = 0;
    unsigned m_address = 0;
};

} // namespace debug
