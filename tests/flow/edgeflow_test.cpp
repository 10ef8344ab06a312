// A control nudged with the arrow keys past the page's left edge: the page keeps it (its end
// point still lies on the page) and the compile would send its start as a wrapped coordinate.

#include "flowfixture.h"

#include "support/imagevalidator.h"

using namespace flowtest;

TEST_F(FlowTest, ControlNudgedPastTheLeftEdgeIsNotSentWithAWrappedCoordinate)
{
    GTEST_SKIP() << "open: the compile sends x1 = -2 as 0xFFFE without an error or warning line";
    OpenPage &page = openPage(0, 0);
    const auto number = create(page, KIND_NUMBER, {0, 5});
    ASSERT_TRUE(number);
    page.view->OnLButtonDown({2, 7});
    page.view->OnLButtonUp({2, 7});
    page.view->OnKeyDown(Qt::Key_Left);
    page.view->OnKeyDown(Qt::Key_Left);
    ASSERT_EQ(number->m_ptStart.x(), -2);
    ASSERT_TRUE(save(page));
    const Build b = compile();
    // Either the run reports the control, or what it sends starts on the page.
    EXPECT_TRUE(!errorLines(b.lines).isEmpty() || FindCommand(b.image, {0xFFFE, 5}).isEmpty())
        << b.lines.join(QString()).toStdString();
}
