#pragma once
// A simulated user for tests that run the real message boxes: it watches for a modal
// QMessageBox, records its text, and after holdMs presses its default (or only) button, as a
// person reading the box would. While a box is open its nested event loop runs, so whatever the
// test expects to go on meanwhile (serial bytes arriving and being handled) has to go on there.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMessageBox;

namespace testsupport {

class SimUser : public QObject
{
    Q_OBJECT

public:
    explicit SimUser(int holdMs = 300, QObject *parent = nullptr);
    ~SimUser() override;

    int holdMs;
    // Called just before a box is closed, with the box still open (its loop running).
    std::function<void(QMessageBox *)> beforeClose;

    // Texts of the boxes seen, in order.
    QStringList texts() const { return m_texts; }
    bool boxOpen() const { return !m_box.isNull(); }

private:
    void poll();

    QTimer m_poll;
    QPointer<QMessageBox> m_box;
    QElapsedTimer m_since;
    QStringList m_texts;
};

} // namespace testsupport
