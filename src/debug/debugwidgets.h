#pragma once
// Widgets the three debugging dialogs share: a spin arrow pair standing beside an edit, the
// port group ("COM口设置": port list rebuilt on every drop-down, baud list, open and close) and
// the log group ("通讯记录": the read-only log box, 保存记录 and 清除记录).

#include "platform/arrowspin.h"

#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QPushButton>
#include <QSpinBox>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;

namespace debug {

class DebugLink;

// The arrows of an up-down control; the value is shown by the edit beside it.
class SpinButton : public platform::ArrowSpin
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget *parent = nullptr);
    // Sets the position without announcing it.
    void setPosition(int value);
};

// A drop-down list that announces each drop-down before it opens.
class PortComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToDropDown();
};

class DebugPortPanel : public QGroupBox
{
    Q_OBJECT

public:
    DebugPortPanel(DebugLink *link, QWidget *parent = nullptr);

    PortComboBox *portCombo = nullptr;
    QComboBox *baudCombo = nullptr;
    QPushButton *openButton = nullptr;
    QPushButton *closeButton = nullptr;

    // Rebuilds the port list; the first port is chosen.
    void EnumComPorts();
    int portIndex() const { return m_portIndex; }
    unsigned portNumber() const;
    // The open and close buttons; failures show "串口不存在或被占用!".
    void OnOpenPort();
    void OnClosePort();

signals:
    // Also after the line went away (the port is then closed already).
    void portOpened();
    void portClosed();

private:
    void portIsClosed();

    DebugLink *m_link;
    QList<unsigned> m_ports;
    int m_portIndex = 0;
};

class CommLogPanel : public QGroupBox
{
    Q_OBJECT

public:
    CommLogPanel(DebugLink *link, QWidget *parent = nullptr);

    QPlainTextEdit *logBox = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *clearButton = nullptr;

    // Shows the whole log with its last line in view.
    void refresh();
    void OnSaveLog();
    void OnClearLog();

private:
    DebugLink *m_link;
    qsizetype m_shown = 0; // characters of the log already in the box
};

// A colour swatch: shows its colour (0x00BBGGRR) one pixel inside its border; a click opens
// the colour picker at that colour and takes the colour chosen.
class ColorSwatch : public QPushButton
{
    Q_OBJECT

public:
    ColorSwatch(uint32_t colour, QWidget *parent = nullptr);
    uint32_t colour() const { return m_colour; }
    void setColour(uint32_t colour);
    void pick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    uint32_t m_colour;
};

// The text of a multi-line box as it goes to a terminal or into a code lookup: every line
// break is CR LF, as the terminal's text commands expect.
QString multiLineText(const QPlainTextEdit *edit);

// A label followed by its field, the label being the field's buddy.
QWidget *labelled(const QString &label, QWidget *field, QWidget *parent = nullptr);

} // namespace debug
