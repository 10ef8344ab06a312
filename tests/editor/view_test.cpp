// The page editor view driven by its handlers: the canvas layers, the status text, tools and
// creation, selection, handles, moving, resizing, duplicating, nudging and property editing.
#include "editor/velmview.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/drawrenderer.h"
#include "editor/kindregistry.h"
#include "editor/staticshapes.h"
#include "editor/widgetkinds.h"
#include "platform/gdi.h"
#include "props/text/jingtaiwenbendlg.h"
#include "props/text/juxingdlg.h"
#include "props/text/tuoyuandlg.h"
#include "support/scriptedui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

#include <memory>

using platform::gdi::fromRgb;

namespace
{

// These are command ids, as OnToolCommand and IsToolEnabled take them, and not the kind codes
// stored in a record: ID_RECT arms m_nTool 0x31, and a record drawn with ID_LINE has Kind() 0x30.
constexpr int ID_LINE = 32786, ID_RECT = 32787, ID_ELLIPSE = 32788, ID_PANEL = 32792, ID_TEXT = 32789;

// The tests call the view's handlers directly, with no event loop, and answer dialogs through ui.
// Since view is declared after doc, it is destroyed before the document whose bare pointer it was
// given.
struct ViewFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<CVELMDoc> doc;
    std::unique_ptr<CVELMView> view;
    testsupport::ScriptedUi ui;

    // SetUp calls this with the defaults, and a test may call it again for another page type or
    // other colours; document, view and application state are then all new. Records and settings
    // made earlier in the test do not carry over.
    void open(int pageType = 0, uint32_t background = 0xFFFFFF, uint32_t foreground = 0x000000,
              int number = 1)
    {
        // The assignment to doc below destroys the former document, so the view that was given its
        // pointer has to go first.
        view.reset();
        CVELMApp::resetInstance();
        theApp().m_nWidth = 320;
        theApp().m_nHeight = 240;
        theApp().m_strProjectDir = dir.path();
        // The page list holds this one page before the document and view are made, so
        // OnInitialUpdate already finds it.
        theApp().m_arrPageInfo = {CHuaTypeGraph::Make(number, pageType, 0, background, foreground)};
        doc = std::make_unique<CVELMDoc>();
        view = std::make_unique<CVELMView>();
        // The widget is larger than the 320 x 240 page. Points such as (350, 10) and (390, 290)
        // are therefore inside the view but off the page, which the clamping tests need.
        view->resize(400, 300);
        view->SetDocument(doc.get());
        // This comes last because it draws: the tests read canvas pixels right after open()
        // without calling OnDraw.
        view->OnInitialUpdate();
    }
    void SetUp() override { open(); }
    void TearDown() override
    {
        view.reset();
        CVELMApp::resetInstance();
    }
    // Colours come back as COLORREF, with red in the low byte, so 0x0000FF is red and 0xFF0000 is
    // blue. The canvas shows the last drawing; a test that writes a record's fields directly calls
    // OnDraw before it reads pixels.
    uint32_t pixel(int x, int y) const { return fromRgb(view->Canvas().pixel(x, y)); }
    CDrawTypeGraph &rec(int i) { return *view->m_arrGraph[i]; }
    // Press, drag and release with the left button.
    void drag(QPoint from, QPoint to)
    {
        view->OnLButtonDown(from);
        view->OnMouseMove(to);
        view->OnLButtonUp(to);
    }
    // The tool is armed anew for each rectangle because creating a shape disarms it. Without that,
    // the second drag would act on existing records instead of making one.
    void addRect(QPoint a, QPoint b)
    {
        view->OnToolCommand(ID_RECT);
        drag(a, b);
    }
    // A selection entry is not the selected record itself. It carries that record's index in
    // m_arrGraph in attribute 1, so the result lists indices in the order of selection.
    QList<int> selection() const
    {
        QList<int> out;
        for (const auto &e : view->m_arrSelection)
            out.append(e->m_pAttr[1]);
        return out;
    }
};

