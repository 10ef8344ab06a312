/*
 * Supplies the building blocks from which the static element dialogs are put together. The row
 * helpers create a field and place it with its label in the caller's grid, while swatches and
 * check boxes write straight to the members they were given. Those members must therefore outlive
 * the widgets. After a failed check, showFailure uses the field number to find the widget to
 * return to.
 */
#include "props/text/staticdlgparts.h"

#include "app/velm.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <vector>

namespace props
{

ColorSwatch::ColorSwatch(uint32_t *member, bool inset, QWidget *parent)
    : QPushButton(parent), m_member(member), m_inset(inset)
{
    setMinimumSize(40, 20);
    // In a dialog a push button is auto-default, so without this Enter on a focused swatch would
    // open the colour chooser instead of pressing OK.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        const auto chosen = platform::ui::current().color(window(), *m_member);
        // A cancelled chooser leaves the colour as it was.
        if (!chosen)
            return;
        *m_member = *chosen & 0xFFFFFF;
        window()->update(); // every swatch of the dialog repaints
    });
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const uint32_t c = *m_member;
    QRect r = rect();
    if (m_inset)
        r.adjust(1, 1, -1, -1);
    // The lowest byte is red, then green, then blue: 0x0000FF paints pure red and 0xFF0000 pure
    // blue.
    p.fillRect(r, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    if (hasFocus())
        p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace
{
// A labelled field takes two grid columns, the label's and the next, so a second field in the same
// row starts at column 2. The label text also becomes the field's accessible name.
QLabel *label(QGridLayout *grid, int row, int column, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text);
    l->setBuddy(buddy);
    buddy->setAccessibleName(text);
    grid->addWidget(l, row, column);
    grid->addWidget(buddy, row, column + 1);
    return l;
}
} // namespace

QLineEdit *addEditRow(QGridLayout *grid, int row, const QString &text, int column)
{
    auto *edit = new QLineEdit;
    label(grid, row, column, text, edit);
    return edit;
}

QComboBox *addComboRow(QGridLayout *grid, int row, const QString &text, const QStringList &items, int column)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    label(grid, row, column, text, combo);
    return combo;
}

ColorSwatch *addSwatchRow(QGridLayout *grid, int row, const QString &text, uint32_t *member, bool inset,
                          int column)
{
    auto *swatch = new ColorSwatch(member, inset);
    label(grid, row, column, text, swatch);
    return swatch;
}

void addOkCancel(QDialog *dialog, QGridLayout *grid, int row, int columns)
{
    auto *ok = new QPushButton(QStringLiteral("确定"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    ok->setObjectName(QStringLiteral("IDOK"));
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject); // Esc rejects too
    // The leading stretch pushes both buttons to the right; columns should cover the grid's full
    // width.
    auto *box = new QHBoxLayout;
    box->addStretch();
    box->addWidget(ok);
    box->addWidget(cancel);
    grid->addLayout(box, row, 0, 1, columns);
}

QGridLayout *addGroup(QGridLayout *outer, const QString &title, int row, int column, int rowSpan,
                      int columnSpan)
{
    auto *group = new QGroupBox(title);
    auto *grid = new QGridLayout(group);
    outer->addWidget(group, row, column, rowSpan, columnSpan);
    return grid;
}

void applySeriesRules(QCheckBox *semi, QCheckBox *floating, int *semiMember, int *floatMember)
{
    const int series = theApp().m_nSeries;
    // The members are written as well as the boxes, because unchecking a clear box emits no signal
    // and a stored 1 would survive.
    if (series == 1 || series == 3) {
        *semiMember = 0;
        *floatMember = 0;
        semi->setChecked(false);
        floating->setChecked(false);
        semi->setEnabled(false);
        floating->setEnabled(false);
        return;
    }
    // Enabling again matters when the rules run a second time after an earlier pass disabled the
    // boxes. A box's tick is not brought back.
    floating->setEnabled(true);
    if (theApp().m_nColorDepth == 1) {
        *semiMember = 0;
        semi->setChecked(false);
        semi->setEnabled(false);
    } else {
        semi->setEnabled(true);
    }
}

QCheckBox *addCheck(QGridLayout *grid, int row, int column, const QString &text, int *member)
{
    auto *box = new QCheckBox(text);
    // Spans two columns to line up with a label and its field.
    grid->addWidget(box, row, column, 1, 2);
    // toggled fires on a click and on any setChecked that changes the state, so both paths store 1
    // or 0.
    QObject::connect(box, &QCheckBox::toggled, box, [member](bool on) { *member = on ? 1 : 0; });
    return box;
}

void showFailure(QDialog *dialog, const Failure &failure, std::initializer_list<QWidget *> fields)
{
    platform::ui::WarningBox(failure.message, dialog);
    const std::vector<QWidget *> list(fields);
    // A negative number, one past the list or a null entry leaves the focus where it is.
    if (failure.field >= 0 && size_t(failure.field) < list.size() && list[size_t(failure.field)]) {
        QWidget *w = list[size_t(failure.field)];
        w->setFocus(Qt::OtherFocusReason);
        // Selecting the whole text lets the user type the correction over it.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->selectAll();
    }
}

} // namespace props
