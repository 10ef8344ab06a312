/*
 * Makes a line edit read-only and gives it the window's background colour.
 */
#include "platform/fieldlook.h"

#include <QLineEdit>
#include <QPalette>

namespace platform {

void ShowAsReadOnly(QLineEdit *field)
{
    field->setReadOnly(true);
    QPalette palette = field->palette();
    // Set per group, so the look also holds in inactive windows and disabled fields.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    field->setPalette(palette);
}

} // namespace platform
