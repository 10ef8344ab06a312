/*
 * Turns the texts typed in the static element dialogs into numbers and reports the first rule
 * broken. Each check feeds its fields to an Exchange of its own and returns that object's failure,
 * which is empty when all is well. The order of the calls is therefore part of the behaviour: it
 * decides which field the user is sent to.
 */
#include "props/text/staticchecks.h"

#include "platform/gbk.h"

namespace props
{

// With X1 and Y2 both at 70000, the failure names X1, since it is read first.
std::optional<Failure> CheckLine(const QString &x1, const QString &y1, const QString &x2, const QString &y2,
                                 LineNumbers *out)
{
    Exchange dx;
    dx.UInt(LineX1, x1, 0, 65535, &out->x1);
    dx.UInt(LineY1, y1, 0, 65535, &out->y1);
    dx.UInt(LineX2, x2, 0, 65535, &out->x2);
    dx.UInt(LineY2, y2, 0, 65535, &out->y2);
    return dx.failure;
}

// A size of 0 is refused while a position of 0 is accepted. If the height is 0 and X is 70000, the
// height is reported.
std::optional<Failure> CheckBox(const QString &height, const QString &width, const QString &x,
                                const QString &y, BoxNumbers *out)
{
    Exchange dx;
    dx.UInt(BoxHeight, height, 1, 65535, &out->height);
    dx.UInt(BoxWidth, width, 1, 65535, &out->width);
    dx.Int(BoxX, x, 0, 65535, &out->x);
    dx.Int(BoxY, y, 0, 65535, &out->y);
    return dx.failure;
}

namespace
{

// Only leading digits count here, so "12a" passes as 12 and is left for frameExchange to judge.
// Running this first lets the dialogs' own range messages come before those of the exchange.
void ownFrameChecks(Exchange &dx, const QString &x, const QString &y, const QString &width,
                    const QString &height)
{
    const QString msg0 = QStringLiteral("请填写0-65535之间的正整数！");
    const QString msg1 = QStringLiteral("请填写1-65535之间的正整数！");
    auto in = [](long long v, long long lo, long long hi) { return v >= lo && v <= hi; };
    dx.Require(in(LeadingNumber(x), 0, 65535), FrameX, msg0);
    dx.Require(in(LeadingNumber(y), 0, 65535), FrameY, msg0);
    dx.Require(in(LeadingNumber(width), 1, 65535), FrameWidth, msg1);
    dx.Require(in(LeadingNumber(height), 1, 65535), FrameHeight, msg1);
}

// Carries no limits, as ownFrameChecks has already applied them. It reads height and width before
// X and Y, so the order of reporting differs from that of the range checks.
void frameExchange(Exchange &dx, const QString &x, const QString &y, const QString &width,
                   const QString &height, FrameNumbers *out)
{
    dx.UInt(FrameHeight, height, &out->height);
    dx.UInt(FrameWidth, width, &out->width);
    dx.UInt(FrameX, x, &out->x);
    dx.UInt(FrameY, y, &out->y);
}

} // namespace

std::optional<Failure> CheckGroupBox(const QString &x, const QString &y, const QString &width,
                                     const QString &height, const QString &title, FrameNumbers *out)
{
    Exchange dx;
    ownFrameChecks(dx, x, y, width, height);
    // The limit counts GBK bytes, not characters: 25 Chinese characters make 50 bytes and pass, 26
    // make 52 and fail.
    dx.Require(platform::gbk::byteLength(title) <= 50, FrameExtra,
               QStringLiteral("标题长度不超过50个字节，请更改"));
    frameExchange(dx, x, y, width, height, out);
    return dx.failure;
}

std::optional<Failure> CheckPanel(const QString &x, const QString &y, const QString &width,
                                  const QString &height, const QString &thickness, FrameNumbers *out)
{
    Exchange dx;
    ownFrameChecks(dx, x, y, width, height);
    // The thickness is tested like the frame numbers, by leading digits first, and is read
    // strictly only after the four frame fields.
    const long long t = LeadingNumber(thickness);
    dx.Require(t >= 1 && t <= 127, FrameExtra, QStringLiteral("请填写1-127之间的正整数！"));
    frameExchange(dx, x, y, width, height, out);
    dx.UInt(FrameExtra, thickness, &out->thickness);
    return dx.failure;
}

std::optional<Failure> CheckStaticText(const QString &face, const QString &text, const QString &spacing,
                                       const QString &x, const QString &y, const QString &fontSize,
                                       bool fontSettingsMode, TextNumbers *out)
{
    Exchange dx;
    // TextFace is -1, so showFailure gives the message without moving the focus to a field.
    dx.Require(!face.isEmpty(), TextFace, QStringLiteral("请完成字体选择"));
    // Converted once so that the empty and length tests see GBK bytes: 100 Chinese characters fill
    // the 200 allowed.
    const QByteArray gbk = platform::gbk::fromUnicode(text);
    if (!fontSettingsMode) {
        dx.Require(!gbk.isEmpty(), TextText, QStringLiteral("请完成文本录入"));
        dx.Require(gbk.size() <= 200, TextText, QStringLiteral("文本长度不超过200个字节，请更改"));
        dx.UInt(TextSpacing, spacing, 0, 31, &out->spacing);
        dx.Int(TextX, x, 0, 65535, &out->x);
        dx.Int(TextY, y, 0, 65535, &out->y);
        dx.Text(TextText, gbk, 255);
    }
    // In the font-settings mode position, spacing and text are disabled and not read.
    dx.UInt(TextFontSize, fontSize, &out->fontSize);
    return dx.failure;
}

std::optional<Failure> CheckStaticPicture(const QString &x, const QString &y, const QString &width,
                                          const QString &height, PictureNumbers *out)
{
    Exchange dx;
    // Position goes through the signed reader and size through the unsigned one; here position
    // comes first, unlike in CheckBox.
    dx.Int(PictureX, x, 0, 65535, &out->x);
    dx.Int(PictureY, y, 0, 65535, &out->y);
    dx.UInt(PictureWidth, width, 1, 65535, &out->width);
    dx.UInt(PictureHeight, height, 1, 65535, &out->height);
    return dx.failure;
}

} // namespace props
