#include "editor/velmview.h"

#include "app/huatypegraph.h"

#include <QColor>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

namespace {

QColor fromColorRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

CVELMView::CVELMView(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setAutoFillBackground(false);
    UpdateScrollSizes();
}

CVELMView::~CVELMView()
{
    if (m_pDocument && m_pDocument->GetView() == this)
        m_pDocument->SetView(nullptr);
}

void CVELMView::SetDocument(CVELMDoc *document)
{
    m_pDocument = document;
    if (document)
        document->SetView(this);
}

void CVELMView::OnInitialUpdate()
{
    UpdateScrollSizes();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
}

void CVELMView::UpdateScrollSizes()
{
    const QSize area = viewport()->size();
    const int w = int(std::min<unsigned>(m_nPageWidth, 1u << 20));
    const int h = int(std::min<unsigned>(m_nPageHeight, 1u << 20));
    horizontalScrollBar()->setRange(0, std::max(0, w - area.width()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, h - area.height()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    verticalScrollBar()->setSingleStep(16);
}

QPoint CVELMView::PageOrigin() const
{
    return QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void CVELMView::paintEvent(QPaintEvent *event)
{
    // The background follows the page record at every paint (page settings may change it).
    if (const auto page = PageRecord())
        m_clrBackground = page->m_pColor[0];
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    p.fillRect(QRect(PageOrigin(), QSize(int(m_nPageWidth), int(m_nPageHeight))), fromColorRef(m_clrBackground));
}

void CVELMView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CVELMView::scrollContentsBy(int, int)
{
    viewport()->update();
}
