/*
 * Joins the six pages of the table dialog and carries their values through the check on OK. OnOK
 * gathers edit texts and current members from the pages into one LiebiaoOk, lets CheckLiebiao
 * convert them, and copies the members back. A failure is then shown at its edit and the dialog
 * stays open; otherwise EndOk finishes it. When the input tab is selected, it is first brought
 * into line with the charset chosen on the font page.
 */
#include "props/text/liebiaoshuruxianshidlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CLiebiaoShuruXianshiDlg::CLiebiaoShuruXianshiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("表格"), parent)
{
    m_pageInput.m_bTableHost = true;
    // Pages are added in the order of the Tab enum, because OnTabSelecting and setOpeningTab work
    // with those numbers. A page inserted here needs its enum value at the same place.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageRegister, QStringLiteral("寄存器"));
    addPage(&m_pageFont, QStringLiteral("字符"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    addPage(&m_pageInput, QStringLiteral("输入"));
    setOpeningTab(TabGeneral);
}

void CLiebiaoShuruXianshiDlg::OnTabSelecting(int index)
{
    if (index != TabInput)
        return;
    // Index 1 is GBK, the second entry of the charset list. The flag is worked out at each
    // selection of the tab since the charset may have changed in between.
    m_pageInput.m_bInputForbidden = m_pageFont.m_nNonAsciiCharset == 1;
    m_pageInput.m_bTableHost = true;
    m_pageInput.ApplyHostFlags();
}

void CLiebiaoShuruXianshiDlg::OnOK()
{
    CLiebiaoYibanDlg &g = m_pageGeneral;
    CLiebiaoJicunqiDlg &r = m_pageRegister;
    CLiebiaoZifuDlg &f = m_pageFont;
    LiebiaoOk o;
    o.name = m_pageName.nameEdit()->text();
    o.x = g.m_editX->text();
    o.y = g.m_editY->text();
    o.width = g.m_editWidth->text();
    o.height = g.m_editHeight->text();
    o.rows = g.m_editRows->text();
    o.columns = g.m_editColumns->text();
    o.shownRows = g.m_editShownRows->text();
    o.shownColumns = g.m_editShownColumns->text();
    o.rowRegister = r.m_editRow->text();
    o.columnRegister = r.m_editColumn->text();
    o.stringRegister = r.m_editString->text();
    o.nonAsciiLib = comboText(f.m_comboNonAscii);
    o.asciiLib = comboText(f.m_comboAscii);
    o.fontHeight = comboText(f.m_comboHeight);
    o.charsetIndex = f.m_comboCharset->currentIndex();
    o.keyboardPage = m_pageInput.keyboardEdit()->text();
    o.inputEnabled = m_pageInput.m_bInputEnabled;
    // The current values go in as well, so that whatever the check does not convert comes back
    // unchanged. For example, a charset index of -1 leaves m_nNonAsciiCharset as it was.
    o.m_strName = m_pageName.m_strName;
    o.m_nX = g.m_nX, o.m_nY = g.m_nY, o.m_nWidth = g.m_nWidth, o.m_nHeight = g.m_nHeight, o.m_nRows = g.m_nRows;
    o.m_nColumns = g.m_nColumns, o.m_nShownRows = g.m_nShownRows, o.m_nShownColumns = g.m_nShownColumns;
    o.m_nRowRegister = r.m_nRowRegister, o.m_nColumnRegister = r.m_nColumnRegister;
    o.m_nStringRegister = r.m_nStringRegister;
    o.m_nNonAsciiLib = f.m_nNonAsciiLib, o.m_nAsciiLib = f.m_nAsciiLib, o.m_nFontHeight = f.m_nFontHeight;
    o.m_nNonAsciiCharset = f.m_nNonAsciiCharset, o.m_nKeyboardPage = m_pageInput.m_nKeyboardPage;

    const auto failure = CheckLiebiao(o, SeriesLimits::current());

    // The copy back comes before the failure test, so values converted before a failure reach the
    // pages even though the dialog stays open.
    m_pageName.m_strName = o.m_strName;
    g.m_nX = o.m_nX, g.m_nY = o.m_nY, g.m_nWidth = o.m_nWidth, g.m_nHeight = o.m_nHeight, g.m_nRows = o.m_nRows;
    g.m_nColumns = o.m_nColumns, g.m_nShownRows = o.m_nShownRows, g.m_nShownColumns = o.m_nShownColumns;
    r.m_nRowRegister = o.m_nRowRegister, r.m_nColumnRegister = o.m_nColumnRegister;
    r.m_nStringRegister = o.m_nStringRegister;
    f.m_nNonAsciiLib = o.m_nNonAsciiLib, f.m_nAsciiLib = o.m_nAsciiLib, f.m_nFontHeight = o.m_nFontHeight;
    f.m_nNonAsciiCharset = o.m_nNonAsciiCharset, m_pageInput.m_nKeyboardPage = o.m_nKeyboardPage;
    if (failure) {
        // The edits stand in the order of LiebiaoField, twelve in all, from X = 0 to KeyboardPage
        // = 11. A different order would point the user to the wrong edit.
        ShowFailure(*failure, {g.m_editX, g.m_editY, g.m_editWidth, g.m_editHeight, g.m_editRows, g.m_editColumns,
                               g.m_editShownRows, g.m_editShownColumns, r.m_editRow, r.m_editColumn, r.m_editString,
                               m_pageInput.keyboardEdit()});
        return;
    }
    EndOk();
}
