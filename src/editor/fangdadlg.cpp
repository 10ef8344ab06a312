/*
 * Shows a page in a modal window of the page's own size. The public size, records and background
 * have to be set before DoModal, which sizes the window from them; each paint then renders the
 * page anew from the same fields.
 */
#include "editor/fangdadlg.h"

#include "editor/bitmapexport.h"
#include "platform/ui.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

CFangdaDlg::CFangdaDlg(QWidget *parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CFangdaDlg"));
    setAccessibleName(QStringLiteral("放大(full screen)"));
}

void CFangdaDlg::OnInitDialog()
{
    // The size fields start at 0, so at least one pixel is kept each way.
    setFixedSize(std::max(m_nPageWidth, 1), std::max(m_nPageHeight, 1));
    move(0, 0);
}

int CFangdaDlg::DoModal()
{
    OnInitDialog();
    return platform::ui::RunModal(this) == QDialog::Accepted ? platform::ui::IDOK : platform::ui::IDCANCEL;
}

QImage CFangdaDlg::PageImage() const
{
    return editor::RenderPage(m_arrGraph, m_crBackground, m_nPageWidth, m_nPageHeight);
}

void CFangdaDlg::paintEvent(QPaintEvent *)
{
    const QImage page = PageImage();
    if (page.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), page);
}

void CFangdaDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyReleaseEvent(event);
}