TEST_F(ViewFixture, EmptyPageBorderInTheInverseColour)
{
    EXPECT_TRUE(doc->IsModified()); // opening marks the page changed
    EXPECT_EQ(view->Canvas().size(), QSize(320, 240));
    for (QPoint p :
         {QPoint(0, 0), QPoint(319, 0), QPoint(0, 239), QPoint(319, 239), QPoint(160, 0), QPoint(0, 120)})
        EXPECT_EQ(pixel(p.x(), p.y()), 0x000000u) << p.x() << "," << p.y();
    // One step inside the corner the background shows, so the border is one pixel thick.
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(pixel(318, 238), 0xFFFFFFu);
    open(0, 0x000000, 0xFFFFFF);
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(5, 5), 0x000000u);
    // The border is the 24-bit complement of the background: 0xFFFFFF - 0x123456 = 0xEDCBA9. The
    // page's foreground 0 plays no part.
    open(0, 0x123456, 0);
    EXPECT_EQ(pixel(0, 0), 0xEDCBA9u);
    EXPECT_EQ(pixel(5, 5), 0x123456u);
}

TEST_F(ViewFixture, RecordPastTheEdgeIsClippedAndStatusTextClampsThePoint)
{
    view->OnToolCommand(ID_RECT);
    view->OnLButtonDown(QPoint(300, 200));
    view->OnMouseMove(QPoint(400, 300));
    view->OnLButtonUp(QPoint(400, 300));
    // The drag end is clamped to the page; a record set beyond it is cut at the edge.
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(319, 239));
    // Writing the field directly goes round the clamp made during the drag, as a loaded page
    // could.
    rec(0).m_ptEnd = QPoint(600, 600);
    view->OnDraw();
    EXPECT_EQ(pixel(319, 230), rec(0).m_pColor[3]);
    // The point (390, 290) is reported as (319, 239). The text is compared up to "RGB(" because
    // the colour there depends on what was drawn at the corner.
    const QString status = view->StatusText(QPoint(390, 290));
    EXPECT_TRUE(
        status.startsWith(QStringLiteral("工程位置：%1; 逻辑坐标：X=319,Y=239; 颜色值:RGB(").arg(dir.path())))
        << status.toStdString();
    EXPECT_EQ(view->StatusText(QPoint(100, 100)),
              QStringLiteral("工程位置：%1; 逻辑坐标：X=100,Y=100; 颜色值:RGB(255,255,255)").arg(dir.path()));
}

TEST_F(ViewFixture, DragCreatedShapesCarryThePresets)
{
    addRect({50, 40}, {80, 70});
    ASSERT_EQ(view->m_arrGraph.size(), 1);
    const CDrawTypeGraph &r = rec(0);
    EXPECT_EQ(r.Kind(), 0x31);
    EXPECT_EQ(r.m_pAttr[1], 1);
    EXPECT_EQ(r.m_pAttr[2], 1);
    EXPECT_EQ(r.m_pColor[2], 0xD8E9ECu);
    EXPECT_EQ(r.m_pColor[3], 0x000000u); // the page's foreground
    EXPECT_EQ(r.m_ptStart, QPoint(50, 40));
    EXPECT_EQ(r.m_ptEnd, QPoint(80, 70));
    EXPECT_EQ(view->m_nTool, 0);
    // m_nCur is the index of the record just made. It does not mean that record is selected, and
    // no handles are shown.
    EXPECT_EQ(view->m_nCur, 0u);
    EXPECT_FALSE(view->m_bShowHandles);
    EXPECT_EQ(pixel(50, 40), 0x000000u);
    // The end corner is exclusive, as in GDI: with the end at x = 80 the right edge is drawn in
    // column 79, so column 80 still has the page's background.
    EXPECT_EQ(pixel(80, 55), 0xFFFFFFu);

    // A click of the line tool: from the point to the point + (10, 10), and the tool disarmed.
    view->OnToolCommand(ID_LINE);
    view->OnLButtonDown(QPoint(100, 100));
    view->OnLButtonUp(QPoint(100, 100));
    EXPECT_EQ(rec(1).Kind(), 0x30);
    EXPECT_EQ(rec(1).m_pAttr[1], 0);
    EXPECT_EQ(rec(1).m_ptEnd, QPoint(110, 110));
    EXPECT_EQ(view->m_nTool, 0);

    // Dragged up and to the left: normalised on release.
    addRect({200, 150}, {180, 120});
    EXPECT_EQ(rec(2).m_ptStart, QPoint(180, 120));
    EXPECT_EQ(rec(2).m_ptEnd, QPoint(200, 150));

    // A click at or beyond the right edge creates at width - 1.
    view->OnToolCommand(ID_ELLIPSE);
    // The clamp, 350 to 320 - 1, is already made at the press, so the start is checked before the
    // release.
    view->OnLButtonDown(QPoint(350, 10));
    EXPECT_EQ(rec(3).m_ptStart, QPoint(319, 10));
    view->OnLButtonUp(QPoint(350, 10));
}

