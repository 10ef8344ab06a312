#include "app/compilehost.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "app/outputwnd.h"
#include "app/pagedoctemplate.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "platform/ui.h"

std::optional<compiler::CompilePage> CShellCompileHost::OpenPage(const QString &path)
{
    CChildFrame *frame = m_app.OpenPageFrame(path, nullptr);
    if (!frame)
        return std::nullopt;
    const PageViewData *view = frame->GetDocument()->GetView();
    if (!view)
        return std::nullopt;
    return compiler::CompilePage{view->PageRecord(), view->m_arrGraph};
}

void CShellCompileHost::SavePage(const QString &path)
{
    // The page just opened is the active one; it is looked up by its file all the same, so the
    // save can never land on another page.
    CChildFrame *frame = m_app.m_pDocTemplate ? m_app.m_pDocTemplate->FindFrame(path) : nullptr;
    if (!frame)
        return;
    CVELMDoc *doc = frame->GetDocument();
    if (doc->OnSaveDocument(path))
        doc->SetModifiedFlag(false);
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
    output->m_wndOutputBuild->ScrollToEnd();
    output->m_wndOutputBuild->repaint();
}

void CShellCompileHost::MessageBox(const QString &text)
{
    platform::ui::WarningBox(text, m_app.m_pMainWnd);
}
