/*
 * Polls every 5 ms for an active modal message box; the tick that first sees one stores its text
 * and starts the clock, and a later tick, once holdMs has passed, runs beforeClose and closes it.
 */
#include "support/simuser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace testsupport {

SimUser::SimUser(int hold, QObject *parent) : QObject(parent), holdMs(hold)
{
    m_poll.setInterval(5);
    connect(&m_poll, &QTimer::timeout, this, &SimUser::poll);
    m_poll.start();
}

SimUser::~SimUser() = default;

void SimUser::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box && box != m_box) {
        m_box = box;
        m_texts.append(box->text());
        m_since.start();
        return;
    }
    if (!m_box || m_since.elapsed() < holdMs)
        return;
    QMessageBox *open = m_box;
    if (beforeClose)
        beforeClose(open);
    m_box = nullptr;
    QAbstractButton *button = open->defaultButton();
    // Without a default button the first one is pressed; with no buttons the box is rejected.
    if (!button && !open->buttons().isEmpty())
        button = open->buttons().first();
    if (button)
        button->click();
    else
        open->reject();
}

} // namespace testsupport
