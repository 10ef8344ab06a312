// A control nudged with the arrow keys past the page's left edge: the page keeps it (its end
// point still lies on the page) and the compile sends its start point as the signed 16-bit value
// the terminal reads. A control whose points fit no 16-bit value is refused with its position.

#include "flowfixture.h"

#include "support/imagevalidator.h"

using namespace flowtest;

TEST_F(FlowTest, ControlNudgedPastTheLeftEdgeIsSentWithItsSigned16BitCoordinate)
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
    EXPECT_TRUE(errorLines(b.lines).isEmpty()) << b.lines.join(QString()).toStdString();
    // -2 goes out as FE FF.
    EXPECT_FALSE(FindCommand(b.image, {0xFFFE, 5}).isEmpty());
}

TEST_F(FlowTest, ControlBeyondTheSixteenBitRangeIsRefusedWithItsPosition)
{
    OpenPage &page = openPage(0, 0);
    const auto number = create(page, KIND_NUMBER, {0, 5});
    ASSERT_TRUE(number);
    // A control stretched from far left of the page onto it: -40000 would wrap to 25536 and
    // land far right of where it was drawn. (A control wholly off the page is dropped by the save.)
    number->m_ptStart.rx() = -40000;
    const int x1 = number->m_ptStart.x();
    ASSERT_TRUE(save(page));
    const Build b = compile();
    const QStringList errors = errorLines(b.lines);
    ASSERT_EQ(errors.size(), 1) << b.lines.join(QString()).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8("1>error: 画面0 控件"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("(%1,5)-").arg(x1))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8("超出范围！"))) << errors[0].toStdString();
    EXPECT_TRUE(FindCommand(b.image, {x1 & 0xFFFF, 5}).isEmpty());
}
