// Arrangement arithmetic on record lists: order, alignment, sizes and equal spacing.
#include "editor/arrange.h"

#include "app/drawtypegraph.h"
#include "editor/drawrenderer.h"

#include <gtest/gtest.h>

using namespace editor;

namespace
{

std::shared_ptr<CDrawTypeGraph> rec(QPoint a, QPoint b, int kind = KIND_RECTANGLE)
{
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    attr[0] = kind;
    return std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
}

} // namespace

TEST(Arrange, AlignAndSizeAfterTheFirstSelected)
{
    struct Case {
        AlignCommand command;
        QPoint start, end;
    };
    // Reference (10,20)-(60,50): 50 wide, 30 high; the other record (100,200)-(130,260).
    const Case cases[] = {
        {AlignCommand::Top, {100, 20}, {130, 80}},         {AlignCommand::Bottom, {100, -10}, {130, 50}},
        {AlignCommand::Left, {10, 200}, {40, 260}},        {AlignCommand::Right, {30, 200}, {60, 260}},
        {AlignCommand::SameWidth, {100, 200}, {150, 260}}, {AlignCommand::SameHeight, {100, 200}, {130, 230}},
        {AlignCommand::SameSize, {100, 200}, {150, 230}},
    };
    for (const Case &c : cases) {
        RecordList graph = {rec({100, 200}, {130, 260}), rec({10, 20}, {60, 50})};
        Align(graph, {1, 0}, c.command);
        EXPECT_EQ(graph[0]->m_ptStart, c.start) << int(c.command);
        EXPECT_EQ(graph[0]->m_ptEnd, c.end) << int(c.command);
        EXPECT_EQ(graph[1]->m_ptStart, QPoint(10, 20)); // the reference never moves
        EXPECT_EQ(graph[1]->m_ptEnd, QPoint(60, 50));
    }
}

TEST(Arrange, StoredPointsAreUsedAsTheyStand)
{
    // A line whose start lies right of its end: left alignment puts its start at the
    // reference's x1.
    RecordList graph = {rec({10, 10}, {50, 50}), rec({200, 5}, {120, 90}, KIND_LINE)};
    Align(graph, {0, 1}, AlignCommand::Left);
    EXPECT_EQ(graph[1]->m_ptStart, QPoint(10, 5));
    EXPECT_EQ(graph[1]->m_ptEnd, QPoint(-70, 90));
    // Same width on a record with x1 > x2 still sets x2 := x1 + the reference's width.
    graph = {rec({10, 10}, {50, 50}), rec({300, 0}, {250, 20})};
    Align(graph, {0, 1}, AlignCommand::SameWidth);
    EXPECT_EQ(graph[1]->m_ptEnd, QPoint(340, 20));
    // One selected record, or a reference that names none, changes nothing.
    Align(graph, {1}, AlignCommand::Left);
    Align(graph, {7, 1}, AlignCommand::Left);
    EXPECT_EQ(graph[1]->m_ptStart, QPoint(300, 0));
}

TEST(Arrange, EqualSpacingInSelectionOrder)
{
    struct Case {
        QList<int> lefts;          // left edges of the records in list order
        QList<unsigned> selection; // selection order
        QList<int> expected;       // left edges after spacing, in list order
    };
    const Case cases[] = {
        // C, A, B selected with left edges 300, 100, 200.
        {{100, 200, 300}, {2, 0, 1}, {200, 300, 100}},
        {{0, 0, 10}, {0, 1, 2}, {0, 5, 10}},
        {{50, -30, 20, 7}, {0, 1, 2, 3}, {-30, -4, 23, 50}},
    };
    for (const Case &c : cases) {
        RecordList h, v;
        for (qsizetype i = 0; i < c.lefts.size(); ++i) {
            h.append(rec({c.lefts[i], 7}, {c.lefts[i] + 10 + int(i), 9}));
            v.append(rec({7, c.lefts[i]}, {9, c.lefts[i] + 10 + int(i)}));
        }
        EquipartitionH(h, c.selection);
        EquipartitionV(v, c.selection);
        for (qsizetype i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(h[i]->m_ptStart, QPoint(c.expected[i], 7)) << i;
            EXPECT_EQ(h[i]->m_ptEnd, QPoint(c.expected[i] + 10 + int(i), 9)) << i;
            EXPECT_EQ(v[i]->m_ptStart, QPoint(7, c.expected[i])) << i;
            EXPECT_EQ(v[i]->m_ptEnd, QPoint(9, c.expected[i] + 10 + int(i))) << i;
        }
    }
}

TEST(Arrange, TopAndBottomChangeTheDrawingOrder)
{
    const auto a = rec({0, 0}, {1, 1}), b = rec({0, 0}, {2, 2}), c = rec({0, 0}, {3, 3});
    RecordList graph = {a, b, c};
    EXPECT_TRUE(BringToTop(graph, 0));
    EXPECT_EQ(graph, (RecordList{b, c, a}));
    EXPECT_TRUE(SendToBottom(graph, 2));
    EXPECT_EQ(graph, (RecordList{a, b, c}));
    EXPECT_FALSE(BringToTop(graph, 3));
    EXPECT_FALSE(SendToBottom(graph, unsigned(-1)));
    EXPECT_EQ(graph, (RecordList{a, b, c}));
}
