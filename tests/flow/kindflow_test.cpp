// Every kind the editor creates, followed through the tool as an engineer uses it: created with
// its tool and its dialog's defaults, saved and reloaded unchanged field by field, compiled into
// a sound image without error lines (content-sized kinds sent with the end point the editor
// drew), and shown by the display preview inside its box.

#include "flowfixture.h"

#include "debug/terminalrender.h"
#include "debug/terminalrenderpreview.h"
#include "support/imagevalidator.h"

#include <QDateTime>

using namespace flowtest;

namespace {

std::string printRecord(const CDrawTypeGraph &r)
{
    QString s = QStringLiteral("(%1,%2)-(%3,%4) attr").arg(r.m_ptStart.x()).arg(r.m_ptStart.y())
                    .arg(r.m_ptEnd.x()).arg(r.m_ptEnd.y());
    for (int v : r.m_pAttr)
        s += QLatin1Char(' ') + QString::number(v, 16);
    s += QStringLiteral(" colour");
    for (uint32_t v : r.m_pColor)
        s += QLatin1Char(' ') + QString::number(v, 16);
    return s.toStdString();
}

void ExpectSameRecord(const CDrawTypeGraph &a, const CDrawTypeGraph &b)
{
    EXPECT_EQ(a.m_ptStart, b.m_ptStart);
    EXPECT_EQ(a.m_ptEnd, b.m_ptEnd);
    for (int i = 0; i < CDrawTypeGraph::kAttrCount; ++i)
        EXPECT_EQ(a.m_pAttr[size_t(i)], b.m_pAttr[size_t(i)]) << "attribute " << i;
    for (int i = 0; i < CDrawTypeGraph::kColorCount; ++i)
        EXPECT_EQ(a.m_pColor[size_t(i)], b.m_pColor[size_t(i)]) << "colour " << i;
    EXPECT_EQ(a.m_pNameSlots, b.m_pNameSlots);
    EXPECT_EQ(a.m_pTextSlots, b.m_pTextSlots);
    EXPECT_TRUE(a == b) << printRecord(a) << "\n" << printRecord(b);
}

// The kinds whose end point follows their content, and the offset of the end point's X in their
// command (the QR code sends its side instead: X2 - X1).
bool IsContentSized(int kind)
{
    return kind == KIND_NUMBER || kind == KIND_ASCII || kind == KIND_DYNAMIC_TEXT || kind == KIND_PRESHOW_BOX ||
           kind == KIND_TEXT_EDIT || kind == KIND_QR_CODE || kind == KIND_TIME || kind == KIND_STATIC_TEXT;
}

bool IsDrawingPageKind(int kind)
{
    return kind == KIND_STATIC_TEXT || kind == KIND_GROUP_BOX || kind == KIND_PANEL;
}

class KindFlow : public FlowTest, public ::testing::WithParamInterface<KindCase> {};

} // namespace

