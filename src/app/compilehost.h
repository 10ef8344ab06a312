#pragma once
// The compile host of the running program: the compiler opens each page in its editor window
// (or brings its open window to the front, so unsaved edits are compiled), saves it through its
// document, and writes its lines into the output pane's Build list, which is repainted and
// scrolled after every line so that progress shows while the run holds the user-interface
// thread. Message boxes go through the ui seam with the main window as parent.

#include "compiler/projectcompiler.h"

class CVELMApp;

class CShellCompileHost : public compiler::CompileHost
{
  public:
    explicit CShellCompileHost(CVELMApp &app) : m_app(app) {}

    std::optional<compiler::CompilePage> OpenPage(const QString &path) override;
    void SavePage(const QString &path) override;
    void ClearBuildList() override;
    void AddBuildString(const QString &line) override;
    void MessageBox(const QString &text) override;

    // A Build line as the list shows it: the line without its own line end.
    static QString ListText(const QString &line);

  private:
    CVELMApp &m_app;
};
