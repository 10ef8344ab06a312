/*
 * Builds records of the static kinds and edits existing ones by carrying their fields into a modal
 * dialog and back. A new record gets its attributes and colours in local arrays first, is
 * constructed from them with two corner points, and then has its text or name slots filled. Shapes
 * sized by dragging take their values from the caller's presets and start at a provisional size;
 * the text and the picture take theirs from a dialog. An edit writes nothing to the record until
 * the dialog has returned OK. Dialog strings are converted to GBK for the slots and back again for
 * display.
 */
#include "editor/staticshapes.h"

#include "app/drawtypegraph.h"
#include "app/layoutstatic.h"
#include "editor/drawrenderer.h"
#include "platform/gbk.h"
#include "platform/ui.h"
#include "props/text/jingtaigroupboxdlg.h"
#include "props/text/jingtailinedlg.h"
#include "props/text/jingtaimianbandlg.h"
#include "props/text/jingtaitupiandlg.h"
#include "props/text/jingtaiwenbendlg.h"
#include "props/text/juxingdlg.h"
#include "props/text/tuoyuandlg.h"

namespace editor
{

namespace
{

using Attr = layout::Attributes;
using Color = std::array<uint32_t, CDrawTypeGraph::kColorCount>;

// Slots hold GBK bytes and the dialogs hold QString, so a dialog string passes through here before
// it is stored and through text() when it is loaded. Skipping one direction would garble Chinese
// text.
QByteArray gbk(const QString &s)
{
    return platform::gbk::fromUnicode(s);
}
QString text(const QByteArray &b)
{
    return platform::gbk::toUnicode(b);
}

// The font of a static text or a group box's caption: both dialogs carry the same fields.
template <class Dlg> void unpackFont(const CDrawTypeGraph &g, Dlg &dlg)
{
    using namespace layout;
    using namespace layout::statictext;
    dlg.m_nCharset = int(Get(g, Charset));
    dlg.m_bStrikeOut = int(Get(g, StrikeOut));
    dlg.m_bUnderline = int(Get(g, Underline));
    dlg.m_bItalic = int(Get(g, Italic));
    // The size is read through HeightByte, whereas packFont and MakeDragShape set it through
    // Height. A change to the size field has to consider both layout names.
    dlg.m_nFontSize = decltype(dlg.m_nFontSize)(Get(g, HeightByte));
    dlg.m_bNoBackground = int(Get(g, NoBackground));
    dlg.m_nCharSpacing = decltype(dlg.m_nCharSpacing)(Get(g, Spacing));
    dlg.m_nWeight = int(Get(g, Weight));
}
template <class Dlg> void packFont(const Dlg &dlg, Attr &attr)
{
    using namespace layout;
    using namespace layout::statictext;
    // Writing to an attribute array instead of a record lets this serve both the fresh local array
    // in CreateStaticText and the m_pAttr of an existing record in EditStaticProperties.
    Set(attr, {{Italic, dlg.m_bItalic}, {Underline, dlg.m_bUnderline}, {StrikeOut, dlg.m_bStrikeOut}, {Charset, dlg.m_nCharset}});
    Set(attr, Height, dlg.m_nFontSize);
    // Stored as exactly 0 or 1, whatever nonzero value the dialog uses for a set flag.
    Set(attr, {{NoBackground, dlg.m_bNoBackground ? 1 : 0}});
    Set(attr, Spacing, dlg.m_nCharSpacing);
    Set(attr, Weight, dlg.m_nWeight);
}

// Records read from files may have fewer slots than their kind uses; make room before writing.
void ensureSlots(CDrawTypeGraph &g, int names, int texts)
{
    // Counts only grow. A record with 1 name and 0 texts, asked for 0 names and 2 texts, ends with
    // 1 and 2, so the slot kind that the caller does not need is kept as it is.
    if (g.NameCount() < names || g.TextCount() < texts)
        g.SetSlotCounts(std::max(g.NameCount(), names), std::max(g.TextCount(), texts));
}

// The distance from a to b as the dialogs show a width: the 32-bit difference, taken without
// overflow for the far-off points of a damaged record.
unsigned span(int a, int b)
{
    // From -2000000000 to 2000000000 the result is 4000000000, which an int could not hold. With b
    // before a the value wraps: 10 to 4 gives 4294967290, and adding int(width) = -6 to 10 after
    // OK restores 4.
    return unsigned(b) - unsigned(a);
}

bool isOk(int result)
{
    return result == platform::ui::IDOK;
}

} // namespace

std::shared_ptr<CDrawTypeGraph> MakeDragShape(int kind, QPoint start, const CreatePresets &p)
{
    using namespace layout;
    // Value-initialised, so every attribute and colour that is not set below is zero.
    Attr attr{};
    Color color{};
    Set(attr, RecordKind, kind);
    switch (kind) {
    case KIND_LINE:
    case KIND_RECTANGLE:
    case KIND_ELLIPSE:
    case KIND_PANEL:
        // OnToolCommand chooses this value along with the tool: 0 for a line, 1 for a rectangle or
        // an ellipse.
        Set(attr, shape::Style, p.fillStyle); // a panel's state
        Set(attr, panel::Thickness, kind == KIND_PANEL ? 3 : 1); // the shapes keep 1 there, not read
        color[2] = p.newBack;
        color[3] = p.newFore;
        // Must follow the general colours, because it replaces slot 2 with the panel's own colour.
        // EditStaticProperties reads a panel's slots in the same way: 0 dark edge, 1 light edge, 2
        // surface.
        if (kind == KIND_PANEL) {
            color[0] = p.darkEdge;
            color[1] = p.lightEdge;
            color[2] = p.panel;
        }
        // The 10 by 10 size is provisional: while the button is held, the view's OnMouseMove moves
        // the end point. A click without a move keeps it.
        return std::make_shared<CDrawTypeGraph>(start, start + QPoint(10, 10), attr, color);
    case KIND_GROUP_BOX: {
        Set(attr, statictext::Charset, 0x86);
        Set(attr, statictext::Height, 16);
        Set(attr, statictext::NoBackground, 1);
        Set(attr, statictext::Spacing, 0);
        Set(attr, statictext::Weight, 400);
        // The count goes into the attributes before construction and the two slots are filled
        // afterwards. Slot 0 is the face name and slot 1 the caption, which is how
        // EditStaticProperties reads them.
        Set(attr, TextCount, 2);
        color[0] = p.darkEdge;
        color[1] = p.lightEdge;
        color[3] = p.background;
        // The caption colour is the background inverted within 24 bits: 0xD8E9EC gives 0x271613.
        // The mask clears the top byte, which the complement would otherwise set.
        color[4] = ~p.background & 0xFFFFFF;
        auto g = std::make_shared<CDrawTypeGraph>(start, start + QPoint(10, 10), attr, color);
        g->SetTextSlot(0, gbk(QStringLiteral("宋体")));
        g->SetTextSlot(1, QByteArrayLiteral("Cstatic"));
        return g;
    }
    default:
        return nullptr;
    }
}

// The two colours are read on entry and written back only on the path that returns a record, so a
// cancel or an empty text leaves the presets alone. All three pointers are dereferenced without a
// test and must be valid.
std::shared_ptr<CDrawTypeGraph> CreateStaticText(QPoint position, uint32_t *newBack, uint32_t *newFore,
                                                 bool *keepTool)
{
    *keepTool = false;
    CJingtaiWenBenDlg dlg;
    dlg.m_nX = position.x();
    dlg.m_nY = position.y();
    dlg.m_clrBack = *newBack;
    dlg.m_clrText = *newFore;
    if (!isOk(dlg.DoModal()))
        return nullptr;
    // OK with an empty text makes no record, but keepTool tells OnLButtonDown to leave the text
    // tool active, so that the next click opens the dialog again. A cancel drops the tool.
    if (dlg.m_strText.isEmpty()) {
        *keepTool = true;
        return nullptr;
    }
    using namespace layout;
    Attr attr{};
    Color color{};
    Set(attr, RecordKind, KIND_STATIC_TEXT);
    packFont(dlg, attr);
    Set(attr, TextCount, 2);
    color[2] = dlg.m_clrBack;
    color[3] = dlg.m_clrText;
    // Taken from the dialog and not from the clicked position, since the coordinates can be
    // changed there.
    const QPoint start(dlg.m_nX, dlg.m_nY);
    auto g = std::make_shared<CDrawTypeGraph>(start, start + QPoint(10, 10), attr, color);
    g->SetTextSlot(0, gbk(dlg.m_strFaceName));
    g->SetTextSlot(1, gbk(dlg.m_strText));
    *newBack = dlg.m_clrBack;
    *newFore = dlg.m_clrText;
    return g;
}

// Unlike the drag kinds, the picture gets its final size at once, from the dialog's width and
// height. Its file goes into a name slot, so the record declares one name and no texts.
std::shared_ptr<CDrawTypeGraph> CreateStaticPicture(QPoint position)
{
    CJingtaiTuPianDlg dlg;
    dlg.m_nX = position.x();
    dlg.m_nY = position.y();
    if (!isOk(dlg.DoModal()))
        return nullptr;
    using namespace layout;
    Attr attr{};
    Color color{};
    Set(attr, RecordKind, KIND_STATIC_PICTURE);
    Set(attr, {{shape::Semi, dlg.m_bSemi}, {shape::Float, dlg.m_bFloat}});
    Set(attr, NameCount, 1);
    const QPoint start(dlg.m_nX, dlg.m_nY);
    auto g = std::make_shared<CDrawTypeGraph>(start, start + QPoint(int(dlg.m_nWidth), int(dlg.m_nHeight)),
                                              attr, color);
    g->SetNameSlot(0, gbk(dlg.m_strPicture));
    return g;
}

// A range test, so it relies on the kind codes from KIND_LINE to KIND_PANEL being static without a
// gap. A code added inside that range would be sent to EditStaticProperties and end in its default
// case.
bool IsStaticKind(int kind)
{
    return kind >= KIND_LINE && kind <= KIND_PANEL;
}

// Each case loads the dialog from the record, runs it, and stores every edited field after OK.
// Keep all writes, including ensureSlots, below the isOk test, or a cancelled dialog would leave
// changes behind.
bool EditStaticProperties(CDrawTypeGraph &g)
{
    using namespace layout;
    const int x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y(), x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
    switch (g.Kind()) {
    case KIND_LINE: {
        CJingtaiLineDlg dlg;
        // The conversion to unsigned and back loses nothing: -5 goes in as 4294967291 and int()
        // makes it -5 again.
        dlg.m_nX1 = unsigned(x1);
        dlg.m_nY1 = unsigned(y1);
        dlg.m_nX2 = unsigned(x2);
        dlg.m_nY2 = unsigned(y2);
        dlg.m_nLineStyle = int(Get(g, line::Style));
        dlg.m_bFloat = Get(g, shape::Float);
        dlg.m_bSemi = Get(g, shape::Semi);
        dlg.m_clrFore = g.m_pColor[3];
        if (!isOk(dlg.DoModal()))
            return false;
        g.m_ptStart = QPoint(int(dlg.m_nX1), int(dlg.m_nY1));
        g.m_ptEnd = QPoint(int(dlg.m_nX2), int(dlg.m_nY2));
        Set(g, line::Style, dlg.m_nLineStyle);
        Set(g, {{shape::Semi, dlg.m_bSemi}, {shape::Float, dlg.m_bFloat}});
        g.m_pColor[3] = dlg.m_clrFore;
        return true;
    }
    case KIND_RECTANGLE: {
        CJuXingDlg dlg;
        dlg.m_nX = x1;
        dlg.m_nY = y1;
        dlg.m_nWidth = span(x1, x2);
        dlg.m_nHeight = span(y1, y2);
        dlg.m_nFill = int(Get(g, filledshape::Fill));
        dlg.m_bFloat = Get(g, shape::Float);
        dlg.m_bSemi = Get(g, shape::Semi);
        dlg.m_clrFore = g.m_pColor[3];
        if (!isOk(dlg.DoModal()))
            return false;
        g.m_ptStart = QPoint(dlg.m_nX, dlg.m_nY);
        // The end is rebuilt from the start plus the size, so changing only the position in the
        // dialog moves the rectangle and keeps its width and height.
        g.m_ptEnd = QPoint(dlg.m_nX + int(dlg.m_nWidth), dlg.m_nY + int(dlg.m_nHeight));
        Set(g, filledshape::Fill, dlg.m_nFill);
        Set(g, {{shape::Semi, dlg.m_bSemi}, {shape::Float, dlg.m_bFloat}});
        g.m_pColor[3] = dlg.m_clrFore;
        return true;
    }
    case KIND_ELLIPSE: {
        CTuoyuanDlg dlg;
        // The difference is taken in 64 bits because two int coordinates can lie further apart
        // than an int holds; half of it fits again. For x from 10 to 30 the half axis is 10 and
        // the centre 20.
        const int halfX = int(((long long)x2 - x1) / 2), halfY = int(((long long)y2 - y1) / 2);
        dlg.m_nHalfX = unsigned(halfX);
        dlg.m_nHalfY = unsigned(halfY);
        dlg.m_nX = x1 + halfX;
        dlg.m_nY = y1 + halfY;
        dlg.m_nFill = int(Get(g, filledshape::Fill));
        dlg.m_bFloat = Get(g, shape::Float);
        dlg.m_bSemi = Get(g, shape::Semi);
        dlg.m_clrFore = g.m_pColor[3];
        if (!isOk(dlg.DoModal()))
            return false;
        // Both corners are derived from the centre: 20 with a half axis of 10 gives 10 and 30.
        // Changing the half axis therefore resizes the ellipse on both sides, and the stored
        // extent is twice the half axis.
        g.m_ptStart = QPoint(dlg.m_nX - int(dlg.m_nHalfX), dlg.m_nY - int(dlg.m_nHalfY));
        g.m_ptEnd = QPoint(dlg.m_nX + int(dlg.m_nHalfX), dlg.m_nY + int(dlg.m_nHalfY));
        Set(g, filledshape::Fill, dlg.m_nFill);
        Set(g, {{shape::Semi, dlg.m_bSemi}, {shape::Float, dlg.m_bFloat}});
        g.m_pColor[3] = dlg.m_clrFore;
        return true;
    }
    case KIND_STATIC_TEXT: {
        CJingtaiWenBenDlg dlg;
        dlg.m_nX = x1;
        dlg.m_nY = y1;
        unpackFont(g, dlg);
        dlg.m_clrBack = g.m_pColor[2];
        dlg.m_clrText = g.m_pColor[3];
        dlg.m_strFaceName = text(g.TextSlot(0));
        dlg.m_strText = text(g.TextSlot(1));
        if (!isOk(dlg.DoModal()))
            return false;
        g.m_ptStart = QPoint(dlg.m_nX, dlg.m_nY);
        packFont(dlg, g.m_pAttr);
        g.m_pColor[2] = dlg.m_clrBack;
        g.m_pColor[3] = dlg.m_clrText;
        ensureSlots(g, 0, 2);
        g.SetTextSlot(0, gbk(dlg.m_strFaceName));
        g.SetTextSlot(1, gbk(dlg.m_strText));
        return true;
    }
    case KIND_STATIC_PICTURE: {
        CJingtaiTuPianDlg dlg;
        dlg.m_nX = x1;
        dlg.m_nY = y1;
        dlg.m_nWidth = span(x1, x2);
        dlg.m_nHeight = span(y1, y2);
        dlg.m_bFloat = Get(g, shape::Float);
        dlg.m_bSemi = Get(g, shape::Semi);
        dlg.m_strPicture = text(g.NameSlot(0));
        if (!isOk(dlg.DoModal()))
            return false;
        g.m_ptStart = QPoint(dlg.m_nX, dlg.m_nY);
        g.m_ptEnd = QPoint(dlg.m_nX + int(dlg.m_nWidth), dlg.m_nY + int(dlg.m_nHeight));
        Set(g, {{shape::Semi, dlg.m_bSemi}, {shape::Float, dlg.m_bFloat}});
        // The picture needs one name slot; passing 0 texts leaves the text count unchanged.
        ensureSlots(g, 1, 0);
        g.SetNameSlot(0, gbk(dlg.m_strPicture));
        return true;
    }
    case KIND_GROUP_BOX: {
        CJingtaiGroupBoxDlg dlg;
        dlg.m_nX = unsigned(x1);
        dlg.m_nY = unsigned(y1);
        dlg.m_nWidth = span(x1, x2);
        dlg.m_nHeight = span(y1, y2);
        unpackFont(g, dlg);
        dlg.m_clrDark = g.m_pColor[0];
        dlg.m_clrLight = g.m_pColor[1];
        dlg.m_clrTitleBack = g.m_pColor[3];
        dlg.m_clrTitleText = g.m_pColor[4];
        dlg.m_strFaceName = text(g.TextSlot(0));
        dlg.m_strTitle = text(g.TextSlot(1));
        if (!isOk(dlg.DoModal()))
            return false;
        g.m_ptStart = QPoint(int(dlg.m_nX), int(dlg.m_nY));
        // The sum is formed in unsigned arithmetic and converted afterwards, so a negative
        // position works: -5 held as 4294967291 plus a width of 20 wraps to 15.
        g.m_ptEnd = QPoint(int(dlg.m_nX + dlg.m_nWidth), int(dlg.m_nY + dlg.m_nHeight));
        packFont(dlg, g.m_pAttr);
        g.m_pColor[0] = dlg.m_clrDark;
        g.m_pColor[1] = dlg.m_clrLight;
        g.m_pColor[3] = dlg.m_clrTitleBack;
        g.m_pColor[4] = dlg.m_clrTitleText;
        ensureSlots(g, 0, 2);
        g.SetTextSlot(0, gbk(dlg.m_strFaceName));
        g.SetTextSlot(1, gbk(dlg.m_strTitle));
        return true;
    }
    case KIND_PANEL: {
        CJingtaiMianbanDlg dlg;
        dlg.m_nX = unsigned(x1);
        dlg.m_nY = unsigned(y1);
        dlg.m_nWidth = span(x1, x2);
        dlg.m_nHeight = span(y1, y2);
        dlg.m_nState = int(Get(g, panel::State));
        dlg.m_nThickness = unsigned(Get(g, panel::Thickness));
        dlg.m_clrDark = g.m_pColor[0];
        dlg.m_clrLight = g.m_pColor[1];
        dlg.m_clrPanel = g.m_pColor[2];
        if (!isOk(dlg.DoModal()))
            return false;
        g.m_ptStart = QPoint(int(dlg.m_nX), int(dlg.m_nY));
        g.m_ptEnd = QPoint(int(dlg.m_nX + dlg.m_nWidth), int(dlg.m_nY + dlg.m_nHeight));
        Set(g, panel::State, dlg.m_nState);
        Set(g, panel::Thickness, dlg.m_nThickness);
        g.m_pColor[0] = dlg.m_clrDark;
        g.m_pColor[1] = dlg.m_clrLight;
        g.m_pColor[2] = dlg.m_clrPanel;
        return true;
    }
    default:
        // The caller gets the same answer as for a cancel, so OnEditProperties leaves the
        // selection standing.
        return false;
    }
}

} // namespace editor
