#pragma once
// The page document: a thin shell that stores its view's page record and control list in the
// page file (.kvx) and loads them back. Saving a page that belongs to the project first tidies
// the control list and rebuilds the page's blocks in the register configuration files.
//
// Page file: an archive of the page record, a u32 record count and the control records in
// drawing order. An empty page is 71 bytes; the first control record carries the class header
// "CDrawTypeGraph", every later one the class reference 03 80.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class CDrawTypeGraph;
class CHuaTypeGraph;

namespace platform {
class CArchive;
}

// The page data a page view holds and its document stores: element 0 of m_arrPage is the page
// record in use, m_arrGraph the control records in drawing order (markers included),
// m_arrRedo and m_arrDeleted the undo stores. Kept apart from the widget so that the document,
// the page commands and tests work on it without a window.
class PageViewData {
public:
    // Takes the page record handed over in theApp().m_arrPageInfo and counts the open page
    // (a page number of -1 marks a scratch page that is not counted).
    PageViewData();
    virtual ~PageViewData();
    PageViewData(const PageViewData &) = delete;
    PageViewData &operator=(const PageViewData &) = delete;

    // The page record in use (element 0 of m_arrPage), never null after construction.
    std::shared_ptr<CHuaTypeGraph> PageRecord() const;

    QList<std::shared_ptr<CHuaTypeGraph>> m_arrPage;
    QList<std::shared_ptr<CDrawTypeGraph>> m_arrGraph;
    QList<std::shared_ptr<CDrawTypeGraph>> m_arrRedo;
    QList<std::shared_ptr<CDrawTypeGraph>> m_arrDeleted;
    unsigned m_nPageWidth = 0;
    unsigned m_nPageHeight = 0;
    unsigned m_nPictureSlots = 0; // the project's picture capacity
    uint32_t m_clrBackground = 0; // 0x00BBGGRR
    uint32_t m_clrDefaultFore = 0;

private:
    bool m_bCounted = false;
};

class CVELMDoc : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kClassName = "CVELMDoc";
    // Page files larger than this are refused as damaged.
    static constexpr qsizetype kMaxPageFileSize = qsizetype(256) << 20;

    explicit CVELMDoc(QObject *parent = nullptr);
    ~CVELMDoc() override;

    // The document's one view (not owned). The view registers itself.
    void SetView(PageViewData *view) { m_pView = view; }
    PageViewData *GetView() const { return m_pView; }

    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString &path);
    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString &title);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);

    // Storing: the view's page record, the record count and the records. Loading: appends the
    // page record read to m_arrPage and the records to m_arrGraph, only when the whole file
    // reads cleanly (a damaged file leaves the view's lists as they were and fails the archive).
    void Serialize(platform::CArchive &ar);

    bool OnNewDocument();
    // Reads the page file; a missing or unreadable file shows "打开文档失败。", a damaged one
    // "意外的文件格式。", and the open fails.
    bool OnOpenDocument(const QString &path);
    // The save sequence: tidying and register update for a normal or popup page of the
    // project; the page file and the register files it changes are written all or nothing.
    // After a failure (told once) the files are as before, or named when one could not be put
    // back, and the view's control list is as it was.
    bool OnSaveDocument(const QString &path);

    // The page file's bytes for a page record and a control list.
    static QByteArray PageFileBytes(const std::shared_ptr<CHuaTypeGraph> &page,
                                    const QList<std::shared_ptr<CDrawTypeGraph>> &graph);
    // Reads a page file's page record and control records; false on any damage.
    static bool ReadPageFile(const QByteArray &bytes, std::shared_ptr<CHuaTypeGraph> *page,
                             QList<std::shared_ptr<CDrawTypeGraph>> *graph);

    // The clean-up rules a record meets when a project page is saved: false removes it;
    // a kept record may have its corners ordered.
    static bool KeepOnSave(CDrawTypeGraph &record);

    // Whether the page numbered pageNumber stored at pagePath is the project's page: its slot in
    // the project file's page table is used and names this file, and the file lies in the
    // project file's folder. The header size and slot count locate the table.
    static bool PageInProject(const QString &projectFile, unsigned headerSize, unsigned pageSlots, int pageNumber,
                              const QString &pagePath);

    unsigned m_nVarRecordSize = 0;
    unsigned m_nStringRecordSize = 0;

signals:
    void modifiedChanged(bool modified);
    void titleChanged(const QString &title);

private:
    PageViewData *m_pView = nullptr;
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;
};
