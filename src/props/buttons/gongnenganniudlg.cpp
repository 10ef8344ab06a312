/*
 * Joins the four pages of the function button into one dialog and, on OK, checks their input
 * together. The pages keep choices and check boxes in their members as the user clicks, but
 * numbers stay as edit text until OnOK collects them. A failed check points the user at the edit
 * concerned and keeps EndOk from running.
 */
#include "props/buttons/gongnenganniudlg.h"

#include "app/velm.h"
#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

// The pages are added in the order of the Tab enum, because TabGeneral and TabState are used as
// tab indexes.
CGongnengAnniuDlg::CGongnengAnniuDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("功能按钮设置"), parent)
{
    setObjectName(QStringLiteral("CGongnengAnniuDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageFunction, QStringLiteral("功能"));
    addPage(&m_pageState, QStringLiteral("状态"));
    setOpeningTab(TabGeneral);
}

void CGongnengAnniuDlg::OnTabSelecting(int index)
{
    // Style and press effect may have changed on the general page since the last visit, so the
    // state count is worked out anew each time this tab is selected.
    if (index == TabState)
        m_pageState.SetStateCount(buttonStateCount(m_pageGeneral.m_nStyle, m_pageGeneral.m_bPress));
}

void CGongnengAnniuDlg::OnOK()
{
    CGongnengAnniuYibanDlg &g = m_pageGeneral;
    CGongnengAnniuGongnengDlg &f = m_pageFunction;
    const CompletionFields &cs = *f.m_pageSendBack.m_completion;
    const CompletionFields &cv = *f.m_pageSave.m_completion;
    // The texts of all parameter pages are collected, whatever the function; the check also gets
    // m_nFunction.
    GongnengAnniuTexts t;
    t.name = m_pageName.nameEdit()->text();
    t.x = g.m_editX->text();
    t.y = g.m_editY->text();
    t.width = g.m_editWidth->text();
    t.height = g.m_editHeight->text();
    t.openPage = f.m_pageOpen.m_editPage->text();
    t.openWordAddress = f.m_pageOpen.m_editWordAddress->text();
    t.start = f.m_pageSendBack.m_editStart->text();
    t.end = f.m_pageSendBack.m_editEnd->text();
    t.sendBack = {cs.m_editByteAddress->text(), cs.m_editByteValue->text(), cs.m_editPage->text(),
                  cs.m_editWordAddress->text()};
    t.save = {cv.m_editByteAddress->text(), cv.m_editByteValue->text(), cv.m_editPage->text(),
              cv.m_editWordAddress->text()};
    const RegisterLimits limits{theApp().m_nVarRegBytes, theApp().m_nStringRegCount};
    const CheckResult r =
        checkGongnengAnniu(t, m_pageState.pictureNames(), limits, f.m_nFunction, &m_pageName.m_strName, &g,
                           &f.m_pageOpen, &f.m_pageSendBack, &f.m_pageSave);
    if (r) {
        // Completion fields of the page the function uses.
        const CompletionFields &c =
            f.m_nFunction == FnSendVariables || f.m_nFunction == FnSendStrings ? cs : cv;
        // The position in this list selects the edit, so the order must not change. The null keeps
        // the sixth place, which has no edit.
        ShowFailure(sheetFailure(*r),
                    {m_pageName.nameEdit(), g.m_editX, g.m_editY, g.m_editWidth, g.m_editHeight, nullptr,
                     f.m_pageOpen.m_editPage, f.m_pageOpen.m_editWordAddress, f.m_pageSendBack.m_editStart,
                     f.m_pageSendBack.m_editEnd, c.m_editByteAddress, c.m_editByteValue, c.m_editPage,
                     c.m_editWordAddress});
        return;
    }
    EndOk();
}
