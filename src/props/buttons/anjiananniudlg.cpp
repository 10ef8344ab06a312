/*
 * Joins the three pages of the key sheet. The state page takes its picture count from the function
 * page's style and press flag, and OK closes the sheet only when the texts of the name and
 * function pages pass the check.
 */
#include "props/buttons/anjiananniudlg.h"

#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CAnjianAnniuDlg::CAnjianAnniuDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("按键"), parent)
{
    setObjectName(QStringLiteral("CAnjianAnniuDlg"));
    // Pages must be added in the order of enum Tab, whose values serve as tab indices.
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageState, QStringLiteral("状态"));
    setOpeningTab(TabGeneral);
}

void CAnjianAnniuDlg::OnInitPages()
{
    // Always shown floating over the background picture: the float box is on and locked.
    m_pageState.m_bFloat = true;
    m_pageState.m_bFloatLocked = true;
}

void CAnjianAnniuDlg::OnTabSelecting(int index)
{
    // Style and press flag can change while the sheet is open, so the count is taken again on each
    // switch to this tab.
    if (index == TabState) {
        const CAnjianAnniuYibanGongnengDlg &f = m_pageGeneral.m_pageFunction;
        m_pageState.SetStateCount(buttonStateCount(f.m_nStyle, f.m_bPress));
    }
}

void CAnjianAnniuDlg::OnOK()
{
    CAnjianAnniuYibanGongnengDlg &f = m_pageGeneral.m_pageFunction;
    const AnjianAnniuTexts t{m_pageName.nameEdit()->text(), f.m_editX->text(),      f.m_editY->text(),
                             f.m_editWidth->text(),         f.m_editHeight->text(), f.m_editKey->text(),
                             f.m_editPage->text()};
    // A result that holds a value is a failure and skips EndOk.
    if (const CheckResult r = checkAnjianAnniu(t, m_pageState.pictureNames(), &m_pageName.m_strName, &f)) {
        ShowFailure(sheetFailure(*r), {m_pageName.nameEdit(), f.m_editX, f.m_editY, f.m_editWidth,
                                       f.m_editHeight, f.m_editKey, f.m_editPage});
        return;
    }
    EndOk();
}
