/*
 * Serves a compile from page files held in memory as documents. OpenPage reads a file on first
 * request, builds page data and a document over it, and keeps the pair in m_documents under the
 * file's absolute path. SavePage and Page only look that map up, so a page must have been opened
 * through OpenPage before either can reach it.
 */
#include "compiler/documenthost.h"

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/binio.h"

#include <QFileInfo>

namespace compiler {

// The document holds a bare pointer to the view, so view is declared first and therefore destroyed
// last.
struct DocumentCompileHost::OpenDocument {
    std::unique_ptr<PageViewData> view;
    std::unique_ptr<CVELMDoc> doc;
};

DocumentCompileHost::DocumentCompileHost(LineSink sink) : m_sink(std::move(sink)) {}

// Defined here because destroying m_documents needs the complete OpenDocument, which the header
// only declares.
DocumentCompileHost::~DocumentCompileHost() = default;

std::optional<CompilePage> DocumentCompileHost::OpenPage(const QString &path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    auto it = m_documents.find(key);
    if (it == m_documents.end()) {
        const auto bytes = platform::binio::readFile(path, CVELMDoc::kMaxPageFileSize);
        std::shared_ptr<CHuaTypeGraph> page;
        QList<std::shared_ptr<CDrawTypeGraph>> graph;
        if (!bytes || !CVELMDoc::ReadPageFile(*bytes, &page, &graph) || !page)
            return std::nullopt;
        // The page record is handed over to the new page data as the editor's would be.
        CVELMApp &app = theApp();
        // Emptied first so that this page is the only record waiting when PageViewData is
        // constructed below.
        app.m_arrPageInfo.clear();
        app.m_arrPageInfo.append(page);
        auto open = std::make_unique<OpenDocument>();
        open->view = std::make_unique<PageViewData>();
        open->view->m_arrGraph = graph;
        open->doc = std::make_unique<CVELMDoc>();
        open->doc->SetView(open->view.get());
        open->doc->SetPathName(path);
        // The map gains an entry only after a successful read, so a page that failed to open is
        // read again on the next request.
        it = m_documents.emplace(key, std::move(open)).first;
    }
    return CompilePage{it->second->view->PageRecord(), it->second->view->m_arrGraph};
}

bool DocumentCompileHost::SavePage(const QString &path)
{
    const auto it = m_documents.find(QFileInfo(path).absoluteFilePath());
    return it != m_documents.end() && it->second->doc->OnSaveDocument(path);
}

void DocumentCompileHost::AddBuildString(const QString &line)
{
    if (m_sink)
        m_sink(line);
}

PageViewData *DocumentCompileHost::Page(const QString &path) const
{
    const auto it = m_documents.find(QFileInfo(path).absoluteFilePath());
    return it == m_documents.end() ? nullptr : it->second->view.get();
}

} // namespace compiler
