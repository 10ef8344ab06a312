/*
 * Holds the steps the control encoders share: writing corners and 32-bit values, listing
 * registers, registering pictures and reporting controls that are left out. Results that outlast a
 * call go into the EncodeContext, namely its log, listing, picture table and page state, so the
 * order of calls sets the order of the reports.
 */
#include "compiler/encodecommon.h"

#include "app/drawtypegraph.h"
#include "compiler/buildlog.h"
#include "compiler/picturetable.h"
#include "compiler/recordlisting.h"
#include "platform/gbk.h"

namespace compiler {

void PutCorners(CommandBuffer &b, const DevicePoints &p)
{
    b.U16(p.x1);
    b.U16(p.y1);
    b.U16(p.x2);
    b.U16(p.y2);
}

// Low half first: 0x12345678 is written as 0x5678 and then 0x1234.
void PutU32(CommandBuffer &b, uint32_t value)
{
    b.U16(value & 0xFFFFu);
    b.U16(value >> 16);
}

QString BitMaskText(unsigned bit)
{
    // Bit 3 gives the clearing mask F7 and the setting mask 08; the 0xFF below trims the inverted
    // value to one byte.
    const unsigned b = bit & 7u;
    return QString::fromUtf8(" bit%1置0:寄存器内数值&0x%2; bit%1置1:寄存器内数值|0x%3; ")
        .arg(b)
        .arg(QString::asprintf("%02X", ~(1u << b) & 0xFFu))
        .arg(QString::asprintf("%02X", 1u << b));
}

void ListRegister(EncodeContext &ctx, const CDrawTypeGraph &r, const QByteArray &suffix, uint32_t address,
                  const QString &comment)
{
    ctx.listing.AppendControl(r.TextSlot(0) + suffix, address, comment, QString());
}

void ListBitRegister(EncodeContext &ctx, const CDrawTypeGraph &r, uint32_t bitAddress, const QString &caption)
{
    // Splits the bit address into byte and bit: 19 is listed as byte 2, bit 3.
    ListRegister(ctx, r, "", bitAddress >> 3,
                 caption + QString::fromUtf8("位寄存器 bit%1 ").arg(bitAddress % 8) + BitMaskText(bitAddress % 8));
}

void TestFullScreen(EncodeContext &ctx, const CDrawTypeGraph &r)
{
    // Widened to 64 bits so that subtracting far-apart coordinates cannot overflow. The box must
    // start exactly at 0,0, and reversed corners give a negative size that does not qualify. The
    // flag is only ever set here, not cleared.
    const int64_t w = int64_t(r.m_ptEnd.x()) - r.m_ptStart.x();
    const int64_t h = int64_t(r.m_ptEnd.y()) - r.m_ptStart.y();
    if (r.m_ptStart.x() == 0 && r.m_ptStart.y() == 0 && w >= int64_t(ctx.settings.width)
        && h >= int64_t(ctx.settings.height))
        ctx.page.fullScreenPicture = true;
}

// Returns true when the name was empty and the error has been logged, which tells the caller to
// stop.
bool ReportEmptyPictureName(EncodeContext &ctx, const QByteArray &name)
{
    if (!name.isEmpty())
        return false;
    ctx.log.Error(QString::fromUtf8("1>error: 画面%1 图片丢失！\r\n").arg(ctx.page.pageNumber));
    return true;
}

unsigned RegisterStatePicture(EncodeContext &ctx, const CDrawTypeGraph &r, int slot, unsigned kind, unsigned mode)
{
    const QByteArray name = r.NameSlot(slot);
    // Leaves before the picture table and the full-screen flag are touched.
    if (ReportEmptyPictureName(ctx, name))
        return kNoPicture;
    const unsigned w = unsigned(int64_t(r.m_ptEnd.x()) - r.m_ptStart.x());
    const unsigned h = unsigned(int64_t(r.m_ptEnd.y()) - r.m_ptStart.y());
    const unsigned number = ctx.pictures.FindOrAddPicture(name, w, h, kind, mode);
    CheckPicture(ctx.log, ctx.pictureDir, ctx.pictures, 1, ctx.page.pageNumber, number, name);
    TestFullScreen(ctx, r);
    return number;
}

QString ControlName(const CDrawTypeGraph &r)
{
    return platform::gbk::toUnicode(r.TextSlot(0));
}

namespace {
QString message(EncodeContext &ctx, const CDrawTypeGraph &r, const char *format)
{
    // The format must take the page number as %d first and the control name as %s second; the name
    // is passed as UTF-8.
    return QString::asprintf(format, int(ctx.page.pageNumber), ControlName(r).toUtf8().constData());
}
} // namespace

EncodeResult LeaveOutWithError(EncodeContext &ctx, const CDrawTypeGraph &r, const char *format, QByteArray command)
{
    ctx.log.Error(message(ctx, r, format));
    // The finished bytes are still handed back; the false marks the command as left out.
    return {std::move(command), false};
}

EncodeResult LeaveOutWithWarning(EncodeContext &ctx, const CDrawTypeGraph &r, const char *format, QByteArray command)
{
    // Differs from the error variant only in the counter, so HasErrors stays unaffected.
    ctx.log.Warning(message(ctx, r, format));
    return {std::move(command), false};
}

} // namespace compiler
