/*
 * Lets the user draw, select, move and edit the records of one page. The records lie in m_arrGraph
 * in drawing order, the selection is a list of indexes into it, and m_nCur names the current
 * record; indexes go stale when the list shrinks, so they are bounds-checked before use. Events
 * are converted to page coordinates and then read according to the current tool, the held Ctrl and
 * mouse buttons, and the handle under the pointer. Changes are rendered into an off-screen canvas
 * that the paint event copies. Drawing the handles also drops stale selection entries and sets
 * m_nCur, so later mouse handling depends on it.
 */
#include "editor/velmview.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/layoutstatic.h"
#include "app/mainfrm.h"
#include "app/pagecommands.h"
#include "app/velm.h"
#include "editor/arrange.h"
#include "editor/bitmapexport.h"
#include "editor/createbmpdlg.h"
#include "editor/drawrenderer.h"
#include "editor/edithistory.h"
#include "editor/fangdadlg.h"
#include "editor/kindregistry.h"
#include "editor/staticshapes.h"
#include "platform/gdi.h"
#include "platform/picturefile.h"
#include "platform/ui.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include <climits>
#include <cmath>

using namespace editor;
using platform::gdi::Brush;
using platform::gdi::Dc;
using platform::gdi::Pen;

namespace
{

// These markers sit in the record list beside the shapes, so clicking and band selection have to
// step over them.
bool isMarker(int kind)
{
    return kind == KIND_DELETE_MARKER || kind == KIND_PASTE_MARKER;
}

// The largest page the canvas is made for; page sizes come from the project file.
constexpr int kMaxPageSide = 1 << 14;

// The code is what DragHandle switches on: 1 to 3 for a line, 4 to 12 for a box row by row from
// the start corner, 22 for a static text. 0 is left free, because m_nHandle uses it for no handle.
struct Handle {
    int code;
    QPoint centre;
    Qt::CursorShape cursor;
};

// Gives the grab points of a record for both drawing and hit testing. The points are used as
// stored, so while a shape is dragged backwards code 4 stays with the start point even when that
// is the lower right corner.
QList<Handle> handlesOf(const CDrawTypeGraph &g)
{
    const int x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y(), x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
    // The sum is taken in 64 bits: two coordinates near the end of the int range would overflow
    // before the division.
    const int mx = int(((long long)x1 + x2) / 2), my = int(((long long)y1 + y2) / 2);
    if (g.Kind() == KIND_LINE)
        return {{1, {x1, y1}, Qt::SizeAllCursor},
                {2, {mx, my}, Qt::SizeAllCursor},
                {3, {x2, y2}, Qt::SizeAllCursor}};
    // A static text can only be moved by its centre. DrawSelectionHandles shows nine squares for
    // it by drawing a copy as a rectangle, but the hit test comes here with the real kind.
    if (g.Kind() == KIND_STATIC_TEXT)
        return {{22, {mx, my}, Qt::SizeAllCursor}};
    return {{4, {x1, y1}, Qt::SizeFDiagCursor},  {5, {mx, y1}, Qt::SizeVerCursor},
            {6, {x2, y1}, Qt::SizeBDiagCursor},  {7, {x1, my}, Qt::SizeHorCursor},
            {8, {mx, my}, Qt::SizeAllCursor},    {9, {x2, my}, Qt::SizeHorCursor},
            {10, {x1, y2}, Qt::SizeBDiagCursor}, {11, {mx, y2}, Qt::SizeVerCursor},
            {12, {x2, y2}, Qt::SizeFDiagCursor}};
}

// A box is hit on its left and top edges but not on its right and bottom ones, and it needs its
// start before its end, which OnLButtonUp ensures after a drag. A line is hit when the way through
// the point is at most 3 longer than the line.
bool hitRecord(const CDrawTypeGraph &g, int x, int y)
{
    const long long x1 = g.m_ptStart.x(), y1 = g.m_ptStart.y(), x2 = g.m_ptEnd.x(), y2 = g.m_ptEnd.y();
    if (g.Kind() != KIND_LINE)
        return x >= x1 && x < x2 && y >= y1 && y < y2;
    // Squared in double: a damaged page can hold differences of up to 2^32, whose square does not fit
    // a 64-bit integer.
    auto dist = [](long long dx, long long dy) {
        return (long long)std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    };
    const long long l = dist(x2 - x1, y2 - y1);
    const long long d1 = dist(x - x1, y - y1);
    const long long d2 = dist(x - x2, y - y2);
    // For a line from (0,0) to (100,0), the point (50,10) has truncated distances 50 and 50, so
    // the excess is 0 and it hits; (50,20) has 53 and 53, an excess of 6, and misses. The
    // tolerance is widest at the middle and narrows towards the ends.
    return std::llabs(d1 + d2 - l) <= 3;
}

// Coordinates of damaged records can be anywhere in the int range; handle geometry is computed
// away from its ends.
int clampCoord(long long v)
{
    // The limit of 2^30 on either side leaves room to subtract or add the few pixels of a handle
    // square without overflowing an int.
    return int(std::clamp<long long>(v, -(1LL << 30), 1LL << 30));
}

// A point moved by an offset; coordinates saturate at the int range instead of wrapping.
QPoint offset(QPoint p, long long dx, long long dy)
{
    // The offsets are 64-bit, so the additions below are too, and the clamp sees the true sum
    // before it is narrowed to int.
    auto sat = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return QPoint(sat(p.x() + dx), sat(p.y() + dy));
}

// A selection entry is itself a record, of a kind of its own, whose index field holds a position
// in m_arrGraph. It holds no pointer to the selected record, so it must be checked again after the
// list changes.
std::shared_ptr<CDrawTypeGraph> selectionEntry(unsigned index)
{
    auto e = std::make_shared<CDrawTypeGraph>(QPoint(0, 0), QPoint(0, 0), std::array<int32_t, CDrawTypeGraph::kAttrCount>{},
                                              std::array<uint32_t, 10>{});
    layout::Set(*e, layout::RecordKind, KIND_SELECTION_ENTRY);
    layout::Set(*e, layout::marker::Index, index);
    return e;
}

} // namespace

CVELMView::CVELMView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // paintEvent covers the whole exposed area itself, so an automatic background fill would only
    // be painted over.
    viewport()->setAutoFillBackground(false);
    // Moves without a pressed button must arrive too: they choose the handle under the pointer,
    // set its cursor and refresh the status text.
    viewport()->setMouseTracking(true);
    // Ctrl and the arrow keys are followed through key events, which a widget receives only while
    // it has the focus.
    setFocusPolicy(Qt::StrongFocus);
    UpdateScrollSizes();
    RegisterCommands();
    // Back from another program, the pictures are compared at the next drawing (the main frame
    // asks the picture cache for that): the page is painted again, so that it shows them as
    // they are now even where the window system keeps the window's old pixels.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            viewport()->update();
    });
}

