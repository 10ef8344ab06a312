#pragma once
// What the tests of the page commands share: a page shell that opens and closes nothing, and an
// empty project made current in the application object.

#include "app/pagecommands.h"
#include "app/projectfile.h"
#include "app/velm.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

// The page commands' hooks into the main window, doing nothing but noting the page items added.
class NoShell : public pagecommands::PageShell
{
  public:
    void RefreshPageTree(const QString &) override {}
    void AppendPageItem(const QString &text) override { appended << text; }
    void CloseDocument(CVELMDoc *) override {}
    CVELMDoc *OpenPageFile(const QString &) override { return nullptr; }
    void OpenAllPages() override {}
    QList<CVELMDoc *> OpenDocuments() override { return {}; }
    QStringList appended;
};

// A fresh application object with an open project "p.kvgc" in dir, without pages, and its
// (empty) Configuration folder; false when the project file could not be made.
inline bool OpenBlankProject(const QTemporaryDir &dir)
{
    CVELMApp::resetInstance();
    CVELMApp &app = theApp();
    app.InitProjectDefaults();
    app.m_bProjectOpen = true;
    app.m_strProjectDir = dir.path();
    app.m_strProjectFile = dir.filePath("p.kvgc");
    app.SetSeriesLimits(0);
    if (!projectfile::CreateProjectFile(app.m_strProjectFile, {}))
        return false;
    QDir(dir.path()).mkdir("Configuration");
    return true;
}
