/*
 * Creates the labelled rows of a settings grid and sets list selections defensively. Each row puts
 * its label in column 0 and its field in column 1, so a caller only numbers the rows. Once the
 * grid belongs to a widget, Qt's parent ownership deletes the created controls.
 */
#include "app/setsystemwidgets.h"

#include "app/projectsettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace setsystem
{

QComboBox *AddCombo(QGridLayout *grid, int row, const QString &label, const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    auto *l = new QLabel(label);
    l->setBuddy(combo);
    grid->addWidget(l, row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

QLineEdit *AddEditSpin(QGridLayout *grid, int row, const QString &label, int lo, int hi,
                       std::function<void(int)> changed)
{
    auto *edit = new QLineEdit;
    auto *l = new QLabel(label);
    l->setBuddy(edit);
    auto *up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    up->setAccessibleName(label + QStringLiteral(" +1"));
    up->setFocusPolicy(Qt::NoFocus);
    auto *down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    down->setAccessibleName(label + QStringLiteral(" -1"));
    down->setFocusPolicy(Qt::NoFocus);
    auto step = [edit, lo, hi, changed](int delta) {
        // The current text is parsed on each click, so a typed value is the starting point. With a
        // range of 1 to 20, a click up at 20 computes 21 and stays at 20, and a typed 50 stepped
        // down becomes 20.
        const qint64 v = projectsettings::ParseDecimal(edit->text());
        const int next = int(std::clamp<qint64>(v + delta, lo, hi));
        edit->setText(QString::number(next));
        if (changed)
            changed(next);
    };
    // The edit is the context object, so the connection ends with it and step never uses a deleted
    // edit.
    QObject::connect(up, &QToolButton::clicked, edit, [step] { step(1); });
    QObject::connect(down, &QToolButton::clicked, edit, [step] { step(-1); });
    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(edit);
    box->addWidget(up);
    box->addWidget(down);
    grid->addWidget(l, row, 0);
    grid->addLayout(box, row, 1);
    return edit;
}

void ShowIndex(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace setsystem
