#pragma once
// The page frame: one tab of the main window's document area, holding one page editor view
// and owning that view's page document. It carries the document's own commands (Save, Save As)
// and asks whether to save a modified page when it is closed.

#include "platform/commands.h"

#include <QMdiSubWindow>

class CVELMDoc;
class CVELMView;

class CChildFrame : public QMdiSubWindow, public platform::CommandTarget {
    Q_OBJECT

public:
    // Takes ownership of document; the view becomes the frame's widget.
    CChildFrame(CVELMDoc *document, CVELMView *view, QWidget *parent = nullptr);
    ~CChildFrame() override;

    CVELMDoc *GetDocument() const { return m_pDocument; }
    CVELMView *GetActiveView() const { return m_pView; }

    // Save: to the document's path, or through Save As when it has none. True when written.
    bool DoFileSave();
    // Save As: asks for a path ("QK7700 Files (*.kvx)") and saves there. True when written.
    bool DoSaveAs();
    // Writes the document to path and makes path its own. True when written.
    bool DoSave(const QString &path);
    // The close question for a modified page ("是否保存对 %1 的更改?"); false when the user
    // cancels or the save fails.
    bool SaveModified();
    // Closes without asking (the project commands discard unsaved changes themselves).
    void CloseWithoutPrompt();
    // The document's file as a lookup key: its canonical path (its absolute path while the file
    // does not exist), worked out once per path the document takes once the file exists.
    QString PathKey() const;
    // The key a path is looked up by.
    static QString PathKeyOf(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateTitle();

    CVELMDoc *m_pDocument;
    CVELMView *m_pView;
    bool m_bNoPrompt = false;
    mutable QString m_strKeyedPath; // the path m_strPathKey was worked out for
    mutable QString m_strPathKey;
};
