/*
 * Builds the pane's tree with its two context menus and routes menu commands to the application or
 * the page commands. A right-click passes from the tree through OnContextMenu to
 * PrepareContextMenu, which selects the item, picks a menu and refreshes its enabled states; a
 * chosen action then calls DispatchCommand with its id. The open, properties, delete and copy
 * handlers check the selection again through SelectedPage, which leaves m_hSelected on the page
 * item. FillFileView has to run before the other tree methods, since they use m_hPages unchecked.
 */
#include "app/fileview.h"

#include "app/mainfrm.h"
#include "app/pagecommands.h"
#include "app/velm.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

using namespace platform;

CViewTree::CViewTree(CFileView *pane) : QTreeWidget(pane), m_pPane(pane)
{
    setObjectName(QStringLiteral("m_wndTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CViewTree::contextMenuEvent(QContextMenuEvent *event)
{
    // pos() is in viewport coordinates, as itemAt needs them; the global position serves to place
    // the menu.
    m_pPane->OnContextMenu(event->pos(), event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
    // Accepted even when no menu appears, so the event does not travel on to the parent widgets.
    event->accept();
}

CFileView::CFileView(QWidget *parent) : QDockWidget(QStringLiteral("Project View"), parent)
{
    // QMainWindow::saveState identifies a dock widget by its object name, so renaming it cuts the
    // pane off from any layout saved under the old name.
    setObjectName(QStringLiteral("m_wndProjectPane"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_wndTree = new CViewTree(this);
    setWidget(m_wndTree);
    setFocusProxy(m_wndTree);
    FillFileView();

    m_pPageMenu = new QMenu(QStringLiteral("资源管理器"), this);
    const std::pair<int, const char *> pageItems[] = {
        {cmd::ID_TREE_OPEN, "打开(&O)"},   {cmd::ID_TREE_COPY, "复制(&C)"},
        {cmd::ID_TREE_DELETE, "删除(&R)"}, {cmd::ID_TREE_NEW, "新建(&N)"},
        {cmd::ID_TREE_PROPERTIES, "属性(&P)..."},
    };
    for (const auto &[id, text] : pageItems) {
        QAction *a = m_pPageMenu->addAction(QString::fromUtf8(text));
        // UpdateMenu and MenuAction find an action's command through this id.
        a->setData(id);
        // The init-capture copies the id, because C++17 does not let a lambda capture a structured
        // binding directly.
        connect(a, &QAction::triggered, this, [this, id = id] { DispatchCommand(id); });
    }
    m_pSettingsMenu = new QMenu(QStringLiteral("资源管理器"), this);
    QAction *settings = m_pSettingsMenu->addAction(QStringLiteral("设置(&S)"));
    settings->setData(int(cmd::ID_PROJECT_SETTINGS));
    connect(settings, &QAction::triggered, this, [this] { DispatchCommand(cmd::ID_PROJECT_SETTINGS); });

    OnCommand(cmd::ID_TREE_OPEN, [this] { OnOpenPage(); });
    OnCommand(cmd::ID_TREE_NEW, [this] { OnNewPage(); });
    // Project settings run only when the application has the command connected.
    OnUpdate(cmd::ID_PROJECT_SETTINGS, [](CCmdUI &ui) { ui.Enable(theApp().HasHandler(cmd::ID_PROJECT_SETTINGS)); });
    OnCommand(cmd::ID_PROJECT_SETTINGS, [this] { OnProjectSettings(); });
    ConnectViewPageCommands();
    SetCopyPageHandler([this] { OnCopyPage(); });
}

CFileView::~CFileView() = default;

// clear() deletes every item, page items included, so all stored item pointers are set anew here.
// m_hSelected has no new counterpart and becomes null.
void CFileView::FillFileView()
{
    m_wndTree->clear();
    m_hRoot = new QTreeWidgetItem(m_wndTree, QStringList(QStringLiteral("工程 ")));
    QFont bold = m_hRoot->font(0);
    bold.setBold(true);
    m_hRoot->setFont(0, bold);
    m_hSystem = new QTreeWidgetItem(m_hRoot, QStringList(QStringLiteral("系统设置")));
    m_hTouchScreen = new QTreeWidgetItem(m_hSystem, QStringList(QStringLiteral("触摸屏设置")));
    m_hPages = new QTreeWidgetItem(m_hRoot, QStringList(QStringLiteral("画面")));
    m_hSelected = nullptr;
    m_hRoot->setExpanded(true);
    m_hSystem->setExpanded(true);
    m_hPages->setExpanded(true);
}

void CFileView::DeletePageItems()
{
    // The selection must be dropped before the items are deleted, or m_hSelected would point to
    // freed memory. A selected fixed item stays selected.
    if (m_hSelected && m_hSelected->parent() == m_hPages)
        m_hSelected = nullptr;
    // takeChildren detaches the items and hands over their ownership, hence the explicit delete.
    const QList<QTreeWidgetItem *> children = m_hPages->takeChildren();
    qDeleteAll(children);
}

// Slot 7 named "main" gives "0007:main". SelectedPage cuts off exactly five characters, so the
// format and that cut must change together; the prefix has this length for slots 0 to 9999.
static QString pageItemText(int slot, const QByteArray &name)
{
    return QStringLiteral("%1:").arg(slot, 4, 10, QLatin1Char('0')) + gbk::toUnicode(name);
}

void CFileView::SetPageItems(const QList<std::pair<int, QByteArray>> &pages)
{
    DeletePageItems();
    QList<QTreeWidgetItem *> items;
    items.reserve(pages.size());
    for (const auto &[slot, name] : pages)
        items.append(new QTreeWidgetItem(QStringList(pageItemText(slot, name))));
    // The items are created without a parent; addChildren adds them in one go and makes m_hPages
    // their owner.
    m_hPages->addChildren(items);
    m_hPages->setExpanded(true);
}

void CFileView::AppendPageItem(int slot, const QByteArray &name)
{
    // The constructor attaches the item to m_hPages, which owns it from then on.
    new QTreeWidgetItem(m_hPages, QStringList(pageItemText(slot, name)));
    m_hPages->setExpanded(true);
}

void CFileView::AppendPageItemText(const QString &text)
{
    new QTreeWidgetItem(m_hPages, QStringList(text));
    m_hPages->setExpanded(true);
}

void CFileView::SetRootText(const QString &text)
{
    m_hRoot->setText(0, text);
}

QStringList CFileView::PageItemTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_hPages->childCount(); ++i)
        texts << m_hPages->child(i)->text(0);
    return texts;
}

QAction *CFileView::MenuAction(int id) const
{
    for (QMenu *menu : {m_pPageMenu, m_pSettingsMenu})
        for (QAction *a : menu->actions())
            if (a->data().toInt() == id)
                return a;
    return nullptr;
}

void CFileView::UpdateMenu(QMenu *menu)
{
    for (QAction *a : menu->actions()) {
        CCmdUI ui(a->data().toInt());
        // An action for which DispatchUpdate returns false is greyed out rather than left in its
        // previous state.
        if (!DispatchUpdate(ui))
            ui.Enable(false);
        a->setEnabled(ui.m_bEnabled);
    }
}

QMenu *CFileView::PrepareContextMenu(const QPoint &viewportPos, bool fromKeyboard)
{
    if (fromKeyboard)
        return nullptr;
    QTreeWidgetItem *item = m_wndTree->itemAt(viewportPos);
    if (!item)
        return nullptr;
    // The item becomes current first because the command handlers act on the tree's current item,
    // not on the click position.
    m_wndTree->setCurrentItem(item);
    m_wndTree->setFocus();
    m_hSelected = m_wndTree->currentItem();
    QMenu *menu = nullptr;
    // Page items get their menu regardless of m_bProjectOpen, while the touch-screen item needs an
    // open project. Other items are selected but show no menu.
    if (m_hSelected && m_hSelected->parent() == m_hPages)
        menu = m_pPageMenu;
    else if (m_hSelected == m_hTouchScreen && theApp().m_bProjectOpen)
        menu = m_pSettingsMenu;
    if (menu)
        UpdateMenu(menu);
    return menu;
}

void CFileView::OnContextMenu(const QPoint &viewportPos, const QPoint &globalPos, bool fromKeyboard)
{
    if (QMenu *menu = PrepareContextMenu(viewportPos, fromKeyboard))
        menu->exec(globalPos);
}

bool CFileView::SelectedPage(QString *name, QString *path)
{
    // Read again from the tree, since the current item can change after the last context menu, for
    // example by keyboard.
    m_hSelected = m_wndTree->currentItem();
    if (!m_hSelected || m_hSelected->parent() != m_hPages)
        return false;
    // "0012:main" yields "main".
    const QString pageName = m_hSelected->text(0).mid(5);
    const QString pagePath = theApp().PageFilePath(pageName);
    if (pagePath.isEmpty()) {
        // A slot name from the project file that would lead out of the project folder.
        ui::WarningBox(CVELMApp::BadPageNameMessage(pageName), theApp().m_pMainWnd);
        return false;
    }
    if (!QFileInfo::exists(pagePath))
        return false;
    // The outputs are written only on success, and either may be null; some callers want just the
    // check and the updated m_hSelected.
    if (name)
        *name = pageName;
    if (path)
        *path = pagePath;
    return true;
}

bool CFileView::OpenSelectedPage(QString *path)
{
    QString pagePath;
    if (!SelectedPage(nullptr, &pagePath))
        return false;
    // Set before opening, so the caller gets the path even if OpenPageFile returns false.
    if (path)
        *path = pagePath;
    return theApp().OpenPageFile(pagePath);
}

void CFileView::OnOpenPage()
{
    OpenSelectedPage(nullptr);
}

void CFileView::OnPageProperties()
{
    if (SelectedPage(nullptr, nullptr))
        pagecommands::OnTreePageProperties(theApp(), m_hSelected->text(0));
}

void CFileView::OnDeletePage()
{
    if (SelectedPage(nullptr, nullptr))
        pagecommands::OnTreeDeletePage(theApp(), m_hSelected->text(0));
}

void CFileView::OnCopyPage()
{
    if (SelectedPage(nullptr, nullptr))
        pagecommands::OnCopyPage(theApp(), m_hSelected->text(0));
}

void CFileView::OnNewPage()
{
    theApp().OnNewPage();
}

void CFileView::OnProjectSettings()
{
    // The pane's own handler forwards the same id to the application, but only while the
    // touch-screen item is current.
    if (m_wndTree->currentItem() == m_hTouchScreen)
        theApp().DispatchCommand(cmd::ID_PROJECT_SETTINGS);
}

void CFileView::ConnectViewPageCommands()
{
    OnCommand(cmd::ID_TREE_PROPERTIES, [this] { OnPageProperties(); });
    OnCommand(cmd::ID_TREE_DELETE, [this] { OnDeletePage(); });
}

void CFileView::SetCopyPageHandler(Handler handler)
{
    OnCommand(cmd::ID_TREE_COPY, std::move(handler));
}
