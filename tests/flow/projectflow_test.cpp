// One control of every kind in one project, in landscape and on a portrait K7700P project:
// created with the tools, saved, compiled into a sound image in which every widget's command
// stands at its (turned) point.

#include "flowfixture.h"

#include "support/imagevalidator.h"

using namespace flowtest;

namespace {

struct Orientation {
    bool portrait;
    int colorDepth;
    const char *label;
};

class ProjectFlow : public FlowTest, public ::testing::WithParamInterface<Orientation> {};

} // namespace

TEST_P(ProjectFlow, EveryKindOnItsPagesCompilesToASoundImage)
{
    const bool portrait = GetParam().portrait;
    makeProject(portrait, GetParam().colorDepth);
    OpenPage *pages[3] = {&openPage(0, 0), &openPage(1, 1), &openPage(2, 2)};
    int placed[3] = {0, 0, 0};
    struct Placed {
        int kind;
        std::shared_ptr<CDrawTypeGraph> record;
    };
    std::vector<Placed> widgets;
    for (const KindCase &kc : AllKinds()) {
        SCOPED_TRACE(kc.label);
        const int i = placed[kc.pageType]++;
        const QPoint at(20 + (i % 3) * 150, 20 + (i / 3) * 110);
        auto record = create(*pages[kc.pageType], kc.kind, at);
        ASSERT_TRUE(record);
        if (kc.kind >= KIND_NUMBER)
            widgets.push_back({kc.kind, record});
    }
    for (OpenPage *page : pages)
        ASSERT_TRUE(save(*page));
    ASSERT_TRUE(ui.messages.isEmpty()) << ui.messageTexts().join('|').toStdString();

    const Build b = compile();
    EXPECT_EQ(b.outcome.portrait, portrait);
    EXPECT_EQ(errorLines(b.lines), QStringList()) << b.lines.join(QString()).toStdString();
    EXPECT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    ASSERT_FALSE(b.image.isEmpty());
    EXPECT_VALID_IMAGE(b.image);
    // Every widget's command starts with its first point, turned on the portrait project
    // (X = y1, Y = W - x2).
    for (const Placed &w : widgets) {
        const CDrawTypeGraph &r = *w.record;
        const QPoint sent = portrait ? QPoint(r.m_ptStart.y(), int(theApp().m_nWidth) - r.m_ptEnd.x()) : r.m_ptStart;
        EXPECT_FALSE(FindCommand(b.image, sent).isEmpty())
            << "kind " << std::hex << w.kind << " at " << std::dec << sent.x() << "," << sent.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Orientation, ProjectFlow,
                         ::testing::Values(Orientation{false, 0, "landscape"}, Orientation{true, 0, "portrait"},
                                           Orientation{false, 1, "landscape24bit"}),
                         [](const ::testing::TestParamInfo<Orientation> &info) { return std::string(info.param.label); });

// Every series: each control whose tool the editor enables on the series compiles without an
// error or warning line.
class SeriesFlow : public FlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(SeriesFlow, WhatTheToolsAllowCompiles)
{
    makeProject(false, 0, GetParam());
    OpenPage *pages[3] = {&openPage(0, 0), &openPage(1, 1), &openPage(2, 2)};
    int placed[3] = {0, 0, 0};
    QStringList made;
    for (const KindCase &kc : AllKinds()) {
        if (!pages[kc.pageType]->view->IsToolEnabled(ToolCommand(kc.kind)))
            continue;
        SCOPED_TRACE(kc.label);
        const int i = placed[kc.pageType]++;
        ASSERT_TRUE(create(*pages[kc.pageType], kc.kind, QPoint(20 + (i % 3) * 150, 20 + (i / 3) * 110)));
        made << QString::fromLatin1(kc.label);
    }
    for (OpenPage *page : pages)
        ASSERT_TRUE(save(*page));
    const Build b = compile();
    EXPECT_EQ(errorLines(b.lines), QStringList()) << made.join(' ').toStdString();
    EXPECT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    EXPECT_VALID_IMAGE(b.image);
}

INSTANTIATE_TEST_SUITE_P(Series, SeriesFlow, ::testing::Range(0, 6));

// Every page type: each control whose tool the editor enables on a page of that type compiles
// there without an error or warning line (a popup or drawing page behind the normal start page).
class PageTypeFlow : public FlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PageTypeFlow, WhatTheToolsAllowOnThePageCompiles)
{
    const int type = GetParam();
    OpenPage &start = openPage(0, 0);
    OpenPage &page = type == 0 ? start : openPage(1, type);
    int i = 0;
    QStringList made;
    for (const KindCase &kc : AllKinds()) {
        if (!page.view->IsToolEnabled(ToolCommand(kc.kind)))
            continue;
        SCOPED_TRACE(kc.label);
        ASSERT_TRUE(create(page, kc.kind, QPoint(20 + (i % 4) * 150, 20 + (i / 4) * 110)));
        ++i;
        made << QString::fromLatin1(kc.label);
    }
    EXPECT_GT(i, 0);
    ASSERT_TRUE(save(start));
    if (&page != &start)
        ASSERT_TRUE(save(page));
    const Build b = compile();
    EXPECT_EQ(errorLines(b.lines), QStringList()) << made.join(' ').toStdString();
    EXPECT_EQ(b.outcome.buildSucceeded, 1u) << b.lines.join(QString()).toStdString();
    EXPECT_VALID_IMAGE(b.image);
}

INSTANTIATE_TEST_SUITE_P(PageTypes, PageTypeFlow, ::testing::Values(0, 1, 2));