// A panel takes attribute 1 from the fill style the view holds at that moment, and the rectangle
// tool leaves that at 1. The same panel tool therefore gives 0 in a fresh view and 1 after a
// rectangle, and the order of the drags below matters.
TEST_F(ViewFixture, PanelStateFollowsTheLastShapeTool)
{
    // Page type 2 enables the panel tool and tool 32791, as ToolEnableMatrix shows; the default
    // type 0 is not listed there with either.
    open(2);
    view->OnToolCommand(ID_PANEL);
    drag({10, 10}, {60, 40});
    EXPECT_EQ(rec(0).m_pAttr[1], 0); // raised as the first shape of the view
    EXPECT_EQ(rec(0).m_pAttr[2], 3);
    EXPECT_EQ(rec(0).m_pColor[0], 0xC0C0C0u);
    EXPECT_EQ(rec(0).m_pColor[1], 0xFFFFFFu);
    EXPECT_EQ(rec(0).m_pColor[2], 0xD8E9ECu);
    addRect({100, 10}, {120, 30});
    view->OnToolCommand(ID_PANEL);
    drag({10, 100}, {60, 140});
    EXPECT_EQ(rec(2).m_pAttr[1], 1); // sunken after the rectangle tool
    view->OnToolCommand(32791);
    drag({150, 100}, {250, 200});
    EXPECT_EQ(rec(3).Kind(), 0x35);
    EXPECT_EQ(rec(3).m_pColor[3], 0xFFFFFFu);
    EXPECT_EQ(rec(3).m_pColor[4], 0x000000u);
    EXPECT_EQ(rec(3).TextSlot(1), QByteArray("Cstatic"));
}

// Whether a tool is enabled depends on both the page type and the application's m_nSeries. With
// page type 0, for example, 32891 is enabled for series 5 and disabled for series 1, 2 and 3.
TEST_F(ViewFixture, ToolEnableMatrix)
{
    struct Case {
        int pageType;
        int series;
        QList<int> enabled;
        QList<int> disabled;
    };
    const Case cases[] = {
        {2, 0, {32786, 32787, 32788, 32790, 32789, 32791, 32792}, {32802, 32795, 32899, 32900, 32917, 32891}},
        {1, 0, {32899, 32900, 32802, 32891, 32801}, {32789, 32791, 32792}},
        {0, 1, {32802, 32974}, {32801, 32891, 32899}},
        {0, 3, {32795}, {32801, 32891}},
        {0, 5, {32891, 32801}, {}},
        {0, 2, {32801}, {32891}},
    };
    for (const Case &c : cases) {
        open(c.pageType);
        // The series is set after open(), which resets the application instance, and IsToolEnabled
        // must see the new value without another OnInitialUpdate.
        theApp().m_nSeries = c.series;
        for (int id : c.enabled)
            EXPECT_TRUE(view->IsToolEnabled(id)) << id << " type " << c.pageType << " series " << c.series;
        for (int id : c.disabled)
            EXPECT_FALSE(view->IsToolEnabled(id)) << id << " type " << c.pageType << " series " << c.series;
    }
    EXPECT_EQ(view->Tools().size(), 23);
}

TEST_F(ViewFixture, CommandsReachTheViewThroughItsTable)
{
    platform::CCmdUI text(ID_TEXT);
    // The return value says that the id was found in the table; whether the command is enabled is
    // a separate answer in m_bEnabled. A disabled tool therefore still returns true here.
    ASSERT_TRUE(view->DispatchUpdate(text));
    EXPECT_FALSE(text.m_bEnabled); // a normal page
    platform::CCmdUI props(32806);
    ASSERT_TRUE(view->DispatchUpdate(props));
    EXPECT_FALSE(props.m_bEnabled);  // nothing selected
    EXPECT_TRUE(view->Knows(32814)); // page settings, delete page, add page come with the view
    EXPECT_TRUE(view->Knows(32816));
    EXPECT_TRUE(view->Knows(32818));
    // Going through the table has the effect of OnToolCommand: the tool code is armed and the fill
    // style set, which becomes attribute 1 of the rectangle drawn next.
    EXPECT_TRUE(view->DispatchCommand(ID_RECT));
    EXPECT_EQ(view->m_nTool, 0x31);
    EXPECT_EQ(view->m_nFillStyle, 1);
}

