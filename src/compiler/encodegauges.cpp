#include "compiler/encoders.h"

#include "app/drawtypegraph.h"
#include "app/layoutgauges.h"
#include "compiler/devicecolor.h"
#include "compiler/downloadimage.h"
#include "compiler/encodecommon.h"
#include "compiler/picture.h"
#include "compiler/picturetable.h"
#include "compiler/recordlisting.h"
#include "platform/gbk.h"

#include <algorithm>

namespace compiler {

using namespace layout;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Angles of the pointer dialog lie within -360 .. 360 degrees; a damaged record is held to them
// so that the frame count stays bounded.
constexpr int kMaxAngle = 360;

// Index of the project-properties byte that holds the sample interval of waveform channel 0.
constexpr unsigned kSampleIntervalByte = 23;

} // namespace

int PointerFrameCount(int start, int end, int step)
{
    if (step < 1 || end <= start)
        return 1;
    const int64_t span = int64_t(end) - start;
    const int64_t q = span / step;
    return int(span % step == 0 ? q + 1 : q + 2);
}

EncodeResult EncodePictureSwitch(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    using namespace pictureswitch;
    const unsigned type = unsigned(Get(r, RegisterType)); // 0 bit, 1 byte, 2 word
    const uint32_t a = uint32_t(Get(r, Address));
    CheckRegisterAddress(ctx, r, RegisterWidth(type + 1), a);

    // One state per name slot at most: a damaged state count cannot run past the record.
    const int n = std::clamp<int64_t>(Get(r, StateCount), 1, std::max(1, r.NameCount()));
    const unsigned semi = unsigned(Get(r, statepictures::Semi));
    const unsigned w = unsigned(int64_t(r.m_ptEnd.x()) - r.m_ptStart.x());
    const unsigned h = unsigned(int64_t(r.m_ptEnd.y()) - r.m_ptStart.y());

    // A state without a picture name is reported once; the switch then registers nothing, as
    // its pictures could not be given consecutive numbers.
    bool named = true;
    for (int k = 0; k < n; ++k)
        named = !ReportEmptyPictureName(ctx, r.NameSlot(k)) && named;

    // Pass 1: reuse what the table holds as long as the numbers follow each other.
    unsigned first = kNoPicture, last = kNoPicture;
    bool consecutive = true;
    for (int k = 0; named && k < n; ++k) {
        TestFullScreen(ctx, r);
        const unsigned number = ctx.pictures.FindOrAddPicture(r.NameSlot(k), w, h, semi, PictureTable::kReuse);
        if (k == 0) {
            first = number;
        } else if (number != first + unsigned(k)) {
            consecutive = false;
            break;
        }
        last = number;
    }
    if (!named) {
        // Nothing registered.
    } else if (consecutive) {
        // The numbers are checked here too: the last of them may be the table's end.
        for (int k = 0; k < n; ++k)
            CheckPicture(ctx.log, ctx.pictureDir, ctx.pictures, 1, ctx.page.pageNumber, first + unsigned(k),
                         r.NameSlot(k));
    } else {
        // Pass 2: n new entries in a row (a mode other than reuse takes the next free slot).
        for (int k = 0; k < n; ++k) {
            const unsigned number = RegisterStatePicture(ctx, r, k, semi, unsigned(std::max(n, 2)));
            if (k == 0)
                first = number;
            last = number;
        }
    }

    CommandBuffer b(CodePictureSwitch);
    PutCorners(b, TransformPoints(r, ctx.settings));
    b.U16(a);
    b.U16(Get(r, Lower));
    b.U16(Get(r, Upper));
    b.U16(first);
    b.U16(last);
    b.U8(unsigned(Get(r, TimeByte)));
    b.U8(unsigned(Get(r, Mode)));
    b.U8(unsigned(Get(r, statepictures::Flags)));
    b.Skip(1);
    PutU32(b, uint32_t(Get(r, States)));
    b.U16(Get(r, PlayCount));

    // The register is listed when its value selects the picture or starts and stops the animation.
    if (!Get(r, Timed) || Get(r, Control)) {
        switch (type) {
        case 0: ListBitRegister(ctx, r, a, u("图片切换 ")); break;
        case 1: ListRegister(ctx, r, "", a, u("图片切换 字节寄存器")); break;
        case 2: ListRegister(ctx, r, "", 2 * a, u("图片切换 字寄存器")); break;
        default: break;
        }
    }
    return {b.Finish(), true};
}

