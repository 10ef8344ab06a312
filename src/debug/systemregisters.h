#pragma once
// The terminal's system registers: the reference table, the rows of the system page's register
// list in read and write mode, the fields each writable register offers, the request body of
// the page and the display of a read reply.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace debug {

struct SystemRegisterRow {
    const char *address;
    const char *name;
    const char *bytes;
    const char *access;
    const char *description;
};
// The 28 rows of the reference table.
const QList<SystemRegisterRow> &SystemRegisterTable();
QStringList systemRegisterColumns();   // "寄存器地址" ... "说明"
QList<int> systemRegisterColumnWidths(); // 80, 160, 60, 200, 1300

// The register list of the system page: 27 rows in read mode (0), 12 in write mode (1).
QStringList systemRegisterRows(int mode);
// The register address of a row: its first 4 characters, of those the last 2, as hex.
int systemRegisterAddress(const QString &rowText);

// What the system page offers for a register in write mode.
struct SystemRegisterForm {
    bool value = false;      // value label and edit
    QString valueLabel;
    QString valueText;
    bool byteGroup = false;  // byte group and combo
    QString byteGroupTitle;
    QStringList byteItems;   // for 0x13 the caller fills the project's pages
    bool pages = false;      // the byte combo lists the project's pages
    bool bitGroup = false;
    bool bit[4] = {false, false, false, false};
    QString bitLabel[4];
    QStringList bitItems[4];
};
SystemRegisterForm systemRegisterForm(int address);

// The state of the page a request is built from.
struct SystemPageState {
    int mode = 0; // 0 read, 1 write
    int address = 0;
    QString valueText;
    QString byteText;   // text of the byte combo's selected item
    int byteSelection = 0;
    int bitSelection[4] = {0, 0, 0, 0};
    QString bit0Text;   // text of the bit 0 combo's selected item
};
// The body after 0x1B 0x00 LEN: function, 2-byte address, count or data.
QByteArray systemRequestBody(const SystemPageState &state, const QDateTime &now);

// The read-value text of a 0x1B reply for the register at address.
QString systemReplyText(const QByteArray &reply, int address);

// The data bytes of a reply: bytes 6 to LEN + 2 (none when the reply is shorter).
QByteArray replyData(const QByteArray &reply);

} // namespace debug
