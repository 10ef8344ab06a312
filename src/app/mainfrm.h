#pragma once
// The main frame: the one top-level window. A tabbed document area for the page frames, the
// menu bar, the standard and control toolbars, a one-pane status bar, the project tree pane on
// the left and the output pane at the bottom. Commands of menus, toolbars and accelerators go
// through the commands module: active page view, its frame (the page document's commands),
// this frame, then the application object. The frame is also the page commands' shell: their
// way to the project tree and the page windows.

#include "app/pagecommands.h"
#include "platform/commands.h"

#include <QMainWindow>

class QMdiArea;
class QMenu;
class QShortcut;
class QToolBar;
class CChildFrame;
class CFileView;
class COutputWnd;
class CVELMDoc;
class CVELMView;

class CMainFrame : public QMainWindow, public platform::CommandTarget, public pagecommands::PageShell {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget *parent = nullptr);
    ~CMainFrame() override;

    // Builds bars and panes; false when a part cannot be built.
    bool OnCreate();
    bool CreateDockingWindows();
    void SetDockingWindowIcons(bool hiColorIcons);

    // The page frames, in the document area's order, and the active one.
    QList<CChildFrame *> ChildFrames() const;
    CChildFrame *MDIGetActive() const;
    void MDIActivate(CChildFrame *frame);
    void MDINext();
    // Whether the active page frame shows the page file at path.
    bool IsActivePage(const QString &path) const;
    // Adds a page frame to the document area and shows it.
    void AddChildFrame(CChildFrame *frame);

    // What closing every page window does with pages that hold unsaved changes.
    enum class UnsavedPages {
        Ask,     // each modified page asks whether to save it (Yes, No, Cancel)
        Save,    // every page is saved first, as Save All saves it
        Discard, // the changes are given up
    };
    // Closes every page window. When a modified page is not let go (its question cancelled, or its
    // save failed and the user was told why), no page window closes and the result is false: each
    // page not saved stays in its window, modified. Leaving the program and the project commands
    // close the pages through here.
    bool ClosePageWindows(UnsavedPages how);

    // The window text.
    void SetWindowText(const QString &text) { setWindowTitle(text); }

    // The accelerator of a key sequence (nullptr when none).
    QShortcut *Accelerator(const QKeySequence &keys) const;

    // The page commands' shell (installed while the frame exists).
    void RefreshPageTree(const QString &projectFile) override;
    void AppendPageItem(const QString &text) override;
    void CloseDocument(CVELMDoc *doc) override;
    CVELMDoc *OpenPageFile(const QString &path) override;
    void OpenAllPages() override;
    QList<CVELMDoc *> OpenDocuments() override;

    // Restores and stores the window and pane layout in the application's settings.
    void LoadState();
    // The first run's place: sized and centred from the screen's free area.
    void PlaceFirstWindow();
    void SaveState();

    QMdiArea *m_wndMdiArea = nullptr;
    QMenuBar *m_wndMenuBar = nullptr;
    QToolBar *m_wndToolBar = nullptr;
    QStatusBar *m_wndStatusBar = nullptr;
    CFileView *m_wndProjectPane = nullptr;
    COutputWnd *m_wndOutput = nullptr;
    QToolBar *m_wndControlToolBar = nullptr;
    platform::Commands *m_pCommands = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildMenuBar();
    QToolBar *BuildToolBar(const QString &name, const QList<int> &ids);
    void BuildAccelerators();
    void TogglePane(QWidget *pane);

    QList<QShortcut *> m_accelerators;
};
