/*
 * Builds an art font file from up to kArtGlyphCount pictures, and reads one back for editing.
 * Opening a font parses its header and name table, then reloads each named picture from the font's
 * own folder; the glyph blocks are not read back. Making a font checks the inputs, creates the
 * folder, then writes header, name records and one block per slot, copying each picture beside the
 * font. Both report through notices, and an empty list from opening means success.
 */
#include "fonts/artfontmaker.h"

#include "fonts/userhzk.h"
#include "platform/filename.h"
#include "platform/binio.h"
#include "platform/gbk.h"
#include "platform/picturefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace fonts
{

const char *const kMsgGlyphNameTooLong = "图片名称过长，请更改";
const char *const kMsgGenerated = "生成完毕!";
const char *const kMsgDeleteGlyph = "是否删除？";
const char *const kMsgGlyphSizeRange = "请填写0-1920之间的整数！";
const char *const kMsgCannotCreate = "无法创建";

namespace
{

QString msg(const char *text)
{
    return QString::fromUtf8(text);
}

// Folder of a path, ending in a separator.
QString folderOf(const QString &path)
{
    const int cut = int(path.lastIndexOf(u'/'));
    // "a/b.yzk" gives "a/", and a bare file name gives an empty folder, so folder plus name is a
    // valid path in both cases.
    return cut < 0 ? QString() : path.left(cut + 1);
}

// Last component of a folder that ends in a separator.
QString lastComponent(QString folder)
{
    // Without dropping the trailing separator, "a/b/" would yield an empty component instead of
    // "b".
    if (folder.endsWith(u'/'))
        folder.chop(1);
    const int cut = int(folder.lastIndexOf(u'/'));
    return cut < 0 ? folder : folder.mid(cut + 1);
}

// Accepts a decimal integer from 0 to kArtMaxGlyphSide inclusive, with surrounding blanks ignored.
// Empty text, "4.5" and "-1" give nullopt, which the caller must tell apart from a valid 0.
std::optional<int> parseSide(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok || v < 0 || v > kArtMaxGlyphSide)
        return std::nullopt;
    return v;
}

} // namespace

// Each slot's index is set once here; setting or clearing a glyph later changes only its name and
// path.
ArtFontMaker::ArtFontMaker(bool portrait) : m_bVertical(portrait)
{
    for (int k = 0; k < kArtGlyphCount; ++k)
        m_arrGlyphs[size_t(k)].m_nIndex = k;
}

ArtFontMaker::OptionRules ArtFontMaker::rulesFor(int format)
{
    OptionRules rules;
    rules.verticalEnabled = format != ArtFormatR5G6B5V;
    rules.semiEnabled = format == ArtFormatR5G5B5;
    return rules;
}

// Options the format does not allow are switched off, but nothing is switched back on when a later
// format allows them again.
ArtFontMaker::OptionRules ArtFontMaker::ApplyColourFormatRules()
{
    const OptionRules rules = rulesFor(m_nColourFormat);
    if (!rules.verticalEnabled)
        m_bVertical = false;
    if (!rules.semiEnabled)
        m_bSemiTransparent = false;
    return rules;
}

// Returns nullopt when the name is acceptable. Length is counted in GBK bytes, not characters,
// because a Chinese character takes two bytes in the name record.
std::optional<FontNotice> ArtFontMaker::checkGlyphName(const QString &name)
{
    if (platform::gbk::byteLength(name) > kArtMaxGlyphNameBytes)
        return warningNotice(msg(kMsgGlyphNameTooLong));
    // The name goes into the font's GBK name record and names the copy beside the font.
    if (const QString problem = platform::fileNameProblem(name); !problem.isEmpty())
        return warningNotice(problem);
    return std::nullopt;
}

// An out-of-range slot is ignored. The name is stored unchecked, so checkGlyphName has to be
// called separately; OnMakeArtFont does so for filled slots before writing.
void ArtFontMaker::SetGlyphPicture(int slot, const QString &path, const QString &name)
{
    if (slot < 0 || slot >= kArtGlyphCount)
        return;
    // Without a custom size the last decodable picture decides the size for the whole font: a
    // 48x48 picture followed by a 64x32 one leaves 64x32.
    if (!m_bCustomSize) {
        // Sized by the decode that makes the glyph: a picture the program cannot decode leaves the
        // size as it was, as a file that is no picture does.
        const QImage picture = platform::readPicture(path);
        if (!picture.isNull()) {
            m_nWidth = picture.width();
            m_nHeight = picture.height();
        }
    }
    m_arrGlyphs[size_t(slot)].m_strName = name;
    m_arrGlyphs[size_t(slot)].m_strPath = path;
}

