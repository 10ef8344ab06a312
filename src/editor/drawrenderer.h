#pragma once
// The renderer of control records: draws one record of the page's control list on a device
// context, as the terminal will roughly show it, and sizes the kinds whose end point follows
// their content (the end point is rewritten at every draw so that selection, hit testing and the
// compiler see what was drawn). Markers (kinds below 0x30) draw nothing.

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

// Control kinds.
enum ControlKind {
    KIND_SELECTION_ENTRY = 6,
    KIND_DELETE_MARKER = 7,
    KIND_PASTE_MARKER = 8,
    KIND_LINE = 0x30,
    KIND_RECTANGLE = 0x31,
    KIND_ELLIPSE = 0x32,
    KIND_STATIC_TEXT = 0x33,
    KIND_STATIC_PICTURE = 0x34,
    KIND_GROUP_BOX = 0x35,
    KIND_PANEL = 0x36,
    KIND_NUMBER = 0x62,
    KIND_ASCII = 0x64,
    KIND_PROGRESS_BAR = 0x66,
    KIND_PICTURE_SWITCH = 0x67,
    KIND_POINTER = 0x68,
    KIND_BIT_BUTTON = 0x69,
    KIND_WORD_BUTTON = 0x6A,
    KIND_FUNCTION_BUTTON = 0x6B,
    KIND_WAVEFORM = 0x6C,
    KIND_TIME = 0x6D,
    KIND_TABLE = 0x6E,
    KIND_DYNAMIC_TEXT = 0x6F,
    KIND_KEY = 0x70,
    KIND_PRESHOW_BOX = 0x71,
    KIND_TEXT_EDIT = 0x72,
    KIND_QR_CODE = 0x73,
};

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

// A picture decoded once and kept while its file stays the same; a null image when the file is
// missing or cannot be read.
QImage CachedPicture(const QString &path);

} // namespace editor
