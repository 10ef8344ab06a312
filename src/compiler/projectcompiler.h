#pragma once
// One run of the Compile command: checks the open project and writes the download image
// HuamianBianyi.byp with its listings Record.txt, Record.h and PictureRegistry.h, reporting every
// step, error and warning as a line of the Build list. The run goes on after errors, counts
// them and deletes a failed image at the end. Pages are opened and saved through the host (in the
// program, open page windows and windowless documents for the other pages; in-memory pages in
// tests). The register files the page saves update are written once, after the last page.

#include "compiler/screencommand.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class CDrawTypeGraph;
class CHuaTypeGraph;
class CVELMApp;

namespace compiler {

// A page as the run compiles it: the page record and the control list in drawing order.
struct CompilePage {
    std::shared_ptr<CHuaTypeGraph> page;
    QList<std::shared_ptr<CDrawTypeGraph>> controls;
};

// What the run needs from around it.
class CompileHost {
public:
    virtual ~CompileHost() = default;
    // Opens the page file (an open editor window is brought to the front) and hands over what
    // its editor or document holds; nullopt when the page cannot be opened.
    virtual std::optional<CompilePage> OpenPage(const QString &path) = 0;
    // Saves the open page to path, regenerating its register configuration blocks; false (the
    // user told why) when the page file could not be written: its blocks are then left as they were.
    virtual bool SavePage(const QString &path) = 0;
    // The Build list of the output pane: emptied when a run starts, one call per line.
    virtual void ClearBuildList() {}
    virtual void AddBuildString(const QString &line) = 0;
    // A message box of the run (shown through the ui seam by default).
    virtual void MessageBox(const QString &text);
    // The run's start time.
    virtual QDateTime Now() { return QDateTime::currentDateTime(); }
};

// What the run reads of the open project.
struct ProjectState {
    QString projectName;
    QString projectDir;
    QString projectFile;
    CompileSettings settings; // portrait is replaced by the project file's rotation byte
};

// What a run leaves behind for the application object.
struct CompileOutcome {
    unsigned buildErrors = 1; // error count plus one
    unsigned buildWarnings = 0;
    unsigned buildSucceeded = 0;
    unsigned pictureSlots = 0;
    bool rotate180 = false;
    bool portrait = false;
    bool endedEarly = false;  // a message box ended the run without summary
    bool projectRead = false; // the project file was read: the values below come from it
};

using KindEncoder = std::function<EncodeResult(const CDrawTypeGraph &, EncodeContext &)>;

// How a run converts pictures ahead of the image writer: on a pool of at most `threads` worker
// threads, with at most `pictures` pictures and `bytes` bytes in flight: the file bytes read,
// the decodes, canvases and converted data of the pictures being converted, reckoned from each
// file's bytes once read (a file is read only when its size fits; one picture is always let
// through). A picture whose format tells its size only by decoding it fills the whole bound.
// A zero takes the default: one thread per core, one picture per thread, 128 MiB.
struct PictureAheadLimits {
    unsigned threads = 0;
    unsigned pictures = 0;
    qint64 bytes = 0;
};

// What a run's conversion ahead came to: the threads started and the most pictures and bytes
// that were in flight at once.
struct PictureAheadStats {
    unsigned threads = 0;
    unsigned peakPictures = 0;
    qint64 peakBytes = 0;
};

class ProjectCompiler {
public:
    static constexpr unsigned kMaxStartBlocks = 1024;
    static constexpr unsigned kK7700PWidgetLimit = 512;

    ProjectCompiler(ProjectState state, CompileHost &host);

    // Installs the encoder of a control kind; the static shapes and the widget kinds are
    // installed from the start. An empty encoder removes the kind's encoder; a widget kind without
    // encoder is reported as an error and left out.
    void SetEncoder(int kind, KindEncoder encoder);

    CompileOutcome Run();

    // The project state of the application object, and the outcome written back into it.
    static ProjectState FromApp(const CVELMApp &app);
    static void StoreInApp(const CompileOutcome &outcome, CVELMApp &app);

    // File names of the run, in the project folder.
    static QString ImageName() { return QStringLiteral("HuamianBianyi.byp"); }

    // The limits every later run of the process converts pictures ahead with (zeros: defaults),
    // and those a run uses once the defaults are filled in.
    static void SetPictureAheadLimits(const PictureAheadLimits &limits);
    static PictureAheadLimits EffectivePictureAheadLimits();
    // The conversion ahead of the last Run.
    const PictureAheadStats &AheadStats() const { return m_aheadStats; }

private:
    QString path(const QString &name) const;

    ProjectState m_state;
    CompileHost &m_host;
    std::map<int, KindEncoder> m_encoders;
    PictureAheadStats m_aheadStats;
};

} // namespace compiler
