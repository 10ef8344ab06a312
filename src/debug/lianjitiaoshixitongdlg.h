#pragma once
// Tab 0 of the linked debugging: read or write one system register chosen from a list; the
// fields a writable register offers (value, byte choice, bit choices) are set per register.

#include "debug/debugcontext.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace debug {

class CLianjiTiaoshiXitongDlg : public QWidget
{
    Q_OBJECT

public:
    CLianjiTiaoshiXitongDlg(const DebugContext &context, QWidget *parent = nullptr);

    QRadioButton *readMode = nullptr;  // 1095
    QRadioButton *writeMode = nullptr; // 1096
    QComboBox *registerCombo = nullptr; // 1154
    QGroupBox *bitGroup = nullptr;      // 1394 "位设置"
    QLabel *bitLabel[4] = {};           // 1399..1402
    QComboBox *bitCombo[4] = {};        // 1395..1398
    QGroupBox *byteGroup = nullptr;     // 1392 "字节设置"
    QComboBox *byteCombo = nullptr;     // 1393
    QLabel *valueLabel = nullptr;       // 1391 "数值输入"
    QLineEdit *valueEdit = nullptr;     // 1153
    QLineEdit *readValueEdit = nullptr; // 1155

    void setMode(int mode);
    void FillRegisterList();
    void ShowRegisterHelp();
    QByteArray RequestBody() const;
    void ShowReply(const QByteArray &reply);
    int registerAddress() const { return m_address; }

private:
    DebugContext m_context;
    int m_mode = 0;
    int m_address = 0;
    int m_registerSelection = 0;
    int m_byteSelection = 0;
    int m_bitSelection[4] = {0, 0, 0, 0};
};

} // namespace debug
