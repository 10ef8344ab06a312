#pragma once
// A small project as an engineer builds it: a project file, its picture and configuration
// folders, pages opened in page editor views, controls created with the views' tools through
// their dialogs (confirmed with OK), pages saved by their documents, and the Compile run over
// the saved page files.

#include "app/drawtypegraph.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "compiler/documenthost.h"
#include "compiler/projectcompiler.h"
#include "editor/velmview.h"
#include "editor/widgetkinds.h"
#include "fonts/userhzk.h"
#include "platform/binio.h"
#include "platform/gbk.h"
#include "app/registerconfig.h"
#include "props/buttons/weizhishitupiandlg.h"
#include "props/text/jingtaitupiandlg.h"
#include "props/text/jingtaiwenbendlg.h"
#include "support/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace flowtest {

// One kind the editor creates: its tool command and the page type whose tool enables it.
struct KindCase {
    int kind;
    int pageType; // 0 normal, 1 popup, 2 drawing
    const char *label;
};

inline const std::vector<KindCase> &AllKinds()
{
    static const std::vector<KindCase> kinds = {
        {KIND_LINE, 0, "line"},
        {KIND_RECTANGLE, 0, "rectangle"},
        {KIND_ELLIPSE, 0, "ellipse"},
        {KIND_STATIC_TEXT, 2, "static_text"},
        {KIND_STATIC_PICTURE, 0, "static_picture"},
        {KIND_GROUP_BOX, 2, "group_box"},
        {KIND_PANEL, 2, "panel"},
        {KIND_NUMBER, 0, "number"},
        {KIND_ASCII, 0, "ascii"},
        {KIND_PROGRESS_BAR, 0, "progress_bar"},
        {KIND_PICTURE_SWITCH, 0, "picture_switch"},
        {KIND_POINTER, 0, "pointer"},
        {KIND_BIT_BUTTON, 0, "bit_button"},
        {KIND_WORD_BUTTON, 0, "word_button"},
        {KIND_FUNCTION_BUTTON, 0, "function_button"},
        {KIND_WAVEFORM, 0, "waveform"},
        {KIND_TIME, 0, "time"},
        {KIND_TABLE, 0, "table"},
        {KIND_DYNAMIC_TEXT, 0, "dynamic_text"},
        {KIND_KEY, 1, "key"},
        {KIND_PRESHOW_BOX, 1, "preshow_box"},
        {KIND_TEXT_EDIT, 0, "text_edit"},
        {KIND_QR_CODE, 0, "qr_code"},
    };
    return kinds;
}

inline int ToolCommand(int kind)
{
    for (const CVELMView::ToolInfo &t : CVELMView::Tools())
        if (t.kind == kind)
            return t.command;
    return 0;
}

inline bool IsDragKind(int kind)
{
    return kind == KIND_LINE || kind == KIND_RECTANGLE || kind == KIND_ELLIPSE || kind == KIND_GROUP_BOX ||
           kind == KIND_PANEL;
}

// An open page: its document and its editor view.
struct OpenPage {
    QString path;
    std::unique_ptr<CVELMDoc> doc;
    std::unique_ptr<CVELMView> view;
};

class FlowTest : public ::testing::Test {
protected:
    static constexpr uint32_t kPageBackground = 0x00FF00;
    static constexpr uint32_t kPageForeground = 0x000000;

    void SetUp() override { makeProject(false); }
    void TearDown() override
    {
        m_pages.clear();
        CVELMApp::resetInstance();
    }

