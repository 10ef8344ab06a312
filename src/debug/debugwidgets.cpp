/*
 * Holds the widgets that debugging dialogs are put together from: the port panel, the log panel, a
 * colour button and small input helpers. Both panels work on a DebugLink they are given and do not
 * own. The port panel opens and closes the link and keeps its buttons in step with it; the log
 * panel follows logChanged and copies new text into its box. A line failure reaches the port panel
 * as a signal and resets it like a normal close.
 */
#include "debug/debugwidgets.h"

#include "debug/commlog.h"
#include "debug/debuglink.h"
#include "debug/registercommand.h"
#include "platform/portlist.h"
#include "platform/serial.h"
#include "platform/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace debug {

SpinButton::SpinButton(QWidget *parent) : platform::ArrowSpin(16, parent)
{
    // The same 16 px arrows the property sheets use, each stepping by one.
    setRange(0, 65535);
    // A click on the arrows leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
}

void SpinButton::setPosition(int value)
{
    // Setting the value from code must not look like a step by the user, so no change signal goes
    // out.
    const QSignalBlocker block(this);
    setValue(value);
}

void PortComboBox::showPopup()
{
    // The signal comes before the list opens, so a connected slot can still refill it.
    emit aboutToDropDown();
    QComboBox::showPopup();
}

