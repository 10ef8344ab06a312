/*
 * Shows the chosen pages as one picture in a borderless window and starts the whole sequence from
 * the chooser to the preview. RunDisplayEffect() copies the chooser's result into the preview,
 * whose OnInitDialog() builds a scene from it; each paint then composes the image anew from that
 * scene. The scene refers to records held in m_pages, so the two are reset and filled together.
 */
#include "debug/drawyanshidlg.h"

#include "app/childfrm.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "debug/diejiayanshidlg.h"
#include "debug/terminalrender.h"
#include "platform/ui.h"

#include <QKeyEvent>
#include <QPainter>

CDrawYanshiDlg::CDrawYanshiDlg(QWidget *parent, int width, int height)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_nWidth(width), m_nHeight(height)
{
    setObjectName(QStringLiteral("CDrawYanshiDlg"));
    // Spares Qt erasing the background, since each paint draws the composed image over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here because the header only declares CYanshiDrawGraph, and unique_ptr needs the
// complete type to delete it.
CDrawYanshiDlg::~CDrawYanshiDlg() = default;

void CDrawYanshiDlg::SetRenderer(std::unique_ptr<CYanshiDrawGraph> renderer)
{
    m_pRenderer = std::move(renderer);
}

void CDrawYanshiDlg::OnInitDialog()
{
    OnInitDialog(debug::AppPreviewProject());
}

void CDrawYanshiDlg::OnInitDialog(const debug::PreviewProject &project)
{
    setGeometry(0, 0, m_nWidth, m_nHeight);
    setFixedSize(std::max(m_nWidth, 1), std::max(m_nHeight, 1));
    // The old scene goes before the pages, so its layers never refer to records that were already
    // cleared.
    m_scene = debug::YanshiScene{};
    m_pages.clear();
    QStringList messages;
    m_scene = debug::BuildScene(project, m_nPage, m_nPopupPage, m_bPopup, &m_pages, &messages);
    for (const QString &message : messages)
        platform::ui::PlainBox(message, this);
    update();
}

QImage CDrawYanshiDlg::RenderImage() const
{
    // Without SetRenderer() a default renderer is made for each image.
    if (!m_pRenderer)
        return debug::ComposePreview(m_scene, m_nWidth, m_nHeight, CYanshiDrawGraph());
    return debug::ComposePreview(m_scene, m_nWidth, m_nHeight, *m_pRenderer);
}

void CDrawYanshiDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, RenderImage());
}

void CDrawYanshiDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the preview when it is released, not when it goes down.
    if (event->key() == Qt::Key_Escape) {
        // Taking the event here keeps QDialog from closing on the key press.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDrawYanshiDlg::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can produce release events too; those marked as auto-repeat do not close the
    // window.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

namespace debug {

bool OpenPageInEditor(const QString &path, YanshiPage *page)
{
    CChildFrame *frame = theApp().OpenPageFrame(path, nullptr);
    CVELMDoc *document = frame ? frame->GetDocument() : nullptr;
    PageViewData *view = document ? document->GetView() : nullptr;
    // On failure *page is left untouched.
    if (!view || view->m_arrPage.isEmpty())
        return false;
    page->page = view->PageRecord();
    page->records = view->m_arrGraph;
    return true;
}

PreviewProject AppPreviewProject()
{
    const CVELMApp &app = theApp();
    PreviewProject project{app.m_strProjectFile, app.m_strProjectDir, {}};
    // Without a main window and a document template there is no editor to open pages in, so
    // openPage stays empty.
    if (app.m_pMainWnd && app.m_pDocTemplate)
        project.openPage = OpenPageInEditor;
    return project;
}

bool DisplayEffectEnabled()
{
    const CVELMApp &app = theApp();
    return app.m_bProjectOpen && (app.m_nSeries == 0 || app.m_nSeries == 2);
}

void RunDisplayEffect(QWidget *parent)
{
    CDiejiaYanshiDlg chooser(parent);
    if (platform::ui::RunModal(&chooser) != QDialog::Accepted)
        return;
    CDrawYanshiDlg preview(parent, int(theApp().m_nWidth), int(theApp().m_nHeight));
    preview.m_nPage = chooser.m_nPage;
    preview.m_nPopupPage = chooser.m_nPopupPage;
    preview.m_bPopup = chooser.m_bPopup;
    // Must follow the three assignments, because the scene is built from them here.
    preview.OnInitDialog();
    platform::ui::RunModal(&preview);
}

} // namespace debug
