#pragma once
// The display-effect preview: a window without caption or border at the screen's top-left
// corner, exactly the terminal's size, showing a page (and a popup page over it) as the
// terminal draws it. Every paint draws all records again and merges the two layers. Releasing
// Esc closes it.

#include "debug/terminalrenderpreview.h"

#include <QDialog>
#include <QImage>

#include <memory>

class CYanshiDrawGraph;

class CDrawYanshiDlg : public QDialog
{
    Q_OBJECT

  public:
    explicit CDrawYanshiDlg(QWidget *parent = nullptr, int width = 800, int height = 480);
    ~CDrawYanshiDlg() override;

    // Places the window, clears both layers and loads the pages: the page m_nPage and, with
    // m_bPopup set, the popup page m_nPopupPage. Failures are shown ("无法找到" with the path,
    // or the page file's own message) and leave the window empty of that page's records.
    void OnInitDialog(const debug::PreviewProject &project);
    // The same for the open project, its picture folder and the computer's clock.
    void OnInitDialog();
    // Draws with this renderer from now on (tests give a picture folder and a clock).
    void SetRenderer(std::unique_ptr<CYanshiDrawGraph> renderer);

    // The merged picture one paint shows.
    QImage RenderImage() const;

    int m_nWidth;
    int m_nHeight;
    int m_nPage = debug::kNoPage;
    int m_nPopupPage = debug::kNoPage;
    bool m_bPopup = false;
    debug::YanshiScene m_scene;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

  private:
    QList<debug::YanshiPage> m_pages; // the records the layers refer to
    std::unique_ptr<CYanshiDrawGraph> m_pRenderer;
};

namespace debug {

// Command 32865 (显示效果): the chooser, then on OK the preview at the terminal's size.
void RunDisplayEffect(QWidget *parent);
// Its enable rule: a project is open and the series is 0 (K7700P) or 2 (K7700T).
bool DisplayEffectEnabled();

// Opens a page file in its editor window (or activates the window that shows it) and hands
// over that window's page record and records, so that the preview shows the page as it is
// being edited and the page stays open afterwards. False when the page could not be opened
// (the opening has shown why).
bool OpenPageInEditor(const QString &path, YanshiPage *page);
// The open project for the preview: its pages open in the editor when the main window is up,
// otherwise they are read from their files.
PreviewProject AppPreviewProject();

} // namespace debug
