/*
 * Turns a chosen path and the dialog's texts into plain results, leaving widgets and message boxes
 * to the caller. chooseFontFile runs when a file is picked and may read sizes from an art font's
 * header; checkUserFontAdd runs on OK and judges whatever texts the edits then hold. The size
 * texts pass through parseSize, and no state is kept between calls.
 */
#include "fonts/userhzkaddcheck.h"

#include "fonts/userhzk.h"
#include "fonts/yzk.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"

#include <QFile>
#include <QFileInfo>

namespace fonts
{

const char *const kMsgChooseFontFile = "请选择一个字库文件";
const char *const kMsgFontSizeRange = "请填写8-255之间的正整数！";
const char *const kMsgColourMismatch = "颜色模式与当前工程系列不符，会发生错误，请谨慎选择";
const char *const kFontFileFilter = "字库文件(*.dzk *.hzk *.yzk)";

namespace
{

// Surrounding blanks are dropped; empty text, a minus sign, a fraction such as "12.5" or a value
// too large for unsigned gives nothing, so 0 stays distinct from unreadable.
std::optional<unsigned> parseSize(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 10);
    return ok ? std::optional<unsigned>(v) : std::nullopt;
}

} // namespace

bool artFormatSuitsProject(int format, int series, int colorDepth)
{
    if (format == ArtFormatR5G5B5 && (series == 0 || series == 2))
        return true;
    if ((format == ArtFormatR5G6B5R || format == ArtFormatR5G6B5V) && (series == 1 || series == 3))
        return true;
    return format == ArtFormatR8G8B8 && colorDepth == 1;
}

FontFileChoice chooseFontFile(const QString &path, int series, int colorDepth)
{
    FontFileChoice c;
    const QString name = QFileInfo(path).fileName();
    // Counted in GBK bytes, not characters: ten two-byte characters plus ".yzk" make exactly 24
    // and pass, while one more is refused.
    if (platform::gbk::byteLength(name) > kMaxFontFileNameBytes) {
        c.notices.push_back(warningNotice(QString::fromUtf8(kMsgFontNameTooLong)));
        return c;
    }
    // The name goes into the registry's GBK name field and names the copy in the project.
    if (const QString problem = platform::fileNameProblem(name); !problem.isEmpty()) {
        c.notices.push_back(warningNotice(problem));
        return c;
    }
    // From here the choice stands: a missing or damaged art font adds a notice but is still taken,
    // only without sizes from its header.
    c.taken = true;
    c.filePath = path;
    c.fileName = name;
    if (!name.endsWith(QLatin1String(".yzk")))
        return c;
    c.wordArt = true;
    QFile f(path);
    if (!f.exists()) {
        c.notices.push_back(plainNotice(QString::fromUtf8(kMsgCannotFind) + path));
        return c;
    }
    const auto header =
        platform::binio::openForReading(f) ? ArtFontHeader::parse(f.read(kArtHeaderSize)) : std::nullopt;
    if (!header) {
        c.notices.push_back(warningNotice(QString::fromUtf8(kMsgArtFontDamaged) + path));
        return c;
    }
    c.sizeFromFile = true;
    c.width = unsigned(header->width);
    c.height = unsigned(header->height);
    if (!artFormatSuitsProject(header->colourFormat, series, colorDepth))
        c.notices.push_back(plainNotice(QString::fromUtf8(kMsgColourMismatch)));
    return c;
}

// WordArt skips both range tests, because its size normally comes from the font's header. For
// other encodings both optionals hold a number by the end, so the fallback to 0 can only apply to
// WordArt.
UserFontCheck checkUserFontAdd(const QString &fileName, const QString &widthText, const QString &heightText,
                               int encoding)
{
    UserFontCheck out;
    if (fileName.isEmpty()) {
        out.failure = UserFontFailure{QString::fromUtf8(kMsgChooseFontFile), UserFontField::FileName};
        return out;
    }
    const bool wordArt = encoding == FontEncodingWordArt;
    const auto inRange = [](const std::optional<unsigned> &v) { return v && *v >= 8 && *v <= 255; };
    const auto width = parseSize(widthText);
    if (!wordArt && !inRange(width)) {
        out.failure = UserFontFailure{QString::fromUtf8(kMsgFontSizeRange), UserFontField::Width};
        return out;
    }
    const auto height = parseSize(heightText);
    if (!wordArt && !inRange(height)) {
        out.failure = UserFontFailure{QString::fromUtf8(kMsgFontSizeRange), UserFontField::Height};
        return out;
    }
    out.values.width = width.value_or(0);
    out.values.height = height.value_or(0);
    return out;
}

// "300" gives 255 and "5" stays 5; the lower limit of 8 is left to checkUserFontAdd.
unsigned clampedFontSize(const QString &text)
{
    return std::min(parseSize(text).value_or(0), 255u);
}

} // namespace fonts
