#include "app/pagedoctemplate.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/velmview.h"

#include <QFileInfo>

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
    doc->SetTitle(QStringLiteral("QK7700%1").arg(++m_nUntitled));
    m_pFrame->AddChildFrame(frame);
    frame->GetActiveView()->OnInitialUpdate();
    return frame;
}

CChildFrame *CPageDocTemplate::FindFrame(const QString &path) const
{
    const QFileInfo wanted(path);
    for (CChildFrame *frame : Frames()) {
        const QString own = frame->GetDocument()->GetPathName();
        if (!own.isEmpty() && QFileInfo(own) == wanted)
            return frame;
    }
    return nullptr;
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
    if (!doc->OnOpenDocument(path)) {
        delete frame;
        return nullptr;
    }
    doc->SetPathName(QFileInfo(path).absoluteFilePath());
    doc->SetModifiedFlag(false);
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
    for (CChildFrame *frame : Frames()) {
        frame->CloseWithoutPrompt();
        delete frame;
    }
}
