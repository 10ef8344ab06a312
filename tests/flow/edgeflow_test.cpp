// A control nudged with the arrow keys past the page's left edge: the page keeps it (its end
// point still lies on the page); the compile refuses it instead of sending a wrapped coordinate.

#include "flowfixture.h"

#include "support/imagevalidator.h"

using namespace flowtest;

TEST_F(FlowTest, ControlNudgedPastTheLeftEdgeIsNotSentWithAWrappedCoordinate)
{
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
    // The run names the control and its position, fails, and sends nothing at a wrapped position.
    const QStringList errors = errorLines(b.lines);
    ASSERT_EQ(errors.size(), 1) << b.lines.join(QString()).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8("1>error: 画面0 控件"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("(-2,5)-"))) << errors[0].toStdString();
    EXPECT_TRUE(FindCommand(b.image, {0xFFFE, 5}).isEmpty());
}