EncodeResult EncodePointer(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    using namespace pointer;
    const unsigned type = unsigned(Get(r, RegisterType)); // register type + 1: 1 byte, 2 word
    const uint32_t a = uint32_t(Get(r, Address));
    CheckRegisterAddress(ctx, r, RegisterWidth(type + 1), a);

    const int start = std::clamp(int(Get(r, StartAngle)), -kMaxAngle, kMaxAngle);
    const int end = std::clamp(int(Get(r, EndAngle)), -kMaxAngle, kMaxAngle);
    const int step = int(Get(r, AngleStep));
    const int frames = PointerFrameCount(start, end, step);
    const unsigned semi = unsigned(Get(r, statepictures::Semi));
    const int64_t centreX = Get(r, CentreX);
    const int64_t centreY = Get(r, CentreY);
    unsigned first = kNoPicture, last = kNoPicture;
    // A pointer without a picture name is reported once and has no frames.
    const bool named = !ReportEmptyPictureName(ctx, r.NameSlot(0));
    for (int k = 0; named && k < frames; ++k) {
        const int angle = frames == 1 ? start : int(std::min<int64_t>(start + int64_t(k) * step, end));
        // A mode other than reuse: every frame takes a new entry, so the frames follow each other.
        const unsigned number = RegisterStatePicture(ctx, r, 0, kPictureKindPointerFrame, unsigned(std::max(frames, 2)));
        ctx.pictures.SetPointerFrame(number, angle, int(centreX - r.m_ptStart.x()), int(centreY - r.m_ptStart.y()),
                                     semi);
        if (k == 0)
            first = number;
        if (k == frames - 1)
            last = number;
    }

    CommandBuffer b(CodePointer);
    PutCorners(b, TransformPoints(r, ctx.settings));
    b.U16(a);
    b.U16(Get(r, StartValue));
    b.U16(Get(r, EndValue));
    b.U16(first);
    b.U16(last);
    b.U8(unsigned(Get(r, Mode)));

    if (type == 1)
        ListRegister(ctx, r, "", a, u("指针 字节寄存器 "));
    else if (type == 2)
        ListRegister(ctx, r, "", 2 * a, u("指针 字寄存器 "));

    if (ctx.settings.series == 1)
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 中不可添加指针控件 %s: K7700R系列中无指针控件！\r\n", b.Finish());
    if (ctx.settings.series == 3)
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 中不可添加指针控件 %s: K7700V系列中无指针控件！\r\n", b.Finish());
    return {b.Finish(), true};
}

EncodeResult EncodeProgressBar(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    using namespace progressbar;
    const unsigned type = unsigned(Get(r, RegisterType)); // register type + 1: 1 byte, 2 word
    const unsigned style = unsigned(Get(r, Style)); // 0 picture, 1 foreground colour, 2 invisible
    const uint32_t a = uint32_t(Get(r, Address));
    CheckRegisterAddress(ctx, r, RegisterWidth(type + 1), a);

    CommandBuffer b(CodeProgressBar);
    PutCorners(b, TransformPoints(r, s));
    b.U16(a);
    if (style == 0) {
        // The picture is registered with the size the editor drew it at: width high, height low.
        const QByteArray name = r.NameSlot(kFirstPictureSlot);
        unsigned number = kNoPicture;
        if (!ReportEmptyPictureName(ctx, name)) {
            number = ctx.pictures.FindOrAddPicture(name, unsigned(Get(r, PictureWidth)), unsigned(Get(r, PictureHeight)),
                                                   unsigned(Get(r, statepictures::Semi)), PictureTable::kReuse);
            CheckPicture(ctx.log, ctx.pictureDir, ctx.pictures, 1, ctx.page.pageNumber, number, name);
        }
        b.U16(number);
        b.U16(0xFFFF);
        const bool seeThroughPixels = s.colorDepth == 0 && (s.series == 0 || s.series == 2);
        b.U16(seeThroughPixels ? 0xFFFFu : DeviceColour(s, r.m_pColor[ColorBack], 0));
    } else {
        const unsigned semi = unsigned(Get(r, BarSemi));
        b.U16(0xFFFF);
        b.U16(DeviceColour(s, r.m_pColor[ColorText], semi));
        b.U16(DeviceColour(s, r.m_pColor[ColorBack], semi));
    }
    b.U16(Get(r, Lower));
    b.U16(Get(r, Upper));
    b.U8(unsigned(Get(r, OffsetByte)));
    unsigned flags = unsigned(Get(r, Mode));
    if (s.portrait && s.series != 3) {
        // The bar moves along the turned screen: left-right becomes bottom-top and so on.
        static constexpr unsigned kTurned[4] = {2, 3, 1, 0};
        flags = (flags & ~0x18u) | kTurned[(flags >> 3) & 3u] << 3;
    }
    b.U8(flags);

    if (type == 1)
        ListRegister(ctx, r, "", a, u("进度条 字节寄存器 "));
    else if (type == 2)
        ListRegister(ctx, r, "", 2 * a, u("进度条 字寄存器 "));

    if (Get(r, Drag) && ctx.touchOff)
        return LeaveOutWithWarning(ctx, r, "1>warning: 画面%d 进度条 %s 无法实现拖动录入功能：工程触摸功能不使能！\r\n",
                                   b.Finish());
    return {b.Finish(), true};
}