TEST_F(ViewFixture, SynthesizedMouseAndKeyEventsReachTheHandlers)
{
    // Mouse events of a scroll area go to its viewport, key events to the area itself, so the two
    // are sent to different widgets. sendEvent delivers at once, which is why the events can live
    // on the stack.
    QWidget *vp = view->viewport();
    auto mouse = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), vp->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    view->OnToolCommand(ID_RECT);
    mouse(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    // A move carries Qt::NoButton as its button; that the left one is held shows only in the
    // buttons argument.
    mouse(QEvent::MouseMove, {90, 70}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {90, 70}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(view->m_arrGraph.size(), 1);
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(90, 70));
    // The first drag disarmed the tool, so this click inside the rectangle selects it instead of
    // drawing. The arrow key below needs that selection to move the record from x 30 to 31.
    mouse(QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {40, 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), QList<int>{0});
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &right);
    EXPECT_EQ(rec(0).m_ptStart, QPoint(31, 30));
    QString status;
    QObject::connect(view.get(), &CVELMView::messageString, [&](const QString &t) { status = t; });
    mouse(QEvent::MouseMove, {500, 10}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(status.contains(QStringLiteral("逻辑坐标：X=319,Y=10"))) << status.toStdString();
}

// The tool is armed although nothing can be created, and the press that fails to create still
// disarms it. No dialog answer is queued in ui.
TEST_F(ViewFixture, WidgetToolWithoutItsDialogCreatesNothing)
{
    view->OnToolCommand(32795);
    EXPECT_EQ(view->m_nTool, 0x62);
    view->OnLButtonDown(QPoint(10, 10));
    EXPECT_TRUE(view->m_arrGraph.isEmpty());
    EXPECT_EQ(view->m_nTool, 0);
}

// A widget kind is a pair of functions in the registry: the press calls the first to build a
// record at the point, the double click calls the second to edit it. With 40 added each way, a
// press at (20, 20) ends at (60, 60).
TEST_F(ViewFixture, RegisteredWidgetKindIsCreatedAndEdited)
{
    int edits = 0;
    editor::RegisterWidgetKind(0x73, {[](QPoint at, const editor::WidgetContext &context) {
                                          std::array<int32_t, 30> attr{};
                                          attr[0] = 0x73;
                                          attr[1] = int(context.pictureCapacity);
                                          return std::make_shared<CDrawTypeGraph>(
                                              at, at + QPoint(40, 40), attr, std::array<uint32_t, 10>{});
                                      },
                                      [&edits](CDrawTypeGraph &, const editor::WidgetContext &) {
                                          ++edits;
                                          return true;
                                      }});
    view->OnToolCommand(32974);
    view->OnLButtonDown(QPoint(20, 20));
    view->OnLButtonUp(QPoint(20, 20));
    ASSERT_EQ(view->m_arrGraph.size(), 1);
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(60, 60));
    EXPECT_EQ(view->m_nTool, 0);
    view->OnLButtonDblClk(QPoint(30, 30));
    EXPECT_EQ(edits, 1);
    // The edit function holds a reference to the local variable edits, and the registry outlives
    // the test. Registering an empty pair drops that function before the variable is gone.
    editor::RegisterWidgetKind(0x73, {});
}

TEST_F(ViewFixture, PropertiesOfAKindWithoutADialogClearTheSelection)
{
    // Kind codes in the widget range that name no control (0x63, 0x65) and one beyond it open
    // no dialog; the command still ends as after OK: selection gone, page redrawn and modified.
    for (int kind : {0x63, 0x65, 0x37, 0x90}) {
        SCOPED_TRACE(kind);
        addRect({20, 30}, {60, 60});
        // A rectangle is drawn and its kind code overwritten, which gives a record with an
        // ordinary box that a click can select.
        view->m_arrGraph.last()->m_pAttr[0] = kind;
        view->OnLButtonDown(QPoint(25, 35));
        view->OnLButtonUp(QPoint(25, 35));
        ASSERT_TRUE(view->m_bShowHandles);
        // Creating the record has marked the document modified, so the flag is cleared to show
        // that the command itself sets it.
        doc->SetModifiedFlag(false);
        view->OnEditProperties();
        EXPECT_TRUE(ui.dialogsRun.isEmpty());
        EXPECT_TRUE(view->m_arrSelection.isEmpty());
        EXPECT_FALSE(view->m_bShowHandles);
        EXPECT_TRUE(doc->IsModified());
        // The list is emptied so that the next kind is again the only record under the click.
        view->m_arrGraph.clear();
    }
}

