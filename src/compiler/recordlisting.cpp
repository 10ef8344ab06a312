/*
 * Builds the text of two listings as GBK bytes in memory, mostly as #define lines with ////
 * remarks. Both classes only append to their own m_text, so the listing has the order of the
 * calls: the header first, then pages, controls, pictures or plain lines. QString input is encoded
 * on the way in, while QByteArray names and lines are added byte for byte and so must already be
 * in GBK. Bytes() hands out the result.
 */
#include "compiler/recordlisting.h"

#include "platform/gbk.h"

namespace compiler {

namespace {
QByteArray gbk(const QString &s) { return platform::gbk::fromUnicode(s); }
QByteArray gbk(const char *utf8) { return platform::gbk::fromUnicode(QString::fromUtf8(utf8)); }
// ASCII formatting of numbers.
template <typename... Args>
QByteArray fmt(const char *format, Args... args)
{
    return QString::asprintf(format, args...).toLatin1();
}
}

QString BuildTimeText(const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%d-%d-%d %d:%d:%d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

void RecordListing::WriteHeader(const QString &projectName, const QDateTime &time)
{
    m_text += gbk("////工程项目：") + gbk(projectName) + " \r\n";
    m_text += gbk("////生成时间：") + gbk(BuildTimeText(time)) + " \r\n";
    m_text += gbk("////格式说明：#define 画面名称或控件名称 画面编号或控件寄存器起始字节地址 ////控件类型 寄存器类型 \r\n");
}

void RecordListing::AppendPage(const QByteArray &pageName, unsigned pageNumber)
{
    // The number is padded to four hex digits, so page 26 is listed as 0x001a.
    m_text += "\r\n#define " + pageName + fmt(" 0x%04x ", pageNumber) + gbk("////画面 \r\n");
}

void RecordListing::AppendControl(const QByteArray &controlName, unsigned address, const QString &caption,
                                  const QString &registerKind)
{
    m_text += "#define " + controlName + fmt(" 0x%04x ////", address) + gbk(caption)
        + gbk(registerKind) + "\r\n";
}

void RecordListing::AppendLine(const QByteArray &gbkLine)
{
    m_text += gbkLine + "\r\n";
}

void PictureListing::WriteHeader(const QString &projectName, const QDateTime &time)
{
    m_text += gbk("////工程项目：") + gbk(projectName) + " \r\n";
    m_text += gbk("////生成时间：") + gbk(BuildTimeText(time)) + " \r\n";
}

void PictureListing::AppendPicture(unsigned number, const QByteArray &fileName, unsigned width, unsigned height)
{
    // Works on a copy because the stored name must stay as it is; "a.b.bmp" is listed as a_b_bmp.
    QByteArray name = fileName;
    name.replace('.', '_');
    m_text += fmt("#define PicNum%u %03u \r\n", number, number);
    m_text += fmt("#define PicName%u ", number) + name + " \r\n";
    m_text += fmt("#define PicW%u %u \r\n", number, width);
    m_text += fmt("#define PicH%u %u \r\n", number, height);
    m_text += "\r\n\r\n";
}

} // namespace compiler
