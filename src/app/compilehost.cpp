#include "app/compilehost.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "app/outputwnd.h"
#include "app/pagedoctemplate.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/ui.h"

CShellCompileHost::CShellCompileHost(CVELMApp &app) : m_app(app) {}

CShellCompileHost::~CShellCompileHost() = default;

CChildFrame *CShellCompileHost::HeldFrame(const QString &path) const
{
    const auto it = m_frames.find(path);
    return it == m_frames.end() ? nullptr : it->second.data();
}

std::optional<compiler::CompilePage> CShellCompileHost::OpenPage(const QString &path)
{
    const PageViewData *view = nullptr;
    if (const auto held = m_documents.find(path); held != m_documents.end()) {
        view = held->second.view.get();
    } else {
        // A page open in a window is compiled from it, unsaved edits included, and brought to
        // the front.
        CChildFrame *frame = HeldFrame(path);
        if (!frame && m_app.m_pDocTemplate)
            frame = m_app.m_pDocTemplate->FindFrame(path);
        if (frame) {
            m_frames[path] = frame;
            if (m_app.m_pMainWnd)
                m_app.m_pMainWnd->MDIActivate(frame);
            view = frame->GetDocument()->GetView();
        } else {
            // Any other page is read into a document of its own, without a window.
            m_app.HandOverPageRecord(path);
            PageDocument opened;
            if (!CPageDocTemplate::OpenWithoutFrame(path, &opened))
                return std::nullopt;
            view = opened.view.get();
            m_documents.emplace(path, std::move(opened));
        }
    }
    if (!view)
        return std::nullopt;
    return compiler::CompilePage{view->PageRecord(), view->m_arrGraph};
}

bool CShellCompileHost::SavePage(const QString &path)
{
    // Saved through the document the run compiles, looked up by its file. A failed save has told
    // the user why; its window keeps the unsaved edits. The document counts itself saved once
    // the run's register files are written too.
    CVELMDoc *doc = nullptr;
    if (const auto held = m_documents.find(path); held != m_documents.end())
        doc = held->second.doc.get();
    else if (CChildFrame *frame = HeldFrame(path))
        doc = frame->GetDocument();
    return doc && doc->OnSaveDocument(path);
}

void CShellCompileHost::ClearBuildList()
{
    if (m_app.m_pMainWnd)
        m_app.m_pMainWnd->m_wndOutput->m_wndOutputBuild->ResetContent();
}

QString CShellCompileHost::ListText(const QString &line)
{
    QString text = line;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

void CShellCompileHost::AddBuildString(const QString &line)
{
    if (!m_app.m_pMainWnd)
        return;
    COutputWnd *output = m_app.m_pMainWnd->m_wndOutput;
    output->AddBuildString(ListText(line));
    // Progress shows a few times a second; painting after every line would cost more than the
    // run's own work on a project of many pages. The event loop paints the rest after the run.
    if (m_sinceRepaint.isValid() && m_sinceRepaint.elapsed() < kRepaintIntervalMs)
        return;
    output->m_wndOutputBuild->ScrollToEnd();
    output->m_wndOutputBuild->repaint();
    m_sinceRepaint.start();
}

void CShellCompileHost::ShowLastLine()
{
    if (m_app.m_pMainWnd)
        m_app.m_pMainWnd->m_wndOutput->m_wndOutputBuild->ScrollToEnd();
}

void CShellCompileHost::MessageBox(const QString &text)
{
    platform::ui::WarningBox(text, m_app.m_pMainWnd);
}