// Gives each command its handler and, beside it, the rule that enables it. The handlers test their
// own conditions again, since a command can arrive without its menu state having been asked for.
void CVELMView::RegisterCommands()
{
    for (const ToolInfo &t : Tools()) {
        // A local copy, so that the lambdas keep the number itself and not a reference to the loop
        // variable.
        const int id = t.command;
        OnCommand(id, [this, id] { OnToolCommand(id); });
        OnUpdate(id, [this, id](platform::CCmdUI &ui) { ui.Enable(IsToolEnabled(id)); });
    }
    // Passes a way to get the document and not the document itself: this runs in the constructor,
    // before SetDocument can have been called.
    pagecommands::ConnectViewCommands(*this, [this] { return GetDocument(); });
    OnCommand(ID_EDIT_PROPERTIES, [this] { OnEditProperties(); });
    OnUpdate(ID_EDIT_PROPERTIES, [this](platform::CCmdUI &ui) { ui.Enable(OnUpdateEditProperties()); });
    using namespace platform::cmd;
    using platform::CCmdUI;
    // Visible handles, not a count of entries, are what makes a selection active; cut, copy and
    // delete test the same flag.
    auto selectionActive = [this](CCmdUI &ui) { ui.Enable(m_bShowHandles != 0); };
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    // The record list is also the undo history, being the first list given to editor::Undo, so
    // undo is offered as long as it holds anything.
    OnUpdate(ID_EDIT_UNDO, [this](CCmdUI &ui) { ui.Enable(!m_arrGraph.isEmpty()); });
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnUpdate(ID_EDIT_REDO, [this](CCmdUI &ui) { ui.Enable(!m_arrRedo.isEmpty()); });
    OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    OnUpdate(ID_EDIT_CUT, selectionActive);
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdate(ID_EDIT_COPY, selectionActive);
    OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    OnUpdate(ID_EDIT_PASTE, [](CCmdUI &ui) { ui.Enable(!theApp().m_arrClipboard.isEmpty()); });
    OnCommand(ID_EDIT_DELETE, [this] { OnEditDelete(); });
    OnUpdate(ID_EDIT_DELETE, selectionActive);
    OnCommand(ID_EDIT_SELECT_ALL, [this] { OnEditSelectAll(); });
    OnUpdate(ID_EDIT_SELECT_ALL, [](CCmdUI &ui) { ui.Enable(true); });
    OnCommand(ID_BRING_TO_TOP, [this] { OnBringToTop(); });
    OnUpdate(ID_BRING_TO_TOP, [this](CCmdUI &ui) { ui.Enable(OnUpdateOrder()); });
    OnCommand(ID_SEND_TO_BOTTOM, [this] { OnSendToBottom(); });
    OnUpdate(ID_SEND_TO_BOTTOM, [this](CCmdUI &ui) { ui.Enable(OnUpdateOrder()); });
    // These commands share one handler, and OnAlign translates the id into the kind of alignment.
    for (int id : {ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_SAME_WIDTH,
                   ID_SAME_HEIGHT, ID_SAME_SIZE}) {
        OnCommand(id, [this, id] { OnAlign(id); });
        OnUpdate(id, [this](CCmdUI &ui) { ui.Enable(OnUpdateArrange()); });
    }
    OnCommand(ID_EQUAL_SPACING_H, [this] { OnEquipartitionH(); });
    OnUpdate(ID_EQUAL_SPACING_H, [this](CCmdUI &ui) { ui.Enable(OnUpdateArrange()); });
    OnCommand(ID_EQUAL_SPACING_V, [this] { OnEquipartitionV(); });
    OnUpdate(ID_EQUAL_SPACING_V, [this](CCmdUI &ui) { ui.Enable(OnUpdateArrange()); });
    // Full screen has no rule of its own; the export's rule leaves the command enabled.
    OnCommand(ID_FULL_SCREEN, [this] { OnFullScreen(); });
    OnCommand(ID_EXPORT_BMP, [this] { OnConvertToBmp(); });
    OnUpdate(ID_EXPORT_BMP, [](CCmdUI &) {});
}

// Detaches only if the document still points to this view; otherwise a view that has taken its
// place would be unhooked.
CVELMView::~CVELMView()
{
    if (m_pDocument && m_pDocument->GetView() == this)
        m_pDocument->SetView(nullptr);
}

// Sets up the link in both directions; the destructor takes back the document's side. The view
// does not own the document.
void CVELMView::SetDocument(CVELMDoc *document)
{
    m_pDocument = document;
    if (document)
        document->SetView(this);
}

void CVELMView::SetModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
}

void CVELMView::OnInitialUpdate()
{
    // The ranges come before the values because a scroll bar clamps its value to the range it has
    // at that moment.
    UpdateScrollSizes();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    m_bShowHandles = 0;
    OnDraw();
    SetModified();
}

