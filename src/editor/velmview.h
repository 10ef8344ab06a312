#pragma once
// The page editor view. Each page document has exactly one; it owns the page record and the
// control list that the document stores (PageViewData). This is the data side and an empty
// canvas of the page's size in its background colour; the drawing of the controls, the tools
// and the page commands build on it.

#include "app/velmdoc.h"

#include <QAbstractScrollArea>

class CVELMView : public QAbstractScrollArea, public PageViewData {
    Q_OBJECT

public:
    // Takes the page record handed over in theApp().m_arrPageInfo (see PageViewData).
    explicit CVELMView(QWidget *parent = nullptr);
    ~CVELMView() override;

    // Binds the view to its document (and the document to the view).
    void SetDocument(CVELMDoc *document);
    CVELMDoc *GetDocument() const { return m_pDocument; }

    // When the view is first shown (and again after the page was rescaled): scroll sizes of
    // the page, a fresh paint, and the document marked modified so that closing asks to save.
    void OnInitialUpdate();

    // The page rectangle's top-left corner in viewport coordinates.
    QPoint PageOrigin() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollSizes();

    CVELMDoc *m_pDocument = nullptr;
};