TEST_F(ViewFixture, LineHitTestAndOverlap)
{
    view->OnToolCommand(ID_LINE);
    view->OnLButtonDown(QPoint(10, 10));
    view->OnMouseMove(QPoint(110, 10));
    view->OnLButtonUp(QPoint(110, 10));
    ASSERT_EQ(rec(0).m_ptEnd, QPoint(110, 10));
    struct Probe {
        QPoint p;
        bool hit;
    };
    // The line runs from x 10 to 110 at y 10. The sums of a probe's distances to both ends are
    // about 103.8 and 102 for the hits, 104.4 and 104 for the misses. That is why the reach is 14
    // pixels beside the middle but 1 pixel past an end.
    for (const Probe &probe :
         {Probe{{60, 24}, true}, Probe{{60, 25}, false}, Probe{{9, 10}, true}, Probe{{8, 10}, false}}) {
        view->m_arrSelection.clear();
        view->m_bShowHandles = 0;
        // 99 is no index of a record here, so the value turns to 0 when the line is hit and stays
        // different when it is missed.
        view->m_nCur = 99;
        view->SelectAtPoint(probe.p.x(), probe.p.y());
        EXPECT_EQ(view->m_nCur == 0, probe.hit) << probe.p.x() << "," << probe.p.y();
    }
    addRect({100, 100}, {150, 150});
    addRect({120, 120}, {170, 170});
    view->m_arrSelection.clear();
    view->m_bShowHandles = 0;
    // The point (130, 130) lies in both rectangles; the later record, drawn on top, must win.
    view->OnLButtonDown(QPoint(130, 130));
    view->OnLButtonUp(QPoint(130, 130));
    EXPECT_EQ(selection(), QList<int>{2});
    EXPECT_TRUE(view->m_bShowHandles);
    // Handles: red squares around the corners and a dotted outline.
    EXPECT_EQ(pixel(115, 115), 0x0000FFu);
    EXPECT_EQ(pixel(174, 174), 0x0000FFu);
}

TEST_F(ViewFixture, LineFromADamagedPageSpanningTheIntRangeIsHitWithoutOverflow)
{
    view->OnToolCommand(ID_LINE);
    drag({10, 10}, {110, 10});
    ASSERT_EQ(view->m_arrGraph.size(), 1);
    // Differences of nearly 2^32: their squares do not fit 64 bits.
    view->m_arrGraph[0]->m_ptStart = QPoint(INT_MIN, INT_MIN);
    view->m_arrGraph[0]->m_ptEnd = QPoint(INT_MAX, INT_MAX);
    view->m_arrSelection.clear();
    view->m_bShowHandles = 0;
    view->m_nCur = 99;
    // The line is the diagonal of the whole int range and passes next to the origin, so a correct
    // distance test must hit it at (0, 0).
    view->SelectAtPoint(0, 0);
    EXPECT_EQ(view->m_nCur, 0u);
}

TEST_F(ViewFixture, CentreHandleMovesTheSelection)
{
    addRect({10, 10}, {30, 30});
    addRect({100, 100}, {140, 120});
    // The view learns about Ctrl from its key handlers. While it is held, a click adds to the
    // selection instead of replacing it.
    view->OnKeyDown(Qt::Key_Control);
    view->OnLButtonDown(QPoint(15, 15));
    view->OnLButtonUp(QPoint(15, 15));
    view->OnLButtonDown(QPoint(105, 105));
    view->OnLButtonUp(QPoint(105, 105));
    // Ctrl is let go before the drag, since a press on a handle with Ctrl held duplicates the
    // selection instead of moving it.
    view->OnKeyUp(Qt::Key_Control);
    ASSERT_EQ(selection(), (QList<int>{0, 1}));
    // The move before the press sets m_nHandle: 8 is the centre handle. The drag from (120, 110)
    // to (150, 130) then shifts both selected records by (30, 20), not just the one whose handle
    // was taken.
    view->OnMouseMove(QPoint(120, 110)); // over the centre of the last selected
    EXPECT_EQ(view->m_nHandle, 8);
    view->OnLButtonDown(QPoint(120, 110));
    view->OnMouseMove(QPoint(150, 130));
    view->OnLButtonUp(QPoint(150, 130));
    EXPECT_EQ(rec(1).m_ptStart, QPoint(130, 120));
    EXPECT_EQ(rec(1).m_ptEnd, QPoint(170, 140));
    EXPECT_EQ(rec(0).m_ptStart, QPoint(40, 30));
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(60, 50));
}

