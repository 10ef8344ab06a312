/*
 * Builds the main window and ties its menus, toolbars, shortcuts and page windows to one command
 * table, m_pCommands, in which an integer ID stands for each command. A command is offered to the
 * active page's view, then its frame, this window and the application, and a repeated update pass
 * keeps the shown states current. The constructor only prepares the table; OnCreate builds the
 * widgets, so it must run before LoadState or any call that uses the page area. Page windows live
 * as sub-windows of m_wndMdiArea, and ChildFrames is the common list that closing, saving and
 * document lookup work from. At exit closeEvent settles unsaved pages and open dialogs first and
 * stores the window layout last.
 */
#include "app/mainfrm.h"

#include "platform/settings.h"

#include "app/childfrm.h"
#include "app/fileview.h"
#include "app/outputwnd.h"
#include "app/pagedoctemplate.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/velmview.h"
#include "platform/picturefile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

using namespace platform;
using namespace platform::cmd;

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// must be expanded at global scope.
static void initResources()
{
    Q_INIT_RESOURCE(qk7700);
}

namespace {

// Shares the lists below with command IDs, so no command may have the ID 0: it would be drawn as a
// separator.
constexpr int kSeparator = 0;

// Buttons of the standard toolbar, in order (0 marks a separator).
const QList<int> kStandardToolbar = {
    ID_NEW_PROJECT, ID_OPEN_PROJECT, ID_SAVE_ALL, ID_OPEN_ALL_PAGE, kSeparator,
    ID_NEW_PAGE, ID_OPEN_PAGE, ID_FILE_SAVE, ID_PAGE_ATTRIBUTE, ID_DELETE_PAGE, ID_ADD_PAGE_TO_PROJECT, kSeparator,
    ID_COMPILE, ID_PROJECT_DOWNLOAD, kSeparator,
    ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_DELETE, kSeparator,
    ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_SAME_WIDTH, ID_SAME_HEIGHT, ID_SAME_SIZE,
    ID_EQUAL_SPACING_H, ID_EQUAL_SPACING_V, kSeparator,
    ID_FULL_SCREEN, ID_EXPORT_BMP,
};

// Buttons of the control toolbar, in order.
const QList<int> kControlToolbar = {
    ID_TOOL_BIT_BUTTON, ID_TOOL_WORD_BUTTON, ID_TOOL_FUNCTION_BUTTON, ID_TOOL_PROGRESS, ID_TOOL_PICTURE_SWITCH,
    ID_TOOL_POINTER, ID_TOOL_TIME, ID_TOOL_NUMBER, ID_TOOL_ASCII, ID_TOOL_DYNAMIC_TEXT, ID_TOOL_TABLE,
    ID_TOOL_WAVEFORM, ID_TOOL_QRCODE, kSeparator,
    ID_TOOL_KEY, ID_TOOL_PRESHOW, kSeparator,
    ID_TOOL_LINE, ID_TOOL_RECTANGLE, ID_TOOL_ELLIPSE, ID_TOOL_STATIC_PICTURE, kSeparator,
    ID_TOOL_STATIC_TEXT, ID_TOOL_GROUP_BOX, ID_TOOL_PANEL,
};

// The title is UTF-8 and is decoded when the menu is built; the letter after & becomes its
// keyboard mnemonic.
struct MenuSpec {
    const char *title;
    QList<int> ids;
};

// Menu 130: popups and items in order.
const QList<MenuSpec> kMenus = {
    {"文件(&F)", {ID_NEW_PROJECT, ID_OPEN_PROJECT, ID_CLOSE_PROJECT, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
                 ID_DELETE_PAGE, ID_ADD_PAGE_TO_PROJECT, kSeparator, ID_APP_EXIT}},
    {"编辑(&E)", {ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator, ID_EDIT_SELECT_ALL, ID_EDIT_CUT, ID_EDIT_COPY,
                 ID_EDIT_PASTE, ID_EDIT_DELETE, kSeparator, ID_CONTROL_PROPERTIES, kSeparator, ID_BRING_TO_TOP,
                 ID_SEND_TO_BOTTOM, kSeparator, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT,
                 ID_SAME_WIDTH, ID_SAME_HEIGHT, ID_SAME_SIZE, ID_EQUAL_SPACING_H, ID_EQUAL_SPACING_V, kSeparator,
                 ID_EXPORT_BMP}},
    {"视图(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_CONTROL_TOOLBAR, kSeparator, ID_VIEW_FILEVIEW, ID_VIEW_OUTPUTWND,
                 kSeparator, ID_VIEW_STATUS_BAR}},
    {"设置(&S)", {ID_PROJECT_SETTINGS, ID_PAGE_ATTRIBUTE, ID_VAR_REGISTER_CONFIG, ID_STRING_REGISTER_CONFIG,
                 ID_WAVE_REGISTER_CONFIG, ID_USER_FONT_CONFIG, ID_MAKE_ART_NUMERALS}},
    {"下载(&C)", {ID_PROJECT_DOWNLOAD, ID_PRODUCTION_DOWNLOAD, kSeparator, ID_PICTURE_CHANGE}},
    {"调试(&T)", {ID_ONLINE_DEBUG, ID_WAVE_DEBUG, ID_LINK_DEBUG, ID_DISPLAY_EFFECT, kSeparator, ID_MACRO_COMPILER}},
    {"帮助(&H)", {ID_APP_ABOUT}},
};

