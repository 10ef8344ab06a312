#pragma once
// Download image files (.kvt for 16-bit colour, .kvn for 24-bit colour): the byte stream a
// terminal receives in a project download, without the handshake and the soft reset, in one
// file. The units come from the same readers the project download uses: the walk that finds
// the picture section in HuamianBianyi.byp, the register section and font registry of the
// section builder, and the font pages as they are sent. Files can be joined end to end.

#include "link/downloadsections.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace devicelink {

// Where the picture section of a compiled image starts: the 0x23 frame at
// headerBytes + 2048 × blocks. The project section is every byte before it.
struct PictureSectionStart {
    qint64 headerBytes = 0;
    qint64 blocks = 0;
    qint64 offset() const { return headerBytes + 2048 * blocks; }
};

// Walks the project section's headers (0x25: one block; 0x21 and 0x20: their block counts) up
// to the 0x23 frame. Nothing when the image ends first or holds any other header there.
std::optional<PictureSectionStart> findPictureSection(QIODevice &image);
std::optional<PictureSectionStart> findPictureSection(const QString &imagePath);

// The file of a font named in the user font library, or an empty string when the name is no
// bare file name.
QString fontFilePath(const QString &configDir, const QString &fileName);
// Page index of a font as it is sent: a .yzk file's pixel data starts behind its 30-byte header
// and glyph names; the last page is filled with zeros up to the page size. Nothing when the
// file cannot be opened.
std::optional<QByteArray> readFontPage(const QString &path, const FontDownloadEntry &font, qint64 index);

// What a generated file holds.
struct DownloadImageOptions {
    bool project = true;
    bool pictures = true;
    bool registers = true;
    bool userFonts = false;
    unsigned station = 0;

    bool any() const { return project || pictures || registers || userFonts; }
};

class DownloadImageFile
{
public:
    // "确定生成 工程  图片 ...文件？" for the chosen sections.
    static QString confirmationText(const DownloadImageOptions &options);
    // The save dialog's filter for a colour depth (0 16-bit, 1 24-bit).
    static QString saveFilter(int colorDepth);
    // A chosen path that ends neither in ".kvt" nor ".kvn" gets the colour depth's extension.
    static QString completePath(const QString &path, int colorDepth);

    // Writes the file: the project and picture sections from HuamianBianyi.byp (the station
    // address at file byte 21), the register section and the font section. Returns an empty
    // string on success, else the message to show; on a failure no file is left at target (an
    // earlier file of that name stays as it was).
    static QString Generate(const QString &target, const DownloadImageOptions &options, const QString &projectDir,
                            const DownloadSizes &sizes, DownloadSectionBuilder &builder);

    // The kind of a joined file: 24-bit when any listed path ends in "kvn".
    static int joinedColorDepth(const QStringList &paths);
    // True when walking the file's frames (with 16-bit picture sizes) meets a 0x22 picture frame.
    // A file that is no frame sequence gives false.
    static bool holdsPictures(const QString &path);
    // A joined file of 24-bit kind streams every picture with 24-bit sizes, so a .kvt file with
    // pictures in a list that also holds a .kvn file would reach the terminal garbled. Returns
    // the first such .kvt path, or an empty string when the list can be joined.
    static QString sixteenBitPicturesAmongTwentyFour(const QStringList &paths);

    // Joins the files in order into target. Returns an empty string on success, else the message
    // ("无法找到" and the path of the first file that cannot be read); then no file is left at
    // target.
    static QString Join(const QStringList &paths, const QString &target);
};

} // namespace devicelink
