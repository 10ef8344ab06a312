/*
 * Ties a page document to its tab. Title changes flow from the document to the window title, while
 * saving and closing flow from the frame to the document. The save commands and the close question
 * reach the file through DoSave, which then updates the path, the modified flag and the recent
 * file list. PathKey turns the document's path into a key for telling files apart and remembers
 * the last canonical result.
 */
#include "app/childfrm.h"

#include "app/velm.h"
#include "app/velmdoc.h"
#include "editor/velmview.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

using namespace platform;

CChildFrame::CChildFrame(CVELMDoc *document, CVELMView *view, QWidget *parent)
    : QMdiSubWindow(parent), m_pDocument(document), m_pView(view)
{
    // An accepted close deletes the frame, and the view and document with it, so pointers to them
    // must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Page tabs carry no document icon.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    // As a child of the frame the document is destroyed by the QObject base, after the destructor
    // body has already deleted the view.
    document->setParent(this);
    setWidget(view);
    connect(document, &CVELMDoc::titleChanged, this, [this] { UpdateTitle(); });
    UpdateTitle();

    OnCommand(cmd::ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommand(cmd::ID_FILE_SAVE_AS, [this] { DoSaveAs(); });
}

CChildFrame::~CChildFrame()
{
    // The view goes first: it still refers to its document.
    delete widget();
}

void CChildFrame::UpdateTitle()
{
    setWindowTitle(m_pDocument->GetTitle());
}

bool CChildFrame::DoSave(const QString &path)
{
    // A failed write leaves here, before this method touches the path, the modified flag or the
    // recent list.
    if (!m_pDocument->OnSaveDocument(path))
        return false;
    m_pDocument->SetPathName(path);
    m_pDocument->SetModifiedFlag(false);
    theApp().AddToRecentFileList(path);
    return true;
}

bool CChildFrame::DoSaveAs()
{
    QString proposal = m_pDocument->GetPathName();
    if (proposal.isEmpty()) {
        QString title = m_pDocument->GetTitle();
        if (!title.endsWith(QStringLiteral(".kvx")))
            title += QStringLiteral(".kvx");
        // Title "Page1" with project directory "D:/proj" proposes "D:/proj/Page1.kvx"; without a
        // project directory it is just "Page1.kvx".
        proposal = theApp().m_strProjectDir.isEmpty() ? title : theApp().m_strProjectDir + QLatin1Char('/') + title;
    }
    const QString path = ui::current().saveFileName(this, QStringLiteral("另存为"), proposal,
                                                    QStringLiteral("QK7700 Files (*.kvx)"));
    if (path.isEmpty())
        return false;
    return DoSave(path);
}

bool CChildFrame::DoFileSave()
{
    const QString path = m_pDocument->GetPathName();
    if (path.isEmpty())
        return DoSaveAs();
    return DoSave(path);
}

bool CChildFrame::SaveModified()
{
    if (!m_pDocument->IsModified())
        return true;
    const int answer = ui::Ask(QStringLiteral("是否保存对 %1 的更改?").arg(m_pDocument->GetTitle()),
                               ui::Buttons::YesNoCancel, ui::IDYES, ui::Icon::Warning, this);
    if (answer == ui::IDCANCEL)
        return false;
    // Yes hands on the result of the save, so backing out of Save As also stops the close. No
    // falls through to true and the edits are dropped.
    if (answer == ui::IDYES)
        return DoFileSave();
    return true;
}

void CChildFrame::CloseWithoutPrompt()
{
    // Must be set before close(), because closeEvent runs inside that call and reads the flag.
    m_bNoPrompt = true;
    close();
}

QString CChildFrame::PathKeyOf(const QString &path)
{
    const QFileInfo info(path);
    // Resolves links and "..", so different spellings of one existing file give the same key. Qt
    // returns an empty string when the file does not exist.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString CChildFrame::PathKey() const
{
    const QString path = m_pDocument->GetPathName();
    if (path.isEmpty())
        return QString();
    // The cache is tied to the path string, so a Save As to another path misses it and the key is
    // worked out again.
    if (path == m_strKeyedPath)
        return m_strPathKey;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return info.absoluteFilePath(); // not kept: the file may appear, behind a link
    m_strKeyedPath = path;
    m_strPathKey = canonical;
    return m_strPathKey;
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    if (!m_bNoPrompt && !SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
