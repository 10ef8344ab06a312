/*
 * Exposes its widgets as public pointers so that the owning tab can read them directly when it
 * builds a request. The list selections are mirrored in private members, which the combo handlers
 * update on a user's choice.
 */
#pragma once
// The write-string sub-page of the drawing commands: position, area width, colours, fonts with
// their heights (the terminal's and the project's user fonts), spacings and the text.

#include "debug/drawcommands.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace debug {

class ColorSwatch;
class SpinButton;

class CTiaoshiJingtaiXieziDlg : public QWidget
{
    Q_OBJECT

public:
    CTiaoshiJingtaiXieziDlg(int series, const QString &projectDir, QWidget *parent = nullptr);

    QComboBox *backgroundCombo = nullptr; // 1611
    QLineEdit *xEdit = nullptr;           // 1029
    QLineEdit *yEdit = nullptr;           // 1030
    QLineEdit *widthEdit = nullptr;       // 1031
    // Each spin button writes into the edit of the same name; typing in the edit does not move it.
    SpinButton *xSpin = nullptr, *ySpin = nullptr, *widthSpin = nullptr;
    ColorSwatch *foreground = nullptr;    // 1049
    ColorSwatch *background = nullptr;    // 1047
    QCheckBox *semiCheck = nullptr;       // 1207
    QCheckBox *nonAsciiCheck = nullptr;   // 1208
    QComboBox *nonAsciiCombo = nullptr;   // 1614
    QComboBox *nonAsciiHeight = nullptr;  // 1620, always disabled
    QCheckBox *asciiCheck = nullptr;      // 1209
    QComboBox *asciiCombo = nullptr;      // 1615
    QComboBox *asciiHeight = nullptr;     // 1619
    QLineEdit *charSpacingEdit = nullptr; // 1262
    QLineEdit *lineSpacingEdit = nullptr; // 1046
    SpinButton *charSpacingSpin = nullptr, *lineSpacingSpin = nullptr;
    QPlainTextEdit *textEdit = nullptr;   // 1154

    void OnNonAsciiFontChanged();
    void OnAsciiFontChanged();
    // The index in backgroundCombo: 0 hides the background colour, 1 shows it.
    int backgroundMode() const { return m_backgroundMode; }

private:
    QString m_projectDir;
    // Filled once in the constructor; both font handlers look up their heights in it.
    FontLists m_fonts;
    int m_backgroundMode = 0;
    // Must be set before OnNonAsciiFontChanged, which puts the combo back to this index.
    int m_nonAsciiSelection = 0;
    int m_asciiSelection = 0;
};

} // namespace debug
