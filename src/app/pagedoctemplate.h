#pragma once
// The page document template: joins the page document (CVELMDoc), the page frame (CChildFrame)
// and the page editor view (CVELMView). Creating or opening a page creates the three in that
// order inside the main frame's document area; the view takes the page record handed over in
// theApp().m_arrPageInfo when it is constructed.

#include <QList>
#include <QString>

#include <memory>

class CChildFrame;
class CMainFrame;
class CVELMDoc;
class PageViewData;

// A page file loaded as a document whose page data stands in for the editor view, without a
// frame. The document goes before its page data.
struct PageDocument {
    std::unique_ptr<PageViewData> view;
    std::unique_ptr<CVELMDoc> doc;
    PageDocument();
    PageDocument(PageDocument &&) noexcept;
    PageDocument &operator=(PageDocument &&) noexcept;
    ~PageDocument();
};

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
    // Loads a page file as a document without a frame, the way OpenDocumentFile loads it (the
    // page record handed over in theApp().m_arrPageInfo), its content-sized records laid out as a
    // page window's first drawing lays them out; false when loading failed (the document has
    // shown why).
    static bool OpenWithoutFrame(const QString &path, PageDocument *out);
    // The frame showing the page file at path, or nullptr.
    CChildFrame *FindFrame(const QString &path) const;
    QList<CChildFrame *> Frames() const;
    // Closes every page frame without asking.
    void CloseAllDocuments();

private:
    CChildFrame *CreateFrame();
    // The document's load of a page file; the path becomes its own.
    static bool LoadDocument(CVELMDoc *doc, const QString &path);

    CMainFrame *m_pFrame;
    int m_nUntitled = 0;
};
