#pragma once
// The string-code lookup: the GBK bytes of a typed text as "%02x " pairs, the form the online
// console's data box reads, with a button that copies them to the clipboard.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace debug {

// "%02x " for every GBK byte of the text.
QString stringCodeText(const QString &text);

class CZifuchuanChaxunNeimaDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CZifuchuanChaxunNeimaDlg(QWidget *parent = nullptr);

    QPlainTextEdit *inputEdit = nullptr;  // 1335
    QPlainTextEdit *outputEdit = nullptr; // 1336
    QPushButton *queryButton = nullptr;   // 1337 "查询"
    QPushButton *copyButton = nullptr;    // 1334 "复制"

    void OnBnClickedQuery();
    void OnBnClickedCopy();
};

} // namespace debug
