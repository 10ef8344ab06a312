/*
 * Reuses the ASCII text's colour page unchanged under its own type.
 */
#include "props/text/gbkyansedlg.h"

CGBKYanseDlg::CGBKYanseDlg(QWidget *parent) : CASCIIYanseDlg(parent) {}