DebugPortPanel::DebugPortPanel(DebugLink *link, QWidget *parent)
    : QGroupBox(QStringLiteral("COM口设置"), parent), m_link(link)
{
    portCombo = new PortComboBox(this);
    baudCombo = new QComboBox(this);
    baudCombo->addItems(debugBaudNames());
    openButton = new QPushButton(QStringLiteral("打开串口"), this);
    closeButton = new QPushButton(QStringLiteral("关闭串口"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelled(QStringLiteral("COM口选择"), portCombo));
    layout->addWidget(labelled(QStringLiteral("波特率"), baudCombo));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(portCombo, &PortComboBox::aboutToDropDown, this, &DebugPortPanel::EnumComPorts);
    // activated reports choices by the user only; a change made by code has to set the stored
    // index itself, as the end of this constructor does for the baud rate.
    connect(portCombo, &QComboBox::activated, this, [this](int index) { m_portIndex = index; });
    connect(baudCombo, &QComboBox::activated, this, [this](int index) { m_link->setBaudIndex(index); });
    connect(openButton, &QPushButton::clicked, this, &DebugPortPanel::OnOpenPort);
    connect(closeButton, &QPushButton::clicked, this, &DebugPortPanel::OnClosePort);
    // The link has already closed the port when this signal arrives, so only the controls need
    // resetting.
    connect(m_link, &DebugLink::lineFailed, this, &DebugPortPanel::portIsClosed);

    EnumComPorts();
    baudCombo->setCurrentIndex(0);
    m_link->setBaudIndex(0);
    closeButton->setEnabled(false);
}

void DebugPortPanel::EnumComPorts()
{
    // Refilling changes the current entry several times; the blocker keeps those changes from
    // being announced.
    const QSignalBlocker block(portCombo);
    m_ports = platform::FillComPortList(portCombo);
    // An old index could point to a different port in the new list, so the choice starts again at
    // the first entry.
    m_portIndex = 0;
}

unsigned DebugPortPanel::portNumber() const
{
    // 0 stands for no port, for instance when the list is empty; OnOpenPort treats it as a failed
    // open without asking the link.
    return m_portIndex >= 0 && m_portIndex < m_ports.size() ? m_ports[m_portIndex] : 0;
}

void DebugPortPanel::OnOpenPort()
{
    const unsigned port = portNumber();
    if (port == 0 || !m_link->open(port)) {
        platform::ui::PlainBox(QString::fromUtf8(platform::kPortOpenFailed), this);
        return;
    }
    closeButton->setEnabled(true);
    openButton->setEnabled(false);
    // Port and baud rate stay locked while the port is open, since the link takes over a new speed
    // only when it opens.
    portCombo->setEnabled(false);
    baudCombo->setEnabled(false);
    emit portOpened();
}

void DebugPortPanel::OnClosePort()
{
    // Without an open port nothing is announced, so portClosed does not go out a second time after
    // a line failure.
    if (!m_link->isOpen())
        return;
    m_link->close();
    portIsClosed();
}

void DebugPortPanel::portIsClosed()
{
    closeButton->setEnabled(false);
    openButton->setEnabled(true);
    portCombo->setEnabled(true);
    baudCombo->setEnabled(true);
    emit portClosed();
}

CommLogPanel::CommLogPanel(DebugLink *link, QWidget *parent)
    : QGroupBox(QStringLiteral("通讯记录"), parent), m_link(link)
{
    logBox = new QPlainTextEdit(this);
    logBox->setReadOnly(true);
    logBox->setAccessibleName(QStringLiteral("通讯记录"));
    logBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    saveButton = new QPushButton(QStringLiteral("保存记录"), this);
    clearButton = new QPushButton(QStringLiteral("清除记录"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(logBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(clearButton);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &CommLogPanel::OnSaveLog);
    connect(clearButton, &QPushButton::clicked, this, &CommLogPanel::OnClearLog);
    connect(m_link, &DebugLink::logChanged, this, &CommLogPanel::refresh);
}

void CommLogPanel::refresh()
{
    // The log only grows between clears: only what is new goes into the box, so a long series of
    // frames does not lay the whole log out again for each one.
    const QString &text = m_link->log().text();
    // A log shorter than what was shown must have been cleared elsewhere, so the box starts
    // afresh.
    if (text.size() < m_shown) {
        logBox->clear();
        m_shown = 0;
    }
    // m_shown counts characters of the log with its CR LF, not those of the box, which has one
    // character per line break. Blocks are added whole, so the cut never falls between CR and LF.
    QString added = text.mid(m_shown);
    added.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A cursor on the document can insert text although the box is read-only for the user.
    QTextCursor cursor(logBox->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
    m_shown = text.size();
    logBox->verticalScrollBar()->setValue(logBox->verticalScrollBar()->maximum());
}

void CommLogPanel::OnSaveLog()
{
    // Saving leaves the log in memory, so another save appends the same blocks again.
    const CommLog::SaveResult result = m_link->log().save(serialNotePath());
    if (result.ok)
        platform::ui::PlainBox(result.message, this);
    else
        platform::ui::WarningBox(result.message, this);
}

void CommLogPanel::OnClearLog()
{
    // Clearing the log sends no logChanged, so the box and the count are reset here. With the old
    // count kept, refresh() could skip the start of the new log once it had grown past that
    // length.
    m_link->log().clear();
    logBox->clear();
    m_shown = 0;
}

ColorSwatch::ColorSwatch(uint32_t colour, QWidget *parent) : QPushButton(parent), m_colour(colour)
{
    setMinimumSize(40, 20);
    connect(this, &QPushButton::clicked, this, &ColorSwatch::pick);
}

void ColorSwatch::setColour(uint32_t colour)
{
    m_colour = colour;
    update();
}

void ColorSwatch::pick()
{
    // Without a chosen colour the result is empty and the old colour stays.
    if (const auto chosen = platform::ui::current().color(this, m_colour))
        setColour(*chosen);
}

void ColorSwatch::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    const QColor c(int(m_colour & 0xFF), int((m_colour >> 8) & 0xFF), int((m_colour >> 16) & 0xFF));
    // Painted over the finished button, with one pixel left free on each side so that its edge
    // stays visible.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), c);
}

QString multiLineText(const QPlainTextEdit *edit)
{
    // The editor returns line breaks as a single LF, so "a", LF, "b" becomes "a", CR LF, "b"
    // without doubling a CR.
    QString text = edit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QWidget *labelled(const QString &label, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *l = new QLabel(label, box);
    l->setBuddy(field);
    layout->addWidget(l);
    // The layout makes the box the parent of the field, which is then deleted with the box.
    layout->addWidget(field, 1);
    // A name the caller has already set for accessibility is kept.
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(label);
    return box;
}

} // namespace debug
