#pragma once
// Tab 2 of the linked debugging: read or write the string registers of a project's control.

#include "debug/debugcontext.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace debug {

class CTiaoshiZifuchuanDlg : public QWidget
{
    Q_OBJECT

public:
    CTiaoshiZifuchuanDlg(const DebugContext &context, QWidget *parent = nullptr);

    QRadioButton *readMode = nullptr;      // 1097
    QRadioButton *writeMode = nullptr;     // 1098
    QComboBox *registerCombo = nullptr;    // 1404
    QComboBox *countCombo = nullptr;       // 1405, always disabled
    QLabel *textLabel = nullptr;           // 1392
    QPlainTextEdit *textEdit = nullptr;    // 1154
    QPlainTextEdit *readTextEdit = nullptr; // 1156

    void setMode(int mode);
    // Builds the request (a read empties the read text first).
    QByteArray RequestBody();
    void ShowReply(const QByteArray &reply);

private:
    DebugContext m_context;
    int m_mode = 0;
};

} // namespace debug
