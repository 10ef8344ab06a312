/*
 * Puts download files together from frames and the data that follows them, joins such files and
 * searches them for pictures. Generate cuts the project and picture parts out of the compiled
 * image at the offset that findPictureSection returns, and takes registers and the font registry
 * from a DownloadSectionBuilder. Generate and Join write through a FileReplacer and return an
 * empty string on success, else the message to show. The two frame walkers reach each next header
 * only by adding up lengths, so a wrong length for one command would derail the rest of the walk.
 */
#include "link/downloadimagefile.h"

#include "fonts/userhzk.h"
#include "link/downloadframe.h"
#include "platform/binio.h"
#include "platform/filename.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace devicelink {

namespace {

const QString kNotFound = QStringLiteral("无法找到");

// Reads a 16-bit value with the low byte first: 34 12 gives 0x1234. The caller must make sure that
// at + 1 lies within the array.
uint16_t le16(const QByteArray &b, int at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// Near the end of the file the result can be shorter than size, and it is empty for an offset
// outside the file, so callers have to check the length they got.
QByteArray readAt(QIODevice &file, qint64 offset, qint64 size)
{
    if (offset < 0 || offset > file.size() || !file.seek(offset))
        return {};
    return file.read(size);
}

} // namespace

// Sums header bytes and data blocks separately, and at.offset() turns them into a file position.
// Project properties followed by a page registry of 2 blocks give 14 header bytes and 3 blocks.
std::optional<PictureSectionStart> findPictureSection(QIODevice &image)
{
    PictureSectionStart at;
    const qint64 length = image.size();
    // Every header moves on by at least six bytes, so the walk ends within the file.
    while (at.offset() < length) {
        const QByteArray head = readAt(image, at.offset(), 12);
        // Six bytes make up the shortest frame: two 7F bytes, length, command and two CRC bytes.
        // Fewer than 12 bytes can be read near the end, so the longer frames check their own size
        // below.
        if (head.size() < 6 || uint8_t(head[0]) != 0x7F || uint8_t(head[1]) != 0x7F)
            return std::nullopt;
        switch (uint8_t(head[3])) {
        case CmdPictureRegistry:
            // Returned before this frame is counted, so the position is that of the picture
            // registry frame itself.
            return at;
        case CmdProjectProperties:
            at.headerBytes += 6;
            at.blocks += 1;
            break;
        case CmdPageRegistry:
            if (head.size() < 8)
                return std::nullopt;
            at.headerBytes += 8;
            at.blocks += le16(head, 4);
            break;
        case CmdPage:
            if (head.size() < 12)
                return std::nullopt;
            at.headerBytes += 12;
            at.blocks += uint8_t(head[6]);
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A file that cannot be opened and an image without a picture registry give the same empty result.
std::optional<PictureSectionStart> findPictureSection(const QString &imagePath)
{
    QFile image(imagePath);
    if (!platform::binio::openForReading(image))
        return std::nullopt;
    return findPictureSection(image);
}

// An empty result means that the name was refused. Allowing only bare names keeps a font entry
// from pointing outside the configuration directory.
QString fontFilePath(const QString &configDir, const QString &fileName)
{
    if (!platform::isBareFileName(fileName))
        return {};
    return QDir(configDir).filePath(fileName);
}

// index counts from 0 in steps of font.pageSize. Only a file that cannot be opened gives no
// result; a page that starts beyond the end of the file comes back as zeros.
std::optional<QByteArray> readFontPage(const QString &path, const FontDownloadEntry &font, qint64 index)
{
    QFile file(path);
    if (path.isEmpty() || !platform::binio::openForReading(file))
        return std::nullopt;
    qint64 offset = index * font.pageSize;
    // In a .yzk file the pixel data starts after the header and the name records, whose count and
    // size are the first two header bytes. With 20 records of 30 bytes, 20 * 30 + 30 = 630 is
    // added to the offset.
    if (font.fileName.endsWith(QStringLiteral(".yzk"))) {
        const QByteArray header = file.read(30);
        if (header.size() >= 2)
            offset += qint64(uint8_t(header[0])) * uint8_t(header[1]) + 30;
        else
            offset += 30;
    }
    QByteArray page = readAt(file, offset, font.pageSize);
    page.append(QByteArray(font.pageSize - page.size(), '\0')); // the last page is zero-filled
    return page;
}

QString DownloadImageFile::confirmationText(const DownloadImageOptions &options)
{
    QString text = QStringLiteral("确定生成");
    if (options.project)
        text += QStringLiteral(" 工程 ");
    if (options.pictures)
        text += QStringLiteral(" 图片 ");
    if (options.registers)
        text += QStringLiteral(" 寄存器 ");
    if (options.userFonts)
        text += QStringLiteral(" 用户字库 ");
    return text + QStringLiteral("文件？");
}

QString DownloadImageFile::saveFilter(int colorDepth)
{
    return colorDepth == 1 ? QStringLiteral("下载文件(*.kvn)") : QStringLiteral("下载文件(*.kvt)");
}

// Either known extension is kept, whatever the colour depth; only other names get one added, so
// "a" becomes "a.kvn" at depth 1 and "a.kvt" otherwise.
QString DownloadImageFile::completePath(const QString &path, int colorDepth)
{
    if (path.endsWith(QStringLiteral(".kvt")) || path.endsWith(QStringLiteral(".kvn")))
        return path;
    return path + (colorDepth == 1 ? QStringLiteral(".kvn") : QStringLiteral(".kvt"));
}

// Writes the chosen sections in a fixed order: project, pictures, registers, user fonts. Errors
// found while the sections are gathered cancel the output before returning, so only a run that
// reaches commit completes the target.
QString DownloadImageFile::Generate(const QString &target, const DownloadImageOptions &options,
                                    const QString &projectDir, const DownloadSizes &sizes,
                                    DownloadSectionBuilder &builder)
{
    platform::binio::FileReplacer out(target);
    if (!out.open())
        return platform::binio::writeFailedMessage(target, out.errorString());
    const QString configDir = QDir(projectDir).filePath(QStringLiteral("Configuration"));

    if (options.project || options.pictures) {
        const QString imagePath = QDir(projectDir).filePath(QStringLiteral("HuamianBianyi.byp"));
        QFile image(imagePath);
        if (!image.exists() || !platform::binio::openForReading(image)) {
            out.cancel();
            return kNotFound + imagePath;
        }
        const auto start = findPictureSection(image);
        if (!start) {
            // No picture registry frame where the compiler puts it: the image is damaged.
            out.cancel();
            return QStringLiteral("编译文件丢失，请编译后下载！");
        }
        const qint64 P = start->offset();
        if (options.project) {
            QByteArray head = readAt(image, 0, P);
            // Index 21 is byte 15 of the block because the frame before it takes 6 bytes. Only the
            // copy in memory gets the station number; the compiled image stays as it is.
            if (head.size() > 21)
                head[21] = char(options.station & 0xFF); // project-properties block byte 15
            out.write(head); // a failed write fails the commit below
        }
        // Starts with the picture registry frame and runs to the end of the image, so with both
        // options set the two parts join without a gap.
        if (options.pictures)
            out.write(readAt(image, P, image.size() - P));
    }

    if (options.registers) {
        // The section is collected in memory first, so a missing configuration file is noticed
        // before any of it goes to the output.
        QBuffer section;
        section.open(QIODevice::ReadWrite);
        const QString missing = builder.WriteRegisterSection(section, 0, sizes, configDir);
        if (!missing.isEmpty()) {
            out.cancel();
            // The builder names what is missing, and the start of that text picks the message; any
            // other text counts as the string configuration.
            if (missing.startsWith(QStringLiteral("变量")))
                return QStringLiteral("变量配置文件丢失！");
            if (missing.startsWith(QStringLiteral("波形")))
                return QStringLiteral("波形配置文件丢失！");
            return QStringLiteral("字符串配置文件丢失！");
        }
        out.write(section.data());
    }

    if (options.userFonts) {
        QByteArray registry;
        QList<FontDownloadEntry> fonts;
        if (!builder.BuildFontRegistry(configDir, sizes, registry, fonts)) {
            out.cancel();
            // The builder fails in the same way for a missing and for an unreadable registry, so
            // the file's existence decides which message is shown.
            if (QFileInfo::exists(QDir(configDir).filePath(QString::fromUtf8(::fonts::kUserHZKFileName))))
                return QString::fromUtf8(::fonts::kMsgRegistryDamaged);
            return QStringLiteral("用户字库配置文件丢失！");
        }
        out.write(FontRegistryFrame(uint16_t(sizes.F)));
        out.write(registry);
        for (const FontDownloadEntry &font : fonts) {
            const QString path = fontFilePath(configDir, font.fileName);
            if (path.isEmpty() || !QFileInfo::exists(path)) {
                out.cancel();
                return QStringLiteral("字库%1文件无法打开\r\n").arg(font.fontNumber);
            }
            out.write(FontFrame(font.startBlock, font.pageCount, font.fontNumber, font.pageSize));
            // Exactly the pages the frame announces, as the download sends them.
            for (qint64 i = 0; i < font.pageCount; ++i) {
                const auto page = readFontPage(path, font, i);
                if (!page) {
                    out.cancel();
                    return QStringLiteral("字库%1文件无法打开\r\n").arg(font.fontNumber);
                }
                out.write(*page);
            }
        }
    }

    if (!out.commit())
        return platform::binio::writeFailedMessage(target, out.errorString());
    return {};
}

// One .kvn file among the paths is enough to make the whole joined file depth 1.
int DownloadImageFile::joinedColorDepth(const QStringList &paths)
{
    for (const QString &p : paths)
        if (p.endsWith(QStringLiteral("kvn")))
            return 1;
    return 0;
}

// Steps from frame to frame and stops at the first picture frame. Damage, an unknown command or
// the end of the file gives false, since without a known data length the next header cannot be
// found.
bool DownloadImageFile::holdsPictures(const QString &path)
{
    QFile file(path);
    if (!platform::binio::openForReading(file))
        return false;
    const qint64 length = file.size();
    qint64 at = 0;
    while (at < length) {
        // 16 bytes hold the longest frame handled here, the font frame with its five 16-bit
        // parameters.
        const QByteArray f = readAt(file, at, 16);
        if (f.size() < 4 || uint8_t(f[0]) != 0x7F || uint8_t(f[1]) != 0x7F)
            return false;
        // The length byte counts the command and parameters; the 5 adds the two 7F bytes, the
        // length byte itself and the CRC. A font frame has 11 there, which gives 16. Less than 6
        // would mean a frame without a command.
        const int len = uint8_t(f[2]) + 5;
        if (f.size() < len || len < 6)
            return false;
        qint64 data = 0;
        switch (uint8_t(f[3])) {
        case CmdPicture:
            return true;
        case CmdProjectProperties:
            data = kBlockSize;
            break;
        case CmdPageRegistry:
            data = qint64(uint8_t(f[4])) * kBlockSize;
            break;
        case CmdPage:
            if (len < 12)
                return false;
            data = qint64(uint8_t(f[6])) * kBlockSize;
            break;
        case CmdPictureRegistry:
            data = qint64(le16(f, 4)) * 32;
            break;
        case CmdVariableRegisters:
        case CmdStringRegisters:
            data = qint64(le16(f, 4)) * kBlockSize;
            break;
        case CmdFontRegistry:
            data = qint64(le16(f, 4)) * 32;
            break;
        case CmdFont:
            if (len < 16)
                return false;
            // Page count times page size: 10 pages of 2048 bytes skip 20480 bytes.
            data = qint64(le16(f, 6)) * le16(f, 10);
            break;
        default:
            return false;
        }
        at += len + data;
    }
    return false;
}

// Gives the first path that holds pictures without being a .kvn file, when the joined result would
// be depth 1. An empty string means that no such mix was found.
QString DownloadImageFile::sixteenBitPicturesAmongTwentyFour(const QStringList &paths)
{
    if (joinedColorDepth(paths) != 1)
        return {};
    for (const QString &p : paths)
        if (!p.endsWith(QStringLiteral("kvn")) && holdsPictures(p))
            return p;
    return {};
}

// Appends the files byte for byte in the order given, each one read whole before it is written.
QString DownloadImageFile::Join(const QStringList &paths, const QString &target)
{
    platform::binio::FileReplacer out(target);
    if (!out.open())
        return platform::binio::writeFailedMessage(target, out.errorString());
    for (const QString &path : paths) {
        const auto bytes = platform::binio::readFile(path);
        if (!bytes) {
            out.cancel();
            return kNotFound + path;
        }
        if (!out.write(*bytes))
            return platform::binio::writeFailedMessage(target, out.errorString());
    }
    if (!out.commit())
        return platform::binio::writeFailedMessage(target, out.errorString());
    return {};
}

} // namespace devicelink
