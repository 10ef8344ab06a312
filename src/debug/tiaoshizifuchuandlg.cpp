/*
 * Lets the user read or write string registers and shows what comes back. The register and count
 * lists are filled together from the project's string configuration file and are tied by row
 * index. The mode chosen with the radio buttons decides whether the input text is enabled, and is
 * passed on to stringRequestBody. A read request empties the result box, and each reply is then
 * appended to it.
 */
#include "debug/tiaoshizifuchuandlg.h"

#include "app/registerconfig.h"
#include "debug/debugwidgets.h"
#include "debug/registerpages.h"
#include "platform/binio.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace debug {

CTiaoshiZifuchuanDlg::CTiaoshiZifuchuanDlg(const DebugContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    readMode = new QRadioButton(QStringLiteral("读字符串寄存器"), this);
    writeMode = new QRadioButton(QStringLiteral("写字符串寄存器"), this);
    registerCombo = new QComboBox(this);
    registerCombo->setEditable(true);
    // A typed register must not become a new row, since that would shift this list against
    // countCombo, where the same index belongs to the same register.
    registerCombo->setInsertPolicy(QComboBox::NoInsert);
    countCombo = new QComboBox(this);
    countCombo->setEnabled(false);
    textLabel = new QLabel(QStringLiteral("字符串输入"), this);
    textEdit = new QPlainTextEdit(this);
    textLabel->setBuddy(textEdit);
    textEdit->setAccessibleName(QStringLiteral("字符串输入"));
    readTextEdit = new QPlainTextEdit(this);
    readTextEdit->setReadOnly(true);
    readTextEdit->setAccessibleName(QStringLiteral("读到字符串"));
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    modes->addWidget(readMode);
    modes->addWidget(writeMode);
    layout->addLayout(modes);
    layout->addWidget(labelled(QStringLiteral("字符串寄存器"), registerCombo, this));
    layout->addWidget(labelled(QStringLiteral("占字符串个数"), countCombo, this));
    layout->addWidget(textLabel);
    layout->addWidget(textEdit);
    auto *readLabel = new QLabel(QStringLiteral("读到字符串"), this);
    readLabel->setBuddy(readTextEdit);
    layout->addWidget(readLabel);
    layout->addWidget(readTextEdit);
    // clicked comes from the user alone, so the setChecked calls in setMode do not call it again.
    connect(readMode, &QRadioButton::clicked, this, [this] { setMode(0); });
    connect(writeMode, &QRadioButton::clicked, this, [this] { setMode(1); });
    // Row 2 of the registers takes row 2 of the counts; the user cannot change the count directly.
    connect(registerCombo, &QComboBox::activated, this, [this](int i) { countCombo->setCurrentIndex(i); });

    const QString path = registerconfig::StringFilePath(QDir(context.projectDir).filePath(QStringLiteral("Configuration")));
    if (!QFile::exists(path)) {
        platform::ui::PlainBox(QStringLiteral("无法找到配置文件!"), this);
    } else {
        // The read is bounded by kMaxFileSize. A file that is present but cannot be read leaves
        // both lists empty, and the indexes below become -1.
        if (const std::optional<QByteArray> bytes = platform::binio::readFile(path, registerconfig::kMaxFileSize)) {
            const StringRows rows = stringRows(*bytes, context.stringRegLength);
            registerCombo->addItems(rows.rows);
            countCombo->addItems(rows.counts);
        }
    }
    registerCombo->setCurrentIndex(registerCombo->count() ? 0 : -1);
    countCombo->setCurrentIndex(countCombo->count() ? 0 : -1);
    setMode(0);
}

void CTiaoshiZifuchuanDlg::setMode(int mode)
{
    m_mode = mode;
    readMode->setChecked(mode == 0);
    // The two buttons exclude each other as siblings, so ticking one also clears the other.
    writeMode->setChecked(mode == 1);
    textLabel->setEnabled(mode == 1);
    textEdit->setEnabled(mode == 1);
}

QByteArray CTiaoshiZifuchuanDlg::RequestBody()
{
    // ShowReply appends, so without this the text of an earlier read would stay in front of the
    // new one.
    if (m_mode == 0)
        readTextEdit->clear();
    return stringRequestBody(m_mode, registerCombo->currentText(), countCombo->currentText(),
                             multiLineText(textEdit), m_context.stringRegLength, m_context.stringRegCount);
}

void CTiaoshiZifuchuanDlg::ShowReply(const QByteArray &reply)
{
    QString line = stringReplyLine(reply);
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The old text is kept in front, so a reply arriving in several parts builds up in order of
    // arrival.
    readTextEdit->setPlainText(readTextEdit->toPlainText() + line);
}

} // namespace debug