// Returns a null icon when no image exists for the ID. The existence test is needed because a
// QIcon given a file name does not count as null even if the file is absent, and the builders
// below test isNull.
QIcon commandIcon(int id)
{
    const QString path = QStringLiteral(":/qk7700/toolbar/%1.png").arg(id);
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

CMainFrame::CMainFrame(QWidget *parent) : QMainWindow(parent)
{
    // Must come before the first ":/qk7700/" path is used, here the window icon.
    initResources();
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("QK7700Builder V3.11 "));
    setWindowIcon(QIcon(QStringLiteral(":/qk7700/app.png")));
    setAcceptDrops(true);
    setDockNestingEnabled(true);
    m_pCommands = new Commands(this);
    // The route is worked out anew at each call, so it follows the active page. With no page open
    // it holds just this window and the application. The view joins only if it is a CommandTarget,
    // and it stands before its frame so that it gets the first chance at a command.
    m_pCommands->setRoute([this] {
        QList<CommandTarget *> route;
        if (CChildFrame *frame = MDIGetActive()) {
            if (auto *view = dynamic_cast<CommandTarget *>(frame->GetActiveView()))
                route << view;
            route << frame;
        }
        route << this << &theApp();
        return route;
    });
}

CMainFrame::~CMainFrame()
{
    // The page frames go while this frame is still whole: their closing re-runs the update pass.
    if (m_wndMdiArea) {
        // Deleting sub-windows changes the active one; without this the area would keep signalling
        // a window that is being destroyed. The list walked below is a copy, so deleting while
        // looping does not disturb it.
        m_wndMdiArea->disconnect(this);
        for (QMdiSubWindow *w : m_wndMdiArea->subWindowList())
            delete w;
    }
    // Both global pointers are cleared only while they still name this window, so a successor that
    // has already taken the place keeps it.
    if (pagecommands::Shell() == this)
        pagecommands::InstallShell(nullptr);
    if (theApp().m_pMainWnd == this)
        theApp().m_pMainWnd = nullptr;
}

