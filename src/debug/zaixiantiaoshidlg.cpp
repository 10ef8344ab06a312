/*
 * Collects the fields of one command, has buildOnlineFrame turn them into a frame and hands that
 * to a DebugLink shared with the port and log panels. The index chosen in the function box drives
 * everything: it selects the labels and the count range through UpdateFunctionFields and is passed
 * on when the frame is built. Station and count each exist as a member set by the arrows and as
 * text in an edit; sending reads the text. Two lookup dialogs can be opened on top and return
 * nothing to this one.
 */
#include "debug/zaixiantiaoshidlg.h"

#include "debug/chaxunxitongjicunqidlg.h"
#include "debug/debuglink.h"
#include "debug/debugwidgets.h"
#include "debug/editexziji.h"
#include "debug/registercommand.h"
#include "debug/zifuchuanchaxunneimadlg.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace debug {

// The link comes first because both panels take it. The members already hold their starting
// values, and the end of the constructor copies them into the widgets.
CZaixianTiaoshiDlg::CZaixianTiaoshiDlg(QWidget *parent)
    : QDialog(parent), m_link(new DebugLink(65540, 50, this))
{
    setWindowTitle(QStringLiteral("在线调试对话框"));

    functionCombo = new QComboBox(this);
    // The position in this list is the function number given to onlineFunctionForm and
    // buildOnlineFrame, so the names must keep the order those two expect.
    functionCombo->addItems(onlineFunctionNames());
    stationEdit = new QLineEdit(this);
    stationSpin = new SpinButton(this);
    stationSpin->setDisplayIntegerBase(16);
    addressLabel = new QLabel(QStringLiteral("起始地址"), this);
    addressEdit = new QLineEdit(this);
    addressLabel->setBuddy(addressEdit);
    countLabel = new QLabel(QStringLiteral("读字节长度"), this);
    countEdit = new QLineEdit(this);
    countLabel->setBuddy(countEdit);
    countSpin = new SpinButton(this);
    dataEdit = new CEditExZiji(this);
    dataEdit->setAccessibleName(QStringLiteral("写入数据（整条命令的长度不能超过256个字节）"));
    systemRegistersButton = new QPushButton(QStringLiteral("系统寄存器查询"), this);
    stringCodeButton = new QPushButton(QStringLiteral("字符串内码查询"), this);
    sendButton = new QPushButton(QStringLiteral("发送命令"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    portPanel = new DebugPortPanel(m_link, this);
    logPanel = new CommLogPanel(m_link, this);

    auto *fields = new QGridLayout;
    auto *functionLabel = new QLabel(QStringLiteral("功能选择"), this);
    functionLabel->setBuddy(functionCombo);
    fields->addWidget(functionLabel, 0, 0);
    fields->addWidget(functionCombo, 0, 1, 1, 2);
    auto *stationLabel = new QLabel(QStringLiteral("站地址(<=0xFF)"), this);
    stationLabel->setBuddy(stationEdit);
    fields->addWidget(stationLabel, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("(0x)"), this), 1, 1);
    auto *stationRow = new QHBoxLayout;
    stationRow->addWidget(stationEdit);
    stationRow->addWidget(stationSpin);
    fields->addLayout(stationRow, 1, 2);
    fields->addWidget(addressLabel, 2, 0);
    fields->addWidget(new QLabel(QStringLiteral("(0x)"), this), 2, 1);
    fields->addWidget(addressEdit, 2, 2);
    fields->addWidget(countLabel, 3, 0);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(countEdit);
    countRow->addWidget(countSpin);
    fields->addLayout(countRow, 3, 2);
    auto *dataLabel = new QLabel(QStringLiteral("写入数据（整条命令的长度不能超过256个字节）"), this);
    dataLabel->setBuddy(dataEdit);
    fields->addWidget(dataLabel, 4, 0, 1, 3);
    fields->addWidget(dataEdit, 5, 0, 1, 3);
    auto *lookups = new QHBoxLayout;
    lookups->addWidget(systemRegistersButton);
    lookups->addWidget(stringCodeButton);
    fields->addLayout(lookups, 6, 0, 1, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(logPanel, 1);
    right->addWidget(portPanel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sendButton);
    buttons->addWidget(exitButton);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(right, 1);

    // Reacts to the user's choice only. setCurrentIndex does not emit activated, which is why the
    // constructor calls UpdateFunctionFields itself after setting the first index.
    connect(functionCombo, &QComboBox::activated, this, [this](int index) {
        m_function = index;
        UpdateFunctionFields();
    });
    // Runs from the arrows to the edit only: a station typed by hand changes neither m_station nor
    // the arrows, and the next step of the arrows replaces it. Position 10 is shown as 0a.
    connect(stationSpin, &QSpinBox::valueChanged, this, [this](int value) {
        m_station = unsigned(value);
        stationEdit->setText(QStringLiteral("%1").arg(m_station, 2, 16, QLatin1Char('0')));
    });
    // The count is shown in decimal, unlike the station and the address. As with the station,
    // typed text does not reach m_count.
    connect(countSpin, &QSpinBox::valueChanged, this, [this](int value) {
        m_count = unsigned(value);
        countEdit->setText(QString::number(m_count));
    });
    connect(systemRegistersButton, &QPushButton::clicked, this, &CZaixianTiaoshiDlg::OnBnClickedSystemRegisters);
    connect(stringCodeButton, &QPushButton::clicked, this, &CZaixianTiaoshiDlg::OnBnClickedStringCode);
    connect(sendButton, &QPushButton::clicked, this, &CZaixianTiaoshiDlg::OnBnClickedSendCommand);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // These signals are what switches the send button with the port; OnBnClickedSendCommand makes
    // no test of its own.
    connect(portPanel, &DebugPortPanel::portOpened, this, [this] { sendButton->setEnabled(true); });
    connect(portPanel, &DebugPortPanel::portClosed, this, [this] { sendButton->setEnabled(false); });

    // OnInitDialog
    functionCombo->setCurrentIndex(m_function);
    UpdateFunctionFields();
    stationSpin->setRange(0, 255);
    stationSpin->setPosition(int(m_station));
    // Set by hand because a position equal to the current one brings no valueChanged, and the edit
    // would stay empty.
    stationEdit->setText(QStringLiteral("%1").arg(m_station, 2, 16, QLatin1Char('0')));
    // Eight hex digits, so the starting address 0 reads 00000000. The address has no arrows; from
    // here on its value lives in the edit alone.
    addressEdit->setText(QStringLiteral("%1").arg(m_address, 8, 16, QLatin1Char('0')));
    // Enter in a field sends nothing and opens nothing: no button is a default button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    resize(900, 560);
}

CZaixianTiaoshiDlg::~CZaixianTiaoshiDlg() = default;

// Fits the count field to the chosen function. Since the edit is refilled from m_count, a count
// that was typed but not set with the arrows is lost when the function changes.
void CZaixianTiaoshiDlg::UpdateFunctionFields()
{
    const OnlineFunctionForm form = onlineFunctionForm(m_function);
    addressLabel->setText(form.addressLabel);
    countLabel->setText(form.countLabel);
    {
        // A new range moves the arrows' position into it, as the up-down control does, but the
        // stored count and its edit keep what they hold: a range is no spin notification.
        const QSignalBlocker block(countSpin);
        // With the arrows at 200 and a new maximum of 100, setRange moves them to 100. Unblocked,
        // that would run the countSpin handler and overwrite m_count with 100.
        countSpin->setRange(form.countMin, form.countMax);
    }
    // Done after the blocker has gone, so a move made here does reach the handler; the edit is
    // filled last and therefore shows whatever m_count holds by then.
    countSpin->setPosition(int(m_count));
    countEdit->setText(QString::number(m_count));
}

// Passes the texts on as typed and leaves reading and checking them to buildOnlineFrame. Both
// length errors end the call before anything is sent and leave the fields as they are for
// correction; they differ in the kind of box shown.
void CZaixianTiaoshiDlg::OnBnClickedSendCommand()
{
    OnlineFields fields;
    fields.function = m_function;
    fields.station = stationEdit->text();
    fields.address = addressEdit->text();
    fields.count = countEdit->text();
    fields.data = dataEdit->toPlainText();
    const OnlineResult result = buildOnlineFrame(fields);
    if (result.status == OnlineResult::LenExceeded) {
        platform::ui::PlainBox(result.message(), this);
        return;
    }
    if (result.status == OnlineResult::TooLong) {
        platform::ui::WarningBox(result.message(), this);
        return;
    }
    m_link->send(result.frame);
}

// The dialog lives on the stack, so it must be finished when RunModal returns; it is destroyed
// right after.
void CZaixianTiaoshiDlg::OnBnClickedSystemRegisters()
{
    CChaxunXitongJicunqiDlg dialog(this);
    platform::ui::RunModal(&dialog);
}

// The outcome of the dialog is not used. Codes found there reach the data box through the
// clipboard, when the user pastes them.
void CZaixianTiaoshiDlg::OnBnClickedStringCode()
{
    CZifuchuanChaxunNeimaDlg dialog(this);
    platform::ui::RunModal(&dialog);
}

} // namespace debug
