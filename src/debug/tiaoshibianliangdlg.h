#pragma once
// Tab 1 of the linked debugging: read or write a variable register of the project by name.
// Writing one bit reads the register's byte first; the write follows from the reply.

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
    // Shows a 0x1D reply; returns the body of the bit write it completes (or nothing).
    QByteArray ShowReply(const QByteArray &reply);

private:
    int m_mode = 0;
};

} // namespace debug