// The order matters: the page area comes first because the shortcuts attach to it, and the panes
// exist before the toggles and the first update pass read their visibility. On false the window is
// left half built, with no shell installed and no timer running.
bool CMainFrame::OnCreate()
{
    // Tabbed document area: tabs on top, close button on the tabs, tabs movable, no icons.
    m_wndMdiArea = new QMdiArea(this);
    m_wndMdiArea->setObjectName(QStringLiteral("m_wndMdiArea"));
    m_wndMdiArea->setViewMode(QMdiArea::TabbedView);
    m_wndMdiArea->setDocumentMode(true);
    m_wndMdiArea->setTabsClosable(true);
    m_wndMdiArea->setTabsMovable(true);
    m_wndMdiArea->setTabPosition(QTabWidget::North);
    m_wndMdiArea->setTabShape(QTabWidget::Rounded);
    m_wndMdiArea->setBackground(QBrush(QColor(0xAB, 0xAB, 0xAB)));
    setCentralWidget(m_wndMdiArea);
    // Another active page means another command route, so the enabled and checked states are
    // recomputed at once.
    connect(m_wndMdiArea, &QMdiArea::subWindowActivated, this, [this] { m_pCommands->UpdateAll(); });
    // Back from another program, which may have rewritten pictures where no change notice
    // reaches: the pages' next drawing compares their bytes once.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            platform::PictureCache::CompareAtNextDraw();
    });

    BuildMenuBar();
    m_wndToolBar = BuildToolBar(QStringLiteral("m_wndToolBar"), kStandardToolbar);
    m_wndToolBar->setWindowTitle(QStringLiteral("标准"));
    m_wndControlToolBar = BuildToolBar(QStringLiteral("m_wndControlToolBar"), kControlToolbar);
    m_wndControlToolBar->setWindowTitle(QStringLiteral("控件"));
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    // Puts the control toolbar on a second row instead of beside the standard one.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_wndControlToolBar);

    // One stretching message pane: idle text, command prompts and the editor's texts. There is
    // no help file, so the idle text promises none.
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("m_wndStatusBar"));
    auto *idle = new QLabel(QStringLiteral("就绪"), m_wndStatusBar);
    idle->setObjectName(QStringLiteral("idleText"));
    // Added as a normal widget, not a permanent one, so a temporary showMessage text covers it and
    // the idle text returns when that message is cleared.
    m_wndStatusBar->addWidget(idle, 1);
    setStatusBar(m_wndStatusBar);

    if (!CreateDockingWindows())
        return false;
    addDockWidget(Qt::LeftDockWidgetArea, m_wndProjectPane);
    addDockWidget(Qt::BottomDockWidgetArea, m_wndOutput);
    // Starting sizes only, 220 wide and 150 high; a layout restored later by LoadState replaces
    // them.
    resizeDocks({m_wndProjectPane}, {220}, Qt::Horizontal);
    resizeDocks({m_wndOutput}, {150}, Qt::Vertical);

    BuildAccelerators();
    pagecommands::InstallShell(this);

    // View toggles.
    OnCommand(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); });
    // The check mark is read from the widget itself rather than from a stored flag, so a pane
    // closed by its own title button is also unchecked at the next pass. The other toggles follow
    // the same rule.
    OnUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI &ui) { ui.SetCheck(m_wndToolBar->isVisible()); });
    OnCommand(ID_VIEW_CONTROL_TOOLBAR, [this] { TogglePane(m_wndControlToolBar); });
    OnUpdate(ID_VIEW_CONTROL_TOOLBAR, [this](CCmdUI &ui) { ui.SetCheck(m_wndControlToolBar->isVisible()); });
    OnCommand(ID_VIEW_FILEVIEW, [this] { TogglePane(m_wndProjectPane); });
    OnUpdate(ID_VIEW_FILEVIEW, [this](CCmdUI &ui) { ui.SetCheck(m_wndProjectPane->isVisible()); });
    OnCommand(ID_VIEW_OUTPUTWND, [this] { TogglePane(m_wndOutput); });
    OnUpdate(ID_VIEW_OUTPUTWND, [this](CCmdUI &ui) { ui.SetCheck(m_wndOutput->isVisible()); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { TogglePane(m_wndStatusBar); });
    OnUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI &ui) { ui.SetCheck(m_wndStatusBar->isVisible()); });
    OnCommand(ID_APP_EXIT, [this] { close(); });
    OnCommand(ID_NEXT_PANE, [this] { focusNextChild(); });
    OnCommand(ID_PREV_PANE, [this] { focusPreviousChild(); });

    // The update pass also runs when the user is idle, as the editor changes its selection.
    auto *idleUpdate = new QTimer(this);
    // Four passes a second: a change that raises no signal shows in menus and toolbars about a
    // quarter of a second later at most while the event loop is free.
    idleUpdate->setInterval(250);
    connect(idleUpdate, &QTimer::timeout, this, [this] { m_pCommands->UpdateAll(); });
    idleUpdate->start();
    m_pCommands->UpdateAll();
    return true;
}