// Has to run whenever the page size or the viewport changes. A page 800 wide in a viewport of 500
// gives a range of 0 to 300, so the last step brings the page's edge to the viewport's edge; a
// page that fits gives 0.
void CVELMView::UpdateScrollSizes()
{
    const QSize area = viewport()->size();
    // Limited while still unsigned: a huge width from a file becomes 16384 here, where converting
    // it first could make it negative.
    const int w = int(std::min<unsigned>(m_nPageWidth, kMaxPageSide));
    const int h = int(std::min<unsigned>(m_nPageHeight, kMaxPageSide));
    horizontalScrollBar()->setRange(0, std::max(0, w - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, h - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    verticalScrollBar()->setSingleStep(16);
}

// Scrolling right by 120 puts the page's left edge at -120 in the viewport, hence the signs.
QPoint CVELMView::PageOrigin() const
{
    return QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// Holds a point to the last pixel on the right and bottom, so 800 on a page 800 wide becomes 799.
// Negative coordinates pass through; the button handlers use this form, the move handler
// ClampBoth.
QPoint CVELMView::ClampUpper(QPoint p) const
{
    const int w = int(std::min<unsigned>(m_nPageWidth, kMaxPageSide));
    const int h = int(std::min<unsigned>(m_nPageHeight, kMaxPageSide));
    if (p.x() >= w)
        p.setX(w - 1);
    if (p.y() >= h)
        p.setY(h - 1);
    return p;
}

QPoint CVELMView::ClampBoth(QPoint p) const
{
    // The upper limit comes first: on a page of width 0 it yields -1, which the lower limit then
    // raises to 0.
    p = ClampUpper(p);
    return QPoint(std::max(p.x(), 0), std::max(p.y(), 0));
}

// The pointer is borrowed from the list and must not be kept across an append, delete, undo or
// paste. Null means that m_nCur is past the end, as it is for an empty page.
CDrawTypeGraph *CVELMView::CurrentRecord() const
{
    return m_nCur < unsigned(m_arrGraph.size()) ? m_arrGraph[qsizetype(m_nCur)].get() : nullptr;
}

bool CVELMView::IsSelected(unsigned index) const
{
    for (const auto &e : m_arrSelection)
        if (unsigned(layout::Get(*e, layout::marker::Index)) == index)
            return true;
    return false;
}

// Does not look for a duplicate: SelectAtPoint asks IsSelected first, and paste and select all
// start from a cleared list. The position matters as well, because MoveSelection takes the last
// entry as its anchor.
void CVELMView::AddSelection(unsigned index)
{
    m_arrSelection.append(selectionEntry(index));
}

// ---- drawing ----

void CVELMView::OnDraw()
{
    // Records are drawn only once a document is attached, although the canvas and the record list
    // belong to the view.
    if (!m_pDocument)
        return;
    // The canvas is redrawn at once, while update() only schedules the copy to the screen, so
    // several changes in a row may share one paint.
    DrawCanvas();
    viewport()->update();
}

void CVELMView::DrawCanvas()
{
    // Taken before the pictures are looked up: a notice read during the drawing (after one of
    // them was drawn) leaves the canvas one change behind, and the next paint draws it again.
    m_pictureChanges = platform::PictureCache::Changes();
    // Colour 0 of the page record is the page background. It is remembered in m_clrBackground,
    // which also supplies the presets of a new group box and the full-screen view; with no page
    // record the last colour stays in use.
    const auto page = PageRecord();
    if (page)
        m_clrBackground = page->m_pColor[0];
    // A page side of 0 still gets one pixel of canvas below, because an image with a zero side
    // would be null.
    const int w = int(std::min<unsigned>(m_nPageWidth, kMaxPageSide));
    const int h = int(std::min<unsigned>(m_nPageHeight, kMaxPageSide));
    // The canvas is the page itself: what is drawn beyond its right or bottom edge is clipped
    // there, as it is never shown.
    if (m_canvas.size() != QSize(w, h))
        m_canvas = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    {
        // The Dc lives only inside this block, so drawing on the canvas has ended before
        // paintEvent copies it or StatusText reads a pixel.
        Dc dc(&m_canvas);
        dc.FillSolidRect(0, 0, m_canvas.width(), m_canvas.height(), 0xFFFFFF);
        dc.FillSolidRect(0, 0, w, h, m_clrBackground);
        dc.SetROP2(platform::gdi::R2_COPYPEN);
        // The frame is the inverted background, so a white page gets a black border and a black
        // page a white one.
        const Pen oldPen = dc.SelectPen(Pen{platform::gdi::PS_SOLID, 0, ~m_clrBackground & 0xFFFFFF});
        const Brush oldBrush = dc.SelectBrush(Brush::Null());
        dc.Rectangle(0, 0, w, h);
        dc.SelectPen(oldPen);
        // Later records cover earlier ones. SelectAtPoint searches from the end for that reason,
        // so that a click takes the record seen on top.
        for (const auto &g : m_arrGraph)
            editor::Draw(*g, dc, 0);
        // The selection band exists only while Ctrl and the right button are both held; releasing
        // either makes it disappear at the next drawing.
        if (m_bCtrlDown && m_bRButtonDown) {
            dc.SelectPen(Pen{platform::gdi::PS_DOT, 0, 0x0000FF});
            dc.SelectBrush(Brush::Null());
            dc.Rectangle(m_ptBandStart.x(), m_ptBandStart.y(), m_ptBandEnd.x(), m_ptBandEnd.y());
            dc.SelectPen(oldPen);
        }
        dc.SelectBrush(oldBrush);
        // Drawn after the records so that no shape covers a handle.
        if (m_bShowHandles) {
            dc.SetROP2(platform::gdi::R2_COPYPEN);
            DrawSelectionHandles(&dc);
        }
    }
}

// Changes state as well as drawing: entries past the end of the list are removed, and m_nCur is
// moved to each selected record in turn. It ends on the last one, whose handles the mouse then
// works with.
void CVELMView::DrawSelectionHandles(Dc *dc)
{
    if (!CurrentRecord())
        return;
    const Pen oldPen = dc->SelectPen(Pen{platform::gdi::PS_SOLID, 0, 0x0000FF});
    const Brush oldBrush = dc->SelectBrush(Brush::Solid(0x0000FF));
    dc->SetROP2(platform::gdi::R2_COPYPEN);
    // The step is left out of the loop header because removing an entry brings the next one to the
    // same position; stepping on would skip it.
    for (qsizetype i = 0; i < m_arrSelection.size();) {
        const unsigned index = unsigned(layout::Get(*m_arrSelection[i], layout::marker::Index));
        if (index >= unsigned(m_arrGraph.size())) {
            m_arrSelection.removeAt(i); // names no record any more
            continue;
        }
        ++i;
        m_nCur = index;
        const CDrawTypeGraph &g = *m_arrGraph[qsizetype(index)];
        dc->SelectPen(Pen{platform::gdi::PS_SOLID, 0, 0x0000FF});
        dc->SelectBrush(Brush::Solid(0x0000FF));
        QList<Handle> handles;
        if (g.Kind() == KIND_LINE) {
            handles = handlesOf(g);
        } else {
            // Every box shows the nine handles, a static text too, and a dotted outline.
            CDrawTypeGraph box = g;
            // Done on a copy, so the record keeps its kind. As a rectangle, handlesOf gives it all
            // nine points.
            layout::Set(box, layout::RecordKind, KIND_RECTANGLE);
            handles = handlesOf(box);
        }
        for (const Handle &h : handles) {
            const int cx = clampCoord(h.centre.x()), cy = clampCoord(h.centre.y());
            // The square reaches 5 pixels to each side of the centre, matching the area that
            // HitTestHandles accepts. Change both together.
            dc->Rectangle(cx - 5, cy - 5, cx + 5, cy + 5);
        }
        if (g.Kind() != KIND_LINE) {
            dc->SelectPen(Pen{platform::gdi::PS_DOT, 0, 0x0000FF});
            dc->SelectBrush(Brush::Null());
            // The 2LL makes the sum 64-bit, so the outline's margin cannot overflow before
            // clampCoord limits it.
            dc->Rectangle(clampCoord(g.m_ptStart.x() - 2LL), clampCoord(g.m_ptStart.y() - 2LL),
                          clampCoord(g.m_ptEnd.x() + 2LL), clampCoord(g.m_ptEnd.y() + 2LL));
        }
    }
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);
}

void CVELMView::paintEvent(QPaintEvent *event)
{
    // The canvas is copied as last drawn unless a picture may have changed since (a change notice
    // came, or the application was activated, which has the pictures compared): then the page is
    // drawn again first, whatever caused the paint (activation, a resize, a scroll, the page's
    // tab brought forward). With nothing changed the paint reads no picture.
    if (m_pDocument && !m_canvas.isNull() && platform::PictureCache::Changes() != m_pictureChanges)
        DrawCanvas();
    QPainter p(viewport());
    // Stays visible wherever the page does not reach. StatusText reports this same palette colour
    // for a pointer outside the page.
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_canvas.isNull())
        p.drawImage(PageOrigin(), m_canvas);
}

void CVELMView::resizeEvent(QResizeEvent *event)
{
    // The canvas has the size of the page and not of the viewport, so a resize needs new scroll
    // ranges only.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

// The canvas already holds the whole page, so nothing is shifted or redrawn; the paint copies it
// at the new PageOrigin. The offsets are therefore not needed.
void CVELMView::scrollContentsBy(int, int)
{
    viewport()->update();
}

QString CVELMView::StatusText(QPoint point) const
{
    // The colour is taken from the canvas, so a handle or the band under the pointer is reported
    // in its own colour.
    const QPoint logical = ToLogical(point);
    QRgb rgb = palette().color(QPalette::Dark).rgb();
    // The first test keeps pixel() inside the image. The second covers a pointer dragged out of
    // the viewport, whose position may still fall on a scrolled-off part of the page.
    if (QRect(QPoint(0, 0), m_canvas.size()).contains(logical) && viewport()->rect().contains(point))
        rgb = m_canvas.pixel(logical);
    // Only the printed coordinates are clamped; the colour above was looked up at the real
    // position.
    const QPoint p = ClampBoth(logical);
    return QStringLiteral("工程位置：%1; 逻辑坐标：X=%2,Y=%3; 颜色值:RGB(%4,%5,%6)")
        .arg(theApp().m_strProjectDir)
        .arg(p.x())
        .arg(p.y())
        .arg(qRed(rgb))
        .arg(qGreen(rgb))
        .arg(qBlue(rgb));
}

// ---- tools ----

const QList<CVELMView::ToolInfo> &CVELMView::Tools()
{
    // The one table behind command registration, enabling and tool choice. A row added here gets
    // its handlers from RegisterCommands and, unless IsToolEnabled names its kind, the default
    // rule.
    static const QList<ToolInfo> tools = {
        {32802, KIND_BIT_BUTTON, "位按钮(Bit Button)"},
        {32803, KIND_WORD_BUTTON, "字按钮(Byte Button)"},
        {32871, KIND_FUNCTION_BUTTON, "功能按钮(Function Button)"},
        {32799, KIND_PROGRESS_BAR, "进度条(Progress Bar)"},
        {32800, KIND_PICTURE_SWITCH, "图片切换(Picture Switch)"},
        {32801, KIND_POINTER, "指针(Pointer)"},
        {32807, KIND_TIME, "时间(Time)"},
        {32795, KIND_NUMBER, "数值(Number)"},
        {32797, KIND_ASCII, "ASCII文本(ASCII)"},
        {32872, KIND_DYNAMIC_TEXT, "动态文本(Dynamic Text)"},
        {32882, KIND_TABLE, "表格(Table)"},
        {32891, KIND_WAVEFORM, "波形(Waveform)"},
        {32974, KIND_QR_CODE, "二维码(QR Code)"},
        {32899, KIND_KEY, "按键(Key)"},
        {32900, KIND_PRESHOW_BOX, "预显框(Pre show box)"},
        {32786, KIND_LINE, "直线(Line)"},
        {32787, KIND_RECTANGLE, "矩形(Rectangle)"},
        {32788, KIND_ELLIPSE, "椭圆(Ellipse)"},
        {32790, KIND_STATIC_PICTURE, "静态图片(Static Picture)"},
        {32789, KIND_STATIC_TEXT, "静态文本(Static Text)"},
        {32791, KIND_GROUP_BOX, "分类框(Group Box)"},
        {32792, KIND_PANEL, "面板(Panel)"},
        {32917, KIND_TEXT_EDIT, "文本编辑"},
    };
    return tools;
}

bool CVELMView::IsToolEnabled(int command) const
{
    const auto page = PageRecord();
    // Without a page record the type counts as 0, which leaves the default tools enabled and
    // disables those that need type 1 or 2.
    const int type = page ? page->PageTypeByte() : 0;
    const int series = theApp().m_nSeries;
    for (const ToolInfo &t : Tools()) {
        if (t.command != command)
            continue;
        // On a page of type 2 this leaves the seven static tools: four are allowed on any page and
        // three only there. The key and the preshow box need type 1, and the rest any type but 2.
        switch (t.kind) {
        case KIND_LINE:
        case KIND_RECTANGLE:
        case KIND_ELLIPSE:
        case KIND_STATIC_PICTURE:
            return true;
        case KIND_STATIC_TEXT:
        case KIND_GROUP_BOX:
        case KIND_PANEL:
            return type == 2;
        case KIND_KEY:
        case KIND_PRESHOW_BOX:
            return type == 1;
        case KIND_POINTER:
            // The pointer and the waveform depend on the series as well: the pointer is refused
            // for 1 and 3, the waveform is accepted only for 0 and 5.
            return series != 1 && series != 3 && type != 2;
        case KIND_WAVEFORM:
            return (series == 0 || series == 5) && type != 2;
        default:
            return type != 2;
        }
    }
    return false;
}

bool CVELMView::OnToolCommand(int command)
{
    for (const ToolInfo &t : Tools()) {
        if (t.command != command)
            continue;
        // Sets only the tool; the record is made later, by OnLButtonDown. A command that is not in
        // the table returns false and changes nothing.
        m_nTool = t.kind;
        if (t.kind == KIND_LINE)
            m_nFillStyle = 0;
        else if (t.kind == KIND_RECTANGLE || t.kind == KIND_ELLIPSE)
            m_nFillStyle = 1;
        // A new tool ends the current selection. Otherwise the next press could grab a handle of
        // the old record while a new one is being drawn.
        m_bShowHandles = 0;
        m_nHandle = 0;
        m_arrSelection.clear();
        return true;
    }
    return false;
}

// ---- mouse ----

void CVELMView::OnLButtonDown(QPoint point)
{
    // Set first and taken back on the paths that start no drag, since OnMouseMove sizes a new
    // shape or drags a handle for as long as it is set.
    m_bLButtonDown = 1;
    const QPoint p = ClampUpper(ToLogical(point));
    m_ptCreateStart = p;
    m_ptCreateEnd = p + QPoint(10, 10);
    // Without a tool a press selects. Ctrl with a press changes the selection, a press with no
    // handles shown selects the record under it, a press beside the handles ends the selection,
    // and a press on a handle keeps the button flag so that moves drag it.
    if (m_nTool == 0) {
        if (m_bCtrlDown) {
            m_bShowHandles = 1;
            // Cleared before selecting, so that the move that follows a selecting click does not
            // drag the record. Dragging takes a second press, on a handle.
            m_bLButtonDown = 0;
            SelectAtPoint(p.x(), p.y());
        } else if (!m_bShowHandles) {
            m_bLButtonDown = 0;
            SelectAtPoint(p.x(), p.y());
        } else if (m_nHandle == 0) {
            m_bShowHandles = 0;
            m_arrSelection.clear();
        }
        OnDraw();
        return;
    }
    // Tool codes up to 0x2F create nothing; the kinds that can be created start at 0x30.
    if (m_nTool <= 0x2F) {
        OnDraw();
        return;
    }
    std::shared_ptr<CDrawTypeGraph> record;
    // Marks kinds that are complete once their dialog closes, so the tool can be dropped at once.
    // The drag kinds need it until the button is released.
    bool dialogKind = false;
    switch (m_nTool) {
    case KIND_LINE:
    case KIND_RECTANGLE:
    case KIND_ELLIPSE:
    case KIND_PANEL:
    case KIND_GROUP_BOX: {
        // A snapshot of the view's colours and fill style for this one record; MakeDragShape
        // cannot change the view's own values.
        CreatePresets presets;
        presets.fillStyle = m_nFillStyle;
        presets.newBack = m_crNewBack;
        presets.newFore = m_crNewFore;
        presets.panel = m_crPanel;
        presets.lightEdge = m_crLightEdge;
        presets.darkEdge = m_crDarkEdge;
        presets.background = m_clrBackground;
        record = MakeDragShape(m_nTool, p, presets);
        break;
    }
    case KIND_STATIC_TEXT:
    case KIND_STATIC_PICTURE: {
        // The modal dialog can take the button release, so the button counts as up before it
        // opens. Otherwise moves after it closes would act as a drag.
        m_bLButtonDown = 0;
        dialogKind = true;
        bool keepTool = false;
        record = m_nTool == KIND_STATIC_TEXT
                     ? CreateStaticText(m_ptCreateStart, &m_crNewBack, &m_crNewFore, &keepTool)
                     : CreateStaticPicture(m_ptCreateStart);
        if (!record) {
            OnDraw();
            if (!keepTool)
                m_nTool = 0;
            return;
        }
        break;
    }
    default:
        // Control kinds are created through the registry. A kind with no entry or no create
        // function leaves the record null and is treated like a cancelled dialog: redraw and drop
        // the tool.
        if (m_nTool >= 0x60 && m_nTool <= 0x8F) {
            m_bLButtonDown = 0;
            dialogKind = true;
            const WidgetKindHandlers *handlers = FindWidgetKind(m_nTool);
            if (handlers && handlers->create)
                record = handlers->create(m_ptCreateStart, WidgetContext{m_nPictureSlots});
            if (!record) {
                OnDraw();
                m_nTool = 0;
                return;
            }
        }
        break;
    }
    if (record) {
        // The record's own points are used because a dialog may have moved it away from the click.
        m_ptCreateStart = record->m_ptStart;
        m_ptCreateEnd = record->m_ptEnd;
        m_arrGraph.append(record);
        // The new record goes on top and becomes the current one, which OnMouseMove relies on when
        // it sizes CurrentRecord during the drag.
        m_nCur = unsigned(m_arrGraph.size() - 1);
        if (dialogKind)
            m_nTool = 0;
        SetModified();
    }
    OnDraw();
}

void CVELMView::OnMouseMove(QPoint point)
{
    // Set at every move before the handles are tested, so that the cursor of a handle just left
    // does not linger; HitTestHandles replaces it when the pointer is over one.
    viewport()->setCursor(m_nTool >= 0x30 ? Qt::CrossCursor : Qt::ArrowCursor);
    const QString status = StatusText(point);
    if (isSignalConnected(QMetaMethod::fromSignal(&CVELMView::messageString))) {
        emit messageString(status);
    } else if (auto *frame = qobject_cast<QMainWindow *>(window())) {
        // No page frame took the text: it goes to the main window's status bar directly.
        frame->statusBar()->showMessage(status);
    }
    const QPoint p = ClampBoth(ToLogical(point));
    if (m_bCtrlDown && m_bRButtonDown)
        m_ptBandEnd = p;
    // Sizing a new shape: its start stays at the press and its end follows the pointer. The end
    // may come to lie left of or above the start, which OnLButtonUp puts in order.
    if (m_bLButtonDown && m_nTool >= 0x30 && m_nTool < 0x50) {
        CDrawTypeGraph *current = CurrentRecord();
        if (!current)
            return;
        // Text and pictures got their final points from a dialog, so the pointer must not resize
        // them.
        if (m_nTool != KIND_STATIC_TEXT && m_nTool != KIND_STATIC_PICTURE) {
            m_ptCreateEnd = p;
            current->m_ptEnd = p;
            SetModified();
        }
    }
    if (m_bShowHandles) {
        CDrawTypeGraph *current = CurrentRecord();
        if (!current)
            return;
        // Comes before the drag below, which uses m_nHandle. With the button up this picks the
        // handle; with it down the handle already picked is kept.
        HitTestHandles(current->m_ptStart.x(), current->m_ptStart.y(), current->m_ptEnd.x(),
                       current->m_ptEnd.y(), p.x(), p.y());
    }
    if (m_bLButtonDown && m_nHandle != 0) {
        // Dragging a handle and drawing with a tool exclude each other, so the tool is dropped.
        m_nTool = 0;
        DragHandle(m_nHandle, p.x(), p.y());
        SetModified();
    }
    OnDraw();
}

// Sets m_nHandle from the pointer position. While the button is down the chosen handle is kept
// even when the pointer leaves its square, so a fast drag does not lose it.
void CVELMView::HitTestHandles(int x1, int y1, int x2, int y2, int px, int py)
{
    CDrawTypeGraph *current = CurrentRecord();
    if (!current) {
        m_nHandle = 0;
        return;
    }
    // A copy with the given points, so that handlesOf sees the record's kind and the record itself
    // is not changed.
    CDrawTypeGraph probe = *current;
    probe.m_ptStart = QPoint(x1, y1);
    probe.m_ptEnd = QPoint(x2, y2);
    for (const Handle &h : handlesOf(probe)) {
        const long long cx = h.centre.x(), cy = h.centre.y();
        // The tested area is 10 by 10 and half-open: a centre at 100 accepts 95 to 104.
        const bool inside = px >= cx - 5 && px < cx + 5 && py >= cy - 5 && py < cy + 5;
        if (inside && !m_bLButtonDown) {
            m_nHandle = h.code;
            viewport()->setCursor(h.cursor);
            return;
        }
        if (m_nHandle == h.code && m_bLButtonDown) {
            viewport()->setCursor(h.cursor);
            return;
        }
    }
    if (!m_bLButtonDown)
        m_nHandle = 0;
}

// Corners set two coordinates, edges set one, and the centre moves everything selected. Resizing
// acts on the current record alone. Ends may cross during the drag, because they are put in order
// only when the button is released.
void CVELMView::DragHandle(int code, int x, int y)
{
    CDrawTypeGraph *g = CurrentRecord();
    if (!g)
        return;
    switch (code) {
    // The two ends of a line behave like the start and end corners of a box, so the codes share a
    // case.
    case 1:
    case 4:
        g->m_ptStart = QPoint(x, y);
        break;
    case 3:
    case 12:
        g->m_ptEnd = QPoint(x, y);
        break;
    case 5:
        g->m_ptStart.setY(y);
        break;
    case 6:
        g->m_ptStart.setY(y);
        g->m_ptEnd.setX(x);
        break;
    case 7:
        g->m_ptStart.setX(x);
        break;
    case 9:
        g->m_ptEnd.setX(x);
        break;
    case 10:
        g->m_ptStart.setX(x);
        g->m_ptEnd.setY(y);
        break;
    case 11:
        g->m_ptEnd.setY(y);
        break;
    case 2:
    case 8:
    case 22:
        // The current index serves only as a check that the record exists; the distance moved is
        // worked out from the last selection entry.
        MoveSelection(x, y, m_nCur);
        break;
    default:
        break;
    }
}

// Moves the whole selection by the step that brings the anchor's centre under the pointer, so the
// records keep their distances. An anchor from 100 to 200 has its centre at 150; with the pointer
// at 170 every selected record moves right by 20.
void CVELMView::MoveSelection(int x, int y, unsigned index)
{
    if (index >= unsigned(m_arrGraph.size()) || m_arrSelection.isEmpty())
        return;
    // The last entry is also the record that DrawSelectionHandles leaves in m_nCur, so the anchor
    // is the one whose centre handle was grabbed.
    const unsigned last = unsigned(layout::Get(*m_arrSelection.last(), layout::marker::Index));
    if (last >= unsigned(m_arrGraph.size()))
        return;
    const CDrawTypeGraph &anchor = *m_arrGraph[qsizetype(last)];
    // Worked out once before the loop: the anchor is a reference to a record that the loop moves
    // too, so a later calculation would give a different step.
    const long long dx = x - ((long long)anchor.m_ptStart.x() + anchor.m_ptEnd.x()) / 2;
    const long long dy = y - ((long long)anchor.m_ptStart.y() + anchor.m_ptEnd.y()) / 2;
    for (const auto &e : m_arrSelection) {
        const unsigned i = unsigned(layout::Get(*e, layout::marker::Index));
        if (i >= unsigned(m_arrGraph.size()))
            continue;
        CDrawTypeGraph &g = *m_arrGraph[qsizetype(i)];
        g.m_ptStart = offset(g.m_ptStart, dx, dy);
        g.m_ptEnd = offset(g.m_ptEnd, dx, dy);
    }
}

void CVELMView::OnLButtonUp(QPoint)
{
    // Releasing the button ends a drag of any kind, so the tool and the handle are dropped even if
    // no record needs tidying.
    m_bLButtonDown = 0;
    m_nTool = 0;
    m_nHandle = 0;
    CDrawTypeGraph *g = CurrentRecord();
    if (!m_arrGraph.isEmpty() && !g)
        return;
    // Box tests need the start left of and above the end. A drag from 80 back to 30 is stored as
    // 30 to 80. Lines are left alone: hitRecord measures them from either end, and swapping x and
    // y separately would tilt them the other way.
    if (g && g->Kind() != KIND_LINE) {
        if (g->m_ptStart.x() > g->m_ptEnd.x()) {
            const int t = g->m_ptStart.x();
            g->m_ptStart.setX(g->m_ptEnd.x());
            g->m_ptEnd.setX(t);
        } else if (g->m_ptStart.x() == g->m_ptEnd.x()) {
            // An extent of zero would leave no point inside the half-open box, so the record could
            // not be clicked again; it is widened to 2.
            g->m_ptEnd.setX(offset(g->m_ptStart, 2, 0).x());
        }
        if (g->m_ptStart.y() > g->m_ptEnd.y()) {
            const int t = g->m_ptStart.y();
            g->m_ptStart.setY(g->m_ptEnd.y());
            g->m_ptEnd.setY(t);
        } else if (g->m_ptStart.y() == g->m_ptEnd.y()) {
            g->m_ptEnd.setY(offset(g->m_ptStart, 0, 2).y());
        }
    }
    OnDraw();
    SetModified();
}

void CVELMView::OnLButtonDblClk(QPoint point)
{
    if (m_nTool != 0)
        return;
    const QPoint p = ToLogical(point);
    // Keeps SelectAtPoint from duplicating a record when the second click lands on its handle.
    // SelectAtPoint resets the flag itself on both of its exits.
    m_bDblClk = 1;
    SelectAtPoint(p.x(), p.y());
    OnEditProperties();
}

void CVELMView::SelectAtPoint(int x, int y)
{
    bool hit = false;
    // Goes backwards so that the topmost record wins. A click that hits nothing leaves m_nCur and
    // the selection as they were.
    for (qsizetype i = m_arrGraph.size() - 1; i >= 0; --i) {
        const CDrawTypeGraph &g = *m_arrGraph[i];
        if (isMarker(g.Kind()))
            continue;
        if (hitRecord(g, x, y)) {
            m_nCur = unsigned(i);
            hit = true;
            break;
        }
    }
    if (!hit) {
        m_bDblClk = 0;
        return;
    }
    // The click toggles: a record that is not selected is added, and a selected one clicked away
    // from its handles is removed.
    if (!IsSelected(m_nCur)) {
        m_bShowHandles = 1;
        AddSelection(m_nCur);
    } else if (m_nHandle == 0) {
        // Captured as a copy, so the predicate compares with a fixed index and needs no access to
        // the view.
        const unsigned cur = m_nCur;
        m_arrSelection.removeIf([cur](const auto &e) { return unsigned(layout::Get(*e, layout::marker::Index)) == cur; });
    } else if (!m_bDblClk) {
        // Reached by a Ctrl click on a handle of a selected record: the selection is duplicated
        // through the clipboard, replacing what was there, and the copies become the new
        // selection.
        OnEditCopy();
        OnEditPaste();
    }
    OnDraw();
    m_bDblClk = 0;
}

void CVELMView::OnRButtonDown(QPoint point)
{
    m_bRButtonDown = 1;
    const QPoint p = ClampUpper(ToLogical(point));
    // Ctrl starts a band at the pressed point and discards the old selection. Without Ctrl only
    // the button is noted, and the release opens the menu.
    if (m_nTool == 0 && m_bCtrlDown) {
        m_arrSelection.clear();
        m_ptBandStart = m_ptBandEnd = p;
    }
    OnDraw();
}

void CVELMView::OnRButtonUp(QPoint point)
{
    m_bRButtonDown = 0;
    const QPoint p = ClampUpper(ToLogical(point));
    // Ctrl is tested again at the release, so whether the band selects or the menu opens depends
    // on the key at that moment.
    if (m_bCtrlDown) {
        m_ptBandEnd = p;
        SelectInRect(m_ptBandStart.x(), m_ptBandStart.y(), m_ptBandEnd.x(), m_ptBandEnd.y());
    } else {
        const QPoint global = viewport()->mapToGlobal(point);
        // A connected receiver is left to show the menu itself; otherwise the view opens its own,
        // so there is one menu in either case.
        if (isSignalConnected(QMetaMethod::fromSignal(&CVELMView::contextMenuRequested)))
            emit contextMenuRequested(global);
        else
            OnContextMenu(global);
    }
    OnDraw();
}

void CVELMView::SelectInRect(int x1, int y1, int x2, int y2)
{
    if (m_arrGraph.isEmpty())
        return;
    // Half-open like the box test in hitRecord: a band from 10 to 50 takes in 10 but not 50.
    auto inside = [&](QPoint p) { return p.x() >= x1 && p.x() < x2 && p.y() >= y1 && p.y() < y2; };
    for (qsizetype i = 0; i < m_arrGraph.size(); ++i) {
        const CDrawTypeGraph &g = *m_arrGraph[i];
        // Besides the markers, kinds below 0x30, the first code that can be created, are left out.
        if (isMarker(g.Kind()) || g.Kind() < 0x30)
            continue;
        // One end point inside the band is enough; the record need not lie within it completely.
        if (inside(g.m_ptStart) || inside(g.m_ptEnd)) {
            AddSelection(unsigned(i));
            m_bShowHandles = 1;
        }
    }
    OnDraw();
}

void CVELMView::FillContextMenu(QMenu *menu)
{
    using namespace platform::cmd;
    // The popup's own item texts; its delete item reads differently from the main menu's.
    static const struct {
        int id;
        const char *text;
    } items[] = {
        {ID_EDIT_SELECT_ALL, "全选(&A)\tCtrl+A"}, {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
        {ID_EDIT_COPY, "复制(&C)\tCtrl+C"},       {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"},
        {ID_EDIT_DELETE, "删除(&D)\t Delete"},
    };
    // With a main window the commands take its route (the active view first) and refresh its
    // bars; without one the view, which carries all five, answers them itself.
    auto *frame = qobject_cast<CMainFrame *>(window());
    platform::Commands *commands = frame ? frame->m_pCommands : nullptr;
    for (const auto &item : items) {
        const int id = item.id;
        QAction *action = menu->addAction(QString::fromUtf8(item.text));
        // Each item's state is asked for when the menu is filled. If no update handler answers,
        // the item is disabled rather than left with the default state.
        platform::CCmdUI state(id);
        if (commands)
            state = commands->Query(id);
        else if (!DispatchUpdate(state))
            state.Enable(false);
        action->setEnabled(state.m_bEnabled);
        // The view is the context object, so Qt drops the connection when the view is destroyed.
        // The id is captured by value because the loop variable is gone by the time an item is
        // chosen.
        connect(action, &QAction::triggered, this, [this, commands, id] {
            if (commands)
                commands->Execute(id);
            else
                DispatchCommand(id);
        });
    }
}

void CVELMView::OnContextMenu(QPoint globalPos)
{
    QMenu menu(this);
    // exec() does not return before the menu closes, so the menu can live on the stack and its
    // actions go with it.
    FillContextMenu(&menu);
    menu.exec(globalPos);
}

void CVELMView::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click opens the popup from its button release (or starts the band with Ctrl);
    // the context-menu key opens it at the pointer.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        OnContextMenu(QCursor::pos());
}

// ---- keys ----

void CVELMView::OnKeyDown(int key)
{
    QPoint step;
    switch (key) {
    case Qt::Key_Up:
        step = QPoint(0, -1);
        break;
    case Qt::Key_Down:
        step = QPoint(0, 1);
        break;
    case Qt::Key_Left:
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Right:
        step = QPoint(1, 0);
        break;
    case Qt::Key_Control:
        // Only remembered here; the mouse handlers read the flag to tell a selecting click from an
        // ordinary one and to start the band.
        m_bCtrlDown = 1;
        return;
    default:
        return;
    }
    // An arrow moves every selected record by one pixel. Both points take the same step, so the
    // size stays the same.
    if (m_bShowHandles) {
        for (const auto &e : m_arrSelection) {
            const unsigned i = unsigned(layout::Get(*e, layout::marker::Index));
            // An entry past the end of the list is skipped here; removing it is left to
            // DrawSelectionHandles.
            if (i >= unsigned(m_arrGraph.size()))
                continue;
            m_nCur = i;
            CDrawTypeGraph &g = *m_arrGraph[qsizetype(i)];
            g.m_ptStart = offset(g.m_ptStart, step.x(), step.y());
            g.m_ptEnd = offset(g.m_ptEnd, step.x(), step.y());
        }
    }
    OnDraw();
    SetModified();
}

void CVELMView::OnKeyUp(int key)
{
    if (key == Qt::Key_Control)
        m_bCtrlDown = 0;
}

// ---- commands ----

void CVELMView::OnEditProperties()
{
    CDrawTypeGraph *g = CurrentRecord();
    // Only the current record is edited, even if several are selected.
    if (!m_bShowHandles || !g)
        return;
    const int kind = g->Kind();
    // Static kinds have their dialogs in EditStaticProperties, the others in the registry. A
    // cancel returns early in both branches, which keeps the handles and leaves the document's
    // modified state alone.
    if (IsStaticKind(kind)) {
        if (!EditStaticProperties(*g))
            return;
    } else if (const WidgetKindHandlers *handlers = FindWidgetKind(kind); handlers && handlers->edit) {
        if (!handlers->edit(*g, WidgetContext{m_nPictureSlots}))
            return;
    }
    // A record of a kind without a dialog (a kind code that names no control, from a file)
    // ends the command as a confirmed dialog does.
    m_arrSelection.clear();
    m_bShowHandles = 0;
    OnDraw();
    SetModified();
}

// Returned in the order of selection and without a bounds check, so the arrangement and history
// functions receive the indexes just as they are stored.
QList<unsigned> CVELMView::SelectionIndexes() const
{
    QList<unsigned> out;
    out.reserve(m_arrSelection.size());
    for (const auto &e : m_arrSelection)
        out.append(unsigned(layout::Get(*e, layout::marker::Index)));
    return out;
}

// ---- edit history and clipboard ----

void CVELMView::OnEditUndo()
{
    if (m_arrGraph.isEmpty())
        return;
    // All three lists are handed over together because undo may move entries between them. The
    // list may change length, which is why selection entries are checked against its size wherever
    // they are used.
    editor::Undo(m_arrGraph, m_arrRedo, m_arrDeleted);
    OnDraw();
    SetModified();
}

void CVELMView::OnEditRedo()
{
    if (m_arrRedo.isEmpty())
        return;
    editor::Redo(m_arrGraph, m_arrRedo, m_arrDeleted);
    OnDraw();
    SetModified();
}

void CVELMView::OnEditDelete()
{
    if (!m_bShowHandles)
        return;
    m_bShowHandles = 0;
    // The indexes are passed as they stand before the deletion, so the selection must still be
    // intact here.
    if (CurrentRecord())
        editor::DeleteRecords(m_arrGraph, m_arrDeleted, SelectionIndexes());
    // Cleared before the drawing: after the deletion the old indexes could name other records.
    m_arrSelection.clear();
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnEditCut()
{
    if (!m_bShowHandles)
        return;
    m_bShowHandles = 0;
    // The same deletion as OnEditDelete, with the clipboard as an additional target for the
    // removed records.
    if (CurrentRecord())
        editor::DeleteRecords(m_arrGraph, m_arrDeleted, SelectionIndexes(), &theApp().m_arrClipboard);
    m_arrSelection.clear();
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnEditCopy()
{
    if (!m_bShowHandles || !CurrentRecord())
        return;
    // Emptied only after the checks above, so a copy with nothing selected keeps the earlier
    // contents.
    theApp().m_arrClipboard.clear();
    for (const auto &record : editor::CopyRecords(m_arrGraph, SelectionIndexes()))
        theApp().AddToClipboard(record);
    m_nTool = 0;
}

void CVELMView::OnEditPaste()
{
    // The returned indexes are the positions of the new records. They replace the selection, so
    // the pasted records can be moved together straight away.
    const QList<unsigned> added = editor::PasteRecords(m_arrGraph, theApp().m_arrClipboard);
    m_arrSelection.clear();
    m_bShowHandles = 1;
    for (unsigned i : added)
        AddSelection(i);
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnEditSelectAll()
{
    if (m_arrGraph.isEmpty())
        return;
    m_arrSelection.clear();
    // The choice of records is made by editor::SelectAllIndexes from the list and the page size.
    // m_nCur ends on the last index returned. Selecting changes no record, so the document is not
    // marked as modified.
    for (unsigned i : editor::SelectAllIndexes(m_arrGraph, m_nPageWidth, m_nPageHeight)) {
        m_bShowHandles = 1;
        m_nCur = i;
        AddSelection(i);
    }
    OnDraw();
}

// ---- arrangement ----

void CVELMView::OnBringToTop()
{
    if (!m_bShowHandles)
        return;
    m_bShowHandles = 0;
    // Acts on the current record alone, not on the whole selection. The handles are hidden first,
    // because after the reordering an index may stand for a different record.
    editor::BringToTop(m_arrGraph, m_nCur);
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnSendToBottom()
{
    if (!m_bShowHandles)
        return;
    m_bShowHandles = 0;
    editor::SendToBottom(m_arrGraph, m_nCur);
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnAlign(int command)
{
    if (!m_bShowHandles)
        return;
    using namespace platform::cmd;
    editor::AlignCommand how;
    switch (command) {
    case ID_ALIGN_TOP:
        how = editor::AlignCommand::Top;
        break;
    case ID_ALIGN_BOTTOM:
        how = editor::AlignCommand::Bottom;
        break;
    case ID_ALIGN_LEFT:
        how = editor::AlignCommand::Left;
        break;
    case ID_ALIGN_RIGHT:
        how = editor::AlignCommand::Right;
        break;
    case ID_SAME_WIDTH:
        how = editor::AlignCommand::SameWidth;
        break;
    case ID_SAME_HEIGHT:
        how = editor::AlignCommand::SameHeight;
        break;
    case ID_SAME_SIZE:
        how = editor::AlignCommand::SameSize;
        break;
    default:
        // An unknown id leaves before anything is changed or marked as modified.
        return;
    }
    // The handles stay visible afterwards, so several arrangement commands can be applied to one
    // selection in turn.
    editor::Align(m_arrGraph, SelectionIndexes(), how);
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnEquipartitionH()
{
    if (!m_bShowHandles)
        return;
    editor::EquipartitionH(m_arrGraph, SelectionIndexes());
    OnDraw();
    SetModified();
    m_nTool = 0;
}

void CVELMView::OnEquipartitionV()
{
    if (!m_bShowHandles)
        return;
    editor::EquipartitionV(m_arrGraph, SelectionIndexes());
    OnDraw();
    SetModified();
    m_nTool = 0;
}

// ---- full screen and bitmap export ----

void CVELMView::OnFullScreen()
{
    // The dialog receives copies of the values it needs, with the page sides held to the same
    // limit as the canvas and the background as last drawn.
    CFangdaDlg dlg(this);
    dlg.m_nPageWidth = int(std::min<unsigned>(m_nPageWidth, kMaxPageSide));
    dlg.m_nPageHeight = int(std::min<unsigned>(m_nPageHeight, kMaxPageSide));
    dlg.m_crBackground = m_clrBackground;
    dlg.m_arrGraph = m_arrGraph;
    dlg.DoModal();
}

void CVELMView::OnConvertToBmp()
{
    CCreateBMPDlg dlg(this);
    dlg.m_nPageWidth = int(std::min<unsigned>(m_nPageWidth, kMaxPageSide));
    dlg.m_nPageHeight = int(std::min<unsigned>(m_nPageHeight, kMaxPageSide));
    if (dlg.DoModal() != platform::ui::IDOK)
        return;
    // Clip mode 0 takes the whole page, measured by the dialog's page size; another mode takes the
    // rectangle entered there.
    const QRect rect = dlg.m_nClipMode == 0 ? QRect(0, 0, dlg.m_nPageWidth, dlg.m_nPageHeight)
                                            : QRect(int(dlg.m_nClipX), int(dlg.m_nClipY),
                                                    int(dlg.m_nClipWidth), int(dlg.m_nClipHeight));
    if (const auto page = PageRecord())
        m_clrBackground = page->m_pColor[0];
    // The page is rendered anew from the records and not taken from m_canvas, which may also show
    // handles and the selection band.
    const QImage pageImage =
        editor::RenderPage(m_arrGraph, m_clrBackground, dlg.m_nPageWidth, dlg.m_nPageHeight);
    // A failed rendering is passed on as a null image, so one test below covers the rendering and
    // the clipping.
    const QImage clip = pageImage.isNull() ? QImage() : editor::ClipPage(pageImage, rect);
    // The bit depth follows the view's screen; 32 is used if the view has none.
    const int depth = editor::ExportBitCount(screen() ? screen()->depth() : 32);
    if (clip.isNull() || !editor::CreateBitmapInfoStruct(clip, depth)) {
        // No room for the picture: nothing is written.
        platform::ui::PlainBox(QStringLiteral("位图生成出错!"), this);
        return;
    }
    if (editor::CreateBMPFile(dlg.m_strPath, clip, depth))
        platform::ui::PlainBox(QStringLiteral("位图生成!"), this);
    else
        platform::ui::PlainBox(QStringLiteral("位图生成出错!"), this);
}

// ---- Qt events ----

void CVELMView::mousePressEvent(QMouseEvent *event)
{
    // Taken explicitly, so that Ctrl and the arrow keys reach this view after a press with any
    // button.
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(p);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(p);
}

void CVELMView::mouseMoveEvent(QMouseEvent *event)
{
    OnMouseMove(event->position().toPoint());
}

void CVELMView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(p);
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(p);
}

void CVELMView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
}

void CVELMView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Only these keys are consumed; all others go on to the base class, which would otherwise use
    // the arrows for scrolling.
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
        key == Qt::Key_Control) {
        OnKeyDown(key);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CVELMView::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat can report releases while the key is still held. Taking those for real would
    // clear the Ctrl flag in the middle of a band or a multiple selection.
    if (event->key() == Qt::Key_Control && !event->isAutoRepeat()) {
        OnKeyUp(Qt::Key_Control);
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CVELMView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
}
