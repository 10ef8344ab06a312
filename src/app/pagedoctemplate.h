#pragma once
// The page document template: joins the page document (CVELMDoc), the page frame (CChildFrame)
// and the page editor view (CVELMView). Creating or opening a page creates the three in that
// order inside the main frame's document area; the view takes the page record handed over in
// theApp().m_arrPageInfo when it is constructed.

#include <QList>
#include <QString>

class CChildFrame;
class CMainFrame;

class CPageDocTemplate {
public:
    // Document string: no window-title part, type "QK7700", filter and extension.
    static constexpr const char *kFilter = "QK7700 Files (*.kvx)";
    static constexpr const char *kExtension = ".kvx";

    explicit CPageDocTemplate(CMainFrame *frame) : m_pFrame(frame) {}

    // A new untitled page document in a new, visible page frame.
    CChildFrame *OpenNewDocument();
    // Opens a page file: an already open one only has its frame activated; otherwise document,
    // frame and view are created and the document loads the file. nullptr when loading failed
    // (the document has shown why).
    CChildFrame *OpenDocumentFile(const QString &path, bool *alreadyOpen = nullptr);
    // The frame showing the page file at path, or nullptr.
    CChildFrame *FindFrame(const QString &path) const;
    QList<CChildFrame *> Frames() const;
    // Closes every page frame without asking.
    void CloseAllDocuments();

private:
    CChildFrame *CreateFrame();

    CMainFrame *m_pFrame;
    int m_nUntitled = 0;
};
