/*
 * Ties the bit button's pages together. The general page's choices decide how many states the
 * state page lists, and that number is passed on when the state tab is entered. OnOK checks the
 * texts of all the pages in one go and closes the dialog only if nothing is refused.
 */
#include "props/buttons/weianniudlg.h"

#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CWeiAnniuDlg::CWeiAnniuDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("位按钮"), parent)
{
    setObjectName(QStringLiteral("CWeiAnniuDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageState, QStringLiteral("状态"));
    setOpeningTab(TabGeneral);
}

// Computed afresh from the general page's members on each call, so there is no stored count to
// keep up to date.
unsigned CWeiAnniuDlg::StateCount() const
{
    const CWeiAnniuWaixingDlg &g = m_pageGeneral;
    return bitButtonStateCount(g.m_nStyle, g.m_nFunction, g.m_bPress);
}

void CWeiAnniuDlg::OnTabSelecting(int index)
{
    if (index == TabState)
        m_pageState.SetStateCount(StateCount());
}

void CWeiAnniuDlg::OnOK()
{
    CWeiAnniuWaixingDlg &g = m_pageGeneral;
    const WeiAnniuTexts texts{m_pageName.nameEdit()->text(), g.m_editX->text(),      g.m_editY->text(),
                              g.m_editWidth->text(),         g.m_editHeight->text(), g.m_editPopup->text(),
                              g.m_editAddress->text()};
    // A failure shows its message and leaves the dialog open. The edits are listed in the same
    // order as the fields of texts, name first and address last.
    if (const CheckResult f = checkWeiAnniu(texts, m_pageState.pictureNames(), &m_pageName.m_strName, &g)) {
        ShowFailure(sheetFailure(*f), {m_pageName.nameEdit(), g.m_editX, g.m_editY, g.m_editWidth,
                                       g.m_editHeight, g.m_editPopup, g.m_editAddress});
        return;
    }
    EndOk();
}
