#include "app/velmdoc.h"

#include "app/projectfile.h"

#include "app/drawtypegraph.h"
#include "app/filechanges.h"
#include "app/huatypegraph.h"
#include "app/registerconfig.h"
#include "app/velm.h"
#include "platform/archive.h"
#include "platform/binio.h"
#include "platform/gbk.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace {

constexpr int kPageNameSize = 10;
constexpr int32_t kScratchPage = -1;
constexpr uint32_t kWhite = 0xFFFFFF;
// A control record in a page file takes at least its 2-byte class reference (or a 2-byte back
// reference), so a count larger than half the bytes left is damage, not a page.
constexpr qsizetype kMinRecordBytes = 2;

// Reads a page record, a count and that many control records from the archive.
bool loadPage(platform::CArchive &ar, std::shared_ptr<CHuaTypeGraph> *page,
              QList<std::shared_ptr<CDrawTypeGraph>> *graph)
{
    auto record = ar.Read<CHuaTypeGraph>();
    const uint32_t count = ar.ReadU32();
    if (!ar.ok() || !record)
        return false;
    if (qsizetype(count) > ar.Remaining() / kMinRecordBytes) {
        ar.Fail("absurd record count");
        return false;
    }
    QList<std::shared_ptr<CDrawTypeGraph>> records;
    records.reserve(qsizetype(count));
    for (uint32_t i = 0; i < count; ++i) {
        auto g = ar.Read<CDrawTypeGraph>();
        if (!ar.ok() || !g)
            return false;
        records.append(std::move(g));
    }
    *page = std::move(record);
    *graph = std::move(records);
    return true;
}

// Writes the page record, the record count and the records (null entries are skipped).
void storePage(platform::CArchive &ar, const std::shared_ptr<CHuaTypeGraph> &page,
               const QList<std::shared_ptr<CDrawTypeGraph>> &graph)
{
    ar.WriteObject(page);
    uint32_t count = 0;
    for (const auto &g : graph)
        count += g ? 1 : 0;
    ar.WriteU32(count);
    for (const auto &g : graph)
        if (g)
            ar.WriteObject(g);
}

} // namespace

// ---- PageViewData ----------------------------------------------------------------------

PageViewData::PageViewData()
{
    CVELMApp &app = theApp();
    m_arrPage.clear();
    std::shared_ptr<CHuaTypeGraph> record = app.m_arrPageInfo.isEmpty() ? nullptr : app.m_arrPageInfo.first();
    // A view always needs a page record; without a hand-over it shows an uncounted scratch page.
    if (!record)
        record = CHuaTypeGraph::Make(kScratchPage, CHuaTypeGraph::NormalPage, 0, 0, kWhite);
    m_arrPage.append(record);
    m_nPageWidth = app.m_nWidth;
    m_nPageHeight = app.m_nHeight;
    m_nPictureSlots = app.m_nPictureSlots;
    m_clrBackground = record->m_pColor[0];
    m_clrDefaultFore = record->PageNumber() == kScratchPage ? kWhite : record->m_pColor[1];
    if (record->PageNumber() != kScratchPage) {
        app.PageViewCreated();
        m_bCounted = true;
    }
}

PageViewData::~PageViewData()
{
    // Counted once at construction, released once here, whatever the page number became since.
    if (m_bCounted)
        theApp().PageViewDestroyed();
}

std::shared_ptr<CHuaTypeGraph> PageViewData::PageRecord() const
{
    return m_arrPage.isEmpty() ? nullptr : m_arrPage.first();
}

// ---- CVELMDoc ----------------------------------------------------------------------------

CVELMDoc::CVELMDoc(QObject *parent) : QObject(parent) {}

CVELMDoc::~CVELMDoc() = default;

void CVELMDoc::SetPathName(const QString &path)
{
    m_strPathName = path;
    SetTitle(QFileInfo(path).fileName());
}

void CVELMDoc::SetTitle(const QString &title)
{
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    emit titleChanged(title);
}

