/*
 * Converts the terminal's settings between the configuration block and a structure, checks the
 * dialog's number fields, lists the possible start pages and scales page records. Applying
 * settings builds a complete new block, writes it with the picture capacity into the project file,
 * and only then updates the application's fields. The result carries the old and new screen sizes
 * and whether pages need rescaling; the scaling itself is left to the caller.
 */
#include "app/projectsettings.h"

#include "app/drawtypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"

#include <QFile>
#include <QSet>

#include <limits>

namespace projectsettings
{

using namespace projectfile;
using namespace platform;

namespace
{

// Page files are read only as far as their type byte.
constexpr qint64 kPageTypeOffset = 23;
constexpr uint8_t kUnset = 0xCD;

// A byte of the image by its file offset.
struct Image {
    // A reference, so writes land in the caller's array, which must outlive this object. Offsets
    // are not checked here; the array has to be a full block.
    QByteArray &d;
    // The Off constants count from the start of the file and the array from the start of the
    // block; subtracting lets reading and building share the same constants.
    char &operator[](int fileOffset) { return d[fileOffset - kBlockFileOffset]; }
    void u16(int fileOffset, unsigned v) { binio::putU16(d, fileOffset - kBlockFileOffset, uint16_t(v)); }
};

struct ConstImage {
    const QByteArray &d;
    int operator[](int fileOffset) const
    {
        const int i = fileOffset - kBlockFileOffset;
        // A byte outside the block reads as 0, so a short block gives zero fields instead of a
        // read past its end.
        return i >= 0 && i < d.size() ? uint8_t(d[i]) : 0;
    }
    // Low byte first: 0x20 followed by 0x03 gives 0x0320, which is 800.
    int u16(int fileOffset) const { return (*this)[fileOffset] | ((*this)[fileOffset + 1] << 8); }
};

} // namespace

SystemSettings ReadSystemSettings(const QByteArray &block)
{
    const ConstImage b{block};
    SystemSettings s;
    s.m_nSeries = b[OffSeries];
    s.m_nFlashSize = b[OffFlashSize];
    s.m_nColorDepth = b[OffColorDepth];
    s.m_nResolution = b[OffResolution];
    s.m_bRotate180 = b[OffRotation] & 1;
    s.m_bPortrait = (b[OffRotation] >> 1) & 1;

    s.m_nStartupNotice = b[OffStartNotice];
    s.m_nStartPage = b.u16(OffStartPage);
    s.m_nTouchOff = b[OffTouch] & 1;
    s.m_nMouseOff = (b[OffTouch] >> 1) & 1;
    s.m_nCommandReply = (b[OffAutoReply] >> 1) & 1;
    s.m_nCheckReply = b[OffAutoReply] & 1;
    s.m_nSystemMenu = b[OffSystemMenu] & 1;
    s.m_nSlideMenu = (b[OffSystemMenu] >> 1) & 1;
    s.m_nRefreshInterval = b.u16(OffRefresh);
    s.m_nReserved11 = b[OffRotation + 1];

    // The low seven bits are the brightness and bit 7 is kept apart below: 0xBF gives 63 with bit
    // 7 set.
    s.m_nWorkBrightness = b[OffBrightness] & 0x7F;
    s.m_nSaverBrightness = b[OffSaverBrightness] & 0x7F;
    s.m_nSaverTime = b[OffSaverTime];
    // The high four bits are the mode and the low four the time, so 0x25 is mode 2 and time 5.
    s.m_nBuzzerMode = b[OffBuzzer] >> 4;
    s.m_nBuzzerTime = b[OffBuzzer] & 0x0F;
    // Bit 7 is taken from this byte alone, and BuildSystemBlock writes it back into both
    // brightness bytes.
    s.m_nBrightnessBit7 = b[OffBrightness] >> 7;

    s.m_nBaudIndex = b[OffBaudRate];
    s.m_b485Port = b[OffSerialMode] >> 7;
    s.m_nPortMode = b[OffSerialMode] & 1;
    for (int i = 0; i < 4; ++i)
        s.m_nMirror[i] = (b[OffVideoMirror] >> i) & 1;
    return s;
}

QByteArray BuildSystemBlock(const SystemSettings &s, unsigned width, unsigned height)
{
    // The block starts zeroed, not as a copy of the old one, so a byte that gets no value below
    // becomes 0 in the file.
    QByteArray d(kBlockSize, '\0');
    Image b{d};
    b[OffResolution] = char(s.m_nResolution);
    b[OffBaudRate] = char(s.m_nBaudIndex);
    // The parts are added, not masked: 128 + 63 gives 191. Each must stay within its own bits, or
    // it would spill into its neighbour; the same holds for the other packed bytes below.
    b[OffBrightness] = char(s.m_nBrightnessBit7 * 128 + s.m_nWorkBrightness);
    b[OffSaverBrightness] = char(s.m_nBrightnessBit7 * 128 + s.m_nSaverBrightness);
    b[OffBuzzer] = char(s.m_nBuzzerMode * 16 + s.m_nBuzzerTime);
    b[OffTouch] = char(s.m_nMouseOff * 2 + s.m_nTouchOff);
    b[OffTouchState] = 2;
    b.u16(OffStartPage, unsigned(s.m_nStartPage));
    b[OffAutoReply] = char(s.m_nCommandReply * 2 + s.m_nCheckReply);
    b[OffStation] = 0x1B;
    b[OffRotation] = char((s.m_bPortrait ? 2 : 0) + (s.m_bRotate180 ? 1 : 0));
    b[OffRotation + 1] = char(s.m_nReserved11);
    b[OffSaverTime] = char(s.m_nSaverTime);
    // The current page is set to the start page, so the two fields agree after every build.
    b.u16(OffCurrentPage, unsigned(s.m_nStartPage));
    b.u16(OffRefresh, unsigned(s.m_nRefreshInterval));
    b[OffSystemMenu] = char(s.m_nSlideMenu * 2 + s.m_nSystemMenu);
    // Offsets 35 and 36 are the clock's month and day, set to 1 as in a new project file.
    b[35] = 1;
    b[36] = 1;
    b[OffVideoMirror] = char(s.m_nMirror[3] * 8 + s.m_nMirror[2] * 4 + s.m_nMirror[1] * 2 + s.m_nMirror[0]);
    b[OffSerialMode] = char((s.m_b485Port ? 128 : 0) + s.m_nPortMode);
    b[OffStartNotice] = char(s.m_nStartupNotice);
    b[OffSeries] = char(s.m_nSeries);
    b[OffFlashSize] = char(s.m_nFlashSize);
    b[OffColorDepth] = char(s.m_nColorDepth);
    b.u16(OffWidth, width);
    b.u16(OffHeight, height);
    return d;
}

// Skips leading white space, takes one optional sign and stops at the first character that is not
// a digit: "12abc" gives 12, and empty text gives 0.
qint64 ParseDecimal(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n &&
           (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\n') ||
            text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\v') || text[i] == QLatin1Char('\f')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // Capping at 2^40 after each digit keeps the next multiplication by ten inside 64 bits however
    // long the text is, and the capped value still exceeds every field's limit.
    constexpr qint64 kLimit = qint64(1) << 40;
    qint64 v = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        v = std::min(kLimit, v * 10 + (text[i].unicode() - '0'));
    return negative ? -v : v;
}

std::optional<FieldFailure> CheckFields(const std::array<QString, FieldCount> &texts, SystemSettings *s)
{
    struct Rule {
        int lo, hi;
        const char *message;
        int SystemSettings::*member;
    };
    // The rows are indexed by Field, so their order must follow that enumeration.
    static const Rule rules[FieldCount] = {
        {0, 63, "请填写0-63之间的正整数！", &SystemSettings::m_nWorkBrightness},
        {0, 63, "请填写0-63之间的正整数！", &SystemSettings::m_nSaverBrightness},
        {0, 255, "请填写0-255之间的正整数！", &SystemSettings::m_nSaverTime},
        {0, 15, "请填写0-15之间的正整数！", &SystemSettings::m_nBuzzerTime},
        {1, 20, "请填写1-20之间的正整数！", &SystemSettings::m_nRefreshInterval},
    };
    for (int f = 0; f < FieldCount; ++f) {
        const Rule &r = rules[f];
        // Empty text counts as 0, which passes the first four rules but fails the refresh
        // interval, whose minimum is 1.
        const qint64 v = ParseDecimal(texts[f]);
        // A negative number counts as too large.
        if (v < r.lo || v > r.hi)
            return FieldFailure{Field(f), QString::fromUtf8(r.message)};
        // Values are stored as they pass, so after a failure the earlier fields are already
        // updated and the later ones keep their old values.
        s->*r.member = int(v);
    }
    return std::nullopt;
}

StartPageList BuildStartPageList(const QString &projectFile, const QString &projectDir, int startPage)
{
    StartPageList list;
    list.startPage = startPage;
    QList<PageSlot> pages;
    if (ReadPages(projectFile, &pages) != Status::Ok) {
        list.missingPath = projectFile;
        return list;
    }
    // Counts the listed pages numbered below the start page, which is that page's index because
    // the slots ascend: with 0, 2, 5 listed and start page 5 it ends at 2.
    int below = 0;
    bool found = false;
    for (const PageSlot &p : pages) {
        const QString fileName = gbk::toUnicode(p.name) + QStringLiteral(".kvx");
        const QString path = projectDir + QLatin1Char('/') + fileName;
        QFile f(path);
        // The first page file that cannot be opened ends the list; the entries gathered so far
        // stay in it beside the path that failed.
        if (!isBareFileName(fileName) || !platform::binio::openForReading(f)) {
            list.missingPath = path;
            return list;
        }
        int type = 0;
        // A file too short to hold the type byte keeps type 0 and is listed as a normal page, as
        // is one whose byte is unset.
        if (f.seek(kPageTypeOffset)) {
            char c = 0;
            if (f.read(&c, 1) == 1)
                type = uint8_t(c) == kUnset ? 0 : uint8_t(c);
        }
        if (type != 0)
            continue;
        list.items << PageListEntry(p.number, p.name);
        list.numbers << p.number;
        if (p.number < startPage)
            ++below;
        if (p.number == startPage)
            found = true;
    }
    if (found) {
        list.selected = below;
    } else {
        // A start page that is not listed gives way to the first entry, or to no selection and
        // page 0 when the list is empty.
        list.selected = list.items.isEmpty() ? -1 : 0;
        // PageListEntry pads the number to four digits and slots end at 1023, so the first four
        // characters are the whole number.
        list.startPage = list.items.isEmpty() ? 0 : list.items.first().left(4).toInt();
    }
    return list;
}

int ScaleCoordinate(int value, unsigned newSize, unsigned oldSize)
{
    if (oldSize == 0)
        return value;
    // Multiplying before dividing keeps precision, and 64 bits hold the product: 100 from 800 to
    // 1024 gives 128. Both sizes are made signed so negative coordinates stay negative; the
    // division cuts towards zero, so 5 and -5 from 800 to 480 give 3 and -3.
    const qint64 r = qint64(value) * qint64(newSize) / qint64(oldSize);
    return int(std::clamp<qint64>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool RescaleRecords(const QList<std::shared_ptr<CDrawTypeGraph>> &records, unsigned oldWidth,
                    unsigned oldHeight, unsigned newWidth, unsigned newHeight)
{
    if (oldWidth == 0 || oldHeight == 0)
        return false;
    QSet<const CDrawTypeGraph *> done;
    done.reserve(records.size());
    for (const auto &r : records) {
        // A record listed twice must be scaled once only: from 800 to 1024, 100 would otherwise
        // become 128 and then 163.
        if (!r || done.contains(r.get()))
            continue;
        done.insert(r.get());
        r->m_ptStart.setX(ScaleCoordinate(r->m_ptStart.x(), newWidth, oldWidth));
        r->m_ptStart.setY(ScaleCoordinate(r->m_ptStart.y(), newHeight, oldHeight));
        r->m_ptEnd.setX(ScaleCoordinate(r->m_ptEnd.x(), newWidth, oldWidth));
        r->m_ptEnd.setY(ScaleCoordinate(r->m_ptEnd.y(), newHeight, oldHeight));
    }
    return true;
}

QString ZeroSizeMessage()
{
    return QStringLiteral("原屏幕宽度或高度为0，无法按新分辨率缩放画面，画面保持原样。");
}

ApplyResult ApplySystemSettings(CVELMApp &app, const SystemSettings &s, int oldResolution, bool oldPortrait)
{
    ApplyResult result;
    const QString path = app.m_strProjectFile;
    const auto notFound = [&] {
        result.error = QStringLiteral("无法找到") + path;
        return result;
    };
    if (!QFile::exists(path))
        return notFound();
    const auto file = binio::readFile(path, qsizetype(64) * 1024 * 1024);
    Layout layout;
    // The size check makes sure a whole block is overwritten, so the replacement below keeps the
    // file's length and the tables stay at their offsets.
    if (!file || ReadLayout(*file, &layout) != Status::Ok || file->size() < kBlockFileOffset + kBlockSize)
        return notFound();

    // The new screen size: the table's size of the new index, or the old size when the index
    // lies outside the table.
    unsigned width = app.m_nWidth, height = app.m_nHeight;
    unsigned w = 0, h = 0;
    if (CVELMApp::ResolutionSize(s.m_nResolution, &w, &h)) {
        width = s.m_bPortrait ? h : w;
        height = s.m_bPortrait ? w : h;
    }
    const QByteArray block = BuildSystemBlock(s, width, height);
    const unsigned pictures = CVELMApp::PictureCapacity(s.m_nFlashSize);

    QByteArray d = *file;
    d.replace(kBlockFileOffset, kBlockSize, block);
    binio::putU16(d, layout.pictureCountOffset(), uint16_t(pictures));
    QString error;
    if (!binio::replaceFile(path, d, &error)) {
        result.error = error.isEmpty() ? QStringLiteral("无法写入") + path : error;
        return result;
    }
    // The application's fields change only from here on, so after a failed write they still agree
    // with the old file.
    result.written = true;

    // The old size has to be saved before SetResolutionByIndex sets the new one; the rescaling
    // needs both.
    result.oldWidth = app.m_nWidth;
    result.oldHeight = app.m_nHeight;
    app.m_nSeries = s.m_nSeries;
    app.SetSeriesLimits(s.m_nSeries);
    app.m_nFlashSize = s.m_nFlashSize;
    app.m_nColorDepth = s.m_nColorDepth;
    app.m_nResolutionIndex = s.m_nResolution;
    app.m_bRotate180 = s.m_bRotate180;
    app.m_bPortrait = s.m_bPortrait;
    app.SetResolutionByIndex(s.m_nResolution, s.m_bPortrait);
    app.SetPictureCapacity(s.m_nFlashSize);
    result.newWidth = app.m_nWidth;
    result.newHeight = app.m_nHeight;
    // Rotating a landscape screen by 180 degrees alone changes no coordinates.
    result.rescale = s.m_nResolution != oldResolution || s.m_bPortrait != oldPortrait;
    return result;
}

} // namespace projectsettings
