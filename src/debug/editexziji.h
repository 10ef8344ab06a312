#pragma once
// A multi-line edit in which Ctrl+A or a double click selects the whole text.

#include <QPlainTextEdit>

namespace debug {

class CEditExZiji : public QPlainTextEdit
{
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace debug
