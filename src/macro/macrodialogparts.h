#pragma once
// Pieces the macro configuration dialogs share: a decimal edit with its up-down control (whose
// position is shown in the edit with "%d"), and the "确定" / "取消" buttons.

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace macro
{

// The up-down control of edit: range min..max, position pos; moving it rewrites the edit.
QSpinBox *attachUpDown(QLineEdit *edit, int min, int max, int pos, QWidget *parent);

// OK (default) and Cancel; OK calls the dialog's accept(), Cancel its reject().
QDialogButtonBox *okCancelButtons(QDialog *dialog);

} // namespace macro
