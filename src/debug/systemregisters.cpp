/*
 * Backs a page that reads and writes system registers. A row picked from systemRegisterRows goes
 * through systemRegisterAddress, the address selects the input fields in systemRegisterForm, the
 * caller gathers the input into a SystemPageState, and systemRequestBody turns that into bytes.
 * For a read, systemReplyText formats the answer as hex. The steps are tied together by text: the
 * leading characters of rows and combo items are parsed back into numbers, so changing how a label
 * starts changes what is sent.
 */
#include "debug/systemregisters.h"

#include "debug/registercommand.h"

namespace debug {

// Returns a reference to one list that is built on the first call and then kept, so callers may
// hold on to the reference.
const QList<SystemRegisterRow> &SystemRegisterTable()
{
    static const QList<SystemRegisterRow> rows = {
    {"0x00", "版本号", "1", "R", "K7700版本号，BCD码表示，例如：0x10表示V1.0"},
    {"0x01", "分辨率", "1", "R", "0x00: 320*240；0x01: 480*272；0x02: 640*480；0x03: 800*480；0x04: 800*600；0x05: 1024*600；0x06: 1024*768；0x07: 1440*540；0x08:1920*720;0x09:480*320;"},
    {"0x02", "波特率", "1", "R", "0x00: 2400；0x01: 4800；0x02: 9600；0x03: 19200；0x04: 38400；0x05: 57600；0x06: 115200；"},
    {"0x03", "工作亮度值", "1", "R/W", "屏幕工作状态的亮度值（0x00～0x3F）"},
    {"0x04", "屏保亮度值", "1", "R/W", "屏幕屏保状态的亮度值（0x00～0x3F）"},
    {"0x05", "蜂鸣器响时间", "1", "R/W", "蜂鸣器鸣叫时长，单位为20ms，0x00=蜂鸣器不响应，最大值为6"},
    {"0x06~0x07", "触摸X坐标", "2", "R", "触摸屏按压时的X坐标位置"},
    {"0x08~0x09", "触摸Y坐标", "2", "R", "触摸屏按压时的Y坐标位置"},
    {"0x0A", "触摸屏使能", "1", "R/W", "bit0：0=使能触摸屏 1=不使能触摸屏； bit1：0=显示鼠标 1=不显示鼠标；"},
    {"0x0B", "触摸状态", "1", "R", "0x01=第一次按下；0x02=抬起；0x03=连续按压中；"},
    {"0x0C~0x0D", "开机画面", "2", "R", "开机显示的初始画面编号"},
    {"0x0E", "命令应答", "1", "R", "bit0：0=命令不应答CRC校验结果 1=命令应答CRC校验结果；bit1：0=写寄存器命令不应答  1=写寄存器命令应答；"},
    {"0x0F", "站地址", "1", "R", "K7700采用并联通讯模式时设置的设备地址"},
    {"0x10", "屏幕旋转", "1", "R", "bit0: 0=横向不旋转 1=横向旋转180度；bit1: 0=竖向不旋转 1=竖向旋转90度；"},
    {"0x11", " ", "1", " ", "保留"},
    {"0x12", "屏保时间", "1", "R/W", "屏保时间长度，单位为5.0s。若屏保时间设为0，则K7700不会进入屏保状态，亮度值一直为工作亮度值。"},
    {"0x13~0x14", "当前画面", "2", "R/W", "读：当前显示画面编号；写：切换到指定画面编号。当写该寄存器时，若只对0x13寄存器操作，无法切换画面。必须有写0x14寄存器的操作。"},
    {"0x15~0x16", "画面刷新时间", "2", "R", "K7700刷新间隔时间，单位为20ms"},
    {"0x17~0x1E", "波形采样间隔", "8", "R", "0x17: 通道0采样间隔；0x18: 通道1采样间隔；0x19: 通道2采样间隔；0x1A: 通道3采样间隔。当采样间隔为1时，表明不插值；当采样间隔为2时，两点之间插一个点；以此类推。"},
    {"0x1F", "系统菜单控制", "1", "bit0:R；bit1:R；bit2:R/W；bit3:R/W", "bit0：0=不使能系统菜单 1=使能系统菜单；bit1：0=滑动触摸不打开系统菜单 1=滑动触摸打开系统菜单；bit2：0=关闭系统菜单 1=打开系统菜单；bit3：1=打开触摸校准模式，校准后该位清为0"},
    {"0x20~0x26", "时间寄存器", "7", "R/W", "0x20：年，范围0x00-0x63；0x21：月，范围0x01-0x0C；0x22：日，范围0x01-0x1F；0x23：时，范围0x00-0x17；0x24：分，范围0x00-0x3B；0x25：秒，范围0x00-0x3B；0x26：星期，范围0x00-0x06，0x00表示星期天，0x01表示星期一，递推"},
    {"0x27", "显示屏尺寸", "1", "R", "0x00:3.5寸；0x01:4.3寸；0x02: 5寸；0x03:7寸；0x04:8寸；0x05:10.4寸；0x06:15寸；0x07:12.3寸；0x08:3.2寸;"},
    {"0x28", "视频信号开关和通道选择", "1", "R/W", "Bit2：0=关闭视频 1=打开视频；Bit1Bit0：00=选择Video0为视频信号；01=选择Video1为视频信号；10=选择Video2为视频信号；11=选择Video3为视频信号"},
    {"0x29", "视频信号镜像", "1", "R/W", "Bit0：0=Video0开镜像 1= Video0关镜像；Bit1：0=Video1开镜像 1= Video1关镜像；Bit2：0=Video2开镜像 1= Video2关镜像；Bit3：0=Video3开镜像 1= Video3关镜像"},
    {"0xA8", "开机通知", "1", "R", "0x00：开机不通知用户；0x01：开机通知用户"},
    {"0xA9", "产品系列", "1", "R", "0x00：K7700P系列；0x01：K7700R系列；0x02：K7700T系列；0x03:K7700V系列;"},
    {"0xAA", "软复位", "1", "R/W", "写入0xAA，则K7700软件复位一次，复位后该寄存器值清为0x00"},
    {"0xAB", "数据保存", "1", "R/W", "0xFF：将所有寄存器数据全部保存至FLASH；0x01：将系统寄存器数据保存至FLASH；0x02：将变量寄存器数据保存至FLASH；0x03：将字符串寄存器数据保存至FLASH。保存后0xAB寄存器值清为0x00"},
    };
    return rows;
}

QStringList systemRegisterColumns()
{
    return {QStringLiteral("寄存器地址"), QStringLiteral("定义"), QStringLiteral("字节长度"),
            QStringLiteral("R/W"), QStringLiteral("说明")};
}

QList<int> systemRegisterColumnWidths()
{
    return {80, 160, 60, 200, 1300};
}

// Each row has to begin with 0x and two hex digits, because systemRegisterAddress reads nothing
// else. A multi-byte register appears once, under its first address, and the count in a read row
// agrees with readCount.
QStringList systemRegisterRows(int mode)
{
    if (mode == 0)
        return {
            QStringLiteral("0x00  版本号       1字节"),
            QStringLiteral("0x01  分辨率       1字节"),
            QStringLiteral("0x02  波特率       1字节"),
            QStringLiteral("0x03  工作亮度     1字节"),
            QStringLiteral("0x04  屏保亮度     1字节"),
            QStringLiteral("0x05  蜂鸣器设置   1字节"),
            QStringLiteral("0x06  触摸X坐标    2字节"),
            QStringLiteral("0x08  触摸Y坐标    2字节"),
            QStringLiteral("0x0A  触摸屏使能   1字节"),
            QStringLiteral("0x0B  触摸状态     1字节"),
            QStringLiteral("0x0C  开机画面     2字节"),
            QStringLiteral("0x0E  命令应答     1字节"),
            QStringLiteral("0x0F  站地址       1字节"),
            QStringLiteral("0x10  屏幕旋转     1字节"),
            QStringLiteral("0x12  屏保时间     1字节"),
            QStringLiteral("0x13  当前画面     2字节"),
            QStringLiteral("0x15  画面刷新时间 2字节"),
            QStringLiteral("0x17  波形采样间隔 4字节"),
            QStringLiteral("0x1F  系统菜单控制 1字节"),
            QStringLiteral("0x20  时间寄存器   7字节"),
            QStringLiteral("0x27  显示屏尺寸   1字节"),
            QStringLiteral("0x28  视频信号开关和通道选择 1字节"),
            QStringLiteral("0x29  视频信号镜像 1字节"),
            QStringLiteral("0xA8  开机通知     1字节"),
            QStringLiteral("0xA9  产品系列     1字节"),
            QStringLiteral("0xAA  软复位       1字节"),
            QStringLiteral("0xAB  数据保存     1字节"),
        };
    // Each address here needs a case in systemRequestBody, or its write would go out without data.
    // Rows that need user input also need a case in systemRegisterForm.
    return {
        QStringLiteral("0x03  工作亮度     1字节"),
        QStringLiteral("0x04  屏保亮度     1字节"),
        QStringLiteral("0x05  蜂鸣器设置   1字节"),
        QStringLiteral("0x0A  触摸屏使能   1字节"),
        QStringLiteral("0x12  屏保时间     1字节"),
        QStringLiteral("0x13  当前画面     2字节"),
        QStringLiteral("0x1F  系统菜单控制 1字节"),
        QStringLiteral("0x20  写入电脑时间 7字节"),
        QStringLiteral("0x28  视频信号开关和通道选择 1字节"),
        QStringLiteral("0x29  视频信号镜像 1字节"),
        QStringLiteral("0xAA  软复位       1字节"),
        QStringLiteral("0xAB  数据保存     1字节"),
    };
}

int systemRegisterAddress(const QString &rowText)
{
    return int(readHex(rowText.left(4).mid(2)));
}

// Starts from a form with everything switched off and turns on what the address needs. 0x20 and
// 0xAA are writable but fall to the default and offer no fields, since systemRequestBody takes
// their data from the clock and from a constant.
SystemRegisterForm systemRegisterForm(int address)
{
    SystemRegisterForm f;
    // Switching on a single bit also switches on the bit group, so a case can't enable a bit in a
    // disabled group. n indexes arrays of four and has to stay within 0 to 3.
    auto bit = [&f](int n, const QString &label, const QStringList &items) {
        f.bitGroup = true;
        f.bit[n] = true;
        f.bitLabel[n] = label;
        f.bitItems[n] = items;
    };
    switch (address) {
    case 0x03:
        f.value = true;
        f.valueLabel = QStringLiteral("工作亮度[0--63]");
        f.valueText = QStringLiteral("63");
        break;
    case 0x04:
        f.value = true;
        f.valueLabel = QStringLiteral("屏保亮度[0--63]");
        f.valueText = QStringLiteral("63");
        break;
    case 0x12:
        f.value = true;
        f.valueLabel = QStringLiteral("屏保时间[0--255]");
        f.valueText = QStringLiteral("0");
        break;
    case 0x05:
        f.value = true;
        f.valueLabel = QStringLiteral("蜂鸣器响时间[0--6]");
        f.valueText = QStringLiteral("0");
        f.byteGroup = true;
        f.byteGroupTitle = QStringLiteral("响应方式");
        f.byteItems = {QStringLiteral("全屏响应"), QStringLiteral("控件响应")};
        break;
    case 0x0A:
        bit(0, QStringLiteral("Bit0"), {QStringLiteral("0 使能触摸屏"), QStringLiteral("1 不使能触摸屏")});
        bit(1, QStringLiteral("Bit1"), {QStringLiteral("0 显示鼠标"), QStringLiteral("1 不显示鼠标")});
        break;
    // The item list stays empty here. Whatever fills it has to start each item with the page
    // number within the first four characters, which is the part systemRequestBody reads.
    case 0x13:
        f.byteGroup = true;
        f.byteGroupTitle = QStringLiteral("当前画面");
        f.pages = true;
        break;
    case 0xAB:
        f.byteGroup = true;
        f.byteGroupTitle = QStringLiteral("数据保存");
        f.byteItems = {QStringLiteral("FF 保存所有寄存器数据"), QStringLiteral("01 保存系统寄存器数据"),
                       QStringLiteral("02 保存变量寄存器数据"), QStringLiteral("03 保存字符串寄存器数据")};
        break;
    case 0x1F:
        bit(2, QStringLiteral("Bit2"), {QStringLiteral("0 关闭系统菜单"), QStringLiteral("1 打开系统菜单")});
        bit(3, QStringLiteral("Bit3"), {QStringLiteral("0 不打开触摸校准"), QStringLiteral("1 打开触摸校准")});
        break;
    // Bits 0 and 1 form one number from 0 to 3 and share the combo in slot 0; slot 1 stays off.
    // The request uses the two binary digits at the start of the item, not its index.
    case 0x28:
        bit(2, QStringLiteral("Bit2"), {QStringLiteral("0 关闭视频"), QStringLiteral("1 打开视频")});
        bit(0, QStringLiteral("Bit1Bit0"),
            {QStringLiteral("00 选择Video0为视频信号"), QStringLiteral("01 选择Video1为视频信号"),
             QStringLiteral("10 选择Video2为视频信号"), QStringLiteral("11 选择Video3为视频信号")});
        break;
    case 0x29:
        for (int n = 0; n < 4; ++n)
            bit(n, QStringLiteral("Bit%1").arg(n),
                {QStringLiteral("0 Video%1开镜像").arg(n), QStringLiteral("1 Video%1关镜像").arg(n)});
        break;
    default:
        break;
    }
    return f;
}

namespace {

// Reads leading binary digits and stops at the first other character, so 10 followed by a space
// and a label gives 0*2+1 = 1, then 1*2+0 = 2. Empty text gives 0.
int readBinary(const QString &text)
{
    int value = 0;
    for (QChar c : text) {
        if (c != u'0' && c != u'1')
            break;
        value = value * 2 + (c == u'1');
    }
    return value;
}

int readCount(int address)
{
    switch (address) {
    case 0x06:
    case 0x08:
    case 0x0C:
    case 0x13:
    case 0x15:
        return 2;
    case 0x17:
        return 4;
    case 0x20:
        return 7;
    default:
        return 1;
    }
}

} // namespace

// Builds a frame and cuts off its first three bytes. Mode 0 sends the address and a byte count;
// otherwise the address is followed by data whose form depends on the register. now is used for
// 0x20 alone.
QByteArray systemRequestBody(const SystemPageState &s, const QDateTime &now)
{
    RegisterCommandFrame f; // only its body is used
    if (s.mode == 0) {
        f.add8(FnReadSystem);
        f.add16(uint32_t(s.address));
        f.add8(uint8_t(readCount(s.address)));
        return f.bytes().mid(3);
    }
    f.add8(FnWriteSystem);
    f.add16(uint32_t(s.address));
    switch (s.address) {
    case 0x03:
    case 0x04:
    case 0x12:
        f.add8(uint8_t(readDecimal(s.valueText)));
        break;
    case 0x05:
        // The edit gives the low part and the item index the part from bit 4 up, so the item order
        // matters: value 6 with the second item is 6 | 1*16 = 0x16.
        f.add8(uint8_t(readDecimal(s.valueText) | (s.byteSelection * 16)));
        break;
    case 0x0A:
        f.add8(uint8_t(s.bitSelection[1] * 2 + s.bitSelection[0]));
        break;
    case 0x13:
        f.add16(uint32_t(readDecimal(s.byteText.left(4))));
        break;
    case 0x1F:
        f.add8(uint8_t(s.bitSelection[3] * 8 + s.bitSelection[2] * 4));
        break;
    case 0x20: {
        // Date and time come from the same now, so the seven bytes can't straddle a tick of the
        // clock. The year is sent as an offset: 2025 becomes 25.
        const QDate d = now.date();
        const QTime t = now.time();
        f.add8(uint8_t(d.year() - 2000));
        f.add8(uint8_t(d.month()));
        f.add8(uint8_t(d.day()));
        f.add8(uint8_t(t.hour()));
        f.add8(uint8_t(t.minute()));
        f.add8(uint8_t(t.second()));
        f.add8(uint8_t(d.dayOfWeek() % 7)); // Qt: 7 is Sunday
        break;
    }
    case 0x28:
        // Bit 2 set, with an item that starts with 10, gives 1*4 + 2 = 6.
        f.add8(uint8_t(s.bitSelection[2] * 4 + readBinary(s.bit0Text.left(2))));
        break;
    case 0x29:
        f.add8(uint8_t(s.bitSelection[3] * 8 + s.bitSelection[2] * 4 + s.bitSelection[1] * 2
                       + s.bitSelection[0]));
        break;
    case 0xAA:
        f.add8(0xAA);
        break;
    case 0xAB:
        f.add8(uint8_t(readHex(s.byteText.left(2))));
        break;
    default:
        break;
    }
    return f.bytes().mid(3);
}

QByteArray replyData(const QByteArray &reply)
{
    if (reply.size() < 3)
        return {};
    // LEN in byte 2 counts the bytes after itself, hence the + 3. With LEN 5 the end is 8 and
    // bytes 6 and 7 are returned; a reply cut short ends at its real size instead. The cast keeps
    // a LEN above 127 from turning negative.
    const int end = std::min<int>(uint8_t(reply[2]) + 3, int(reply.size())); // exclusive
    return end > 6 ? reply.mid(6, end - 6) : QByteArray();
}

QString systemReplyText(const QByteArray &reply, int address)
{
    QByteArray data = replyData(reply);
    // Multi-byte values are shown with their last byte first, so data 01 02 reads 02 01. The time
    // block is a row of separate one-byte fields and keeps its order.
    if (address != 0x20)
        std::reverse(data.begin(), data.end());
    QString text;
    for (char c : data)
        text += QStringLiteral("%1 ").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    return text;
}

} // namespace debug
