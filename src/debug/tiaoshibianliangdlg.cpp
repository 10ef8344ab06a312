/*
 * Builds the variable register tab and turns its fields into request bodies and its replies into
 * text. The caller sends RequestBody, calls RequestSent straight after and hands the reply to
 * ShowReply. Writing a single bit takes two rounds: m_pending remembers the target between them,
 * and ShowReply returns the second request's body for the caller to send.
 */
#include "debug/tiaoshibianliangdlg.h"

#include "app/registerconfig.h"
#include "debug/debugwidgets.h"
#include "debug/registercommand.h"
#include "debug/registerpages.h"
#include "platform/binio.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace debug {

CTiaoshiBianliangDlg::CTiaoshiBianliangDlg(const DebugContext &context, QWidget *parent) : QWidget(parent)
{
    readMode = new QRadioButton(QStringLiteral("读变量寄存器"), this);
    writeMode = new QRadioButton(QStringLiteral("写变量寄存器"), this);
    registerCombo = new QComboBox(this);
    registerCombo->setEditable(true);
    // Text typed by hand can be used for a request, but pressing Enter does not add it to the
    // list.
    registerCombo->setInsertPolicy(QComboBox::NoInsert);
    readValueEdit = new QLineEdit(this);
    readValueEdit->setReadOnly(true);
    valueLabel = new QLabel(QStringLiteral("数值输入"), this);
    valueEdit = new QLineEdit(this);
    valueLabel->setBuddy(valueEdit);
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    modes->addWidget(readMode);
    modes->addWidget(writeMode);
    layout->addLayout(modes);
    layout->addWidget(labelled(QStringLiteral("变量寄存器"), registerCombo, this));
    layout->addWidget(labelled(QStringLiteral("读到数值                     (0x)"), readValueEdit, this));
    auto *value = new QHBoxLayout;
    value->addWidget(valueLabel);
    value->addWidget(valueEdit, 1);
    layout->addLayout(value);
    layout->addStretch();
    // The clicked signal fires on user action only, so the setChecked calls in setMode do not lead
    // back into it.
    connect(readMode, &QRadioButton::clicked, this, [this] { setMode(0); });
    connect(writeMode, &QRadioButton::clicked, this, [this] { setMode(1); });

    const QString path = registerconfig::VariableFilePath(QDir(context.projectDir).filePath(QStringLiteral("Configuration")));
    if (!QFile::exists(path)) {
        platform::ui::PlainBox(QStringLiteral("无法找到配置文件!"), this);
    } else {
        if (const std::optional<QByteArray> bytes = platform::binio::readFile(path, registerconfig::kMaxFileSize))
            registerCombo->addItems(variableRows(*bytes));
    }
    registerCombo->setCurrentIndex(registerCombo->count() ? 0 : -1);
    setMode(0);
}

void CTiaoshiBianliangDlg::setMode(int mode)
{
    m_mode = mode;
    readMode->setChecked(mode == 0);
    writeMode->setChecked(mode == 1);
    valueLabel->setEnabled(mode == 1);
    valueEdit->setEnabled(mode == 1);
}

QByteArray CTiaoshiBianliangDlg::RequestBody() const
{
    return variableRequestBody(m_mode, registerCombo->currentText(), valueEdit->text());
}

void CTiaoshiBianliangDlg::RequestSent()
{
    const QString row = registerCombo->currentText();
    const VariableRowInfo info = parseVariableRow(row);
    // Cleared on every send, so a later request cancels a bit write that is still waiting.
    m_pending = PendingBitWrite{};
    if (m_mode == 1 && info.bit)
        m_pending = PendingBitWrite{true, info.address, row, valueEdit->text()};
}

QByteArray CTiaoshiBianliangDlg::ShowReply(const QByteArray &reply)
{
    const QString row = registerCombo->currentText();
    // The value is shown for every reply, whether or not a bit write is waiting. The address
    // compared below comes low byte first: bytes 0x34 and 0x12 make 0x1234.
    readValueEdit->setText(variableReplyText(reply, row));
    // A read reply repeats the request's function and address (bytes 3 to 5).
    if (!m_pending.active || reply.size() < 6 || uint8_t(reply[3]) != FnReadVariable
        || (uint32_t(uint8_t(reply[4])) | (uint32_t(uint8_t(reply[5])) << 8)) != m_pending.address)
        return {};
    // Copied out and cleared before the body is built, so a repeated reply finds nothing pending
    // and cannot write twice.
    const PendingBitWrite pending = m_pending;
    m_pending = PendingBitWrite{};
    return variableBitWriteBody(1, pending.row, pending.value, reply);
}

} // namespace debug