void CMainFrame::BuildMenuBar()
{
    m_wndMenuBar = new QMenuBar(this);
    m_wndMenuBar->setObjectName(QStringLiteral("m_wndMenuBar"));
    for (const MenuSpec &spec : kMenus) {
        QMenu *menu = m_wndMenuBar->addMenu(QString::fromUtf8(spec.title));
        for (int id : spec.ids) {
            if (id == kSeparator) {
                menu->addSeparator();
                continue;
            }
            QAction *a = m_pCommands->action(id);
            // An icon the action already carries is kept; the toolbars apply the same test.
            if (a->icon().isNull())
                a->setIcon(commandIcon(id));
            menu->addAction(a);
        }
        // Refreshes the states just before the popup is seen, rather than showing those of the
        // last timer pass.
        connect(menu, &QMenu::aboutToShow, this, [this] { m_pCommands->UpdateAll(); });
    }
    setMenuBar(m_wndMenuBar);
}

QToolBar *CMainFrame::BuildToolBar(const QString &name, const QList<int> &ids)
{
    auto *bar = new QToolBar(this);
    // Qt's saveState and restoreState recognise a toolbar by its object name, so renaming one
    // loses its saved position.
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setFloatable(true);
    bar->setMovable(true);
    for (int id : ids) {
        if (id == kSeparator) {
            bar->addSeparator();
            continue;
        }
        QAction *a = m_pCommands->action(id);
        if (a->icon().isNull())
            a->setIcon(commandIcon(id));
        bar->addAction(a);
    }
    return bar;
}

// Needs m_wndMdiArea to exist already, since the editor-only keys are attached to it.
void CMainFrame::BuildAccelerators()
{
    struct Accel {
        QKeySequence keys;
        int id;
        bool editorOnly; // keys that an edit field needs for typing act only in the page area
    };
    const Accel table[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_NEW_PROJECT, false},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_OPEN_PROJECT, false},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE, false},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO, false},
        {QKeySequence(Qt::SHIFT | Qt::Key_Z), ID_EDIT_REDO, true},
        {QKeySequence(Qt::CTRL | Qt::Key_A), ID_EDIT_SELECT_ALL, false},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT, false},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY, false},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE, false},
        {QKeySequence(Qt::Key_Delete), ID_EDIT_DELETE, true},
        {QKeySequence(Qt::Key_F1), ID_HELP, false},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP, false},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE, false},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE, false},
    };
    for (const Accel &a : table) {
        // Shift+Z shows why the scope differs: window-wide it would take a capital Z typed into a
        // field of a docked pane. Attached to the page area with its children, it fires only while
        // the focus is inside that area.
        QWidget *scope = a.editorOnly ? static_cast<QWidget *>(m_wndMdiArea) : this;
        auto *shortcut = new QShortcut(a.keys, scope);
        shortcut->setContext(a.editorOnly ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
        shortcut->setProperty("commandId", a.id);
        // The ID is captured by value because the table is local and gone by the time a key is
        // pressed.
        connect(shortcut, &QShortcut::activated, this, [this, id = a.id] { m_pCommands->Execute(id); });
        m_accelerators.append(shortcut);
    }
}

// Matches the whole key sequence and returns null when none of the shortcuts has it.
QShortcut *CMainFrame::Accelerator(const QKeySequence &keys) const
{
    for (QShortcut *s : m_accelerators)
        if (s->key() == keys)
            return s;
    return nullptr;
}

bool CMainFrame::CreateDockingWindows()
{
    m_wndOutput = new COutputWnd(this);
    m_wndProjectPane = new CFileView(this);
    // Comes after both panes are created, because it dereferences them.
    SetDockingWindowIcons(true);
    return m_wndOutput && m_wndProjectPane;
}