TEST_P(KindFlow, CreateSaveReloadCompilePreview)
{
    const KindCase kc = GetParam();
    const QPoint at(123, 77);
    // A popup or drawing page cannot be the start page: page 0 is an empty normal page then.
    if (kc.pageType != 0)
        ASSERT_TRUE(save(openPage(0, 0)));
    const int number = kc.pageType == 0 ? 0 : 1;
    OpenPage &page = openPage(number, kc.pageType);

    // 1. Created with the tool and the defaults.
    const std::shared_ptr<CDrawTypeGraph> made = create(page, kc.kind, at);
    ASSERT_TRUE(made) << "nothing created";
    EXPECT_EQ(made->Kind(), kc.kind);
    EXPECT_EQ(made->m_ptStart, at);
    EXPECT_EQ(page.view->m_nTool, 0);
    const CDrawTypeGraph drawn = *made; // as the editor shows it, end point from its content

    // Its properties opened and confirmed unchanged leave the record as it was.
    {
        const QPoint inside = kc.kind == KIND_LINE ? (drawn.m_ptStart + drawn.m_ptEnd) / 2 : at + QPoint(3, 3);
        EXPECT_TRUE(editUnchanged(page, inside)) << ui.messageTexts().join('|').toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
        ASSERT_EQ(page.view->m_arrGraph.size(), 1);
        ExpectSameRecord(*page.view->m_arrGraph[0], drawn);
    }

    // 2. Saved and reloaded: the same record, field by field, and the same page file again.
    ASSERT_TRUE(save(page));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    ASSERT_EQ(page.view->m_arrGraph.size(), 1);
    ExpectSameRecord(*page.view->m_arrGraph[0], drawn);
    const QByteArray file = platform::binio::readFile(page.path).value_or(QByteArray());
    std::shared_ptr<CHuaTypeGraph> pageRecord;
    QList<std::shared_ptr<CDrawTypeGraph>> loaded;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(file, &pageRecord, &loaded));
    ASSERT_TRUE(pageRecord);
    EXPECT_TRUE(*pageRecord == *page.view->PageRecord());
    ASSERT_EQ(loaded.size(), 1);
    ExpectSameRecord(*loaded[0], drawn);
    EXPECT_EQ(CVELMDoc::PageFileBytes(pageRecord, loaded), file);
    // Drawn again after loading, the record keeps its end point.
    {
        CDrawTypeGraph again = *loaded[0];
        page.view->m_arrGraph = {std::make_shared<CDrawTypeGraph>(again)};
        page.view->OnDraw();
        EXPECT_EQ(page.view->m_arrGraph[0]->m_ptEnd, drawn.m_ptEnd);
        page.view->m_arrGraph = {made};
    }

    // 3. Compiled: no error or warning line, a sound image.
    const Build b = compile();
    EXPECT_EQ(errorLines(b.lines), QStringList()) << b.lines.join(QString()).toStdString();
    EXPECT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    ASSERT_FALSE(b.image.isEmpty());
    EXPECT_VALID_IMAGE(b.image);
    QByteArray command;
    if (kc.kind == KIND_ELLIPSE) // centre and half axes
        command = FindCommand(b.image, (drawn.m_ptStart + drawn.m_ptEnd) / 2, 6);
    else if (kc.kind >= KIND_LINE && kc.kind <= KIND_STATIC_PICTURE)
        command = FindCommand(b.image, at, 6); // after their colour or picture number
    else
        command = FindCommand(b.image, at);
    if (IsDrawingPageKind(kc.kind)) {
        EXPECT_TRUE(command.isEmpty()) << "a drawing-page kind sends no command";
    } else {
        ASSERT_FALSE(command.isEmpty()) << "no command at the control's point";
        if (IsContentSized(kc.kind) && kc.kind != KIND_TIME) {
            if (kc.kind == KIND_QR_CODE) {
                EXPECT_EQ(U16At(command, 8), drawn.m_ptEnd.x() - at.x()) << "QR side";
            } else {
                EXPECT_EQ(U16At(command, 8), drawn.m_ptEnd.x()) << "X2";
                EXPECT_EQ(U16At(command, 10), drawn.m_ptEnd.y()) << "Y2";
            }
        }
    }

    // 4. The display preview: the page's scene holds the control unless the preview leaves its
    // kind out, and what it draws shows inside the control's box.
    debug::PreviewProject project{theApp().m_strProjectFile, theApp().m_strProjectDir, {}};
    const bool popup = kc.pageType == 1;
    QList<debug::YanshiPage> pages;
    QStringList messages;
    debug::YanshiScene scene =
        debug::BuildScene(project, popup ? 0 : number, popup ? number : debug::kNoPage, popup, &pages, &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const CYanshiDrawGraph renderer(theApp().PictureDir(),
                                    [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    const int w = int(theApp().m_nWidth), h = int(theApp().m_nHeight);
    const auto changedInBox = [&](const QImage &a, const QImage &b) {
        int changed = 0;
        for (int y = drawn.m_ptStart.y(); y < drawn.m_ptEnd.y(); ++y)
            for (int x = drawn.m_ptStart.x(); x < drawn.m_ptEnd.x(); ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
        return changed;
    };
    const bool leftOut = !popup && (kc.kind == KIND_WAVEFORM || kc.kind == KIND_TEXT_EDIT || kc.kind == KIND_QR_CODE);
    // Static texts, group boxes, panels and text edits are not drawn by the terminal, nor is a key
    // without pictures (an invisible key).
    const bool drawsNothing = IsDrawingPageKind(kc.kind) || kc.kind == KIND_TEXT_EDIT ||
                              (kc.kind == KIND_KEY && drawn.NameCount() == 0);
    const qsizetype inScene = scene.layer0.size() + scene.layer1.size();
    EXPECT_EQ(inScene, leftOut ? 0 : 1);
    if (inScene == 1 && !drawsNothing) {
        const QImage with = debug::ComposePreview(scene, w, h, renderer);
        scene.layer0.clear();
        scene.layer1.clear();
        const QImage without = debug::ComposePreview(scene, w, h, renderer);
        EXPECT_GT(changedInBox(with, without), 0) << "the preview shows nothing in " << printRecord(drawn);
    }
    // The terminal renderer on its own, for every kind.
    CDrawTypeGraph alone = drawn;
    const QImage blank = debug::makeSurface(w, h, 0x808080);
    QImage surface = blank;
    renderer.Draw(alone, surface);
    if (!drawsNothing)
        EXPECT_GT(changedInBox(surface, blank), 0) << "the terminal renderer draws nothing";
    // What the terminal renderer writes back (end points from content or picture sizes, the
    // progress bar's picture size) the editor has already written the same way.
    EXPECT_TRUE(alone == drawn) << "the preview rewrites the record:\n" << printRecord(alone) << "\n"
                                << printRecord(drawn);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, KindFlow, ::testing::ValuesIn(AllKinds()),
                         [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.label); });
