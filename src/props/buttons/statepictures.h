#pragma once
// The state list of the state-pictures page, apart from its widgets: one row per state whose
// text is the state's picture file name (bare, in the project's picture folder), the current
// state that the next picture goes to, the resize that the owning sheets perform, the reverse
// and move operations, and the taking of picture files into the picture folder.

#include "app/kongjianzhuangtaigraph.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace props::buttons
{

using StateRows = QList<std::shared_ptr<CKongjianZhuangtaiGraph>>;

// Longest picture file name, in GBK bytes (it must fit a record's name slot).
constexpr int kPictureNameMaxBytes = 25;

struct StatePicturesValues {
    StateRows m_arrState;
    unsigned m_nStateCount = 2;
    unsigned m_nCurState = 0;
    bool m_bFloat = true;
    bool m_bFloatLocked = false; // the float box is disabled (its sheet sets m_bFloat too)
    bool m_bSemiTransparent = false;

    // The rows' picture names, in state order.
    QStringList pictureNames() const;
    // The picture name of a row ("" for a row that does not exist).
    QString pictureName(unsigned row) const;

    // The resize of the owning sheets: rows from n on go, missing rows are appended with no
    // picture; the current state is left alone.
    void SetStateCount(unsigned n);
    // Swaps rows i and count - 1 - i for the first half of the states.
    void ReverseOrder();
    // Swaps the picture names of two rows.
    void SwapRows(unsigned a, unsigned b);
    // "上移" / "下移" with firstSelected the lowest selected row: the row becomes current and,
    // when it can move, changes place with its neighbour, which becomes current. Returns the
    // row to select afterwards when it moved.
    std::optional<unsigned> MoveUp(unsigned firstSelected);
    std::optional<unsigned> MoveDown(unsigned firstSelected);

    // Takes picture files in order: each is copied into pictureDir (unless it is already the
    // file there) and named in the current state, which then moves on; the add stops at the
    // last state. Returns the rows whose names changed; *message gets the text of a failure
    // that ended the add early (a name over 25 bytes, a file that could not be replaced).
    QList<unsigned> AddPictures(const QStringList &paths, const QString &pictureDir, QString *message);

  private:
    void ensureRow(unsigned row);
};

// The picture files of a folder that "选择文件夹添加" takes, in the order the folder lists
// them: files whose path ends exactly in ".bmp", ".jpg" or ".png".
QStringList picturesInFolder(const QString &folder);

// The file filter of the picture chooser.
QString pictureFileFilter();

} // namespace props::buttons
