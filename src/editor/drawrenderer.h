#pragma once
// The renderer of control records: draws one record of the page's control list on a device
// context, as the terminal will roughly show it, and sizes the kinds whose end point follows
// their content (the end point is rewritten at every draw so that selection, hit testing and the
// compiler see what was drawn). Markers (kinds below 0x30) draw nothing.

#include "app/controlkind.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class CDrawTypeGraph;

namespace platform::gdi
{
class Dc;
}

namespace editor
{

// Control kinds, as the records define them.
using ::ControlKind;
using enum ::ControlKind;

// Draws the record (the integer argument is not read). May rewrite the end point of the
// content-sized kinds; changes no other field.
void Draw(CDrawTypeGraph &graph, platform::gdi::Dc &dc, int unused = 0);

// One character of a laid-out text: its top-left position and its GBK bytes.
struct PlacedChar {
    QPoint pos;
    QByteArray bytes;
};

// Layout of a static text (kind 0x33): where each character goes and the end point that the
// record takes from its content. Pure arithmetic on the record's height, spacing and text.
struct StaticTextLayout {
    QList<PlacedChar> chars;
    QPoint end;
};
StaticTextLayout LayoutStaticText(const CDrawTypeGraph &graph);

// Layout of a group box caption (kind 0x35): the characters that fit and the caption's right
// end e, where the top edge starts again.
struct CaptionLayout {
    QList<PlacedChar> chars;
    int right = 0;
};
CaptionLayout LayoutGroupBoxCaption(const CDrawTypeGraph &graph);

// The path of a picture named in a record: the picture folder of the open project and the name.
// Empty when the name is not a bare file name.
QString PicturePath(const QByteArray &gbkName);

// Whether drawing a record of this kind can change its extents (controls sized from their
// content). Lines, rectangles, ellipses and static pictures are drawn inside the extents they have.
bool DrawingSizesRecord(int kind);

// A picture decoded once and kept while its file stays the same; a null image when the file is
// missing or cannot be read.
QImage CachedPicture(const QString &path);

} // namespace editor