    // A K7700P project of 800 x 480 (portrait: 480 x 800 as edited) at 16-bit (0) or 24-bit (1)
    // colour.
    void makeProject(bool portrait, int colorDepth = 0, int series = 0)
    {
        m_pages.clear();
        CVELMApp::resetInstance();
        ASSERT_TRUE(m_dir.isValid());
        editor::RegisterWidgetKinds();
        CVELMApp &app = theApp();
        app.m_strProjectName = QStringLiteral("flow");
        app.m_strProjectDir = m_dir.path();
        app.m_strProjectFile = m_dir.filePath(QStringLiteral("flow.kvgc"));
        app.m_bProjectOpen = true;
        app.m_nSeries = series;
        app.m_nColorDepth = colorDepth;
        app.SetSeriesLimits(series);
        app.m_bPortrait = portrait;
        app.m_nWidth = portrait ? 480 : 800;
        app.m_nHeight = portrait ? 800 : 480;
        app.m_nPictureSlots = 1600;
        projectfile::NewProjectSettings np;
        np.portrait = portrait;
        np.colorDepth = colorDepth;
        np.series = series;
        ASSERT_TRUE(projectfile::CreateProjectFile(app.m_strProjectFile, np));
        QDir(m_dir.path()).mkpath(QStringLiteral("Configuration"));
        QDir(m_dir.path()).mkpath(app.PictureDir());
        const auto fonts = fonts::buildUserHZK(fonts::UserHZKHeader{}, {});
        ASSERT_TRUE(fonts.has_value());
        QFile registry(m_dir.filePath(QStringLiteral("Configuration/UserHZK.hex")));
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        registry.write(*fonts);
        registry.close();
        const QString config = app.ConfigDir();
        for (const auto &[path, bytes] :
             {std::pair{registerconfig::VariableFilePath(config), QByteArray()},
              std::pair{registerconfig::StringFilePath(config), QByteArray()},
              std::pair{registerconfig::WaveformFilePath(config), registerconfig::StandardWaveformBlock()}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        app.m_nHeaderSize = projectfile::kHeaderSize;
        app.m_nPageSlots = projectfile::kPageSlots;
        // Pictures outside the project, as an engineer picks them: one per state.
        m_statePictures.clear();
        for (int i = 0; i < 20; ++i) { // the picture switch has 20 states
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(qRgb(200, 30 + 10 * i, 60));
            const QString path = m_outside.filePath(QStringLiteral("flowpic%1.bmp").arg(i));
            ASSERT_TRUE(picture.save(path));
            m_statePictures << path;
        }
        m_picture = m_statePictures[0];
    }

    // Enters the page in the project and opens it in an editor view.
    OpenPage &openPage(int number, int type)
    {
        const QByteArray name = QByteArray("page") + QByteArray::number(number);
        EXPECT_TRUE(projectfile::WriteSlot(theApp().m_strProjectFile, number, true, name));
        auto open = std::make_unique<OpenPage>();
        open->path = theApp().PageFilePath(QString::fromLatin1(name));
        theApp().m_arrPageInfo = {CHuaTypeGraph::Make(number, type, 0, kPageBackground, kPageForeground)};
        open->doc = std::make_unique<CVELMDoc>();
        open->doc->SetTitle(QString::fromLatin1(name) + QStringLiteral(".kvx"));
        open->view = std::make_unique<CVELMView>();
        open->view->resize(900, 900);
        open->view->SetDocument(open->doc.get());
        open->view->OnInitialUpdate();
        m_pages.push_back(std::move(open));
        return *m_pages.back();
    }

    // Creates one control of the kind with the view's tool at the point, as a click (and for the
    // drag kinds a drag to point + (60, 40)) does; the dialogs are confirmed with OK as preset.
    std::shared_ptr<CDrawTypeGraph> create(OpenPage &page, int kind, QPoint at)
    {
        CVELMView &view = *page.view;
        const int command = ToolCommand(kind);
        EXPECT_NE(command, 0) << "no tool for kind " << kind;
        EXPECT_TRUE(view.IsToolEnabled(command)) << "tool " << command << " disabled";
        EXPECT_TRUE(view.OnToolCommand(command));
        const qsizetype before = view.m_arrGraph.size();
        if (IsDragKind(kind)) {
            view.OnLButtonDown(at);
            view.OnMouseMove(at + QPoint(60, 40));
            view.OnLButtonUp(at + QPoint(60, 40));
        } else {
            ui.dialogHandlers.push_back([this, kind](QDialog *d) {
                d->show(); // shown as the modal run shows it
                if (kind == KIND_STATIC_TEXT)
                    static_cast<CJingtaiWenBenDlg *>(d)->m_editText->setPlainText(QStringLiteral("流程AB"));
                if (kind == KIND_STATIC_PICTURE) {
                    ui.files.push_back(m_picture);
                    static_cast<CJingtaiTuPianDlg *>(d)->OnOpenPicture();
                }
                // The engineer looks through every page of the dialog (the picture switch sizes
                // its state list when its state page is opened) ...
                for (QTabWidget *tabs : d->findChildren<QTabWidget *>())
                    for (int i = 0; i < tabs->count(); ++i)
                        tabs->setCurrentIndex(i);
                // ... and every state gets a picture, as the state-pictures page's batch add gives them.
                for (CWeiZhishiTupianDlg *state : d->findChildren<CWeiZhishiTupianDlg *>()) {
                    ui.fileLists.push_back(m_statePictures);
                    state->OnBatchAddPictures();
                }
                d->accept(); // OK runs the dialog's own checks
                return d->result();
            });
            view.OnLButtonDown(at);
            view.OnLButtonUp(at);
        }
        EXPECT_TRUE(ui.dialogHandlers.empty());
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
        if (view.m_arrGraph.size() != before + 1)
            return nullptr;
        view.OnDraw(); // as the view redraws after every change
        return view.m_arrGraph.back();
    }

    // Selects the control with a click inside its box and opens its properties; the dialog is
    // looked through and confirmed with OK unchanged. False when no dialog ran or OK failed.
    bool editUnchanged(OpenPage &page, QPoint inside)
    {
        CVELMView &view = *page.view;
        view.OnLButtonDown(inside);
        view.OnLButtonUp(inside);
        if (!view.OnUpdateEditProperties())
            return false;
        bool accepted = false;
        ui.dialogHandlers.push_back([&accepted](QDialog *d) {
            d->show();
            for (QTabWidget *tabs : d->findChildren<QTabWidget *>())
                for (int i = 0; i < tabs->count(); ++i)
                    tabs->setCurrentIndex(i);
            d->accept();
            accepted = d->result() == QDialog::Accepted;
            return d->result();
        });
        view.OnEditProperties();
        EXPECT_TRUE(ui.dialogHandlers.empty());
        return accepted;
    }

    bool save(OpenPage &page) { return page.doc->OnSaveDocument(page.path); }

    struct Build {
        compiler::CompileOutcome outcome;
        QStringList lines;
        QByteArray image;
    };
    // The Compile run over the project, each page opened from its saved page file.
    Build compile()
    {
        Build b;
        compiler::DocumentCompileHost host([&b](const QString &line) { b.lines << line; });
        compiler::ProjectCompiler run(compiler::ProjectCompiler::FromApp(theApp()), host);
        b.outcome = run.Run();
        b.image = platform::binio::readFile(m_dir.filePath(compiler::ProjectCompiler::ImageName()))
                      .value_or(QByteArray());
        return b;
    }

    // The error and warning lines of a build.
    static QStringList errorLines(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(QStringLiteral("1>error")) || l.startsWith(QStringLiteral("1>warning")))
                out << l;
        return out;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_outside;
    QString m_picture;
    QStringList m_statePictures;
    std::vector<std::unique_ptr<OpenPage>> m_pages;
    testsupport::ScriptedUi ui;
};

// The command that sends the point (x, y) at offset `at` (4 for most commands: right after
// 1B 1B, length and code; 6 for the static shapes, which send their colour first). Returns the
// command bytes, or nothing when no such command is in the image.
inline QByteArray FindCommand(const QByteArray &image, QPoint point, int at = 4)
{
    for (qsizetype i = 0; i + at + 4 <= image.size(); ++i) {
        if (uchar(image[i]) != 0x1B || uchar(image[i + 1]) != 0x1B)
            continue;
        const int x = uchar(image[i + at]) | uchar(image[i + at + 1]) << 8;
        const int y = uchar(image[i + at + 2]) | uchar(image[i + at + 3]) << 8;
        const int len = uchar(image[i + 2]) + 3;
        if (x == point.x() && y == point.y() && i + len <= image.size())
            return image.mid(i, len);
    }
    return {};
}

inline int U16At(const QByteArray &b, int at)
{
    return at + 1 < b.size() ? (uchar(b[at]) | uchar(b[at + 1]) << 8) : -1;
}

} // namespace flowtest
