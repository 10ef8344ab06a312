#pragma once
// A project on disk for the compiler's picture section: one used page, the picture folder and the
// Configuration folder; page files written as the editor saves them and compiled as the Compile
// command compiles them, reading the page files afresh from the disk.

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "compiler/documenthost.h"
#include "compiler/projectcompiler.h"
#include "platform/binio.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pictureproject {

inline QString u(const char *s) { return QString::fromUtf8(s); }

inline std::shared_ptr<CDrawTypeGraph> staticPicture(QPoint a, int side, const QByteArray &picture)
{
    std::array<int32_t, 30> attr{};
    attr[0] = KIND_STATIC_PICTURE;
    attr[28] = 1;
    attr[29] = 1;
    auto r = std::make_shared<CDrawTypeGraph>(a, a + QPoint(side, side), attr, std::array<uint32_t, 10>{});
    r->SetNameSlot(0, picture);
    return r;
}

struct RunResult {
    compiler::CompileOutcome out;
    QStringList lines;
    compiler::PictureAheadStats stats;
    std::string log() const { return lines.join(QString()).toStdString(); }
    bool has(const QString &line) const { return lines.contains(line); }
};

class PictureProjectTest : public ::testing::Test {
protected:
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CVELMApp::resetInstance();
        CVELMApp &app = theApp();
        app.m_strProjectName = "pictures";
        app.m_strProjectDir = dir.path();
        app.m_strProjectFile = QDir(dir.path()).filePath("pictures.kvgc");
        app.SetSeriesLimits(0);
        app.m_nSeries = 0; // K7700P: ARGB1555 pictures, pointers allowed
        app.m_nWidth = 800;
        app.m_nHeight = 480;
        QDir(dir.path()).mkdir("Configuration");
        QDir(dir.path()).mkdir(u("图片文件"));
        ASSERT_TRUE(projectfile::CreateProjectFile(app.m_strProjectFile, projectfile::NewProjectSettings{}));
        ASSERT_TRUE(projectfile::WriteSlot(app.m_strProjectFile, 0, true, "main"));
    }
    void TearDown() override
    {
        compiler::ProjectCompiler::SetPictureAheadLimits({});
        CVELMApp::resetInstance();
    }

    QString picturePath(const QString &name) const { return QDir(dir.path()).filePath(u("图片文件/") + name); }
    QString imagePath() const { return QDir(dir.path()).filePath(compiler::ProjectCompiler::ImageName()); }
    QByteArray readPicture(const QString &name) const
    {
        return platform::binio::readFile(picturePath(name)).value_or(QByteArray("<missing>"));
    }
    void writePicture(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(platform::binio::replaceFile(picturePath(name), bytes));
    }
    // The page file as the editor saves it.
    void writePage(const QList<std::shared_ptr<CDrawTypeGraph>> &controls)
    {
        ASSERT_TRUE(platform::binio::replaceFile(
            theApp().PageFilePath("main"), CVELMDoc::PageFileBytes(CHuaTypeGraph::Make(0, 0, 0, 0xFFFFFF, 0), controls)));
    }
    // One Compile: the page files are read afresh from the disk.
    RunResult compile()
    {
        RunResult r;
        compiler::DocumentCompileHost host([&r](const QString &line) { r.lines << line; });
        compiler::ProjectCompiler compiler(compiler::ProjectCompiler::FromApp(theApp()), host);
        r.out = compiler.Run();
        compiler::ProjectCompiler::StoreInApp(r.out, theApp());
        r.stats = compiler.AheadStats();
        return r;
    }
};

} // namespace pictureproject