TEST_F(ViewFixture, ResizePastTheOppositeEdgeIsNormalised)
{
    addRect({100, 100}, {140, 120});
    view->OnLButtonDown(QPoint(105, 105)); // select
    view->OnLButtonUp(QPoint(105, 105));
    view->OnMouseMove(QPoint(140, 110)); // right-middle handle
    EXPECT_EQ(view->m_nHandle, 9);
    view->OnLButtonDown(QPoint(140, 110));
    // The right-middle handle changes x only, so the pointer's y of 50 is ignored. The end goes
    // from 140 to 80, left of the start at 100, and the release swaps the two into 80 to 100.
    view->OnMouseMove(QPoint(80, 50)); // the handle stays taken wherever the pointer goes
    view->OnLButtonUp(QPoint(80, 50));
    EXPECT_EQ(rec(0).m_ptStart, QPoint(80, 100));
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(100, 120));
    view->OnMouseMove(QPoint(100, 110));
    EXPECT_EQ(view->m_nHandle, 9);
    view->OnLButtonDown(QPoint(100, 110));
    // The right edge is dragged exactly onto the left one at 80. A box without width could no
    // longer be seen or clicked, so the end becomes 80 + 2.
    view->OnMouseMove(QPoint(80, 110));
    view->OnLButtonUp(QPoint(80, 110));
    EXPECT_EQ(rec(0).m_ptStart.x(), 80);
    EXPECT_EQ(rec(0).m_ptEnd.x(), 82); // zero width becomes 2 pixels
}

TEST_F(ViewFixture, CtrlPressOnAHandleDuplicatesTheSelection)
{
    addRect({100, 100}, {140, 120});
    view->OnLButtonDown(QPoint(105, 105));
    view->OnLButtonUp(QPoint(105, 105));
    // The pointer is put on the centre handle before Ctrl goes down, so the press lands on a
    // handle and not on the record's body.
    view->OnMouseMove(QPoint(120, 110));
    view->OnKeyDown(Qt::Key_Control);
    view->OnLButtonDown(QPoint(120, 110));
    view->OnLButtonUp(QPoint(120, 110));
    // The press appends a copy moved by (10, 10) and then a record of kind 8. The selection passes
    // from the original to the copy at index 1.
    ASSERT_EQ(view->m_arrGraph.size(), 3);
    EXPECT_EQ(rec(1).m_ptStart, QPoint(110, 110));
    EXPECT_EQ(rec(1).m_ptEnd, QPoint(150, 130));
    EXPECT_EQ(rec(2).Kind(), 8);
    EXPECT_EQ(rec(2).m_pAttr[2], 1);
    EXPECT_EQ(selection(), QList<int>{1});
    EXPECT_FALSE(view->OnUpdateEditProperties()); // Ctrl held
}

