#pragma once
// The variable and string register pages of the linked debugging: their rows are built from the
// project's register configuration files, and a request is parsed back from a row's text, so a
// row typed by hand works the same way. Row texts are handled as GBK bytes, the widths the
// terminal's tools count in.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace debug {

// Rows of the variable page, one per record of 变量寄存器配置.hex, in file order.
QStringList variableRows(const QByteArray &file);
QString variableRow(uint16_t page, const QByteArray &record);

struct StringRows {
    QStringList rows;
    QStringList counts; // "%d": registers the record's text occupies, at least 1
};
StringRows stringRows(const QByteArray &file, unsigned stringRegLength);

// What a variable row denotes.
struct VariableRowInfo {
    uint32_t address = 0;
    bool bit = false;
    int bitNumber = 0;
    bool isFloat = false;
    int width = 0; // bytes of a byte, word or double-word row
};
VariableRowInfo parseVariableRow(const QString &rowText);
uint32_t parseRowAddress(const QString &rowText);

// Variable page request body (after 0x1B 0x00 LEN). A bit row in write mode gives the read that
// starts the bit write.
QByteArray variableRequestBody(int mode, const QString &rowText, const QString &valueText);
// Read-value text of a 0x1D reply.
QString variableReplyText(const QByteArray &reply, const QString &rowText);
// The write that completes a bit write (empty when nothing is to be sent).
QByteArray variableBitWriteBody(int mode, const QString &rowText, const QString &valueText,
                                const QByteArray &reply);

// String page request body: count = count text (decimal) limited to the register count.
QByteArray stringRequestBody(int mode, const QString &rowText, const QString &countText, const QString &text,
                             unsigned stringRegLength, unsigned stringRegCount);
// Text a 0x1F reply appends to the read text (its non-zero data bytes and CR LF).
QString stringReplyLine(const QByteArray &reply);

} // namespace debug
