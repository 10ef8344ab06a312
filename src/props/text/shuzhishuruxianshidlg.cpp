/*
 * Connects the six pages of the number dialog, which do not know one another. The register type is
 * copied from the register page to the display page, and the font page's encoding is handed to the
 * colour page, when the page that needs it is selected. On OK the values of all but the colour
 * page are gathered into one ShuzhiOk, checked by CheckShuzhi and spread back.
 */
#include "props/text/shuzhishuruxianshidlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CShuzhiShuruXianshiDlg::CShuzhiShuruXianshiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("数值"), parent)
{
    // The order has to match the Tab enum, whose values OnTabSelecting compares with the page
    // index.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageDisplay, QStringLiteral("显示"));
    addPage(&m_pageFont, QStringLiteral("字符"));
    addPage(&m_pageInput, QStringLiteral("输入"));
    addPage(&m_pageRegister, QStringLiteral("寄存器"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    setOpeningTab(TabDisplay);
}

void CShuzhiShuruXianshiDlg::OnInitPages()
{
    // The display page's OnInitDialog works out its digit ranges from this copy.
    m_pageDisplay.m_nRegisterType = m_pageRegister.m_nRegisterType;
    // The caller's complemented form becomes the index the page shows.
    m_pageInput.m_nInputMode = m_pageInput.m_nInputMode == 0 ? 1 : 0;
}

void CShuzhiShuruXianshiDlg::OnTabSelecting(int index)
{
    if (index == TabDisplay) {
        // The type may have changed on the register page since the last visit, and RefreshDigits
        // reads the copy, so it is updated first.
        m_pageDisplay.m_nRegisterType = m_pageRegister.m_nRegisterType;
        m_pageDisplay.RefreshDigits();
    } else if (index == TabColor) {
        m_pageColor.ApplyEncoding(m_pageFont.m_nEncoding);
    }
}

void CShuzhiShuruXianshiDlg::OnOK()
{
    CShuzhiYibanWaixingDlg &d = m_pageDisplay;
    CShuzhiJicunqiYibanDlg &r = m_pageRegister;
    CShuzhiYibanZifuDlg &f = m_pageFont;
    ShuzhiOk o;
    o.name = m_pageName.nameEdit()->text();
    o.x = d.m_editX->text();
    o.y = d.m_editY->text();
    o.width = d.m_editWidth->text();
    o.height = d.m_editHeight->text();
    o.total = d.m_editTotal->text();
    o.decimals = d.m_editDecimals->text();
    o.fontLib = comboText(f.m_comboLib);
    o.fontHeight = comboText(f.m_comboHeight);
    o.fontWidth = comboText(f.m_comboWidth);
    o.keyboardPage = m_pageInput.keyboardEdit()->text();
    o.address = r.m_editAddress->text();
    o.upper = r.m_editUpper->text();
    o.lower = r.m_editLower->text();
    // Taken from the register page itself, because the display page's copy is renewed only at the
    // start and when its tab is selected.
    o.registerType = r.m_nRegisterType;
    o.dataType = d.m_nDataType;
    o.inputEnabled = m_pageInput.m_bInputEnabled;
    // The current members go in too, so one that CheckShuzhi does not reach before a failure comes
    // back unchanged.
    o.m_strName = m_pageName.m_strName;
    o.m_nX = d.m_nX, o.m_nY = d.m_nY, o.m_nWidth = d.m_nWidth, o.m_nHeight = d.m_nHeight;
    o.m_nTotalDigits = d.m_nTotalDigits, o.m_nDecimals = d.m_nDecimals, o.m_bLeadingZero = d.m_bLeadingZero;
    o.m_nFontLib = f.m_nFontLib, o.m_nFontHeight = f.m_nFontHeight, o.m_nFontWidth = f.m_nFontWidth;
    o.m_nKeyboardPage = m_pageInput.m_nKeyboardPage, o.m_nAddress = r.m_nAddress;
    o.m_nUpperLimit = r.m_nUpperLimit, o.m_nLowerLimit = r.m_nLowerLimit;
    o.m_nInputMode = m_pageInput.m_nInputMode;

    const auto failure = CheckShuzhi(o);

    // Runs on failure as well: values converted before the refused one reach the pages although
    // the dialog stays open.
    m_pageName.m_strName = o.m_strName;
    d.m_nX = o.m_nX, d.m_nY = o.m_nY, d.m_nWidth = o.m_nWidth, d.m_nHeight = o.m_nHeight;
    d.m_nTotalDigits = o.m_nTotalDigits, d.m_nDecimals = o.m_nDecimals, d.m_bLeadingZero = o.m_bLeadingZero;
    f.m_nFontLib = o.m_nFontLib, f.m_nFontHeight = o.m_nFontHeight, f.m_nFontWidth = o.m_nFontWidth;
    m_pageInput.m_nKeyboardPage = o.m_nKeyboardPage, r.m_nAddress = o.m_nAddress;
    r.m_nUpperLimit = o.m_nUpperLimit, r.m_nLowerLimit = o.m_nLowerLimit;
    m_pageInput.m_nInputMode = o.m_nInputMode;
    if (failure) {
        // The controls stand in the order of ShuzhiField, X to Lower, since a failure names its
        // field by that number. A new field needs the same place in both.
        ShowFailure(*failure, {d.m_editX, d.m_editY, d.m_editWidth, d.m_editHeight, d.m_editTotal, d.m_editDecimals,
                               m_pageInput.keyboardEdit(), r.m_editAddress, r.m_editUpper, r.m_editLower});
        return;
    }
    EndOk();
}
