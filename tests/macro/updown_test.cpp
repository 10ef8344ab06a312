// The up-down controls of the configuration dialogs: the arrows step from what the edit shows,
// a number typed into the edit included.
#include "macro/macrodialogparts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// Replaces the edit's text the way a user does, key by key.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &del);
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

QToolButton *arrow(QSpinBox *spin, Qt::ArrowType type)
{
    for (QToolButton *b : spin->findChildren<QToolButton *>())
        if (b->arrowType() == type)
            return b;
    return nullptr;
}

} // namespace

TEST(MacroUpDown, ArrowsStepFromTheTypedNumber)
{
    struct Case {
        const char *typed;
        Qt::ArrowType arrow;
        const char *shown; // the edit after one click
    };
    // Range 0..255, position 18 before typing.
    const Case cases[] = {
        {"120", Qt::UpArrow, "121"},
        {"120", Qt::DownArrow, "119"},
        {"255", Qt::UpArrow, "255"}, // at the top already
        {"0", Qt::DownArrow, "0"},
        // Each keystroke that leaves a number in range moves the position; one that does not
        // keeps the last: "300" steps from 30, "1x" from 1, "x" from the old 18.
        {"300", Qt::UpArrow, "31"},
        {"1x", Qt::UpArrow, "2"},
        {"x", Qt::UpArrow, "19"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget parent;
        auto *edit = new QLineEdit(&parent);
        QSpinBox *spin = macro::attachUpDown(edit, 0, 255, 18, &parent);
        ASSERT_EQ(edit->text(), QStringLiteral("18"));
        typeInto(edit, QString::fromLatin1(c.typed));
        ASSERT_EQ(edit->text(), QString::fromLatin1(c.typed)); // typing leaves the text as typed
        QToolButton *b = arrow(spin, c.arrow);
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    }
}
