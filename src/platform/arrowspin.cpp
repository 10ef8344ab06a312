/*
 * Hides the spin box's own edit and lays two tool buttons over it, whose clicks step the value
 * through QSpinBox.
 */
#include "platform/arrowspin.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform
{

ArrowSpin::ArrowSpin(int arrowWidth, QWidget *parent) : QSpinBox(parent), m_arrowWidth(arrowWidth)
{
    lineEdit()->hide();
    setFrame(false);
    setFixedWidth(arrowWidth);
    m_arrows = new QWidget(this);
    auto *layout = new QVBoxLayout(m_arrows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up comes first, so it lands on top of the vertical layout.
    for (int delta : {1, -1}) {
        auto *b = new QToolButton(m_arrows);
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAccessibleName(delta > 0 ? QStringLiteral("+") : QStringLiteral("-"));
        // A click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setMinimumHeight(11);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(arrowWidth);
        layout->addWidget(b);
        // stepBy keeps the value within the spin box's range and signals the change as an arrow
        // key would.
        connect(b, &QToolButton::clicked, this, [this, delta] { stepBy(delta); });
    }
}

QSize ArrowSpin::sizeHint() const
{
    return {m_arrowWidth, 22};
}

QSize ArrowSpin::minimumSizeHint() const
{
    return {m_arrowWidth, 22};
}

void ArrowSpin::resizeEvent(QResizeEvent *event)
{
    QSpinBox::resizeEvent(event);
    // Centred on the row, no taller than the edit beside it usually is.
    const int h = std::min(height(), 24);
    // A height of 40 gives 24-pixel arrows starting at 8; a height of 20 is filled from 0.
    m_arrows->setGeometry(0, (height() - h) / 2, width(), h);
}

} // namespace platform
