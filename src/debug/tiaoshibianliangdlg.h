#pragma once
// Tab 1 of the linked debugging: read or write a variable register of the project by name.
// Writing one bit reads the register's byte first; the write follows from the reply to that read
// alone, never from a reply that answered another request.

#include "debug/debugcontext.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace debug {

class CTiaoshiBianliangDlg : public QWidget
{
    Q_OBJECT

public:
    CTiaoshiBianliangDlg(const DebugContext &context, QWidget *parent = nullptr);

    QRadioButton *readMode = nullptr;   // 1405
    QRadioButton *writeMode = nullptr;  // 1406
    QComboBox *registerCombo = nullptr; // 1403
    QLineEdit *readValueEdit = nullptr; // 1155
    QLabel *valueLabel = nullptr;       // 1391
    QLineEdit *valueEdit = nullptr;     // 1153

    void setMode(int mode);
    QByteArray RequestBody() const;
    // The request of RequestBody has gone out: a bit read in write mode now awaits its reply.
    void RequestSent();
    // Shows a 0x1D reply; returns the body of the bit write it completes (or nothing): only the
    // first reply to the bit read this page sent, for that register, completes a write.
    QByteArray ShowReply(const QByteArray &reply);

private:
    int m_mode = 0;
    // The bit read awaiting its reply: the row and the value as they were when it was sent.
    struct PendingBitWrite {
        bool active = false;
        uint32_t address = 0;
        QString row;
        QString value;
    } m_pending;
};

} // namespace debug
