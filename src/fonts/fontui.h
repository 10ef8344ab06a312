#pragma once
// Shows the font logic's messages through the ui seam.

#include "fonts/fontnotice.h"

class QWidget;

namespace fonts
{

void showNotice(QWidget *parent, const FontNotice &notice);
void showNotices(QWidget *parent, const FontNotices &notices);

} // namespace fonts
