/*
 * Builds an empty page for functions that take no parameters.
 */
#include "props/buttons/gongnenganniugongnengwudlg.h"

CGongnengAnniuGongnengWuDlg::CGongnengAnniuGongnengWuDlg(QWidget *parent) : CPropertyPage(parent)
{
}
