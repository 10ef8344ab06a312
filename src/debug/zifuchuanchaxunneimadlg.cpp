/*
 * Converts typed text to GBK and shows each byte as two hex digits. The query button fills the
 * read-only output from the input, and the copy button takes whatever the output holds at that
 * time, so a text edited after the query has to be queried again.
 */
#include "debug/zifuchuanchaxunneimadlg.h"

#include "debug/debugwidgets.h"
#include "platform/gbk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace debug {

// An ASCII letter gives one pair and a Chinese character two: A becomes "41 " and 中 becomes "d6 d0
// ". The cast makes arg format a number from 0 to 255; a plain char would be inserted as a
// character.
QString stringCodeText(const QString &text)
{
    QString out;
    for (char c : platform::gbk::fromUnicode(text))
        out += QStringLiteral("%1 ").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    return out;
}

CZifuchuanChaxunNeimaDlg::CZifuchuanChaxunNeimaDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("字符串查询内码"));
    inputEdit = new QPlainTextEdit(this);
    inputEdit->setAccessibleName(QStringLiteral("字符串"));
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    outputEdit = new QPlainTextEdit(this);
    outputEdit->setReadOnly(true);
    outputEdit->setAccessibleName(QStringLiteral("内码"));
    copyButton = new QPushButton(QStringLiteral("复制"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(inputEdit);
    layout->addWidget(queryButton);
    layout->addWidget(outputEdit);
    layout->addWidget(copyButton);
    connect(queryButton, &QPushButton::clicked, this, &CZifuchuanChaxunNeimaDlg::OnBnClickedQuery);
    connect(copyButton, &QPushButton::clicked, this, &CZifuchuanChaxunNeimaDlg::OnBnClickedCopy);
}

void CZifuchuanChaxunNeimaDlg::OnBnClickedQuery()
{
    outputEdit->setPlainText(stringCodeText(multiLineText(inputEdit)));
}

// With no output the clipboard is left alone and the dialog stays open; after a copy it closes.
void CZifuchuanChaxunNeimaDlg::OnBnClickedCopy()
{
    const QString text = outputEdit->toPlainText();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    accept();
}

} // namespace debug
