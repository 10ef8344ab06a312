/*
 * Hosts the six pages and moves data between them and the checks. The pages keep their switches
 * and modes current while the user clicks; OnOK gathers these with the typed texts into one
 * struct, has it checked, and spreads the numbers back over the pages. OnTabSelecting carries the
 * dependency of the compare page on the input page. ASCIIField ties checks and widgets together: a
 * failure refers to a field by number, and fieldWidget supplies the control for it.
 */
#include "props/text/asciishuruxianshidlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CASCIIShuruXianshiDlg::CASCIIShuruXianshiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("ASCII文本"), parent)
{
    m_pageInput.m_bTableHost = false;
    // The order must match enum Tab, whose values serve as page positions below; the order of the
    // page members in the class differs and does not matter here.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageDisplay, QStringLiteral("显示"));
    addPage(&m_pageFont, QStringLiteral("字符"));
    addPage(&m_pageInput, QStringLiteral("输入"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    addPage(&m_pageCompare, QStringLiteral("密码设置"));
    setOpeningTab(TabDisplay);
}

void CASCIIShuruXianshiDlg::OnTabSelecting(int index)
{
    if (index != TabCompare)
        return;
    // Comparing needs input enabled and password display. Both members follow the clicks on the
    // input page, so the test sees the current choice before OK is pressed.
    if (m_pageInput.m_nDisplayMode == 0 || !m_pageInput.m_bInputEnabled) {
        m_pageCompare.m_bCompare = false;
        m_pageCompare.m_checkCompare->setChecked(false);
        m_pageCompare.m_checkCompare->setEnabled(false);
        // Clears the compare page's action flags as well, so going back to password display later
        // gives a usable but unticked box.
        m_pageCompare.UpdateControlStates(false);
    } else {
        m_pageCompare.m_checkCompare->setEnabled(true);
    }
}

QWidget *CASCIIShuruXianshiDlg::fieldWidget(ASCIIField field) const
{
    // There is no default label, so a compiler can warn when an enumerator is added without a
    // widget.
    switch (field) {
    case ASCIIField::X: return m_pageDisplay.m_editX;
    case ASCIIField::Y: return m_pageDisplay.m_editY;
    case ASCIIField::Width: return m_pageDisplay.m_editWidth;
    case ASCIIField::Height: return m_pageDisplay.m_editHeight;
    case ASCIIField::TextLength: return m_pageDisplay.m_editLength;
    case ASCIIField::RegAddr: return m_pageDisplay.m_editAddr;
    case ASCIIField::KeyboardPage: return m_pageInput.keyboardEdit();
    case ASCIIField::CorrByteAddr: return m_pageCompare.m_corr.byteAddr;
    case ASCIIField::CorrByteValue: return m_pageCompare.m_corr.byteValue;
    case ASCIIField::CorrPage: return m_pageCompare.m_corr.page;
    case ASCIIField::CorrWordAddr: return m_pageCompare.m_corr.wordAddr;
    case ASCIIField::WrongByteAddr: return m_pageCompare.m_wrong.byteAddr;
    case ASCIIField::WrongByteValue: return m_pageCompare.m_wrong.byteValue;
    case ASCIIField::WrongPage: return m_pageCompare.m_wrong.page;
    case ASCIIField::WrongWordAddr: return m_pageCompare.m_wrong.wordAddr;
    // Count is not a field but the end mark for the loop in OnOK.
    case ASCIIField::Count: break;
    }
    return nullptr;
}

void CASCIIShuruXianshiDlg::OnOK()
{
    const CASCIIYibanDlg &d = m_pageDisplay;
    const CASCIIMimaDlg &m = m_pageCompare;
    ASCIIShuruXianshiOk o;
    o.name = m_pageName.nameEdit()->text();
    o.x = d.m_editX->text();
    o.y = d.m_editY->text();
    o.width = d.m_editWidth->text();
    o.height = d.m_editHeight->text();
    o.textLength = d.m_editLength->text();
    o.fontLib = comboText(m_pageFont.m_comboLib);
    o.xDots = comboText(m_pageFont.m_comboX);
    o.yDots = comboText(m_pageFont.m_comboY);
    o.regAddr = d.m_editAddr->text();
    o.keyboardPage = m_pageInput.keyboardEdit()->text();
    o.corrByteAddr = m.m_corr.byteAddr->text();
    o.corrByteValue = m.m_corr.byteValue->text();
    o.corrPage = m.m_corr.page->text();
    o.corrWordAddr = m.m_corr.wordAddr->text();
    o.wrongByteAddr = m.m_wrong.byteAddr->text();
    o.wrongByteValue = m.m_wrong.byteValue->text();
    o.wrongPage = m.m_wrong.page->text();
    o.wrongWordAddr = m.m_wrong.wordAddr->text();
    // Switches are taken from the members, which the click handlers keep in step with the boxes.
    o.inputEnabled = m_pageInput.m_bInputEnabled;
    o.displayMode = m_pageInput.m_nDisplayMode;
    o.corrWriteByte = m.m_bCorrWriteByte;
    o.corrSwitchPage = m.m_bCorrSwitchPage;
    o.corrWriteWord = m.m_bCorrWriteWord;
    o.wrongWriteByte = m.m_bWrongWriteByte;
    o.wrongSwitchPage = m.m_bWrongSwitchPage;
    o.wrongWriteWord = m.m_bWrongWriteWord;
    // Members that the checks may not reach keep their values.
    o.m_strName = m_pageName.m_strName;
    o.m_nX = d.m_nX, o.m_nY = d.m_nY, o.m_nWidth = d.m_nWidth, o.m_nHeight = d.m_nHeight;
    o.m_nTextLength = d.m_nTextLength;
    o.m_nFontLib = m_pageFont.m_nFontLib, o.m_nXDots = m_pageFont.m_nXDots, o.m_nYDots = m_pageFont.m_nYDots;
    o.m_nRegAddr = d.m_nRegAddr;
    o.m_nKeyboardPage = m_pageInput.m_nKeyboardPage;
    o.m_nCorrByteAddr = m.m_nCorrByteAddr, o.m_nCorrByteValue = m.m_nCorrByteValue;
    o.m_nCorrPage = m.m_nCorrPage, o.m_nCorrWordAddr = m.m_nCorrWordAddr;
    o.m_nWrongByteAddr = m.m_nWrongByteAddr, o.m_nWrongByteValue = m.m_nWrongByteValue;
    o.m_nWrongPage = m.m_nWrongPage, o.m_nWrongWordAddr = m.m_nWrongWordAddr;

    const std::optional<Failure> failure = CheckASCIIShuruXianshi(o, SeriesLimits::current());

    // Copied back before the result is looked at: if the width fails, a new X that already passed
    // stays in the page's member. The edits are not rewritten.
    m_pageName.m_strName = o.m_strName;
    m_pageDisplay.m_nX = o.m_nX, m_pageDisplay.m_nY = o.m_nY;
    m_pageDisplay.m_nWidth = o.m_nWidth, m_pageDisplay.m_nHeight = o.m_nHeight;
    m_pageDisplay.m_nTextLength = o.m_nTextLength;
    m_pageFont.m_nFontLib = o.m_nFontLib, m_pageFont.m_nXDots = o.m_nXDots, m_pageFont.m_nYDots = o.m_nYDots;
    m_pageDisplay.m_nRegAddr = o.m_nRegAddr;
    m_pageInput.m_nKeyboardPage = o.m_nKeyboardPage;
    m_pageCompare.m_nCorrByteAddr = o.m_nCorrByteAddr, m_pageCompare.m_nCorrByteValue = o.m_nCorrByteValue;
    m_pageCompare.m_nCorrPage = o.m_nCorrPage, m_pageCompare.m_nCorrWordAddr = o.m_nCorrWordAddr;
    m_pageCompare.m_nWrongByteAddr = o.m_nWrongByteAddr, m_pageCompare.m_nWrongByteValue = o.m_nWrongByteValue;
    m_pageCompare.m_nWrongPage = o.m_nWrongPage, m_pageCompare.m_nWrongWordAddr = o.m_nWrongWordAddr;

    if (failure) {
        std::vector<QWidget *> fields;
        // Position i must hold the widget for field number i, the numbering the checks use when
        // they record a failure.
        for (int i = 0; i < int(ASCIIField::Count); ++i)
            fields.push_back(fieldWidget(ASCIIField(i)));
        ShowFailure(*failure, fields);
        return;
    }
    // Reached only when nothing failed, so a dialog with a bad field does not end with OK.
    EndOk();
}