// An empty path is what marks a slot as unused; OnMakeArtFont then writes zeros for both its name
// record and its block.
void ArtFontMaker::clearGlyph(int slot)
{
    if (slot < 0 || slot >= kArtGlyphCount)
        return;
    m_arrGlyphs[size_t(slot)].m_strName.clear();
    m_arrGlyphs[size_t(slot)].m_strPath.clear();
}

void ArtFontMaker::setFilePath(const QString &path)
{
    m_strFilePath = path;
    m_strFileName = QFileInfo(path).fileName();
    m_strFolder = folderOf(path);
}

// The suffix match is case-sensitive: "a.yzk" becomes "a", while any other name is returned
// unchanged.
QString ArtFontMaker::fontNameFor(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".yzk")) ? fileName.left(fileName.size() - 4) : fileName;
}

FontNotices ArtFontMaker::OnOpenArtFont(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return {plainNotice(msg(kMsgCannotFind) + path)};
    if (!platform::binio::openForReading(f))
        return {plainNotice(msg(kMsgCannotOpen) + path)};
    // The read is limited to the front of the file, since only the header and names are needed
    // here.
    const auto font = parseArtFontNames(f.read(kArtHeaderSize + kArtGlyphCount * 255));
    if (!font)
        return {warningNotice(msg(kMsgArtFontDamaged) + path)};

    // The members change only after parsing has succeeded, so a missing or damaged file leaves the
    // current font as it was. The folder must be set before the loop below, which looks for
    // pictures in it.
    setFilePath(path);
    const ArtFontHeader &h = font->header;
    m_nGlyphCount = h.glyphCount;
    m_nColourFormat = h.colourFormat;
    ApplyColourFormatRules();
    // Must be set before the glyphs are loaded: SetGlyphPicture reads it to decide whether the
    // header's size stays or a picture's size replaces it.
    m_bCustomSize = h.customSize;
    m_nWidth = h.width;
    m_nHeight = h.height;
    // The file's flags win over what the colour format would force.
    m_bVertical = h.vertical;
    m_bSemiTransparent = h.semiTransparent;
    for (int i = 0; i < h.glyphCount; ++i) {
        const QString &name = font->names[size_t(i)];
        if (name.isEmpty())
            continue;
        const QString picture = m_strFolder + name;
        if (!QFileInfo::exists(picture))
            return {plainNotice(msg(kMsgCannotFind) + picture)};
        SetGlyphPicture(i, picture, name);
    }
    return {};
}

