/*
 * Runs the tabbed property dialog of the dynamic text control. Each page keeps its own widgets and
 * members; OnOK gathers the texts and the current members into one GBKOk, lets CheckGBK work on
 * it, then spreads the members back over the pages. The dialog ends only when no failure came
 * back. Alignment and the own-size flag bypass this exchange, as the display page stores them when
 * they are clicked.
 */
#include "props/text/gbkshuruxianshidlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CGBKShuruXianshiDlg::CGBKShuruXianshiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("动态文本"), parent)
{
    m_pageInput.m_bTableHost = false;
    // The order of these calls must match the Tab enumerators, since OnTabSelecting compares the
    // page index with TabInput.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageDisplay, QStringLiteral("显示"));
    addPage(&m_pageFont, QStringLiteral("字符"));
    addPage(&m_pageInput, QStringLiteral("输入"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    setOpeningTab(TabDisplay);
}

void CGBKShuruXianshiDlg::OnTabSelecting(int index)
{
    if (index != TabInput)
        return;
    // Encoding 1 is GBK in the font page's list. The flag is worked out anew on each move to the
    // input tab, because the encoding may have changed since the last one.
    m_pageInput.m_bInputForbidden = m_pageFont.m_nEncoding == 1;
    m_pageInput.ApplyHostFlags();
}

void CGBKShuruXianshiDlg::OnOK()
{
    CGBKYibanDlg &d = m_pageDisplay;
    CGBKZifuDlg &f = m_pageFont;
    GBKOk o;
    o.name = m_pageName.nameEdit()->text();
    o.x = d.m_editX->text();
    o.y = d.m_editY->text();
    o.width = d.m_editWidth->text();
    o.height = d.m_editHeight->text();
    o.regAddr = d.m_editAddr->text();
    o.textLength = d.m_editLength->text();
    o.spacing = d.m_editSpacing->text();
    o.nonAsciiLib = comboText(f.m_comboNonAscii);
    o.asciiLib = comboText(f.m_comboAscii);
    o.fontHeight = comboText(f.m_comboHeight);
    o.encodingIndex = f.m_comboEncoding->currentIndex();
    o.keyboardPage = m_pageInput.keyboardEdit()->text();
    o.inputEnabled = m_pageInput.m_bInputEnabled;
    o.m_strName = m_pageName.m_strName;
    o.m_nX = d.m_nX, o.m_nY = d.m_nY, o.m_nWidth = d.m_nWidth, o.m_nHeight = d.m_nHeight, o.m_nRegAddr = d.m_nRegAddr;
    o.m_nTextLength = d.m_nTextLength, o.m_nSpacing = d.m_nSpacing;
    o.m_nNonAsciiLib = f.m_nNonAsciiLib, o.m_nAsciiLib = f.m_nAsciiLib, o.m_nFontHeight = f.m_nFontHeight;
    o.m_nEncoding = f.m_nEncoding, o.m_nKeyboardPage = m_pageInput.m_nKeyboardPage;

    const auto failure = CheckGBK(o, SeriesLimits::current());

    // Copied back before the failure is looked at, so whatever CheckGBK has put into the members
    // reaches the pages even when the dialog stays open.
    m_pageName.m_strName = o.m_strName;
    d.m_nX = o.m_nX, d.m_nY = o.m_nY, d.m_nWidth = o.m_nWidth, d.m_nHeight = o.m_nHeight, d.m_nRegAddr = o.m_nRegAddr;
    d.m_nTextLength = o.m_nTextLength, d.m_nSpacing = o.m_nSpacing;
    f.m_nNonAsciiLib = o.m_nNonAsciiLib, f.m_nAsciiLib = o.m_nAsciiLib, f.m_nFontHeight = o.m_nFontHeight;
    f.m_nEncoding = o.m_nEncoding, m_pageInput.m_nKeyboardPage = o.m_nKeyboardPage;
    if (failure) {
        // The widgets stand in the order of GBKField, from X to KeyboardPage; keep the two in
        // step.
        ShowFailure(*failure, {d.m_editX, d.m_editY, d.m_editWidth, d.m_editHeight, d.m_editAddr, d.m_editLength,
                               d.m_editSpacing, m_pageInput.keyboardEdit()});
        return;
    }
    EndOk();
}
