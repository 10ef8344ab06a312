#pragma once
// The page editor view. Each page document has exactly one; it owns the page record and the
// control list that the document stores (PageViewData). It draws the page into an off-screen
// canvas (white, page background, a border in the inverse colour, the records, the rubber band,
// the selection handles) and redraws it at once after every edit; it arms tools, creates
// records, selects them by click or rubber band, moves, resizes, duplicates and nudges them,
// edits their properties in their dialogs, undoes and redoes creation, delete, cut and paste,
// arranges the selection, and shows or exports the page as a picture.

#include "app/velmdoc.h"
#include "platform/commands.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

class CDrawTypeGraph;
class QMenu;

namespace platform::gdi
{
class Dc;
}

// The view is the first command target of the active page: tools, properties, history and
// clipboard, arrangement, full screen and bitmap export.
class CVELMView : public QAbstractScrollArea, public PageViewData, public platform::CommandTarget
{
    Q_OBJECT

  public:
    // Takes the page record handed over in theApp().m_arrPageInfo (see PageViewData).
    explicit CVELMView(QWidget *parent = nullptr);
    ~CVELMView() override;

    // Binds the view to its document (and the document to the view).
    void SetDocument(CVELMDoc *document);
    CVELMDoc *GetDocument() const { return m_pDocument; }

    // When the view is first shown (and again after the page was rescaled): scroll sizes of
    // the page, handles hidden, the page drawn, and the document marked modified so that
    // closing asks to save.
    void OnInitialUpdate();

    // The page rectangle's top-left corner in viewport coordinates.
    QPoint PageOrigin() const;

    // Draws the whole page into the canvas and shows it.
    void OnDraw();
    // The page as last drawn (page size; what lies beyond the page is never shown).
    const QImage &Canvas() const { return m_canvas; }

    // Tool commands (ids of the control toolbar) and their enable rules.
    struct ToolInfo {
        int command;
        int kind;
        const char *prompt;
    };
    static const QList<ToolInfo> &Tools();
    // Arms the tool of a command; false for a command that is not a tool.
    bool OnToolCommand(int command);
    // Whether a tool command is enabled on this page for the project's series.
    bool IsToolEnabled(int command) const;

    // Properties (32806) and its enable rule.
    static constexpr int ID_EDIT_PROPERTIES = 32806;
    void OnEditProperties();
    bool OnUpdateEditProperties() const { return !m_bCtrlDown && m_bShowHandles; }
    // Edit history and clipboard (the clipboard is the application's, shared by all pages).
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy(); // also used by the selection step to duplicate the selection
    void OnEditPaste();
    void OnEditDelete();
    void OnEditSelectAll();

    // Arrangement: drawing order of the current record, alignment, sizes and spacing of the
    // selection after its first record.
    void OnBringToTop();
    void OnSendToBottom();
    void OnAlign(int command); // one of the alignment and size commands 32883 to 32890
    void OnEquipartitionH();
    void OnEquipartitionV();
    // Order commands: selection active with exactly one entry; the others: more than one.
    bool OnUpdateOrder() const { return m_bShowHandles && m_arrSelection.size() == 1; }
    bool OnUpdateArrange() const { return m_bShowHandles && m_arrSelection.size() > 1; }

    // The page at 1:1 in a borderless window until Esc; the page (or a rectangle of it) as a
    // bitmap file.
    void OnFullScreen();
    void OnConvertToBmp();
    // The indexes named by the selection entries, in selection order.
    QList<unsigned> SelectionIndexes() const;

    // Mouse and key handlers; points are viewport (client) coordinates.
    void OnLButtonDown(QPoint point);
    void OnMouseMove(QPoint point);
    void OnLButtonUp(QPoint point);
    void OnLButtonDblClk(QPoint point);
    void OnRButtonDown(QPoint point);
    void OnRButtonUp(QPoint point);
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    // The edit popup ("全选", "剪切", "复制", "粘贴", "删除") at a screen position; it opens on a
    // right click without Ctrl and on the keyboard's context-menu key.
    void OnContextMenu(QPoint globalPos);
    // The popup's items with their own texts, enabled by the commands' rules; a chosen item
    // sends its command back along the usual route.
    void FillContextMenu(QMenu *menu);

    // Selection steps.
    void HitTestHandles(int x1, int y1, int x2, int y2, int px, int py);
    void SelectAtPoint(int x, int y);
    void DragHandle(int code, int x, int y);
    void MoveSelection(int x, int y, unsigned index);
    void SelectInRect(int x1, int y1, int x2, int y2);
    void DrawSelectionHandles(platform::gdi::Dc *dc);

    // The status text for a viewport point: project folder, clamped logical point and the colour
    // shown under the pointer.
    QString StatusText(QPoint point) const;

    CDrawTypeGraph *CurrentRecord() const;
    // Whether the selection has an entry naming the index.
    bool IsSelected(unsigned index) const;

    unsigned m_nCur = 0;
    int m_bLButtonDown = 0;
    int m_bDblClk = 0;
    int m_nTool = 0;
    int m_nFillStyle = 0;
    QPoint m_ptCreateStart;
    QPoint m_ptCreateEnd;
    uint32_t m_crNewBack = 0xD8E9EC;
    // Colour 3 of new shapes: the data side's default foreground, which page settings also set.
    uint32_t &m_crNewFore = m_clrDefaultFore;
    uint32_t m_crPanel = 0xD8E9EC;
    uint32_t m_crLightEdge = 0xFFFFFF;
    uint32_t m_crDarkEdge = 0xC0C0C0;
    int m_bShowHandles = 0;
    int m_nHandle = 0;
    int m_bCtrlDown = 0;
    QList<std::shared_ptr<CDrawTypeGraph>> m_arrSelection;
    int m_bRButtonDown = 0;
    QPoint m_ptBandStart;
    QPoint m_ptBandEnd;

  signals:
    // The status text for the page frame's message bar.
    void messageString(const QString &text);
    // A right click without Ctrl: the edit popup at a global position.
    void contextMenuRequested(const QPoint &globalPos);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void UpdateScrollSizes();
    // Draws the whole page into the canvas (OnDraw without showing it).
    void DrawCanvas();
    QPoint ToLogical(QPoint point) const { return point - PageOrigin(); }
    QPoint ClampUpper(QPoint p) const;
    QPoint ClampBoth(QPoint p) const;
    void SetModified();
    void RegisterCommands();
    void AddSelection(unsigned index);

    CVELMDoc *m_pDocument = nullptr;
    QImage m_canvas;
    // The picture cache's count of changes when the canvas was last drawn.
    quint64 m_pictureChanges = 0;
};
