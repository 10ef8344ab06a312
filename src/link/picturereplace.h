#pragma once
// Picture replacement apart from its widgets: the project's picture names, the list of
// replaced pictures (old name, new name), the renaming in the project file's picture table and
// in the pages' control records, the save step that renames and recompiles, and the
// picture-frame file BmpXiangsu.byp that carries the pictures to send (for each picture a 0x22
// frame and its prepared pixels, padded to whole packets).

#include "compiler/picture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class CDrawTypeGraph;

namespace devicelink {

inline constexpr const char *kNameTooLong = "图片名称过长，请更改";
inline constexpr const char *kSameName = "替换图片名称相同，请更改";
inline constexpr const char *kNotFound = "无法找到";
inline constexpr const char *kPageMissing = "1> 编号 %1 画面丢失,图片无法替换！\r\n";
inline constexpr const char *kExtractFailed = "图片%1提取不成功！";
inline constexpr const char *kRotateFailed = "图形旋转出错!";
// Patterns are separated by spaces: the file pickers take a ";" as part of one pattern.
inline constexpr const char *kPictureFilter = "图片文件(*.bmp *.jpg *.jpeg *.png)";
inline constexpr const char *kFrameFileName = "BmpXiangsu.byp";
inline constexpr int kPictureNameBytes = 25;
inline constexpr int kPictureFrameSize = 14;

// One replaced picture (GBK names of at most 25 bytes).
struct PictureReplacement {
    QByteArray oldName;
    QByteArray newName;
};

// What the project looks like to the replacement: folder, project file, table sizes and the
// terminal's pixel layout.
struct PictureProject {
    QString projectDir;
    QString projectFile;
    unsigned pictureSlots = 0; // P
    int series = 0;
    int colorDepth = 0;
    bool portrait = false;

    QString pictureDir() const;
    QString frameFilePath() const;
    // The pixel format is the compiler's, so a replaced picture reaches the terminal exactly as
    // a compiled one would.
    compiler::PixelMode pixelMode() const { return compiler::PixelModeFor(colorDepth, series); }
    // Portrait terminals but the K7700V store pictures column by column.
    bool columnOrder() const { return portrait && series != 3; }
    int packetSize() const { return compiler::PicturePacketSize(pixelMode()); }
    int bytesPerPixel() const { return compiler::BytesPerPixel(pixelMode()); }
};

// The distinct picture names of the picture table, in the order of first occurrence.
QList<QByteArray> DistinctPictureNames(const QList<QByteArray> &records);

// The check of a newly chosen file name against the picture it replaces; the empty string
// when it may be used, else the warning to show.
QString CheckNewPictureName(const QByteArray &oldName, const QByteArray &newName);

// Puts the chosen picture file into the picture folder as destination. A chosen file that already
// is the destination (the same path, or another path to the same file, e.g. through a linked
// folder) is left alone; otherwise the destination is replaced only once the copy is whole, so
// a failed copy never costs the picture that was there. False when the copy failed.
bool CopyPictureIntoProject(const QString &chosen, const QString &destination);

// Sets the new name of oldName's entry, or appends an entry.
void SetReplacement(QList<PictureReplacement> &list, const QByteArray &oldName, const QByteArray &newName);
// The first entry whose old (byNewName false) or new name equals name; nullptr when none.
const PictureReplacement *FindReplacement(const QList<PictureReplacement> &list, const QByteArray &name,
                                          bool byNewName);

// Renames every name slot of every record that holds an old name (the first matching entry's
// new name). Returns the number of slots changed.
int RenamePicturesInRecords(const QList<std::shared_ptr<CDrawTypeGraph>> &records,
                            const QList<PictureReplacement> &list);
// Renames the picture table's records in place; false when the project file cannot be read or
// written.
bool RenamePicturesInTable(const PictureProject &project, const QList<PictureReplacement> &list);

// What the save step needs from the running program: the pages in their editor windows and the
// compile run.
class PictureReplaceHost
{
public:
    virtual ~PictureReplaceHost() = default;
    // Opens the page file in its editor window (or brings it to the front), saves it as it
    // stands and returns its control records, which the caller renames in place; nullptr when
    // the page could not be opened.
    virtual QList<std::shared_ptr<CDrawTypeGraph>> *OpenAndSavePage(const QString &path) = 0;
    // The records of that page were changed in place.
    virtual void PageChanged(const QString &path) = 0;
    // The Compile command's run; true when it reported no error.
    virtual bool Compile() = 0;
    virtual void MessageBox(const QString &text) = 0;
};

// The save step: renames in the picture table and in every used page, then recompiles.
// False when the project file is missing (its message shown) and nothing was done; compiled
// tells whether the compile run reported no error.
bool SavePictureReplacements(const PictureProject &project, const QList<PictureReplacement> &list,
                             PictureReplaceHost &host, bool *compiled = nullptr);

// Builds BmpXiangsu.byp from the picture table.
class PictureFrameFileBuilder
{
public:
    explicit PictureFrameFileBuilder(const PictureProject &project) : m_project(project) {}

    // Failures are reported here: status lines ("图片%s提取不成功！") and message boxes.
    std::function<void(const QString &)> status;
    std::function<void(const QString &)> message;

    // Replacement download and "生成文件": every record whose name is a replacement's key (its
    // new name when saved, else its old name) goes out under the new name.
    bool BuildReplacements(const QList<PictureReplacement> &list, bool saved);
    // Alone mode: every record of this name, unchanged.
    bool BuildSingle(const QByteArray &name);

    // Entries written and pictures that failed.
    int written() const { return m_written; }
    int failed() const { return m_failed; }

    // One entry: the 14-byte frame and the prepared pixels, appended to the file only when the
    // preparation succeeded, so the file never holds a frame without its pixels.
    bool ExtractPicture(unsigned index, const QByteArray &record);

    // The 14-byte 0x22 frame of a picture table record (the picture's number, start unit and,
    // on a column-order terminal, height and width swapped).
    QByteArray PictureFrame(unsigned index, const QByteArray &record) const;

private:
    bool begin(QList<QByteArray> *records);

    PictureProject m_project;
    int m_written = 0;
    int m_failed = 0;
};

// "生成文件": the target path with ".kvt" (16-bit colour) or ".kvn" (24-bit) appended unless it
// ends in either already (case-sensitive).
QString DownloadFileTarget(const QString &chosen, int colorDepth);

} // namespace devicelink
