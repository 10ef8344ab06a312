#pragma once
// The page commands: page settings (number, name, type, colours), delete page, add page to
// project, copy page, and the terminal settings with the rescaling of every page. The page
// view's and the project tree's handlers call these; the main frame installs the PageShell
// through which they reach the tree and the page windows.

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class CVELMApp;
class CVELMDoc;

namespace platform
{
class CommandTarget;
}

namespace pagecommands
{

// What the page commands need of the main frame, its project tree and its page windows.
class PageShell
{
  public:
    virtual ~PageShell() = default;
    // Rebuilds the tree's page items from the project file (CVELMView::RefreshPageTree).
    virtual void RefreshPageTree(const QString &projectFile) = 0;
    // Appends "%04d:name" as the last page item and expands "画面".
    virtual void AppendPageItem(const QString &text) = 0;
    // Closes a page window without asking to save (the document's OnCloseDocument).
    virtual void CloseDocument(CVELMDoc *doc) = 0;
    // Opens (or activates) the page file's window through CVELMApp::OpenPageFile and returns
    // its document; nullptr when it could not be opened.
    virtual CVELMDoc *OpenPageFile(const QString &path) = 0;
    // Open All Pages.
    virtual void OpenAllPages() = 0;
    // The documents of the open page windows, the active one first.
    virtual QList<CVELMDoc *> OpenDocuments() = 0;
};

// The installed shell (not owned); without one the commands that need it do nothing more
// than their file work.
void InstallShell(PageShell *shell);
PageShell *Shell();

// A document title without a trailing ".kvx": the page's name.
QString PageName(const QString &title);

// ---- Page settings ------------------------------------------------------------------------

// What the page settings dialog gave back.
struct PageAttributes {
    QString name;
    unsigned number = 0;
    int type = 0;
    int refreshType = 0;
    uint32_t back = 0;
    uint32_t fore = 0xFFFFFF;
};

// CVELMView::OnPageAttribute: runs "画面设置" for the document's page and applies the result.
void OnPageAttribute(CVELMDoc &doc, CVELMApp &app);
// Applies confirmed values: the page record and colours, a new number (slot moved, the page's
// register blocks carried along), a new name (page file moved, slot renamed, page saved).
void ApplyPageAttributes(CVELMDoc &doc, CVELMApp &app, const PageAttributes &values);

// ---- Delete, add, copy --------------------------------------------------------------------

// Update rules: enabled only for a normal or popup page that is (delete) or can be (add)
// entered at its own number; a missing project file disables both.
bool CanDeletePage(const CVELMDoc &doc, const CVELMApp &app);
bool CanAddPageToProject(const CVELMDoc &doc, const CVELMApp &app);

// CVELMView::OnDeletePage: asks "删除当前画面" and deletes.
void OnDeletePage(CVELMDoc &doc, CVELMApp &app);
// Takes the page out of the project (and deletes its file when deleteFile). Unsaved edits of
// a page that stays on disk are offered for saving first. False when the user cancelled.
bool DeletePage(CVELMDoc &doc, CVELMApp &app, bool deleteFile);

// CVELMView::OnAddPageToProject.
void OnAddPageToProject(CVELMDoc &doc, CVELMApp &app);

// CFileView::OnCopyPage with the selected item's text ("%04d:" + name).
void OnCopyPage(CVELMApp &app, const QString &itemText);
// Copies the page file of sourceName into slot as newName (bytes 19..20 = slot); false with a
// message when it cannot.
bool CopyPage(CVELMApp &app, const QString &sourceName, const QString &newName, int slot);

// CFileView::OnPageProperties / OnDeletePage: open the item's page, then run the command on
// that page's own document (never on another page that happens to be active).
void OnTreePageProperties(CVELMApp &app, const QString &itemText);
void OnTreeDeletePage(CVELMApp &app, const QString &itemText);

// ---- The page view's own commands ----------------------------------------------------------

// Connects, on a page view's command target, 画面设置 (32814, always available in a page view),
// 删除当前画面 (32816) and 当前画面添加进工程 (32818) with their update rules, acting on the
// document the view returns (nothing happens while it returns null). The view calls it once:
//     pagecommands::ConnectViewCommands(*this, [this] { return GetDocument(); });
void ConnectViewCommands(platform::CommandTarget &view, std::function<CVELMDoc *()> document);

// ---- Terminal settings --------------------------------------------------------------------

// CVELMApp::OnProjectSettings.
void OnProjectSettings(CVELMApp &app);
// Every page opened, its size set, its records scaled and the page saved. False (with a
// message, nothing changed) when the old size holds a zero.
bool RescaleAllPages(CVELMApp &app, unsigned oldWidth, unsigned oldHeight);
// One open page: size, records, initial update, saved to the project folder under its title.
bool RescalePage(CVELMDoc &doc, CVELMApp &app, unsigned oldWidth, unsigned oldHeight);

} // namespace pagecommands
