#pragma once
// The compile host of the running program: a page open in an editor window is compiled from
// that window (unsaved edits included) and brought to the front; any other page is read into a
// document of its own without a window, kept for the run. Each page is saved through its
// document. The run's lines go into the output pane's Build list, which is repainted and
// scrolled every tenth of a second so that progress shows while the run holds the user-interface
// thread. Message boxes go through the ui seam with the main window as parent.

#include "app/pagedoctemplate.h"
#include "compiler/projectcompiler.h"

#include <QElapsedTimer>
#include <QPointer>

#include <map>

class CChildFrame;
class CVELMApp;

class CShellCompileHost : public compiler::CompileHost
{
  public:
    explicit CShellCompileHost(CVELMApp &app);
    ~CShellCompileHost() override;

    std::optional<compiler::CompilePage> OpenPage(const QString &path) override;
    bool SavePage(const QString &path) override;
    void ClearBuildList() override;
    void AddBuildString(const QString &line) override;
    void MessageBox(const QString &text) override;

    // Scrolls the Build list to its last line (after the run).
    void ShowLastLine();

    // A Build line as the list shows it: the line without its own line end.
    static QString ListText(const QString &line);

  private:
    // The frame this run opened for a page file (gone when the user closed it meanwhile).
    CChildFrame *HeldFrame(const QString &path) const;

    static constexpr qint64 kRepaintIntervalMs = 100;
    std::map<QString, QPointer<CChildFrame>> m_frames;
    std::map<QString, PageDocument> m_documents;
    CVELMApp &m_app;
    QElapsedTimer m_sinceRepaint;
};