TEST_F(ViewFixture, RubberBandAndArrowKeys)
{
    addRect({100, 100}, {140, 120});
    addRect({10, 10}, {20, 20});
    doc->SetModifiedFlag(false);
    view->OnKeyDown(Qt::Key_Right); // nothing selected: still modified
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(rec(0).m_ptStart, QPoint(100, 100));

    view->OnKeyDown(Qt::Key_Control);
    // The band is drawn with the right button while Ctrl is held. It counts when it is pulled down
    // and to the right; the first attempt goes the other way and selects nothing.
    view->OnRButtonDown(QPoint(130, 115));
    view->OnMouseMove(QPoint(50, 50));
    view->OnRButtonUp(QPoint(50, 50)); // dragged up and left: nothing
    EXPECT_TRUE(selection().isEmpty());
    view->OnRButtonDown(QPoint(130, 115));
    view->OnMouseMove(QPoint(200, 200));
    EXPECT_EQ(view->m_ptBandEnd, QPoint(200, 200));
    view->OnDraw();
    EXPECT_EQ(pixel(131, 115), 0x0000FFu); // the dotted band while Ctrl and the button are held
    // The band covers (130, 115) to (200, 200). The first rectangle's end (140, 120) is inside
    // although its start (100, 100) is not, and the second's end (20, 20) is outside.
    view->OnRButtonUp(QPoint(200, 200));   // takes the end corner of the first only
    view->OnKeyUp(Qt::Key_Control);
    EXPECT_EQ(selection(), QList<int>{0});
    // Each arrow key moves the selection by one pixel, so Up and Left together take (100, 100) to
    // (99, 99), and the unselected record stays where it was.
    view->OnKeyDown(Qt::Key_Up);
    view->OnKeyDown(Qt::Key_Left);
    EXPECT_EQ(rec(0).m_ptStart, QPoint(99, 99));
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(139, 119));
    EXPECT_EQ(rec(1).m_ptStart, QPoint(10, 10));
}

TEST_F(ViewFixture, StaticTextCreatedThroughItsDialogSetsThePresets)
{
    open(2);
    view->OnToolCommand(ID_TEXT);
    // The answer is queued before the press because the press runs the dialog and makes the record
    // in one call. The cast relies on this tool opening that dialog class.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CJingtaiWenBenDlg *>(d);
        EXPECT_EQ(dlg->m_editX->text(), QStringLiteral("40"));
        dlg->m_editText->setPlainText(QStringLiteral("AB\n中"));
        dlg->m_editSpacing->setText(QStringLiteral("2"));
        dlg->m_clrText = 0x0000FF;
        dlg->m_clrBack = 0xFF0000;
        dlg->accept();
        return dlg->result();
    });
    view->OnLButtonDown(QPoint(40, 50));
    ASSERT_EQ(view->m_arrGraph.size(), 1);
    EXPECT_EQ(view->m_nTool, 0);
    EXPECT_EQ(rec(0).Kind(), 0x33);
    EXPECT_EQ(rec(0).m_pAttr[10], 0x86);
    EXPECT_EQ(rec(0).m_pAttr[12], 2);
    // The dialog gives no size, so it follows from the text at (40, 50): 18 wide is two 8-pixel
    // letters with the spacing of 2 between them, 32 high is two lines of 16.
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(58, 82)); // from its content once drawn
    // The colours confirmed in the dialog also become the view's presets. The line drawn next
    // takes them, foreground in colour 3 and background in colour 2.
    EXPECT_EQ(view->m_crNewFore, 0x0000FFu);
    EXPECT_EQ(view->m_crNewBack, 0xFF0000u);
    view->OnToolCommand(ID_LINE);
    drag({100, 100}, {150, 100});
    EXPECT_EQ(rec(1).m_pColor[3], 0x0000FFu);
    EXPECT_EQ(rec(1).m_pColor[2], 0xFF0000u);

    view->OnToolCommand(ID_TEXT); // cancelled: nothing, tool disarmed
    view->OnLButtonDown(QPoint(10, 10));
    EXPECT_EQ(view->m_arrGraph.size(), 2);
    EXPECT_EQ(view->m_nTool, 0);
}

TEST_F(ViewFixture, PropertiesOfAnEllipseConfirmedUnchanged)
{
    view->OnToolCommand(ID_ELLIPSE);
    drag({20, 30}, {31, 40}); // 11 x 10
    view->OnLButtonDown(QPoint(25, 35));
    view->OnLButtonUp(QPoint(25, 35));
    ASSERT_TRUE(view->OnUpdateEditProperties());
    ui.dialogHandlers.push_back([](QDialog *d) { return QDialog::Rejected; });
    view->OnEditProperties();
    EXPECT_TRUE(view->m_bShowHandles); // cancel keeps the selection
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(31, 40));
    // The dialog works with a centre and half axes in whole pixels. For x 20 to 31 these are 25
    // and 5, which give back 20 to 30; for y 30 to 40 they are 35 and 5, which lose nothing.
    ui.dialogHandlers.push_back([](QDialog *d) {
        auto *dlg = static_cast<CTuoyuanDlg *>(d);
        EXPECT_EQ(dlg->m_editX->text(), QStringLiteral("25"));
        EXPECT_EQ(dlg->m_editHalfX->text(), QStringLiteral("5"));
        dlg->accept();
        return dlg->result();
    });
    view->OnEditProperties();
    EXPECT_EQ(rec(0).m_ptStart, QPoint(20, 30));
    EXPECT_EQ(rec(0).m_ptEnd, QPoint(30, 40)); // one pixel narrower
    EXPECT_FALSE(view->m_bShowHandles);
    EXPECT_TRUE(view->m_arrSelection.isEmpty());
}

