/*
 * Creates the document, view and frame of a page window, empty or loaded from a page file, and
 * finds, activates and closes such windows through the main frame. Opening with and without a
 * window goes through one shared loader, so both end with an absolute path and a cleared modified
 * flag. A frame joins the main frame before its view gets its initial update, and a file that
 * fails to load never gets that far.
 */
#include "app/pagedoctemplate.h"

#include "app/childfrm.h"
#include "app/drawtypegraph.h"
#include "app/mainfrm.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/drawrenderer.h"
#include "editor/velmview.h"
#include "platform/gdi.h"

#include <QFileInfo>
#include <QImage>

CChildFrame *CPageDocTemplate::CreateFrame()
{
    auto *doc = new CVELMDoc;
    auto *view = new CVELMView;
    view->SetDocument(doc);
    return new CChildFrame(doc, view);
}

CChildFrame *CPageDocTemplate::OpenNewDocument()
{
    CChildFrame *frame = CreateFrame();
    CVELMDoc *doc = frame->GetDocument();
    doc->OnNewDocument();
    // The counter rises before use, so the first untitled page is "QK77001"; closing a page does
    // not give its number back.
    doc->SetTitle(QStringLiteral("QK7700%1").arg(++m_nUntitled));
    m_pFrame->AddChildFrame(frame);
    frame->GetActiveView()->OnInitialUpdate();
    return frame;
}

CChildFrame *CPageDocTemplate::FindFrame(const QString &path) const
{
    // One canonical-path lookup for the wanted file; every frame keeps its own key.
    const QList<CChildFrame *> frames = Frames();
    if (frames.isEmpty() || path.isEmpty())
        return nullptr;
    const QString wanted = CChildFrame::PathKeyOf(path);
    for (CChildFrame *frame : frames)
        if (frame->PathKey() == wanted)
            return frame;
    return nullptr;
}

PageDocument::PageDocument() = default;
PageDocument::PageDocument(PageDocument &&) noexcept = default;
PageDocument &PageDocument::operator=(PageDocument &&) noexcept = default;
PageDocument::~PageDocument()
{
    // SetView gave the document a plain pointer to the page data, so the document has to go while
    // that data still exists.
    doc.reset();
    view.reset();
}

bool CPageDocTemplate::LoadDocument(CVELMDoc *doc, const QString &path)
{
    if (!doc->OnOpenDocument(path))
        return false;
    // An absolute path keeps naming the same file if the working directory changes later.
    doc->SetPathName(QFileInfo(path).absoluteFilePath());
    doc->SetModifiedFlag(false);
    return true;
}

bool CPageDocTemplate::OpenWithoutFrame(const QString &path, PageDocument *out)
{
    PageDocument opened;
    opened.view = std::make_unique<PageViewData>();
    opened.doc = std::make_unique<CVELMDoc>();
    // The page data must be attached before loading: the records the loop below walks are put
    // there by the load.
    opened.doc->SetView(opened.view.get());
    if (!LoadDocument(opened.doc.get(), path))
        return false;
    // The records take the extents the editor's first drawing gives its content-sized controls,
    // as they would in a page window; nothing of the drawing is kept. Records whose drawing
    // cannot change them are left alone (a static picture is not decoded for nothing).
    QImage scratch(1, 1, QImage::Format_RGB32);
    platform::gdi::Dc dc(&scratch);
    for (const auto &g : opened.view->m_arrGraph)
        if (g && editor::DrawingSizesRecord(g->Kind()))
            editor::Draw(*g, dc, 0);
    *out = std::move(opened);
    return true;
}

CChildFrame *CPageDocTemplate::OpenDocumentFile(const QString &path, bool *alreadyOpen)
{
    if (alreadyOpen)
        *alreadyOpen = false;
    if (CChildFrame *open = FindFrame(path)) {
        if (alreadyOpen)
            *alreadyOpen = true;
        m_pFrame->MDIActivate(open);
        return open;
    }
    CChildFrame *frame = CreateFrame();
    CVELMDoc *doc = frame->GetDocument();
    if (!LoadDocument(doc, path)) {
        // The main frame has not been given this frame yet, so it is still ours to delete.
        delete frame;
        return nullptr;
    }
    theApp().AddToRecentFileList(doc->GetPathName());
    m_pFrame->AddChildFrame(frame);
    frame->GetActiveView()->OnInitialUpdate();
    return frame;
}

QList<CChildFrame *> CPageDocTemplate::Frames() const
{
    return m_pFrame->ChildFrames();
}

void CPageDocTemplate::CloseAllDocuments()
{
    m_pFrame->ClosePageWindows(CMainFrame::UnsavedPages::Discard);
}