void CVELMDoc::SetModifiedFlag(bool modified)
{
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

QByteArray CVELMDoc::PageFileBytes(const std::shared_ptr<CHuaTypeGraph> &page,
                                   const QList<std::shared_ptr<CDrawTypeGraph>> &graph)
{
    // One allocation for the whole file: class header and body of every record.
    qsizetype size = 71;
    for (const auto &g : graph)
        if (g)
            size += 20 + g->SerializedSize();
    QByteArray out;
    out.reserve(size);
    platform::CArchive ar(&out);
    storePage(ar, page, graph);
    return out;
}

bool CVELMDoc::ReadPageFile(const QByteArray &bytes, std::shared_ptr<CHuaTypeGraph> *page,
                            QList<std::shared_ptr<CDrawTypeGraph>> *graph)
{
    platform::CArchive ar(bytes);
    return loadPage(ar, page, graph) && ar.ok();
}

void CVELMDoc::Serialize(platform::CArchive &ar)
{
    if (!m_pView || !m_pView->PageRecord()) {
        ar.Fail("no page view");
        return;
    }
    if (ar.IsStoring()) {
        storePage(ar, m_pView->PageRecord(), m_pView->m_arrGraph);
        return;
    }
    std::shared_ptr<CHuaTypeGraph> page;
    QList<std::shared_ptr<CDrawTypeGraph>> graph;
    if (!loadPage(ar, &page, &graph)) {
        if (ar.ok())
            ar.Fail("damaged page file");
        return;
    }
    // Element 0 stays the record in use (the page opener pre-read it from the same file).
    m_pView->m_arrPage.append(page);
    m_pView->m_arrGraph.append(graph);
}

bool CVELMDoc::OnNewDocument()
{
    SetModifiedFlag(false);
    return true;
}

bool CVELMDoc::OnOpenDocument(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !m_pView) {
        platform::ui::WarningBox(QStringLiteral("打开文档失败。"));
        return false;
    }
    if (info.size() > kMaxPageFileSize) {
        platform::ui::WarningBox(QStringLiteral("意外的文件格式。"));
        return false;
    }
    const auto data = platform::binio::readFile(path, kMaxPageFileSize);
    if (!data) {
        platform::ui::WarningBox(QStringLiteral("打开文档失败。"));
        return false;
    }
    platform::CArchive ar(*data);
    Serialize(ar);
    if (!ar.ok()) {
        platform::ui::WarningBox(QStringLiteral("意外的文件格式。"));
        return false;
    }
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CVELMDoc::KeepOnSave(CDrawTypeGraph &g)
{
    const int kind = g.Kind();
    if (kind < 0x30 || kind > 0xFF) // the editor's markers and anything that is no control
        return false;
    if (g.m_ptStart == g.m_ptEnd)
        return false;
    if (kind != 0x30) { // a line keeps its direction
        if (g.m_ptStart.x() > g.m_ptEnd.x()) {
            const int x = g.m_ptStart.x();
            g.m_ptStart.setX(g.m_ptEnd.x());
            g.m_ptEnd.setX(x);
        }
        if (g.m_ptStart.y() > g.m_ptEnd.y()) {
            const int y = g.m_ptStart.y();
            g.m_ptStart.setY(g.m_ptEnd.y());
            g.m_ptEnd.setY(y);
        }
    }
    if (g.m_ptStart.x() > 65535 || g.m_ptStart.y() > 65535 || g.m_ptEnd.x() < 0 || g.m_ptEnd.y() < 0)
        return false;
    if (kind == 0x34 && (g.NameSlot(0).isEmpty() || g.m_ptStart.x() == g.m_ptEnd.x() ||
                         g.m_ptStart.y() == g.m_ptEnd.y()))
        return false;
    return true;
}

bool CVELMDoc::PageInProject(const QString &projectFile, unsigned headerSize, unsigned pageSlots, int pageNumber,
                             const QString &pagePath)
{
    Q_UNUSED(headerSize);
    if (pageNumber < 0 || unsigned(pageNumber) >= pageSlots)
        return false;
    bool used = false;
    QByteArray stored;
    if (projectfile::ReadSlot(projectFile, pageNumber, &used, &stored) != projectfile::Status::Ok || !used)
        return false;
    // The page file must be the one the slot names in the project folder: a page of the same
    // title and number opened from another folder is not this project's page.
    const QFileInfo page(pagePath);
    QString name = page.fileName();
    if (!name.endsWith(QStringLiteral(".kvx")))
        return false;
    name.chop(4);
    if (stored != platform::gbk::fromUnicode(name))
        return false;
    const QString projectDir = QFileInfo(projectFile).absoluteDir().canonicalPath();
    const QString pageDir = page.absoluteDir().canonicalPath();
    return !projectDir.isEmpty() && projectDir == pageDir;
}

bool CVELMDoc::OnSaveDocument(const QString &path)
{
    CVELMApp &app = theApp();
    m_nVarRecordSize = app.m_nVarRecordSize;
    m_nStringRecordSize = app.m_nStringRecordSize;
    if (!m_pView || !m_pView->PageRecord()) {
        platform::ui::WarningBox(QStringLiteral("保存文档失败。"));
        return false;
    }
    const std::shared_ptr<CHuaTypeGraph> page = m_pView->PageRecord();
    // A page file that is a link to a file elsewhere is never written through, and nothing of
    // the project is updated for it.
    if (platform::binio::isLinkLeavingFolder(path)) {
        platform::ui::WarningBox(QStringLiteral("保存文档失败。\n%1 是指向工程文件夹以外的链接，不能写入。")
                                     .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    bool updateRegisters = false;
    if (!page->IsDrawingPage()) {
        if (!QFile::exists(app.m_strProjectFile))
            platform::ui::PlainBox(QStringLiteral("无法找到") + app.m_strProjectFile);
        else
            updateRegisters = PageInProject(app.m_strProjectFile, app.m_nHeaderSize, app.m_nPageSlots,
                                            page->PageNumber(), path);
    }
    QList<std::shared_ptr<CDrawTypeGraph>> &graph = m_pView->m_arrGraph;
    // The window keeps its list as it is until the files hold the page: a failed save loses
    // nothing of it.
    const QList<std::shared_ptr<CDrawTypeGraph>> shown = graph;
    // The page file is written from the control list as the register update keeps it (markers,
    // empty and off-page records taken out), so the register update keeps every record the list
    // then holds.
    if (updateRegisters)
        graph.removeIf([](const std::shared_ptr<CDrawTypeGraph> &g) { return !g || !KeepOnSave(*g); });
    registerconfig::UpdateContext ctx;
    ctx.configDir = app.ConfigDir();
    ctx.page = page->PageNumber();
    ctx.varRecordSize = m_nVarRecordSize;
    ctx.stringRecordSize = m_nStringRecordSize;
    ctx.stringRegLength = app.m_nStringRegLength;
    // A register file that stops the save is named in the save's own box, after the page.
    QString registerFailure;
    ctx.failure = &registerFailure;
    // A run of saves (the Compile command) gathers the register writes and makes them once after
    // its last page; a page joins it only once its file is written. The page file joins the run's
    // group with its old bytes, so that it is put back when the register files cannot be written.
    const bool runGathers = registerconfig::DeferredWrites::Active() != nullptr;
    filechanges::Group *const group = filechanges::Group::Active();
    // Otherwise the page file first, then the register files the update changed, all or nothing:
    // when one cannot be written, those already written get their old bytes back.
    QList<filechanges::Replacement> files{{path, std::nullopt, PageFileBytes(page, graph)}};
    if (updateRegisters && !runGathers) {
        registerconfig::DeferredWrites gathering;
        const registerconfig::UpdateResult update = registerconfig::UpdatePageRegisters(ctx, graph, &CVELMDoc::KeepOnSave);
        files += gathering.TakeChanges();
        // A register file that cannot be read would lose the page's initial values: nothing is
        // written, and the box says that the page was not saved and why.
        if (!update.ok) {
            filechanges::Outcome refused;
            refused.ok = false;
            refused.error = registerFailure;
            platform::ui::WarningBox(filechanges::NotSavedMessage({path}, refused));
            graph = shown;
            return false;
        }
    }
    if ((files.size() > 1 || group) && !filechanges::Keep(path, kMaxPageFileSize, &files.first().before)) {
        platform::ui::WarningBox(QStringLiteral("无法读取文件 %1").arg(path));
        graph = shown;
        return false;
    }
    const filechanges::Outcome written = filechanges::ReplaceAll(files);
    if (!written.ok) {
        platform::ui::WarningBox(filechanges::NotSavedMessage({path}, written));
        graph = shown;
        return false;
    }
    // In a run, a register file that cannot be read fails the whole run: its page files are put
    // back, and the run names the pages it did not save.
    if (updateRegisters && runGathers && !registerconfig::UpdatePageRegisters(ctx, graph, &CVELMDoc::KeepOnSave).ok) {
        if (group)
            group->Fail(registerFailure);
        else
            platform::ui::WarningBox(registerFailure);
    }
    // What a save that stands leaves: the undo stores emptied when the registers were updated,
    // the path taken, the document unmodified.
    auto saved = [path, updateRegisters](CVELMDoc &doc) {
        if (updateRegisters && doc.m_pView) {
            doc.m_pView->m_arrRedo.clear();
            doc.m_pView->m_arrDeleted.clear();
        }
        if (path != doc.m_strPathName)
            doc.SetPathName(path);
        doc.SetModifiedFlag(false);
    };
    if (group) {
        // Saved once the run's register files are written too; put back, the page keeps its
        // changes and its control list as it was.
        group->Join(files.first(), [self = QPointer<CVELMDoc>(this), shown, saved](bool stands) {
            if (!self)
                return;
            if (stands)
                saved(*self);
            else if (self->m_pView)
                self->m_pView->m_arrGraph = shown;
        });
        return true;
    }
    saved(*this);
    return true;
}
