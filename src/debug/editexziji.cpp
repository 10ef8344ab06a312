/*
 * Both handlers consume their event after selectAll(), so QPlainTextEdit never applies its own
 * reaction, such as selecting only the word under a double click.
 */
#include "debug/editexziji.h"

#include <QKeyEvent>

namespace debug {

void CEditExZiji::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        selectAll();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CEditExZiji::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        selectAll();
        event->accept();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

} // namespace debug
