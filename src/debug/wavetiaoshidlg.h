#pragma once
// The waveform debugging dialog: opens and closes a terminal's waveform channels through the
// channel-switch register (read, then write on the reply), writes each channel's displacements
// and scaling, reads a sample interval and sends waveform points as data frames. Modeless.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace debug {

class CommLogPanel;
class DebugLink;
class DebugPortPanel;
class SpinButton;

class CWaveTiaoshiDlg : public QDialog
{
    Q_OBJECT

public:
    // series: the terminal series of the open project (ranges and data addresses depend on it).
    explicit CWaveTiaoshiDlg(int series, QWidget *parent = nullptr);
    ~CWaveTiaoshiDlg() override;

    DebugLink &link() { return *m_link; }

    QLineEdit *stationEdit = nullptr;     // 1328
    SpinButton *stationSpin = nullptr;    // 1329
    QComboBox *channelCombo = nullptr;    // 1338
    QPushButton *openChannelButton = nullptr;  // 32816
    QPushButton *closeChannelButton = nullptr; // 32817
    QPushButton *sampleButton = nullptr;       // 32819
    QLineEdit *paramEdit[3] = {};         // 1339, 1340, 1343
    SpinButton *paramSpin[3] = {};        // 1341, 1342, 1344
    QPushButton *paramOk[3] = {};         // 32820, 32821, 32822
    QRadioButton *startMode = nullptr;    // 1095
    QRadioButton *continueMode = nullptr; // 1096
    QLabel *addressLabel = nullptr;       // 1327
    QLineEdit *addressEdit = nullptr;     // 1346
    SpinButton *addressSpin = nullptr;    // 1347
    QPlainTextEdit *dataEdit = nullptr;   // 1345
    QPushButton *clearDataButton = nullptr; // 32812
    QPushButton *addFileButton = nullptr;   // 32818
    QPushButton *sendButton = nullptr;      // 32811
    QPushButton *exitButton = nullptr;      // 2
    DebugPortPanel *portPanel = nullptr;
    CommLogPanel *logPanel = nullptr;

    void OnOpenChannel();
    void OnCloseChannel();
    void OnReadSampleInterval();
    void OnApplyParam(int kind); // 0 horizontal, 1 vertical displacement, 2 vertical scaling
    void OnSendWaveData();
    void OnAddWaveFile();
    void OnClearData();
    void setDataMode(int mode);

private:
    uint8_t station() const;
    void switchChannel(bool open);
    void onFrame(const QByteArray &frame);

    DebugLink *m_link;
    int m_series;
    int m_channel = 0;
    bool m_openAction = true;
    int m_dataMode = 0;
    int32_t m_param[3] = {0, 0, 0};
};

} // namespace debug
