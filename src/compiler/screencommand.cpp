/*
 * Turns static shapes and pictures of a page into screen commands for the terminal. An encoder
 * takes the record's points through the orientation transform and its colour through the
 * colour-mode rule, then writes both into a CommandBuffer, whose Finish() fills in the length. The
 * settings, log, picture table and page state reach the encoders through one EncodeContext. The
 * helpers for colours, control numbers and register addresses serve encoders of other kinds too.
 */
#include "compiler/screencommand.h"

#include "app/drawtypegraph.h"
#include "app/layoutstatic.h"
#include "compiler/buildlog.h"
#include "compiler/devicecolor.h"
#include "compiler/picturetable.h"
#include "platform/gbk.h"

namespace compiler {

bool IsWidgetKind(int kind)
{
    // The range test relies on the enumerators from KIND_PROGRESS_BAR to KIND_QR_CODE being
    // widgets without a gap; a kind inserted between them counts as a widget too.
    return kind == KIND_NUMBER || kind == KIND_ASCII || (kind >= KIND_PROGRESS_BAR && kind <= KIND_QR_CODE);
}

int ColorModeFor(const CompileSettings &settings, unsigned semi)
{
    // In these cases the semi flag has no effect on the mode.
    if (settings.colorDepth != 0 || settings.series == 1 || settings.series == 3)
        return RGB565;
    return semi ? RGB555Semi : RGB555;
}

unsigned DeviceColour(const CompileSettings &settings, uint32_t colour, unsigned semi)
{
    return ColorToDevice(ColorModeFor(settings, semi), colour);
}

int BackgroundColorMode(const CompileSettings &settings, int pageType)
{
    // Page type 1 alone selects the mode with bit 15; every other type is passed on as 0.
    return ColorModeFor(settings, pageType == 1 ? 1u : 0u);
}

DevicePoints TransformPoints(const CDrawTypeGraph &record, const CompileSettings &settings)
{
    const int64_t x1 = record.m_ptStart.x(), y1 = record.m_ptStart.y();
    const int64_t x2 = record.m_ptEnd.x(), y2 = record.m_ptEnd.y();
    if (settings.series == 3 || !settings.portrait)
        return {x1, y1, x2, y2};
    // The turn swaps the roles of x1 and x2 so that the first corner stays the smaller one and
    // sizes stay positive. With W = 480 the box (10, 20)-(110, 60) becomes (20, 370)-(60, 470).
    const int64_t w = settings.width;
    return {y1, w - x2, y2, w - x1};
}

uint16_t ControlNumber(const CDrawTypeGraph &record)
{
    // Parsing stops at the first character that is not a digit: "12abc" gives 12, while "abc", "0"
    // and an empty name give 0xFFFF. Five digits above 65535 keep their low 16 bits, so "70000"
    // gives 4464.
    const QByteArray name = record.TextSlot(0);
    unsigned n = 0;
    for (int i = 0; i < 5 && i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9')
            break;
        n = n * 10 + unsigned(c - '0');
    }
    return n == 0 ? 0xFFFF : uint16_t(n);
}

CommandBuffer::CommandBuffer(uint8_t code) : m_buf(kSize, char(0xFF))
{
    U8(0x1B);
    U8(0x1B);
    // Keeps the place of the length byte, which is known only when Finish() runs.
    Skip(1);
    U8(code);
}

void CommandBuffer::U8(unsigned value)
{
    // Past the end of the buffer nothing is stored, but the position still advances; Finish()
    // limits it to kSize again.
    if (m_pos < kSize)
        m_buf[m_pos] = char(uint8_t(value));
    ++m_pos;
}

void CommandBuffer::U16(int64_t value)
{
    // The conversion to unsigned wraps, so a negative coordinate goes out in two's complement: -2
    // is written as FE FF.
    U8(unsigned(value) & 0xFF);
    U8((unsigned(value) >> 8) & 0xFF);
}

void CommandBuffer::Skip(int n)
{
    // Moving the position is enough, as the constructor has filled the whole buffer with 0xFF.
    m_pos += n;
}

QByteArray CommandBuffer::Finish()
{
    const int length = std::min(m_pos, kSize);
    // The length counts what follows the length byte. A line has 4 bytes of frame, 2 of colour, 8
    // of coordinates, the style byte and one skipped byte, 16 in all, so its length byte is 13.
    m_buf[2] = char(uint8_t(length - 3));
    return m_buf.left(length);
}

namespace {

// The byte after the coordinates of a line, rectangle and ellipse: float over the background
// picture in bit 7, style or fill in the low bits.
unsigned styleByte(const CDrawTypeGraph &r)
{
    return (unsigned(layout::Get(r, layout::shape::Float)) * 0x80u | unsigned(layout::Get(r, layout::shape::Style))) &
           0xFF;
}

unsigned semiFlag(const CDrawTypeGraph &r)
{
    return unsigned(layout::Get(r, layout::shape::Semi));
}

// The captions end in a space because CheckRegisterAddress puts the control's name straight after
// them. An unlisted kind gives an empty caption.
QString kindCaption(int kind)
{
    switch (kind) {
    case KIND_NUMBER: return QString::fromUtf8("数值控件 ");
    case KIND_ASCII: return QString::fromUtf8("ASCII文本控件 ");
    case KIND_PROGRESS_BAR: return QString::fromUtf8("滑动显示与录入控件 ");
    case KIND_PICTURE_SWITCH: return QString::fromUtf8("图片切换控件 ");
    case KIND_POINTER: return QString::fromUtf8("指针控件 ");
    case KIND_BIT_BUTTON: return QString::fromUtf8("位按钮 ");
    case KIND_WORD_BUTTON: return QString::fromUtf8("字按钮 ");
    case KIND_FUNCTION_BUTTON: return QString::fromUtf8("功能按钮 ");
    case KIND_WAVEFORM: return QString::fromUtf8("波形控件 ");
    case KIND_TABLE: return QString::fromUtf8("表格控件 ");
    case KIND_DYNAMIC_TEXT: return QString::fromUtf8("动态文本控件 ");
    case KIND_TEXT_EDIT: return QString::fromUtf8("文本编辑框控件 ");
    case KIND_QR_CODE: return QString::fromUtf8("QR二维码控件 ");
    default: return {};
    }
}

// The end points of a line. A line is not a box: each end goes through the same quarter turn as
// every other point, (x, y) -> (y, W - x), and keeps its place as start or end. Taking the turned
// box corners instead would mirror a diagonal line on the terminal.
DevicePoints lineEnds(const CDrawTypeGraph &r, const CompileSettings &settings)
{
    const int64_t x1 = r.m_ptStart.x(), y1 = r.m_ptStart.y();
    const int64_t x2 = r.m_ptEnd.x(), y2 = r.m_ptEnd.y();
    if (settings.series == 3 || !settings.portrait)
        return {x1, y1, x2, y2};
    const int64_t w = settings.width;
    // With W = 480 the line (10, 20)-(110, 60) becomes (20, 470)-(60, 370): the start stays the
    // start, even though its Y is now the larger one.
    return {y1, w - x1, y2, w - x2};
}

EncodeResult shape(uint8_t code, const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const DevicePoints p = code == CodeLine ? lineEnds(r, ctx.settings) : TransformPoints(r, ctx.settings);
    CommandBuffer b(code);
    b.U16(DeviceColour(ctx.settings, r.m_pColor[3], semiFlag(r)));
    switch (code) {
    case CodeLine:
        b.U16(p.x1);
        b.U16(p.y1);
        b.U16(p.x2);
        b.U16(p.y2);
        break;
    case CodeRectangle:
        b.U16(p.x1);
        b.U16(p.y1);
        // A rectangle is sent as corner and size, not as two corners; this needs the ordered
        // corners that TransformPoints keeps.
        b.U16(p.x2 - p.x1);
        b.U16(p.y2 - p.y1);
        break;
    default: // ellipse: centre and half axes, divisions truncated toward zero
        // For x from 10 to 15 the centre is 12 and the half axis 2.
        b.U16((p.x1 + p.x2) / 2);
        b.U16((p.y1 + p.y2) / 2);
        b.U16((p.x2 - p.x1) / 2);
        b.U16((p.y2 - p.y1) / 2);
        break;
    }
    b.U8(styleByte(r));
    b.Skip(1);
    return {b.Finish(), true};
}

} // namespace

bool CheckRegisterAddress(EncodeContext &ctx, const CDrawTypeGraph &record, RegisterWidth width,
                          unsigned address)
{
    // Addresses count in units of their own width, and the last byte of the register must still
    // fit. With 1024 bytes, word 511 ends at byte 1023 and passes, while word 512 would end at
    // 1025 and fails. The 64-bit type keeps 2 * a + 1 and 4 * a + 3 from wrapping for large
    // addresses.
    const uint64_t a = address;
    const uint64_t bytes = ctx.settings.varRegBytes;
    bool bad = false;
    switch (width) {
    // Strings are limited by the number of string registers, not by bytes.
    case RegString: bad = a >= ctx.settings.stringRegCount; break;
    case RegBit: bad = (a >> 3) >= bytes; break;
    case RegByte: bad = a >= bytes; break;
    case RegWord: bad = 2 * a + 1 >= bytes; break;
    case RegDword: bad = 4 * a + 3 >= bytes; break;
    }
    if (!bad)
        return false;
    ctx.log.Error(QString::fromUtf8("1>error: 画面%1 \r\n").arg(ctx.page.pageNumber) + kindCaption(record.Kind())
                  + platform::gbk::toUnicode(record.TextSlot(0))
                  + (width == RegString ? QString::fromUtf8("字符串地址超出！") : QString::fromUtf8("变量寄存器地址超出！")));
    return true;
}

EncodeResult EncodeLine(const CDrawTypeGraph &record, EncodeContext &ctx)
{
    return shape(CodeLine, record, ctx);
}

EncodeResult EncodeRectangle(const CDrawTypeGraph &record, EncodeContext &ctx)
{
    return shape(CodeRectangle, record, ctx);
}

EncodeResult EncodeEllipse(const CDrawTypeGraph &record, EncodeContext &ctx)
{
    return shape(CodeEllipse, record, ctx);
}

EncodeResult EncodeStaticPicture(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const QByteArray name = r.NameSlot(0);
    // The size is taken before any quarter turn. The settings hold the page size as edited too, so
    // the full-page test below compares like with like in portrait as well.
    const int64_t w = int64_t(r.m_ptEnd.x()) - r.m_ptStart.x();
    const int64_t h = int64_t(r.m_ptEnd.y()) - r.m_ptStart.y();
    const unsigned semi = semiFlag(r);
    CheckPicture(ctx.log, ctx.pictureDir, ctx.pictures, 0, ctx.page.pageNumber, 0, name);
    // An empty name, reported as missing just above, registers nothing: its entry would stay free
    // for the next picture to take.
    unsigned number = 0xFFFF;
    // Without a name the number stays 0xFFFF, and the command is still written with it.
    if (!name.isEmpty()) {
        number = ctx.pictures.FindOrAddPicture(name, unsigned(w), unsigned(h), semi, PictureTable::kReuse);
        // The second check needs the number that the table has just given out, so it can't be
        // merged with the first.
        CheckPicture(ctx.log, ctx.pictureDir, ctx.pictures, 1, ctx.page.pageNumber, number, name);
    }

    const DevicePoints p = TransformPoints(r, ctx.settings);
    CommandBuffer b(CodeStaticPicture);
    b.U16(number);
    b.U16(p.x1);
    b.U16(p.y1);
    b.U8(unsigned(layout::Get(r, layout::shape::FlagsByte)));
    b.U8(0);

    // A picture from the top-left corner that covers the page replaces the page background.
    if (r.m_ptStart.x() == 0 && r.m_ptStart.y() == 0 && w >= int64_t(ctx.settings.width)
        && h >= int64_t(ctx.settings.height))
        ctx.page.fullScreenPicture = true;
    return {b.Finish(), true};
}

} // namespace compiler
