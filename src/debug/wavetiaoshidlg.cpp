/*
 * Builds a form around one DebugLink, which the port panel, the log panel and the handlers here
 * share, and turns the user's entries into frames sent through it. Station, address and waveform
 * text are read from their edits at the moment of sending; the arrows write into the edits, but
 * typed text does not move the arrows. Opening or closing a channel takes two steps: switchChannel
 * notes the wanted action and sends a read, then onFrame changes one bit of the value that comes
 * back and writes it. Limits and data addresses follow from the series given to the constructor.
 */
#include "debug/wavetiaoshidlg.h"

#include "debug/debuglink.h"
#include "debug/debugwidgets.h"
#include "debug/registercommand.h"
#include "debug/wavedebug.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace debug {

namespace {
// Followed by the file's path when a load ends as Cut; by then the part that was kept is already
// in the data box.
const char *const kWaveFileCut = "File Too Large, Only The First 16 MB Loaded: ";
} // namespace

// m_link is created in the initialiser list because both panels in the body take it as an
// argument. The signals are connected before the first ranges and positions are set, so a value
// that changes during that set-up already runs its handler.
CWaveTiaoshiDlg::CWaveTiaoshiDlg(int series, QWidget *parent)
    : QDialog(parent), m_link(new DebugLink(65540, 50, this)), m_series(series)
{
    setWindowTitle(QStringLiteral("波形调试对话框"));
    stationEdit = new QLineEdit(this);
    stationSpin = new SpinButton(this);
    stationSpin->setDisplayIntegerBase(16);
    channelCombo = new QComboBox(this);
    // The item's index is the channel number itself: it is stored in m_channel and later picks the
    // channel's bit in the switch value, so the items must stay in ascending order from 0.
    for (int i = 0; i < kChannels; ++i)
        channelCombo->addItem(QStringLiteral("通道%1波形").arg(i));
    openChannelButton = new QPushButton(QStringLiteral("打开通道"), this);
    closeChannelButton = new QPushButton(QStringLiteral("关闭通道"), this);
    sampleButton = new QPushButton(QStringLiteral("读取采样间隔"), this);
    const QString paramLabels[3] = {QStringLiteral("通道水平位移"), QStringLiteral("通道垂直位移"),
                                    QStringLiteral("通道垂直缩放")};
    auto *grid = new QGridLayout;
    grid->addWidget(labelled(QStringLiteral("站地址(<=0xFF)"), stationEdit, this), 0, 0);
    grid->addWidget(stationSpin, 0, 1);
    grid->addWidget(labelled(QStringLiteral("通道选择"), channelCombo, this), 1, 0);
    auto *channelButtons = new QHBoxLayout;
    channelButtons->addWidget(openChannelButton);
    channelButtons->addWidget(closeChannelButton);
    channelButtons->addWidget(sampleButton);
    grid->addLayout(channelButtons, 2, 0, 1, 3);
    // The same k selects the edit, the arrows, the OK button, the entry in m_param, the range from
    // waveRange and the WaveParamKind, so the order of paramLabels must agree with all of them.
    // The rows are 3 to 5, between the channel buttons in row 2 and the data group in row 6.
    for (int k = 0; k < 3; ++k) {
        paramEdit[k] = new QLineEdit(this);
        paramSpin[k] = new SpinButton(this);
        paramOk[k] = new QPushButton(QStringLiteral("OK"), this);
        paramOk[k]->setAccessibleName(paramLabels[k] + QStringLiteral(" OK"));
        grid->addWidget(labelled(paramLabels[k], paramEdit[k], this), 3 + k, 0);
        grid->addWidget(paramSpin[k], 3 + k, 1);
        grid->addWidget(paramOk[k], 3 + k, 2);
    }
    auto *dataGroup = new QGroupBox(QStringLiteral("写入波形数据（以16进制格式，每个点的低字节在前，高字节在后）"), this);
    // The two radio buttons exclude each other because they share dataGroup as their parent; Qt
    // groups them by parent.
    startMode = new QRadioButton(QStringLiteral("开始写波形数据"), dataGroup);
    continueMode = new QRadioButton(QStringLiteral("继续写波形数据"), dataGroup);
    addressLabel = new QLabel(QStringLiteral("通道内地址 (0x)"), dataGroup);
    addressEdit = new QLineEdit(dataGroup);
    addressLabel->setBuddy(addressEdit);
    addressSpin = new SpinButton(dataGroup);
    addressSpin->setDisplayIntegerBase(16);
    dataEdit = new QPlainTextEdit(dataGroup);
    dataEdit->setAccessibleName(QStringLiteral("波形数据"));
    clearDataButton = new QPushButton(QStringLiteral("清空数据"), dataGroup);
    addFileButton = new QPushButton(QStringLiteral("添加波形数据文件"), dataGroup);
    sendButton = new QPushButton(QStringLiteral("发送数据"), dataGroup);
    auto *dataLayout = new QGridLayout(dataGroup);
    dataLayout->addWidget(startMode, 0, 0);
    dataLayout->addWidget(continueMode, 0, 1);
    dataLayout->addWidget(addressLabel, 1, 0);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(addressEdit);
    addressRow->addWidget(addressSpin);
    dataLayout->addLayout(addressRow, 1, 1);
    dataLayout->addWidget(dataEdit, 2, 0, 1, 2);
    auto *dataButtons = new QHBoxLayout;
    dataButtons->addWidget(clearDataButton);
    dataButtons->addWidget(addFileButton);
    dataButtons->addWidget(sendButton);
    dataLayout->addLayout(dataButtons, 3, 0, 1, 2);
    grid->addWidget(dataGroup, 6, 0, 1, 3);

    portPanel = new DebugPortPanel(m_link, this);
    logPanel = new CommLogPanel(m_link, this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    auto *right = new QVBoxLayout;
    right->addWidget(logPanel, 1);
    right->addWidget(portPanel);
    right->addWidget(exitButton, 0, Qt::AlignRight);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(right, 1);
    // A push button inside a QDialog is auto-default unless told otherwise, so Enter in a line
    // edit would press one. The search is recursive and has to come after the panels are built, or
    // their buttons would be missed.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Keeps the edit at two hex digits or more, so position 10 shows as 0a. station() reads the
    // edit, not the arrows, which is why each move has to be copied over.
    connect(stationSpin, &QSpinBox::valueChanged, this, [this](int v) {
        stationEdit->setText(QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')));
    });
    // activated comes from a choice by the user, not from setCurrentIndex, so the initial
    // selection below does not pass through here; m_channel already starts at 0 to match it.
    connect(channelCombo, &QComboBox::activated, this, [this](int index) { m_channel = index; });
    connect(openChannelButton, &QPushButton::clicked, this, &CWaveTiaoshiDlg::OnOpenChannel);
    connect(closeChannelButton, &QPushButton::clicked, this, &CWaveTiaoshiDlg::OnCloseChannel);
    connect(sampleButton, &QPushButton::clicked, this, &CWaveTiaoshiDlg::OnReadSampleInterval);
    for (int k = 0; k < 3; ++k) {
        connect(paramOk[k], &QPushButton::clicked, this, [this, k] { OnApplyParam(k); });
        // Moving the arrows sends at once, without the OK button. The new position is compared
        // with the last value stored in m_param, so arriving at a value that OnApplyParam has just
        // sent does not send it a second time.
        connect(paramSpin[k], &QSpinBox::valueChanged, this, [this, k](int v) {
            paramEdit[k]->setText(QString::number(v));
            if (v != m_param[k]) {
                m_param[k] = v;
                m_link->send(channelParamFrame(station(), m_channel, WaveParamKind(k), v));
            }
        });
    }
    connect(addressSpin, &QSpinBox::valueChanged, this, [this](int v) {
        addressEdit->setText(QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')));
    });
    connect(startMode, &QRadioButton::clicked, this, [this] { setDataMode(0); });
    connect(continueMode, &QRadioButton::clicked, this, [this] { setDataMode(1); });
    connect(clearDataButton, &QPushButton::clicked, this, &CWaveTiaoshiDlg::OnClearData);
    connect(addFileButton, &QPushButton::clicked, this, &CWaveTiaoshiDlg::OnAddWaveFile);
    connect(sendButton, &QPushButton::clicked, this, &CWaveTiaoshiDlg::OnSendWaveData);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The send button follows the port through these two signals, whereas the channel and sample
    // buttons stay enabled and test the link when they are clicked.
    connect(portPanel, &DebugPortPanel::portOpened, this, [this] { sendButton->setEnabled(true); });
    connect(portPanel, &DebugPortPanel::portClosed, this, [this] { sendButton->setEnabled(false); });
    connect(m_link, &DebugLink::frameReceived, this, &CWaveTiaoshiDlg::onFrame);

    // OnInitDialog
    channelCombo->setCurrentIndex(0);
    stationSpin->setRange(0, 255);
    stationSpin->setPosition(0);
    // Written directly because QSpinBox reports only changes: a position that was already 0 would
    // leave the edit empty.
    stationEdit->setText(QStringLiteral("00"));
    for (int k = 0; k < 3; ++k) {
        const WaveRange r = waveRange(m_series, k);
        // Where the series sets no bounds, the arrows run from -32768 to 65535, which covers both
        // the signed and the unsigned 16-bit numbers.
        paramSpin[k]->setRange(r.bounded ? r.min : -32768, r.bounded ? r.max : 65535);
        paramSpin[k]->setPosition(0);
        paramEdit[k]->setText(QStringLiteral("0"));
    }
    // Index 3 follows the three channel parameters and gives the range of the address within the
    // channel; without bounds it is 0 to 65535, which fits the four hex digits shown.
    const WaveRange a = waveRange(m_series, 3);
    addressSpin->setRange(a.bounded ? a.min : 0, a.bounded ? a.max : 65535);
    addressSpin->setPosition(0);
    addressEdit->setText(QStringLiteral("0000"));
    startMode->setChecked(true);
    // This dialog disables no button at opening, 关闭串口 included; it acts only on an open port.
    portPanel->closeButton->setEnabled(true);
    resize(1000, 620);
}

CWaveTiaoshiDlg::~CWaveTiaoshiDlg() = default;

// Limits before narrowing: a value of 0x1F0 becomes 0xFF, while a bare cast would keep the low
// byte and address station 0xF0.
uint8_t CWaveTiaoshiDlg::station() const
{
    return uint8_t(std::min<uint32_t>(readHex(stationEdit->text()), 0xFF));
}

// Sends only the read of the switch value. The write must wait for the answer, because one value
// holds the bits of several channels and the others have to be kept.
void CWaveTiaoshiDlg::switchChannel(bool open)
{
    if (!m_link->isOpen()) {
        platform::ui::PlainBox(QStringLiteral("Please Open the COM"), this);
        return;
    }
    // Stored before the send, since onFrame decides from it whether to set or clear the bit.
    m_openAction = open;
    m_link->send(readChannelSwitchFrame(station()));
}

void CWaveTiaoshiDlg::OnOpenChannel()
{
    switchChannel(true);
}

void CWaveTiaoshiDlg::OnCloseChannel()
{
    switchChannel(false);
}

// Second half of switchChannel, run for each frame the link reports. Frames that
// channelSwitchReply does not recognise give no value and are passed over, so answers to other
// commands cause no write.
void CWaveTiaoshiDlg::onFrame(const QByteArray &frame)
{
    const std::optional<uint8_t> value = channelSwitchReply(frame);
    if (!value)
        return;
    // The mask keeps the shift within the eight bits of the value; channel 3 gives 0x08.
    const uint8_t bit = uint8_t(1u << (m_channel & 7));
    // From 0x05, opening channel 3 gives 0x0D and closing channel 2 gives 0x01; the remaining bits
    // go back as they were read.
    const uint8_t next = m_openAction ? uint8_t(*value | bit) : uint8_t(*value & ~bit);
    m_link->send(writeChannelSwitchFrame(station(), next), false);
}

// Only the request is made here; onFrame does nothing with an answer that is not a switch value.
void CWaveTiaoshiDlg::OnReadSampleInterval()
{
    if (!m_link->isOpen()) {
        platform::ui::PlainBox(QStringLiteral("Please Open the COM"), this);
        return;
    }
    m_link->send(readSampleIntervalFrame(station(), m_channel));
}

// Sends on each click, even when the value is unchanged, unlike the arrows. The limited number is
// written back first, so the edit shows what is really sent, and m_param takes it for the
// comparison in the arrows' handler.
void CWaveTiaoshiDlg::OnApplyParam(int kind)
{
    const auto k = WaveParamKind(kind);
    const int32_t value = int32_t(clampWaveParam(m_series, k, paramEdit[kind]->text()));
    paramEdit[kind]->setText(QString::number(value));
    m_param[kind] = value;
    m_link->send(channelParamFrame(station(), m_channel, k, value));
}

// Does nothing when the text yields no bytes. Otherwise the bytes are divided by waveDataFrames,
// and the frames are handed to the link in the order of its list.
void CWaveTiaoshiDlg::OnSendWaveData()
{
    const QByteArray data = readHexData(dataEdit->toPlainText());
    if (data.isEmpty())
        return;
    uint32_t address = 0;
    // Only mode 0 has a start address. When continuing, the edit is disabled and the address is
    // passed as 0.
    if (m_dataMode == 0) {
        uint32_t in = 0;
        address = waveDataAddress(m_series, m_channel, readHex(addressEdit->text()), &in);
        // For these two series the edit is rewritten with the address handed back through in, as
        // four hex digits; for the others the typed text stays.
        if (m_series == 0 || m_series == 5)
            addressEdit->setText(QStringLiteral("%1").arg(in, 4, 16, QLatin1Char('0')));
    }
    for (const QByteArray &frame : waveDataFrames(station(), m_dataMode, address, data))
        m_link->send(frame);
}

// Keeps m_dataMode, the radio buttons and the address fields in step. setChecked does not emit
// clicked, so calling this from the clicked handlers does not loop.
void CWaveTiaoshiDlg::setDataMode(int mode)
{
    m_dataMode = mode;
    startMode->setChecked(mode == 0);
    continueMode->setChecked(mode == 1);
    addressLabel->setEnabled(mode == 0);
    addressEdit->setEnabled(mode == 0);
    addressSpin->setEnabled(mode == 0);
}

void CWaveTiaoshiDlg::OnAddWaveFile()
{
    const QString path = platform::ui::current().openFileName(this, QString(), QString(),
                                                              QStringLiteral("txt文件(*.txt)"));
    if (path.isEmpty())
        return;
    // Cleared only after a file has been chosen: cancelling keeps the old points, while a file
    // that is missing or cannot be read leaves the box empty, so old points are not mistaken for
    // the new file's.
    dataEdit->clear();
    const WaveDataFile file = readWaveDataFile(path);
    switch (file.status) {
    case WaveDataFile::Missing:
        platform::ui::PlainBox(QStringLiteral("Can Not Find ") + path, this);
        return;
    case WaveDataFile::Unreadable:
        platform::ui::PlainBox(QStringLiteral("Can Not Open ") + path, this);
        return;
    case WaveDataFile::Loaded:
    case WaveDataFile::Cut:
        break;
    }
    // One character per byte, as the file holds hex text. A file longer than the box takes is
    // cut there, and the user is told so that no point is lost unnoticed.
    dataEdit->setPlainText(QString::fromLatin1(file.bytes));
    if (file.status == WaveDataFile::Cut)
        platform::ui::PlainBox(QString::fromUtf8(kWaveFileCut) + path, this);
}

void CWaveTiaoshiDlg::OnClearData()
{
    dataEdit->clear();
}

} // namespace debug
