/*
 * Assembles the progress bar dialog, whose general page itself holds a function and an appearance
 * sub-page. The style chosen on the appearance sub-page decides how many pictures the state page
 * offers. OK checks the texts of both sub-pages together and closes the dialog only if nothing
 * fails.
 */
#include "props/buttons/zhuzhuangtudlg.h"

#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CZhuzhuangTuDlg::CZhuzhuangTuDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("进度条"), parent)
{
    setObjectName(QStringLiteral("CZhuzhuangTuDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageState, QStringLiteral("标识"));
    setOpeningTab(TabGeneral);
}

void CZhuzhuangTuDlg::OnInitPages()
{
    // Always shown floating over the background picture: the float box is on and locked.
    m_pageState.m_bFloat = true;
    m_pageState.m_bFloatLocked = true;
}

void CZhuzhuangTuDlg::OnTabSelecting(int index)
{
    // The style member is updated as soon as the combo changes, so the count is right when the tab
    // is chosen: one picture for the picture style, none for the others.
    if (index == TabState)
        m_pageState.SetStateCount(m_pageGeneral.m_pageLook.m_nStyle == BarPicture ? 1 : 0);
}

void CZhuzhuangTuDlg::OnOK()
{
    CZhuzhuangTuYibanGongnengDlg &f = m_pageGeneral.m_pageFunction;
    CZhuzhuangtuYibanWaixingDlg &l = m_pageGeneral.m_pageLook;
    const ZhuzhuangTuTexts t{m_pageName.nameEdit()->text(), f.m_editX->text(),      f.m_editY->text(),
                             f.m_editWidth->text(),         f.m_editHeight->text(), f.m_editAddress->text(),
                             f.m_editLower->text(),         f.m_editUpper->text(),  l.m_editOffset->text()};
    if (const CheckResult r =
            checkZhuzhuangTu(t, m_pageState.pictureNames(), &m_pageName.m_strName, &f, &l)) {
        // A field on the hidden sub-page is brought to the front first.
        const int field = sheetFailure(*r).field;
        // The offset is the only checked field on the appearance sub-page; the fields between name
        // and offset are on the function sub-page. The name itself is on an outer page, so the
        // inner tab is left alone for it.
        if (field == BarOffset)
            m_pageGeneral.m_tabInner->setCurrentWidget(&l);
        else if (field > BarName && field < BarOffset)
            m_pageGeneral.m_tabInner->setCurrentWidget(&f);
        ShowFailure(sheetFailure(*r),
                    {m_pageName.nameEdit(), f.m_editX, f.m_editY, f.m_editWidth, f.m_editHeight,
                     f.m_editAddress, f.m_editLower, f.m_editUpper, l.m_editOffset});
        return;
    }
    EndOk();
}
