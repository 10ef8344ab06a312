#pragma once
// The full-screen view of a page: a borderless window at the screen's top-left corner showing
// the page at its real pixel size, as the renderer draws it (no border, band or handles),
// until Esc.

#include "editor/edithistory.h"

#include <QDialog>

#include <cstdint>

class CFangdaDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CFangdaDlg(QWidget *parent = nullptr);

    // Moves the window to (0, 0) with the page's size.
    void OnInitDialog();
    int DoModal();
    // The page as the window shows it.
    QImage PageImage() const;

    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    editor::RecordList m_arrGraph;
    uint32_t m_crBackground = 0;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};
