// Edits with history before a save: copy on one page and paste on another, delete and undo.
// What the page files hold after saving reads back as the views held it, the compile sends
// exactly the live controls, and the preview shows them.

#include "flowfixture.h"

#include "debug/terminalrender.h"
#include "debug/terminalrenderpreview.h"
#include "support/imagevalidator.h"

#include <QDateTime>

using namespace flowtest;

namespace {

void ExpectFileHolds(const OpenPage &page)
{
    const QByteArray file = platform::binio::readFile(page.path).value_or(QByteArray());
    std::shared_ptr<CHuaTypeGraph> record;
    QList<std::shared_ptr<CDrawTypeGraph>> loaded;
    ASSERT_TRUE(CVELMDoc::ReadPageFile(file, &record, &loaded));
    ASSERT_EQ(loaded.size(), page.view->m_arrGraph.size());
    for (qsizetype i = 0; i < loaded.size(); ++i)
        EXPECT_TRUE(*loaded[i] == *page.view->m_arrGraph[i]) << "record " << i;
}

// Selects the record under p alone: a press away from the handles first clears an active
// selection, the next press selects.
void Click(CVELMView &view, QPoint p)
{
    if (view.m_bShowHandles) {
        view.OnLButtonDown(QPoint(1, 1));
        view.OnLButtonUp(QPoint(1, 1));
    }
    view.OnLButtonDown(p);
    view.OnLButtonUp(p);
}

} // namespace

TEST_F(FlowTest, CopyPasteDeleteAndUndoThenSaveCompileAndPreview)
{
    OpenPage &main = openPage(0, 0);
    OpenPage &popup = openPage(1, 1);
    OpenPage &drawing = openPage(2, 2);
    const auto number = create(main, KIND_NUMBER, {100, 100});
    const auto button = create(main, KIND_BIT_BUTTON, {300, 100});
    const auto text = create(drawing, KIND_STATIC_TEXT, {50, 50});
    const auto panel = create(drawing, KIND_PANEL, {200, 200});
    ASSERT_TRUE(number && button && text && panel);

    // The number copied on the main page and pasted on the popup page.
    Click(*main.view, number->m_ptStart + QPoint(2, 2));
    ASSERT_TRUE(main.view->m_bShowHandles);
    main.view->OnEditCopy();
    popup.view->OnEditPaste();
    ASSERT_EQ(popup.view->m_arrGraph.size(), 2); // the copy and the paste marker
    const auto pasted = popup.view->m_arrGraph[0];
    EXPECT_EQ(pasted->Kind(), KIND_NUMBER);

    // The button deleted, the delete taken back, and deleted again.
    Click(*main.view, button->m_ptStart + QPoint(2, 2));
    ASSERT_TRUE(main.view->m_bShowHandles);
    ASSERT_EQ(main.view->SelectionIndexes(), QList<unsigned>{1});
    main.view->OnEditDelete();
    main.view->OnEditUndo();
    ASSERT_TRUE(main.view->m_arrGraph.contains(button));
    Click(*main.view, button->m_ptStart + QPoint(2, 2));
    main.view->OnEditDelete();
    EXPECT_FALSE(main.view->m_arrGraph.contains(button));
    // The panel deleted on the drawing page, whose save keeps its history markers.
    Click(*drawing.view, panel->m_ptStart + QPoint(2, 2));
    drawing.view->OnEditDelete();
    EXPECT_FALSE(drawing.view->m_arrGraph.contains(panel));

    for (OpenPage *page : {&main, &popup, &drawing}) {
        ASSERT_TRUE(save(*page));
        ExpectFileHolds(*page);
    }
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();
    // Project pages lose their markers on saving; the drawing page keeps them.
    EXPECT_EQ(main.view->m_arrGraph, (QList<std::shared_ptr<CDrawTypeGraph>>{number}));
    EXPECT_EQ(popup.view->m_arrGraph, (QList<std::shared_ptr<CDrawTypeGraph>>{pasted}));
    EXPECT_TRUE(drawing.view->m_arrGraph.contains(text));

    const Build b = compile();
    EXPECT_EQ(errorLines(b.lines), QStringList()) << b.lines.join(QString()).toStdString();
    EXPECT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    EXPECT_VALID_IMAGE(b.image);
    EXPECT_FALSE(FindCommand(b.image, number->m_ptStart).isEmpty());
    EXPECT_FALSE(FindCommand(b.image, pasted->m_ptStart).isEmpty());
    EXPECT_TRUE(FindCommand(b.image, button->m_ptStart).isEmpty()) << "the deleted button was sent";

    // The preview of the main page with the popup page over it shows both numbers.
    debug::PreviewProject project{theApp().m_strProjectFile, theApp().m_strProjectDir, {}};
    QList<debug::YanshiPage> pages;
    QStringList messages;
    const debug::YanshiScene scene = debug::BuildScene(project, 0, 1, true, &pages, &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(scene.layer0.size() + scene.layer1.size(), 2);
    const CYanshiDrawGraph renderer(theApp().PictureDir(), [] { return QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)); });
    const QImage image = debug::ComposePreview(scene, 800, 480, renderer);
    EXPECT_EQ(image.size(), QSize(800, 480));
    // The drawing page's preview draws its markers as nothing and does not fail.
    QList<debug::YanshiPage> drawn;
    const debug::YanshiScene drawingScene = debug::BuildScene(project, 2, debug::kNoPage, false, &drawn, &messages);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QImage drawingImage = debug::ComposePreview(drawingScene, 800, 480, renderer);
    EXPECT_EQ(drawingImage.size(), QSize(800, 480));
}