void CMainFrame::SetDockingWindowIcons(bool)
{
    m_wndOutput->setWindowIcon(QIcon(QStringLiteral(":/qk7700/output.png")));
    m_wndProjectPane->setWindowIcon(QIcon(QStringLiteral(":/qk7700/fileview.png")));
}

void CMainFrame::TogglePane(QWidget *pane)
{
    pane->setVisible(!pane->isVisible());
    // Raising matters for a dock that shares its place with others as tabs: showing it alone could
    // leave it behind another tab.
    if (pane->isVisible())
        pane->raise();
}

// Creation order stays the same whichever page is active. Sub-windows of another class are left
// out, and before OnCreate the list is empty.
QList<CChildFrame *> CMainFrame::ChildFrames() const
{
    QList<CChildFrame *> frames;
    if (!m_wndMdiArea)
        return frames;
    for (QMdiSubWindow *w : m_wndMdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *f = qobject_cast<CChildFrame *>(w))
            frames << f;
    return frames;
}

CChildFrame *CMainFrame::MDIGetActive() const
{
    // The current sub-window, unlike the active one, is still reported while the whole program is
    // in the background, so the route keeps its page then.
    return m_wndMdiArea ? qobject_cast<CChildFrame *>(m_wndMdiArea->currentSubWindow()) : nullptr;
}

void CMainFrame::MDIActivate(CChildFrame *frame)
{
    if (frame)
        m_wndMdiArea->setActiveSubWindow(frame);
}

void CMainFrame::MDINext()
{
    m_wndMdiArea->activateNextSubWindow();
}

bool CMainFrame::IsActivePage(const QString &path) const
{
    CChildFrame *frame = MDIGetActive();
    // Compared as files, not as text, so two spellings of one path can match.
    return frame && QFileInfo(frame->GetDocument()->GetPathName()) == QFileInfo(path);
}

void CMainFrame::AddChildFrame(CChildFrame *frame)
{
    // The area takes ownership of the frame. It is added before it is shown, so that it maximises
    // inside the area and not as a window of its own.
    m_wndMdiArea->addSubWindow(frame);
    frame->showMaximized();
    m_wndMdiArea->setActiveSubWindow(frame);
}

// ---- The page commands' shell --------------------------------------------------------------

void CMainFrame::RefreshPageTree(const QString &projectFile)
{
    // The tree is filled from the project file on disk, so a change must be written there before
    // this call for it to appear.
    QList<projectfile::PageSlot> pages;
    projectfile::ReadPages(projectFile, &pages);
    QList<std::pair<int, QByteArray>> items;
    items.reserve(pages.size());
    for (const projectfile::PageSlot &p : pages)
        items.append({p.number, p.name});
    m_wndProjectPane->SetPageItems(items);
}

void CMainFrame::AppendPageItem(const QString &text)
{
    m_wndProjectPane->AppendPageItemText(text);
}

void CMainFrame::CloseDocument(CVELMDoc *doc)
{
    for (CChildFrame *frame : ChildFrames()) {
        if (frame->GetDocument() == doc) {
            // Unsaved changes are dropped without a question; a caller that wants them kept must
            // save first. The frame is deleted at once, and a document without a frame here is
            // ignored.
            frame->CloseWithoutPrompt();
            delete frame;
            return;
        }
    }
}

CVELMDoc *CMainFrame::OpenPageFile(const QString &path)
{
    CChildFrame *frame = theApp().OpenPageFrame(path, nullptr);
    // Null tells the caller that no page frame could be had for the path.
    return frame ? frame->GetDocument() : nullptr;
}

void CMainFrame::OpenAllPages()
{
    theApp().OnOpenAllPage();
}

QList<CVELMDoc *> CMainFrame::OpenDocuments()
{
    // The active page first, then the others in the order the next-window command visits them.
    const QList<CChildFrame *> frames = ChildFrames();
    // With no active page indexOf gives -1, which is raised to 0. For frames A, B, C with B active
    // the start is 1, and the remainder below wraps the order to B, C, A. With no frames the loop
    // never runs, so there is no division by zero.
    const qsizetype active = std::max<qsizetype>(frames.indexOf(MDIGetActive()), 0);
    QList<CVELMDoc *> docs;
    docs.reserve(frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i)
        docs.append(frames[(active + i) % frames.size()]->GetDocument());
    return docs;
}