// The checks come before any folder or file is created, so rejected input leaves the disk
// untouched. With no file path set it returns an empty list and does nothing.
FontNotices ArtFontMaker::OnMakeArtFont(const QString &widthText, const QString &heightText,
                                        const Progress &progress)
{
    if (m_strFilePath.isEmpty())
        return {};
    const QString fontName = fontNameFor(m_strFileName);
    if (platform::gbk::byteLength(fontName) > kArtMaxFontNameBytes)
        return {warningNotice(msg(kMsgFontNameTooLong))};
    if (const QString problem = platform::fileNameProblem(fontName); !problem.isEmpty())
        return {warningNotice(problem)};
    const auto width = parseSide(widthText);
    const auto height = parseSide(heightText);
    if (!width || !height)
        return {warningNotice(msg(kMsgGlyphSizeRange))};
    for (int i = 0; i < m_nGlyphCount; ++i) {
        const CDanduTupianGraph &g = m_arrGlyphs[size_t(i)];
        if (!g.m_strPath.isEmpty() && checkGlyphName(g.m_strName))
            return {warningNotice(msg(kMsgGlyphNameTooLong))};
    }

    // Each font lives in a folder of its own name: "d/abc.yzk" becomes "d/abc/abc.yzk". Making it
    // again finds the folder already matching and does not nest deeper.
    if (lastComponent(m_strFolder) != fontName) {
        m_strFolder += fontName + u'/';
        m_strFilePath = m_strFolder + m_strFileName;
    }
    if (!QDir().mkpath(m_strFolder))
        return {plainNotice(msg(kMsgCannotCreate) + m_strFolder)};
    if (!m_strFilePath.endsWith(QLatin1String(".yzk")))
        m_strFilePath += QLatin1String(".yzk");
    m_nWidth = *width;
    m_nHeight = *height;

    ArtFontHeader header;
    header.glyphCount = m_nGlyphCount;
    header.colourFormat = m_nColourFormat;
    header.customSize = m_bCustomSize;
    header.width = m_nWidth;
    header.height = m_nHeight;
    header.vertical = m_bVertical;
    header.semiTransparent = m_bSemiTransparent;

    // The new font goes to a temporary file and replaces the old one only when complete.
    platform::binio::FileReplacer out(m_strFilePath);
    if (!out.open())
        return {plainNotice(msg(kMsgCannotOpen) + m_strFilePath)};
    // For failures after the output is opened: cancelling drops the unfinished output before the
    // notice is returned.
    const auto fail = [&](const QString &text) {
        out.cancel();
        return FontNotices{plainNotice(text)};
    };
    QByteArray head = header.toBytes();
    for (int i = 0; i < m_nGlyphCount; ++i) {
        const CDanduTupianGraph &g = m_arrGlyphs[size_t(i)];
        // Unused slots still get a full record of zeros, so a record's position gives its slot
        // number, and reading back sees an empty name and skips it.
        head.append(platform::gbk::zeroPadded(g.m_strPath.isEmpty() ? QByteArray()
                                                                    : platform::gbk::fromUnicode(g.m_strName),
                                              kArtNameRecordSize));
    }
    if (!out.write(head))
        return fail(msg(kMsgCannotOpen) + m_strFilePath);

    const qint64 blockSize = artBlockSize(m_nColourFormat, m_nWidth, m_nHeight);
    // With a block size of zero the pictures are still read and copied, but not decoded.
    const bool blockHasPixels = blockSize > 0;
    QByteArray block;
    for (int i = 0; i < m_nGlyphCount; ++i) {
        const CDanduTupianGraph &g = m_arrGlyphs[size_t(i)];
        block.clear();
        if (g.m_strPath.isEmpty()) {
            // The filler keeps later blocks at their slot's offset, as all blocks have the same
            // size.
            block.fill('\0', blockSize);
        } else {
            if (!QFileInfo::exists(g.m_strPath))
                return fail(msg(kMsgCannotFind) + g.m_strPath);
            // Read once through the one read of a picture's bytes: the copy and the glyph come from
            // the same bytes, and a name that is no regular file (a pipe, a device) fails at once.
            const std::optional<QByteArray> bytes = platform::readPictureFile(g.m_strPath);
            if (!bytes)
                return fail(msg(kMsgCannotOpen) + g.m_strPath);
            const QString copy = m_strFolder + g.m_strName;
            // A picture already in the font's folder is its own copy and is not rewritten.
            if (!isSameFile(g.m_strPath, copy) && !platform::binio::replaceFile(copy, *bytes))
                return fail(msg(kMsgCannotOpen) + copy);
            if (blockHasPixels) {
                const QImage picture = platform::decodePicture(*bytes);
                const bool keepAlpha = g.m_strPath.endsWith(QLatin1String("png"));
                const QImage glyph = artGlyphImage(picture, keepAlpha, m_nWidth, m_nHeight);
                if (glyph.isNull())
                    return fail(msg(kMsgCannotOpen) + g.m_strPath);
                appendArtGlyphBlock(block, glyph, m_nColourFormat, m_bVertical, m_bSemiTransparent);
            }
        }
        if (!out.write(block))
            return fail(msg(kMsgCannotOpen) + m_strFilePath);
        // The percentage counts the slots before this one: with four slots it reports 0, 25, 50
        // and 75, and 100 follows only after the commit.
        if (progress)
            progress(i * 100 / std::max(m_nGlyphCount, 1));
    }
    if (!out.commit())
        return {plainNotice(msg(kMsgCannotOpen) + m_strFilePath)};
    if (progress)
        progress(100);
    return {plainNotice(msg(kMsgGenerated))};
}

} // namespace fonts
