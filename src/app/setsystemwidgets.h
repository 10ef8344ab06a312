#pragma once
// Small building blocks the four terminal-settings pages share: a labelled drop-down list, a
// labelled edit with up/down buttons that step a value inside a range, and a labelled check box.
// Every label is its field's buddy, so the field's accessible name is the label's text.

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace setsystem
{

// Adds "label  [combo]" as a row of the grid; the combo holds items.
QComboBox *AddCombo(QGridLayout *grid, int row, const QString &label, const QStringList &items);

// Adds "label  [edit][▲▼]": the buttons set the value read from the edit, stepped by one and
// kept inside lo..hi, show it as "%d" and report it through changed.
QLineEdit *AddEditSpin(QGridLayout *grid, int row, const QString &label, int lo, int hi,
                       std::function<void(int)> changed);

// Shows an index in a list, or no selection when it lies outside the list.
void ShowIndex(QComboBox *combo, int index);

} // namespace setsystem