// Call after OnCreate: restoreState can only place toolbars and docks that already exist. Missing
// or rejected geometry falls back to the first-run placement, while a missing state leaves the
// arrangement OnCreate made.
void CMainFrame::LoadState()
{
    QSettings settings = platform::appSettings();
    const QByteArray geometry = settings.value(QStringLiteral("Workspace/Geometry")).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        PlaceFirstWindow();
    const QByteArray state = settings.value(QStringLiteral("Workspace/State")).toByteArray();
    if (!state.isEmpty())
        restoreState(state);
}

void CMainFrame::PlaceFirstWindow()
{
    // 1200 x 780 where the screen has room for it, else what the screen's free area holds
    // (the window frame drawn around it included), centred on that area: the status bar stays
    // on a laptop's 1366 x 768 screen with its task bar.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1200, 780);
        return;
    }
    const QRect available = screen->availableGeometry();
    // Room for a title bar and borders that the window manager adds outside the client area.
    const QSize decoration(16, 40);
    // For a free area of 1366 x 728, subtracting 16 x 40 leaves 1350 x 688, so the window becomes
    // 1200 x 688. With its decoration it measures 1216 x 728 and lands 75 to the right of the
    // area's left edge and 0 below its top.
    resize(QSize(1200, 780).boundedTo(available.size() - decoration));
    // The size is read back because minimum sizes may have made the window larger than asked; the
    // max with 0 below then keeps its top left corner inside the free area.
    const QSize outer = this->size() + decoration;
    move(available.x() + std::max(0, (available.width() - outer.width()) / 2),
         available.y() + std::max(0, (available.height() - outer.height()) / 2));
}

void CMainFrame::SaveState()
{
    QSettings settings = platform::appSettings();
    settings.setValue(QStringLiteral("Workspace/Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("Workspace/State"), saveState());
}

// Works in two stages: first every page is settled, then all are closed. A false return therefore
// means that no page window was closed here, though some may already have been saved.
bool CMainFrame::ClosePageWindows(UnsavedPages how)
{
    const QList<CChildFrame *> frames = ChildFrames();
    switch (how) {
    case UnsavedPages::Ask:
        // The first refusal ends the questions, and the remaining pages are not asked.
        for (CChildFrame *frame : frames)
            if (!frame->SaveModified())
                return false;
        break;
    case UnsavedPages::Save:
        // Success is judged afterwards from each document's modified flag, not from the save call
        // itself.
        theApp().OnSaveAll();
        // A page whose save failed still holds its changes: it is not given up.
        for (CChildFrame *frame : frames)
            if (frame->GetDocument()->IsModified())
                return false;
        break;
    // No page is asked or saved; the changes go with the frames below.
    case UnsavedPages::Discard:
        break;
    }
    // Gone at once, so that the open-page count is right when the caller goes on.
    for (CChildFrame *frame : frames) {
        frame->CloseWithoutPrompt();
        delete frame;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // Every page frame asks its own question; a cancel, or a page that could not be saved, keeps
    // the program running.
    if (!ClosePageWindows(UnsavedPages::Ask)) {
        event->ignore();
        return;
    }
    // So does every open modeless window owned by the main window (a macro program with changed
    // text asks before it goes); they would otherwise be destroyed with it without a word.
    for (QDialog *window : findChildren<QDialog *>(Qt::FindDirectChildrenOnly)) {
        // Hidden dialogs are passed over. A false result from close means the dialog refused, and
        // the search covers only dialogs whose direct parent is this window.
        if (window->isVisible() && !window->close()) {
            event->ignore();
            return;
        }
    }
    // Stored only once nothing can refuse the exit any more, so a cancelled close writes no
    // layout.
    SaveState();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // Without this acceptance Qt delivers no drop. Any URL is enough here; whether it names a
    // local file is decided in dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    // Several files can be dropped together and are opened one by one; URLs that are not local
    // files are skipped.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            theApp().OpenPageFile(url.toLocalFile());
    event->acceptProposedAction();
}
