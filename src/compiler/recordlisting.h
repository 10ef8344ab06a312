#pragma once
// The build listings beside the download image, in GBK with CR LF line ends: Record.txt (and its
// copy Record.h) with every compiled page and the start byte address of every register the
// controls use, and PictureRegistry.h with every registered picture.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace compiler {

// "%d-%d-%d %d:%d:%d" without leading zeros.
QString BuildTimeText(const QDateTime &time);

class RecordListing {
public:
    // The three header lines.
    void WriteHeader(const QString &projectName, const QDateTime &time);
    // An empty line, then "#define <page name> 0x%04x ////画面 ".
    void AppendPage(const QByteArray &pageName, unsigned pageNumber);
    // "#define <control name> 0x%04x ////<caption><register kind>" (the name stays as stored).
    void AppendControl(const QByteArray &controlName, unsigned address, const QString &caption,
                       const QString &registerKind);
    // Any other line (text without its CR LF).
    void AppendLine(const QByteArray &gbkLine);
    const QByteArray &Bytes() const { return m_text; }

private:
    QByteArray m_text;
};

class PictureListing {
public:
    void WriteHeader(const QString &projectName, const QDateTime &time);
    // The five writes of one picture; dots of the name become underscores.
    void AppendPicture(unsigned number, const QByteArray &fileName, unsigned width, unsigned height);
    const QByteArray &Bytes() const { return m_text; }

private:
    QByteArray m_text;
};

} // namespace compiler