TEST_F(ViewFixture, DoubleClickOpensTheDialogAndSeriesClearsFlags)
{
    addRect({20, 30}, {60, 60});
    // Attribute 12 is filled by hand so that confirming the dialog has something to clear under
    // series 1.
    rec(0).m_pAttr[12] = 0xF3;
    theApp().m_nSeries = 1;
    ui.dialogHandlers.push_back([](QDialog *d) {
        d->accept();
        return d->result();
    });
    view->OnLButtonDown(QPoint(25, 35));
    view->OnLButtonUp(QPoint(25, 35));
    view->OnLButtonDblClk(QPoint(25, 35));
    EXPECT_EQ(ui.dialogsRun, QList<QString>{QStringLiteral("CJuXingDlg")});
    EXPECT_EQ(rec(0).m_pAttr[12], 0);
}

TEST_F(ViewFixture, ScratchPageGivesWhiteForeground)
{
    // Page number -1 is the scratch page. Its stored foreground 0x123456 is passed over, and new
    // shapes are drawn in white.
    open(0, 0x000000, 0x123456, -1);
    EXPECT_EQ(view->m_crNewFore, 0xFFFFFFu);
    addRect({10, 10}, {20, 20});
    EXPECT_EQ(rec(0).m_pColor[3], 0xFFFFFFu);
}

TEST_F(ViewFixture, DamagedRecordCanBeSelectedAndDrawn)
{
    addRect({10, 10}, {20, 20});
    // The box spans the whole int range, so its width does not fit a signed int. Hit testing,
    // handle search and the arrow key all compute with these corners.
    rec(0).m_ptStart = QPoint(INT_MIN, INT_MIN);
    rec(0).m_ptEnd = QPoint(INT_MAX, INT_MAX);
    view->OnLButtonDown(QPoint(100, 100));
    view->OnLButtonUp(QPoint(100, 100));
    EXPECT_EQ(selection(), QList<int>{0});
    view->OnMouseMove(QPoint(50, 50));
    view->OnKeyDown(Qt::Key_Down);
    EXPECT_EQ(view->m_nHandle, 0);
}

TEST_F(ViewFixture, PropertiesOfADamagedRecordOpenWithoutOverflow)
{
    // Corners at the ends of the int range, as a damaged page file may hold: the dialogs open
    // on the 32-bit differences and cancelling leaves the record as it was.
    editor::RegisterWidgetKinds();
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    for (int kind : {0x31, 0x32, 0x34, 0x35, 0x36, 0x62, 0x64, 0x66, 0x69, 0x6C, 0x6E, 0x6F, 0x73}) {
        SCOPED_TRACE(kind);
        attr[0] = kind;
        attr[29] = 1;
        CDrawTypeGraph g(QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX), attr, {});
        const CDrawTypeGraph before = g;
        ui.dialogHandlers.push_back([kind](QDialog *d) {
            // INT_MAX - INT_MIN taken modulo 2^32 is 0xFFFFFFFF, which the dialog holds as an
            // unsigned width.
            if (kind == 0x31)
                EXPECT_EQ(static_cast<CJuXingDlg *>(d)->m_nWidth, 0xFFFFFFFFu);
            return int(QDialog::Rejected);
        });
        // Static kinds share one edit function, while widget kinds are looked up in the registry.
        // Both return false on cancel.
        if (editor::IsStaticKind(kind)) {
            EXPECT_FALSE(editor::EditStaticProperties(g));
        } else {
            const editor::WidgetKindHandlers *h = editor::FindWidgetKind(kind);
            ASSERT_TRUE(h && h->edit);
            EXPECT_FALSE(h->edit(g, editor::WidgetContext{}));
        }
        // An empty queue proves that a dialog was really opened for this kind, and did not merely
        // fail to change the record.
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_TRUE(g == before);
    }
}

} // namespace
