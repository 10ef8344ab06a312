// The arrow pair of the debugging dialogs: its arrow buttons step the value inside the range,
// and each step is announced.
#include "debug/debugwidgets.h"

#include <QToolButton>

#include <gtest/gtest.h>

TEST(DebugSpinButton, ArrowsStepInsideTheRange)
{
    debug::SpinButton spin;
    spin.setRange(0, 2);
    spin.setPosition(1);
    QToolButton *up = nullptr, *down = nullptr;
    for (QToolButton *b : spin.findChildren<QToolButton *>())
        (b->arrowType() == Qt::UpArrow ? up : down) = b;
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);

    std::vector<int> announced;
    QObject::connect(&spin, &QSpinBox::valueChanged, [&](int v) { announced.push_back(v); });
    up->click();
    up->click(); // already at the top: nothing changes
    EXPECT_EQ(spin.value(), 2);
    down->click();
    down->click();
    down->click(); // at the bottom
    EXPECT_EQ(spin.value(), 0);
    EXPECT_EQ(announced, (std::vector<int>{2, 1, 0}));
}
