#pragma once
// Picture files (BMP, JPEG, PNG) as the editor, the compiler, the preview and the art font maker
// read them; a file of any other format counts as one that cannot be decoded. Qt's readers hand back pictures that are partly made of whatever memory held: a
// bitmap whose file stops before its pixel data does (every depth, run-length streams included)
// leaves rows unwritten, and an indexed picture may name colours its colour table does not hold.
// Such a picture counts as one that cannot be decoded.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// True unless the image is indexed and one of its pixels lies outside its colour table.
bool pixelsWithinColourTable(const QImage &image);

// The picture decodePicture makes of data, known from its headers before any pixel is decoded: a
// bitmap, a JPEG or a PNG decodes to exactly this size, at no more than this many bytes a pixel
// (four, eight for a PNG of 16-bit samples), and its decoder holds workingBytes more while it
// decodes (a JPEG's coefficients when its scans send them in steps or a component at a time; a
// PNG's copy without its text and suggested palettes, and its colour profile).
// nullopt for other formats, which the decode refuses, and for headers the decode refuses.
struct PictureExtent {
    QSize size;
    int bytesPerPixel = 4;
    qint64 workingBytes = 0;
};
std::optional<PictureExtent> pictureDecodeExtent(const QByteArray &data);

// The most bytes a picture file may hold: twice the largest decode Qt's image allocation limit
// allows (which the bitmap and JPEG readers keep as well), and 16 MiB for headers, colour tables
// and metadata. A picture's data never take much more than its decode: uncompressed bitmap rows
// take at most the bytes of their decoded rows, a run-length stream at most two bytes for a
// one-byte pixel, and PNG and JPEG streams, even of noise at the highest quality, stay within
// twice their decode. A larger file cannot be decoded, so reading it would only cost memory. With
// the limit lifted (0) the bound is that of any whole-file read (binio::kMaxReadBytes).
qsizetype pictureFileMaxBytes();

// The bytes of the picture file at path; every read of a picture's bytes goes through here. Fails
// (nullopt) at once as binio::readFile does for a name that is missing or no regular file (a
// pipe, a device, a folder), and for a file larger than pictureFileMaxBytes().
std::optional<QByteArray> readPictureFile(const QString &path);

// The decoded picture, or a null image when the file cannot be read (readPictureFile) or decoded,
// is damaged as above, or is not a bitmap, a JPEG or a PNG by its contents. With maxPixels above 0, a file that claims more pixels than that is not
// decoded (null image).
QImage readPicture(const QString &path, qint64 maxPixels = 0);

// The same for the bytes of a picture file already read; the contents alone tell the format. fill
// as for decodeBitmap: tests decode with two fills to show that every pixel comes from the file.
QImage decodePicture(const QByteArray &data, qint64 maxPixels = 0, int fill = -1);

// Pictures decoded once and kept while their files hold the same bytes: the editor draws from
// here, and a compile takes what the editor's drawing already decoded instead of decoding it
// again. A compile's look-up reads the file and compares its size and a 64-bit hash of its bytes
// with what was decoded, so a file rewritten with its old size and time is decoded again; a file
// that changed is decoded from the bytes just read. A draw's look-up does the same unless the
// file's stamp (device, inode, size, modification and entry-change time) is that of the last
// comparison and could be trusted then: the file system's times tell a rewrite (an entry-change
// time kept apart from the modification time, or times finer than 10 ms) and both lay well before
// that comparison. FAT keeps one time for both in 2 s steps and exFAT in 10 ms steps: there cp -p,
// touch -d or a same-size file moved over the old one keep the whole stamp. There a draw that has
// compared a picture's bytes watches the folders its name depends on through the file system's
// change notices (where the platform has them): the folder that holds the file and each folder
// holding a link on the way, for changes to those entries, and every folder passed through, for
// being moved or removed. A later draw reads the notices that wait, without blocking, and takes
// the held decode while the stamp is the same and no notice touched the name; otherwise it
// compares the bytes. A change another program made where no notice reaches (a file system shared
// over a network) is found when the application is activated again: the next draw compares the
// bytes of every picture whose stamp cannot be trusted. A file that cannot be read or decoded is
// remembered as such in the same way: a draw reads it again only when its stamp changed or, where
// the stamp cannot be trusted, a notice touched its name or the application was activated, never
// at each drawing of its page. What is kept is bounded by its bytes; the least recently drawn go
// first.
class PictureCache {
public:
    // What the file system says of a regular file: where it lives, its size, and its modification
    // and entry-change times in nanoseconds since 1970.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp &) const = default;
    };
    // Reads the stamp of the file at path (following links); nullopt when it names no regular file
    // or the platform gives no stamp that can tell a rewrite (then every draw compares the bytes).
    using StampReader = std::function<std::optional<FileStamp>(const QString &path)>;

    // The decoded picture of path, read and kept when it is not held yet; a null image when the
    // file is missing or cannot be decoded (see readPicture).
    static QImage Get(const QString &path, qint64 maxPixels);
    // The held decode when the file holds what it was decoded from; otherwise a fresh decode that
    // is not kept, so a compile does not fill the cache with pictures no page shows.
    static QImage Find(const QString &path, qint64 maxPixels = 0);
    // The same for the file's bytes already read (data): nothing is read again.
    static QImage Find(const QString &path, const QByteArray &data, qint64 maxPixels = 0);
    static void Clear();
    // Makes the next draw of each picture whose stamp is not trusted compare its bytes: the user
    // comes back from another program, which may have changed files no notice tells of.
    static void CompareAtNextDraw();
    // A count that moves whenever a picture drawn before may draw otherwise now: a change notice
    // touched the name of a picture drawn, or CompareAtNextDraw was called. It reads the notices
    // that wait, without blocking, and no picture file. While the count stands where it stood when
    // a page was drawn, neither a notice nor an activation has told of a change since, and a
    // repaint can copy that drawing.
    static quint64 Changes();
    // Whether draws watch the names they compared (on unless set off, and where the platform
    // gives change notices); off, a draw compares the bytes wherever the stamp is not trusted.
    static void SetChangeNotices(bool on);
    // How many times a draw has gone to a picture file for its bytes.
    static quint64 DrawReads();
    // How long before a draw's comparison the file's times must lie for the stamp to be trusted
    // afterwards (2 s unless set): a write within one tick of the file system's clock keeps them.
    static void SetSettleInterval(qint64 ms);
    // The bound on the bytes kept (512 MiB unless set); a lower bound drops the oldest at once.
    static void SetMaxBytes(qint64 bytes);
    // The stamp of path as stat() gives it.
    static std::optional<FileStamp> ReadStamp(const QString &path);
    // Where draws take their stamps from (ReadStamp unless set; an empty reader sets it back).
    static void SetStampReader(StampReader reader);
};

} // namespace platform
