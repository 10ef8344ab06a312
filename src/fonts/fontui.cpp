/*
 * Shows notices as message boxes, in list order, choosing the box by the notice's kind.
 */
#include "fonts/fontui.h"

#include "platform/ui.h"

namespace fonts
{

void showNotice(QWidget *parent, const FontNotice &notice)
{
    switch (notice.kind) {
    case FontNotice::Exclamation:
        platform::ui::WarningBox(notice.text, parent);
        break;
    case FontNotice::Question:
        // The answer is dropped here; code that depends on yes or no calls Ask itself, as
        // OnGlyphDelete does.
        platform::ui::Ask(notice.text, platform::ui::Buttons::YesNo, platform::ui::IDYES,
                          platform::ui::Icon::Question, parent);
        break;
    case FontNotice::Plain:
        platform::ui::PlainBox(notice.text, parent);
        break;
    }
}

void showNotices(QWidget *parent, const FontNotices &notices)
{
    for (const FontNotice &n : notices)
        showNotice(parent, n);
}

} // namespace fonts
