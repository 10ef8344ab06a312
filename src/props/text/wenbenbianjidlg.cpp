/*
 * Joins the five pages of the text edit dialog and handles OK. OnOK gathers texts and current
 * values from the pages into one struct, has it checked, copies the values back and then either
 * shows the failure or ends the dialog. The colour page has no typed fields and takes no part in
 * this.
 */
#include "props/text/wenbenbianjidlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CWenbenBianjiDlg::CWenbenBianjiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("文本编辑"), parent)
{
    // The calls must follow the order of the Tab enum, because setOpeningTab is given TabGeneral,
    // which is 1, the second page added.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageRegister, QStringLiteral("寄存器"));
    addPage(&m_pageFont, QStringLiteral("字符与录入"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    setOpeningTab(TabGeneral);
}

void CWenbenBianjiDlg::OnOK()
{
    CWenbenBianjiYibanDlg &g = m_pageGeneral;
    CWenbenBianjiJicunqiDlg &r = m_pageRegister;
    CWenbenBianjiZifuDlg &f = m_pageFont;
    WenbenBianjiOk o;
    o.name = m_pageName.nameEdit()->text();
    o.x = g.m_editX->text();
    o.y = g.m_editY->text();
    o.stringRegsUsed = g.m_editStringRegsUsed->text();
    o.lineLength = g.m_editLineLength->text();
    o.linesPerPage = g.m_editLinesPerPage->text();
    o.lineSpacing = f.m_editLineSpacing->text();
    o.keyboardPage = f.m_editKeyboard->text();
    o.rowRegister = r.m_editRow->text();
    o.stringRegister = r.m_editString->text();
    o.nonAsciiLib = comboText(f.m_comboNonAscii);
    o.asciiLib = comboText(f.m_comboAscii);
    o.fontHeight = comboText(f.m_comboHeight);
    // The present values go in too, because everything is copied back later: a field the check
    // never reaches then returns to its page unchanged instead of with the struct's default.
    o.m_strName = m_pageName.m_strName;
    o.m_nX = g.m_nX, o.m_nY = g.m_nY, o.m_nStringRegsUsed = g.m_nStringRegsUsed, o.m_nLineLength = g.m_nLineLength;
    o.m_nLinesPerPage = g.m_nLinesPerPage, o.m_nLineSpacing = f.m_nLineSpacing, o.m_nKeyboardPage = f.m_nKeyboardPage;
    o.m_nRowRegister = r.m_nRowRegister, o.m_nStringRegister = r.m_nStringRegister;
    o.m_nNonAsciiLib = f.m_nNonAsciiLib, o.m_nAsciiLib = f.m_nAsciiLib, o.m_nFontHeight = f.m_nFontHeight;

    const auto failure = CheckWenbenBianji(o, SeriesLimits::current());

    // Happens before the failure is looked at, so the pages also take over what was read ahead of
    // a refused field.
    m_pageName.m_strName = o.m_strName;
    g.m_nX = o.m_nX, g.m_nY = o.m_nY, g.m_nStringRegsUsed = o.m_nStringRegsUsed, g.m_nLineLength = o.m_nLineLength;
    g.m_nLinesPerPage = o.m_nLinesPerPage, f.m_nLineSpacing = o.m_nLineSpacing, f.m_nKeyboardPage = o.m_nKeyboardPage;
    r.m_nRowRegister = o.m_nRowRegister, r.m_nStringRegister = o.m_nStringRegister;
    f.m_nNonAsciiLib = o.m_nNonAsciiLib, f.m_nAsciiLib = o.m_nAsciiLib, f.m_nFontHeight = o.m_nFontHeight;
    if (failure) {
        // Listed in the order of WenbenBianjiField, from X at 0 to StringRegister at 8.
        ShowFailure(*failure, {g.m_editX, g.m_editY, g.m_editStringRegsUsed, g.m_editLineLength, g.m_editLinesPerPage,
                               f.m_editLineSpacing, f.m_editKeyboard, r.m_editRow, r.m_editString});
        // Leaves without EndOk, so the input can be corrected.
        return;
    }
    EndOk();
}
