#include "app/pagecommands.h"

#include "app/copyhuamiandlg.h"
#include "app/filechanges.h"
#include "app/huatypegraph.h"
#include "app/newhuamiandlg.h"
#include "app/projectfile.h"
#include "app/projectsettings.h"
#include "app/registerconfig.h"
#include "app/setsystemdlg.h"
#include "app/shanchuhuamiandlg.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/velmview.h"
#include "platform/binio.h"
#include "platform/commands.h"
#include "platform/filename.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pagecommands
{

using namespace platform;

namespace
{

constexpr int kPageNameBytes = 10;
constexpr qsizetype kMaxProjectFileSize = qsizetype(64) << 20;
// File offset of the page number (header word 0) in a page file.
constexpr qsizetype kPageNumberOffset = 19;

PageShell *g_shell = nullptr;

void plain(const QString &text)
{
    ui::PlainBox(text);
}
void notFound(const QString &path)
{
    plain(QStringLiteral("无法找到") + path);
}
void writeFailed(const QString &path, const QString &error)
{
    ui::WarningBox(binio::writeFailedMessage(path, error));
}
QString numberTaken(int m)
{
    return QStringLiteral("已存在%1编号画面").arg(m, 4, 10, QLatin1Char('0'));
}

void refreshTree(const CVELMApp &app)
{
    if (g_shell)
        g_shell->RefreshPageTree(app.m_strProjectFile);
}

// Whether the document's page file (its own, else the project folder's file of its title) is the
// project's page numbered n: a page of the same title from another folder is not.
bool isProjectPageFile(const CVELMDoc &doc, const CVELMApp &app, int n)
{
    const QString file = doc.GetPathName().isEmpty()
                             ? app.m_strProjectDir + QLatin1Char('/') + PageName(doc.GetTitle()) + QStringLiteral(".kvx")
                             : doc.GetPathName();
    return CVELMDoc::PageInProject(app.m_strProjectFile, app.m_nHeaderSize, app.m_nPageSlots, n, file);
}

bool slotUsed(const QString &projectFile, int n, bool *used)
{
    QByteArray stored;
    return projectfile::ReadSlot(projectFile, n, used, &stored) == projectfile::Status::Ok;
}

using filechanges::Replacement;

// Writes the files all or nothing. When one cannot be written, the user is told which before
// the files already written are put back; when one of those cannot be put back either, that is
// said too, and the last of those messages names every file that now holds the change, so the
// user knows what the command left behind.
filechanges::Outcome replaceAll(const QList<Replacement> &files)
{
    const filechanges::Outcome outcome = filechanges::ReplaceAll(files, writeFailed);
    if (outcome.ok)
        return outcome;
    for (qsizetype k = 0; k < outcome.changed.size(); ++k) {
        QString text = binio::writeFailedMessage(outcome.changed[k], outcome.changeErrors[k]);
        if (k == outcome.changed.size() - 1)
            text += QLatin1Char('\n') + filechanges::ChangedFilesNote(outcome.changed);
        ui::WarningBox(text);
    }
    return outcome;
}

// The project file with slot n freed and, when m >= 0, name entered in slot m; nothing when the
// file cannot be read as a project.
std::optional<Replacement> slotChange(const QString &projectFile, int n, int m, const QByteArray &name)
{
    const auto file = binio::readFile(projectFile, kMaxProjectFileSize);
    if (!file)
        return std::nullopt;
    auto changed = projectfile::WithSlot(*file, n, false, QByteArray());
    if (changed && m >= 0)
        changed = projectfile::WithSlot(*changed, m, true, name);
    if (!changed)
        return std::nullopt;
    return Replacement{projectFile, *file, *changed};
}

// The page's blocks in the variable and string register files: taken out, and with m >= 0 put
// back under number m (a stale block already under m goes first), so its initial values follow
// the page and no block is left under a number without a page. The files that change are added
// to files. A file that exists but cannot be read is named to the user: false then.
bool pageBlockChanges(const QString &configDir, int n, int m, QList<Replacement> *files)
{
    for (const QString &path :
         {registerconfig::VariableFilePath(configDir), registerconfig::StringFilePath(configDir)}) {
        if (!QFile::exists(path))
            continue;
        const auto file = binio::readFile(path, registerconfig::kMaxFileSize);
        if (!file) {
            ui::WarningBox(QStringLiteral("无法读取文件 %1").arg(path));
            return false;
        }
        QByteArray d = *file;
        const registerconfig::TakenBlock old = registerconfig::TakePageBlock(d, n);
        // A file without the page's block is left alone (a delete still cuts a damaged tail off).
        if (!old.found && (m >= 0 || !old.damaged))
            continue;
        if (m >= 0) {
            registerconfig::TakePageBlock(d, m);
            d += registerconfig::BlockHeader(uint16_t(m), uint16_t(old.count), uint16_t(old.size));
            d += old.records;
        }
        files->append({path, *file, d});
    }
    return true;
}

PageViewData *viewOf(const CVELMDoc &doc)
{
    return doc.GetView();
}

// The page file of a page name in the project folder; empty when the name cannot be a file name.
QString pagePath(const CVELMApp &app, const QString &name)
{
    const QString fileName = name + QStringLiteral(".kvx");
    return isBareFileName(fileName) ? app.m_strProjectDir + QLatin1Char('/') + fileName : QString();
}

// The page name of a tree item: its text without the "%04d:" prefix.
QString itemPageName(const QString &itemText)
{
    return itemText.mid(5);
}

} // namespace

void InstallShell(PageShell *shell)
{
    g_shell = shell;
}
PageShell *Shell()
{
    return g_shell;
}

QString PageName(const QString &title)
{
    return title.endsWith(QStringLiteral(".kvx")) ? title.left(title.size() - 4) : title;
}

// ---- Page settings ------------------------------------------------------------------------

void OnPageAttribute(CVELMDoc &doc, CVELMApp &app)
{
    PageViewData *view = viewOf(doc);
    if (!view)
        return;
    const std::shared_ptr<CHuaTypeGraph> page = view->PageRecord();
    view->m_clrBackground = page->m_pColor[0];
    view->m_clrDefaultFore = page->m_pColor[1];

    CNewHuamianDlg dlg;
    dlg.m_bEditPage = true;
    dlg.m_strName = PageName(doc.GetTitle());
    dlg.m_nNumber = unsigned(page->PageNumber());
    dlg.m_nType = page->PageTypeByte();
    dlg.m_nRefreshType = page->RefreshType();
    dlg.m_clrBack = view->m_clrBackground;
    dlg.m_clrFore = view->m_clrDefaultFore;
    if (dlg.DoModal() != ui::IDOK)
        return;
    PageAttributes values;
    values.name = dlg.m_strName;
    values.number = dlg.m_nNumber;
    values.type = dlg.m_nType;
    values.refreshType = dlg.m_nRefreshType;
    values.back = dlg.m_clrBack;
    values.fore = dlg.m_clrFore;
    ApplyPageAttributes(doc, app, values);
}

void ApplyPageAttributes(CVELMDoc &doc, CVELMApp &app, const PageAttributes &v)
{
    PageViewData *view = viewOf(doc);
    if (!view)
        return;
    const std::shared_ptr<CHuaTypeGraph> page = view->PageRecord();
    const int n = page->PageNumber();
    const QString title = PageName(doc.GetTitle());
    const QByteArray titleBytes = gbk::fromUnicode(title);
    const int m = int(v.number);

    // A page never changes between the drawing type and the other two.
    int type = v.type;
    if (page->IsDrawingPage() != (type == CHuaTypeGraph::DrawingPage))
        type = page->PageTypeByte();
    page->m_pHeader[1] = (type == CHuaTypeGraph::NormalPage ? v.refreshType : 0) * 256 + type;
    page->m_pColor[0] = view->m_clrBackground = v.back;
    page->m_pColor[1] = view->m_clrDefaultFore = v.fore;
    doc.SetModifiedFlag(true);

    const QString projectFile = app.m_strProjectFile;
    if (m != n) {
        if (!QFile::exists(projectFile)) {
            notFound(projectFile);
            return;
        }
        const bool inProject = isProjectPageFile(doc, app, n);
        if (inProject) {
            bool used = false;
            if (!slotUsed(projectFile, m, &used)) {
                notFound(projectFile);
                return;
            }
            if (used) {
                plain(numberTaken(m));
                return;
            }
            // The slot and the page's register blocks move together, or nothing moves.
            const auto slot = slotChange(projectFile, n, m, titleBytes);
            if (!slot) {
                plain(QStringLiteral("意外的文件格式。\n") + projectFile);
                return;
            }
            QList<Replacement> files{*slot};
            if (!pageBlockChanges(app.ConfigDir(), n, m, &files))
                return;
            if (const filechanges::Outcome written = replaceAll(files); !written.ok) {
                // The page takes the number its slot now stands under, and the tree shows the
                // slot table as the project file holds it.
                if (written.changed.contains(projectFile))
                    page->m_pHeader[0] = m;
                refreshTree(app);
                return;
            }
        }
        page->m_pHeader[0] = m;
        refreshTree(app);
    }

    if (v.name != title) {
        const QString newPath = pagePath(app, v.name);
        if (newPath.isEmpty()) {
            plain(QStringLiteral("画面名称不能用作文件名：") + v.name);
            return;
        }
        if (QFile::exists(newPath)) {
            plain(QStringLiteral("已存在") + newPath);
            return;
        }
        bool renameSlot = false;
        if (!page->IsDrawingPage()) {
            if (!QFile::exists(projectFile)) {
                notFound(projectFile);
                return;
            }
            renameSlot = isProjectPageFile(doc, app, m);
        }
        // The document's own file moves first; the slot is renamed only once the file is there.
        const QString oldPath = doc.GetPathName().isEmpty() ? pagePath(app, title) : doc.GetPathName();
        const bool moved = !oldPath.isEmpty() && QFile::exists(oldPath);
        if (moved && !QFile::rename(oldPath, newPath)) {
            plain(QStringLiteral("无法将") + oldPath + QStringLiteral("改名为") + newPath);
            return;
        }
        QString error;
        if (renameSlot && !projectfile::WriteSlot(projectFile, m, true, gbk::fromUnicode(v.name), &error)) {
            if (moved)
                QFile::rename(newPath, oldPath);
            writeFailed(projectFile, error);
            return;
        }
        doc.SetTitle(v.name + QStringLiteral(".kvx"));
        doc.SetPathName(newPath);
        doc.SetModifiedFlag(true);
        doc.OnSaveDocument(newPath);
        refreshTree(app);
    }
}

// ---- Delete, add, copy --------------------------------------------------------------------

bool CanDeletePage(const CVELMDoc &doc, const CVELMApp &app)
{
    const PageViewData *view = viewOf(doc);
    if (!view || view->PageRecord()->IsDrawingPage() || !QFile::exists(app.m_strProjectFile))
        return false;
    return isProjectPageFile(doc, app, view->PageRecord()->PageNumber());
}

bool CanAddPageToProject(const CVELMDoc &doc, const CVELMApp &app)
{
    const PageViewData *view = viewOf(doc);
    if (!view || view->PageRecord()->IsDrawingPage() || !QFile::exists(app.m_strProjectFile))
        return false;
    const int n = view->PageRecord()->PageNumber();
    bool used = true;
    return n >= 0 && unsigned(n) < app.m_nPageSlots && slotUsed(app.m_strProjectFile, n, &used) && !used;
}

void OnDeletePage(CVELMDoc &doc, CVELMApp &app)
{
    // The project tree runs this without the update rule; a page that is not entered at its
    // own number would otherwise free a slot (and register blocks) of another page.
    if (!CanDeletePage(doc, app))
        return;
    CShanchuHuamianDlg dlg;
    if (dlg.DoModal() != ui::IDOK)
        return;
    DeletePage(doc, app, dlg.m_bDeleteFile);
}

bool DeletePage(CVELMDoc &doc, CVELMApp &app, bool deleteFile)
{
    PageViewData *view = viewOf(doc);
    if (!view)
        return false;
    const int n = view->PageRecord()->PageNumber();
    const QString name = PageName(doc.GetTitle());
    const QString path = doc.GetPathName().isEmpty() ? pagePath(app, name) : doc.GetPathName();

    // A page that stays on disk keeps what was edited when the user wants it.
    if (!deleteFile && doc.IsModified()) {
        const int answer = ui::Ask(QStringLiteral("是否保存对 %1 的更改?").arg(doc.GetTitle()),
                                   ui::Buttons::YesNoCancel, ui::IDYES, ui::Icon::Warning);
        if (answer == ui::IDCANCEL)
            return false;
        if (answer == ui::IDYES && !path.isEmpty() && !doc.OnSaveDocument(path))
            return false;
    }
    doc.SetModifiedFlag(false);
    if (g_shell)
        g_shell->CloseDocument(&doc);

    const QString projectFile = app.m_strProjectFile;
    if (!QFile::exists(projectFile)) {
        notFound(projectFile);
        return true;
    }
    // The slot is freed and the page's register blocks removed together; when one file cannot be
    // written, the page stays in the project with its blocks (and its file), and the user is told.
    const auto slot = slotChange(projectFile, n, -1, QByteArray());
    if (!slot) {
        writeFailed(projectFile, QStringLiteral("意外的文件格式。"));
        refreshTree(app);
        return false;
    }
    QList<Replacement> files{*slot};
    // The tree shows the slot table as the project file holds it, whatever became of the change.
    const bool written = pageBlockChanges(app.ConfigDir(), n, -1, &files) && replaceAll(files).ok;
    refreshTree(app);
    if (!written)
        return false;
    const QString file = pagePath(app, name);
    if (deleteFile && !file.isEmpty() && QFile::exists(file))
        QFile::remove(file);
    return true;
}

void OnAddPageToProject(CVELMDoc &doc, CVELMApp &app)
{
    PageViewData *view = viewOf(doc);
    if (!view)
        return;
    const int n = view->PageRecord()->PageNumber();
    const QString projectFile = app.m_strProjectFile;
    if (!QFile::exists(projectFile)) {
        notFound(projectFile);
        return;
    }
    const QByteArray name = gbk::fromUnicode(PageName(doc.GetTitle()));
    // A longer name would not match the 10-byte slot, and the page would not count as entered.
    if (name.size() > kPageNameBytes) {
        plain(QStringLiteral("画面名称超出10个字节，请减少字节数"));
        return;
    }
    // The slot must read back as this page's file name, or the page would be orphaned.
    if (const QString problem = fileNameProblem(PageName(doc.GetTitle()) + QStringLiteral(".kvx"));
        !problem.isEmpty()) {
        plain(problem);
        return;
    }
    bool used = false;
    if (!slotUsed(projectFile, n, &used)) {
        notFound(projectFile);
        return;
    }
    if (used) {
        plain(numberTaken(n));
        return;
    }
    QString error;
    if (!projectfile::WriteSlot(projectFile, n, true, name, &error)) {
        writeFailed(projectFile, error);
        return;
    }
    refreshTree(app);
}

void OnCopyPage(CVELMApp &app, const QString &itemText)
{
    const QString source = itemPageName(itemText);
    const QString sourcePath = pagePath(app, source);
    if (sourcePath.isEmpty() || !QFile::exists(sourcePath))
        return;
    const QString projectFile = app.m_strProjectFile;
    if (!QFile::exists(projectFile)) {
        notFound(projectFile);
        return;
    }
    QList<projectfile::PageSlot> pages;
    projectfile::Layout layout;
    if (projectfile::ReadPages(projectFile, &pages, &layout) != projectfile::Status::Ok) {
        notFound(projectFile);
        return;
    }
    const int slot = projectfile::FirstFreeSlot(pages, layout.pageSlots);
    if (slot < 0) {
        plain(QStringLiteral("工程的画面编号已全部使用，无法复制画面！"));
        return;
    }
    CCopyHuamianDlg dlg;
    dlg.m_strName = QStringLiteral("Image %1").arg(slot);
    if (dlg.DoModal() != ui::IDOK)
        return;
    if (dlg.m_strName == source) {
        plain(QStringLiteral("新画面名称与原画面名称相同！"));
        return;
    }
    if (!CopyPage(app, source, dlg.m_strName, slot))
        return;
    if (g_shell)
        g_shell->AppendPageItem(projectfile::PageListEntry(slot, gbk::fromUnicode(dlg.m_strName)));
}

bool CopyPage(CVELMApp &app, const QString &sourceName, const QString &newName, int slot)
{
    const QString sourcePath = pagePath(app, sourceName);
    const QString dest = pagePath(app, newName);
    if (dest.isEmpty()) {
        plain(QStringLiteral("画面名称不能用作文件名：") + newName);
        return false;
    }
    if (QFile::exists(dest)) {
        plain(QStringLiteral("已存在") + dest);
        return false;
    }
    const QString projectFile = app.m_strProjectFile;
    if (!QFile::exists(projectFile)) {
        notFound(projectFile);
        return false;
    }
    // The copy is made first and the slot entered only when the copy is complete, so a failed
    // copy leaves no slot pointing at a missing file.
    const auto bytes =
        sourcePath.isEmpty() ? std::nullopt : binio::readFile(sourcePath, CVELMDoc::kMaxPageFileSize);
    if (!bytes || bytes->size() < kPageNumberOffset + 2) {
        plain(QStringLiteral("无法找到") + sourcePath);
        return false;
    }
    QByteArray copy = *bytes;
    binio::putU16(copy, kPageNumberOffset, uint16_t(slot));
    QString error;
    if (!binio::replaceFile(dest, copy, &error)) {
        plain(QStringLiteral("画面复制失败：") + dest + QLatin1Char('\n') + error);
        return false;
    }
    if (!projectfile::WriteSlot(projectFile, slot, true, gbk::fromUnicode(newName), &error)) {
        QFile::remove(dest);
        writeFailed(projectFile, error);
        return false;
    }
    return true;
}

static void onTreePage(CVELMApp &app, const QString &itemText, void (*command)(CVELMDoc &, CVELMApp &))
{
    const QString path = pagePath(app, itemPageName(itemText));
    if (path.isEmpty() || !QFile::exists(path) || !g_shell)
        return;
    // A page that is already open keeps its unsaved state; one opened only for this command
    // holds no change of the user's, although opening marks a page modified.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    bool wasOpen = false;
    for (CVELMDoc *open : g_shell->OpenDocuments())
        wasOpen = wasOpen || (open && QFileInfo(open->GetPathName()).canonicalFilePath() == canonical);
    // The command runs on the document of this page file only; when it could not be opened,
    // nothing else is touched.
    CVELMDoc *doc = g_shell->OpenPageFile(path);
    if (!doc)
        return;
    if (!wasOpen)
        doc->SetModifiedFlag(false);
    command(*doc, app);
}

void OnTreePageProperties(CVELMApp &app, const QString &itemText)
{
    onTreePage(app, itemText, &OnPageAttribute);
}
void OnTreeDeletePage(CVELMApp &app, const QString &itemText)
{
    onTreePage(app, itemText, &OnDeletePage);
}

// ---- The page view's own commands ----------------------------------------------------------

void ConnectViewCommands(CommandTarget &view, std::function<CVELMDoc *()> document)
{
    view.OnCommand(cmd::ID_PAGE_ATTRIBUTE, [document] {
        if (CVELMDoc *doc = document())
            OnPageAttribute(*doc, theApp());
    });
    view.OnCommand(cmd::ID_DELETE_PAGE, [document] {
        if (CVELMDoc *doc = document())
            OnDeletePage(*doc, theApp());
    });
    view.OnUpdate(cmd::ID_DELETE_PAGE, [document](CCmdUI &ui) {
        CVELMDoc *doc = document();
        ui.Enable(doc && CanDeletePage(*doc, theApp()));
    });
    view.OnCommand(cmd::ID_ADD_PAGE_TO_PROJECT, [document] {
        if (CVELMDoc *doc = document())
            OnAddPageToProject(*doc, theApp());
    });
    view.OnUpdate(cmd::ID_ADD_PAGE_TO_PROJECT, [document](CCmdUI &ui) {
        CVELMDoc *doc = document();
        ui.Enable(doc && CanAddPageToProject(*doc, theApp()));
    });
}

// ---- Terminal settings --------------------------------------------------------------------

void OnProjectSettings(CVELMApp &app)
{
    CSetSystemDlg dlg;
    const QString projectFile = app.m_strProjectFile;
    if (!QFile::exists(projectFile)) {
        notFound(projectFile);
        return;
    }
    const auto file = binio::readFile(projectFile, kMaxProjectFileSize);
    projectfile::Layout layout;
    if (!file || projectfile::ReadLayout(*file, &layout) != projectfile::Status::Ok ||
        file->size() < projectsettings::kBlockFileOffset + projectsettings::kBlockSize) {
        notFound(projectFile);
        return;
    }
    const QByteArray block = file->mid(projectsettings::kBlockFileOffset, projectsettings::kBlockSize);
    dlg.m_settings = projectsettings::ReadSystemSettings(block);
    const int oldResolution = dlg.m_settings.m_nResolution;
    const bool oldPortrait = dlg.m_settings.m_bPortrait;
    if (dlg.DoModal() != ui::IDOK)
        return;
    const projectsettings::ApplyResult r =
        projectsettings::ApplySystemSettings(app, dlg.m_settings, oldResolution, oldPortrait);
    if (!r.written) {
        plain(r.error);
        return;
    }
    if (r.rescale)
        RescaleAllPages(app, r.oldWidth, r.oldHeight);
}

bool RescaleAllPages(CVELMApp &app, unsigned oldWidth, unsigned oldHeight)
{
    if (oldWidth == 0 || oldHeight == 0) {
        plain(projectsettings::ZeroSizeMessage());
        return false;
    }
    if (!g_shell)
        return false;
    g_shell->OpenAllPages();
    bool ok = true;
    for (CVELMDoc *doc : g_shell->OpenDocuments())
        if (doc)
            ok = RescalePage(*doc, app, oldWidth, oldHeight) && ok;
    return ok;
}

bool RescalePage(CVELMDoc &doc, CVELMApp &app, unsigned oldWidth, unsigned oldHeight)
{
    PageViewData *view = viewOf(doc);
    if (!view || oldWidth == 0 || oldHeight == 0)
        return false;
    view->m_nPageWidth = app.m_nWidth;
    view->m_nPageHeight = app.m_nHeight;
    projectsettings::RescaleRecords(view->m_arrGraph, oldWidth, oldHeight, app.m_nWidth, app.m_nHeight);
    if (auto *widget = dynamic_cast<CVELMView *>(view))
        widget->OnInitialUpdate();
    else
        doc.SetModifiedFlag(true);
    // Saved where Save All saves it: into the project folder under its title, except a page
    // opened from another folder, which goes back to its own file and never replaces the
    // project's page of the same name. A title that is no bare file name is not turned into a
    // path.
    const QString target = app.SaveAllTarget(doc.GetTitle(), doc.GetPathName());
    if (target.isEmpty()) {
        plain(QStringLiteral("画面名称不能用作文件名：") + PageName(doc.GetTitle()));
        return false;
    }
    const bool saved = doc.OnSaveDocument(target);
    doc.SetModifiedFlag(false);
    return saved;
}

} // namespace pagecommands
