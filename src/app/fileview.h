#pragma once
// The project tree pane "Project View": a fixed tree of the project ("工程 "), its system
// settings with the touch-screen settings, and its pages ("画面"), one item "%04d:name" per used
// page slot. Right-clicking a page item or the touch-screen item opens their context menus,
// whose commands go to the application object and the page commands.

#include "platform/commands.h"

#include <QByteArray>
#include <QDockWidget>
#include <QList>
#include <QTreeWidget>

#include <utility>

class QMenu;
class CFileView;

// The tree control of the pane.
class CViewTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit CViewTree(CFileView *pane);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    CFileView *m_pPane;
};

class CFileView : public QDockWidget, public platform::CommandTarget {
    Q_OBJECT

public:
    explicit CFileView(QWidget *parent = nullptr);
    ~CFileView() override;

    // Builds the fixed items.
    void FillFileView();

    // Replaces the page items with one item per used slot: (slot number, raw GBK name bytes
    // up to the first zero), in the order given; expands "画面".
    void SetPageItems(const QList<std::pair<int, QByteArray>> &pages);
    // Deletes every page item.
    void DeletePageItems();
    // Appends one page item (the copy command puts its new page last until the next rebuild).
    void AppendPageItem(int slot, const QByteArray &name);
    // The same with the item's text already formed ("%04d:" + name).
    void AppendPageItemText(const QString &text);
    // Sets the root's text.
    void SetRootText(const QString &text);
    // Texts of the page items, in tree order.
    QStringList PageItemTexts() const;

    // The context menu for a click at a point of the tree's viewport (nullptr: no menu). It
    // selects the item under the point first; a keyboard request shows nothing.
    QMenu *PrepareContextMenu(const QPoint &viewportPos, bool fromKeyboard);
    void OnContextMenu(const QPoint &viewportPos, const QPoint &globalPos, bool fromKeyboard);

    // The page of the selected item: its name (text without the "%04d:" prefix) and the page
    // file path; false when the file does not exist (silently) or the name cannot form a file
    // name in the project folder (with a message; nothing is read or written).
    bool SelectedPage(QString *name, QString *path);

    // Menu commands.
    void OnOpenPage();
    void OnPageProperties();
    void OnDeletePage();
    void OnNewPage();
    void OnProjectSettings();
    void OnCopyPage();

    // Properties and delete run the page commands on the document of the page just opened
    // (never on another page that happens to be active); connected when the pane is built.
    void ConnectViewPageCommands();
    // The copy-page command (by default the page commands' copy of the selected page).
    void SetCopyPageHandler(Handler handler);

    QAction *MenuAction(int id) const;

    CViewTree *m_wndTree = nullptr;
    QTreeWidgetItem *m_hRoot = nullptr;
    QTreeWidgetItem *m_hSystem = nullptr;
    QTreeWidgetItem *m_hPages = nullptr;
    QTreeWidgetItem *m_hSelected = nullptr;
    QTreeWidgetItem *m_hTouchScreen = nullptr;

    QMenu *m_pPageMenu = nullptr;     // menu 174
    QMenu *m_pSettingsMenu = nullptr; // menu 371

private:
    bool OpenSelectedPage(QString *path);
    void UpdateMenu(QMenu *menu);
};
