/*
 * Builds the number control and the button row for dialogs and wires them with signals. Edit and
 * spin box update each other, each connection ending when either widget is destroyed.
 */
#include "macro/macrodialogparts.h"

#include "platform/arrowspin.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>


namespace macro
{

QSpinBox *attachUpDown(QLineEdit *edit, int min, int max, int pos, QWidget *parent)
{
    auto *spin = new platform::ArrowSpin(18, parent);
    spin->setRange(min, max);
    spin->setValue(qBound(min, pos, max));
    spin->setAccessibleName(edit->accessibleName());
    // The edit shows pos as given while the spin box holds it clamped: 300 with a maximum of 255
    // shows 300, but the arrows step from 255.
    edit->setText(QString::number(pos));
    QObject::connect(spin, &QSpinBox::valueChanged, edit,
                     [edit](int v) { edit->setText(QString::number(v)); });
    // A number typed into the edit becomes the position the arrows step from; the edit keeps
    // the text as typed.
    QObject::connect(edit, &QLineEdit::textEdited, spin, [spin](const QString &text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= spin->minimum() && v <= spin->maximum()) {
            // Without the block, setValue could emit valueChanged, and the handler above would
            // rewrite a typed "007" as "7".
            const QSignalBlocker block(spin);
            spin->setValue(v);
        }
    });
    return spin;
}

QDialogButtonBox *okCancelButtons(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(dialog);
    QPushButton *ok = box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return box;
}

} // namespace macro