EncodeResult EncodeWaveform(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const int series = ctx.settings.series;
    const int channels = series == 0 ? 4 : series == 5 ? 8 : 0;
    const int lineMode = series == 5 ? RGB565 : RGB555;

    CommandBuffer b(CodeWaveform);
    PutCorners(b, TransformPoints(r, ctx.settings));
    b.U16(ColorToDevice(lineMode, r.m_pColor[ColorBorder]));
    b.U16(ColorToDevice(lineMode, r.m_pColor[ColorGrid]));
    b.U8(unsigned(Get(r, waveform::XSpacingByte)));
    b.U8(unsigned(Get(r, waveform::YSpacingByte)));
    unsigned mask = 0;
    for (int c = 0; c < channels; ++c) {
        b.U8(unsigned(Get(r, waveform::IntervalByte(c))));
        b.U8(unsigned(Get(r, waveform::SampleBits(c))));
        mask |= unsigned(Get(r, waveform::Open(c))) << c;
    }
    for (int c = 0; c < channels; ++c)
        b.U8(ColorToDevice(RGB332, uint32_t(Get(r, waveform::LineColor(c)))) & 0xFFu);
    b.U8(ColorToDevice(RGB332, r.m_pColor[ColorBack]) & 0xFFu);
    b.U8(unsigned(Get(r, waveform::Mode)));
    b.U8(mask);
    b.Skip(1);
    const QByteArray command = b.Finish();

    // Every open channel's sample interval becomes the terminal's initial value of its register.
    for (int c = 0; c < 8; ++c)
        if (Get(r, waveform::Open(c)))
            ctx.image.SetPropertiesByte(kSampleIntervalByte + unsigned(c), uint8_t(Get(r, waveform::IntervalByte(c))));

    QByteArray lines = platform::gbk::fromUnicode(u("#define ChannelSwitch 0x1FCD ////波形通道开关 字节寄存器 \r\n"));
    for (int c = 0; c < 8; ++c) {
        const unsigned base = 0x1FCE + 6u * unsigned(c);
        lines += platform::gbk::fromUnicode(
            QString::asprintf("#define Channel%dHorizontalDisplacement 0x%04X ", c, base)
            + u("////波形通道%1水平位移 字寄存器 \r\n").arg(c)
            + QString::asprintf("#define Channel%dVerticalDisplacement 0x%04X ", c, base + 2)
            + u("////波形通道%1垂直位移 字寄存器 \r\n").arg(c)
            + QString::asprintf("#define Channel%dVerticalScaling 0x%04X ", c, base + 4)
            + u("////波形通道%1垂直缩放 字寄存器 \r\n").arg(c));
    }
    lines.chop(2); // the listing ends the write with its own CR LF
    ctx.listing.AppendLine(lines);

    switch (series) {
    case 1:
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 中不可添加波形控件 %s: K7700R系列中无波形显示！\r\n", command);
    case 2:
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 中不可添加波形控件 %s: K7700T系列中无波形显示！\r\n", command);
    case 3:
        return LeaveOutWithError(ctx, r, "1>error: 画面%d 中不可添加波形控件 %s: K7700V系列中无波形显示！\r\n", command);
    default:
        return {command, true};
    }
}

EncodeResult EncodeQrCode(const CDrawTypeGraph &r, EncodeContext &ctx)
{
    const CompileSettings &s = ctx.settings;
    const uint32_t a = uint32_t(Get(r, qrcode::Address));
    CheckRegisterAddress(ctx, r, RegString, a);
    const DevicePoints p = TransformPoints(r, s);

    CommandBuffer b(CodeQrCode);
    b.U16(p.x1);
    b.U16(p.y1);
    b.U16(p.x2 - p.x1);
    b.U16(a);
    b.U16(DeviceColour(s, r.m_pColor[ColorText], 0));
    b.U16(DeviceColour(s, r.m_pColor[ColorBack], unsigned(Get(r, qrcode::Semi))));
    b.U8(unsigned(Get(r, qrcode::CountByte)));
    b.U8(unsigned(Get(r, qrcode::Flags)));

    ListRegister(ctx, r, "", a, u("QR二维码 起始字符串寄存器 占%1个字符串空间").arg(unsigned(Get(r, qrcode::CountByte))));
    return {b.Finish(), true};
}

} // namespace compiler
