#pragma once
// Widgets shared by the static element dialogs: labelled fields (each label the buddy of its
// field, fields created in their order so that Tab follows it), the colour swatch, the OK and
// Cancel buttons, and showing a check's failure.

#include "props/text/dataexchange.h"

#include <QPushButton>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace props
{

// A colour field: a button painted with its colour; a click opens the colour chooser on the
// colour and stores the choice. It always shows the current value of the member it is bound to.
class ColorSwatch : public QPushButton
{
  public:
    ColorSwatch(uint32_t *member, bool inset, QWidget *parent = nullptr);
    uint32_t *member() const { return m_member; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    uint32_t *m_member;
    bool m_inset;
};

QLineEdit *addEditRow(QGridLayout *grid, int row, const QString &label, int column = 0);
QComboBox *addComboRow(QGridLayout *grid, int row, const QString &label, const QStringList &items,
                       int column = 0);
ColorSwatch *addSwatchRow(QGridLayout *grid, int row, const QString &label, uint32_t *member, bool inset,
                          int column = 0);
// "确定" and "取消" at the dialog's bottom: OK is the default button, Cancel the escape button.
void addOkCancel(QDialog *dialog, QGridLayout *grid, int row, int columns);
// A group box with a grid inside, placed in the outer grid.
QGridLayout *addGroup(QGridLayout *outer, const QString &title, int row, int column, int rowSpan = 1,
                      int columnSpan = 1);
// The float and semi-transparency boxes by the project's series and colour depth: both cleared
// and disabled on series 1 and 3; semi-transparency cleared and disabled at 24-bit colour.
void applySeriesRules(QCheckBox *semi, QCheckBox *floating, int *semiMember, int *floatMember);
// A check box bound to a member: it shows the member and a click updates it at once.
QCheckBox *addCheck(QGridLayout *grid, int row, int column, const QString &text, int *member);
// Shows the failure in a warning box and moves the focus to its field (fields[failure.field]).
void showFailure(QDialog *dialog, const Failure &failure, std::initializer_list<QWidget *> fields);

} // namespace props
