/*
 * Runs a property sheet for a control that switches pictures either by a register value or by
 * time. The general page's mode decides which switching page is active; that page holds a copy of
 * the mode, which is refreshed when its tab is chosen. Choosing the picture tab sizes the picture
 * list from the active page's state count. OK gathers the texts of the pages, checks them together
 * and either shows the failing field or ends the dialog.
 */
#include "props/buttons/tupianqiehuandlg.h"

#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CTupianQiehuanDlg::CTupianQiehuanDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("图片切换"), parent)
{
    setObjectName(QStringLiteral("CTupianQiehuanDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageRead, QStringLiteral("读值切换"));
    addPage(&m_pageTimed, QStringLiteral("定时切换"));
    addPage(&m_pageState, QStringLiteral("标识"));
    setOpeningTab(TabGeneral);
}

void CTupianQiehuanDlg::OnInitPages()
{
    // Both switching pages are filled for the general page's mode and the picture capacity.
    m_pageRead.m_nModeCopy = m_pageTimed.m_nModeCopy = m_pageGeneral.m_nMode;
    m_pageRead.m_nCapacityCopy = m_pageTimed.m_nCapacityCopy = m_nPictureCapacity;
}

// The mode may have changed on the general page since the copies were made, so the copy is renewed
// before ApplyMode, which reads only the copy.
void CTupianQiehuanDlg::OnTabSelecting(int index)
{
    switch (index) {
    case TabRead:
        m_pageRead.m_nModeCopy = m_pageGeneral.m_nMode;
        m_pageRead.ApplyMode();
        break;
    case TabTimed:
        m_pageTimed.m_nModeCopy = m_pageGeneral.m_nMode;
        m_pageTimed.ApplyMode();
        break;
    case TabState: {
        const bool timed = m_pageGeneral.m_nMode != 0;
        // Read from the edit because typing a count does not update m_nStateCount. With "5" typed
        // and a capacity of 3, the page stores 5 and the list gets 3 rows.
        const unsigned n =
            unsigned(atoiText((timed ? m_pageTimed.m_editCount : m_pageRead.m_editCount)->text()));
        (timed ? m_pageTimed.m_nStateCount : m_pageRead.m_nStateCount) = n;
        // The list never grows beyond the picture capacity, whatever was typed; OK refuses
        // such a count anyway.
        m_pageState.SetStateCount(std::min(n, m_nPictureCapacity));
        break;
    }
    default:
        break;
    }
}

void CTupianQiehuanDlg::OnOK()
{
    CTupianQiehuanYibanDlg &g = m_pageGeneral;
    CTupianQiehuanJicunqiDlg &r = m_pageRead;
    CTupianQihuanZidongDlg &t = m_pageTimed;
    TupianQiehuanTexts x;
    x.name = m_pageName.nameEdit()->text();
    x.x = g.m_editX->text();
    x.y = g.m_editY->text();
    x.width = g.m_editWidth->text();
    x.height = g.m_editHeight->text();
    x.readStateCount = r.m_editCount->text();
    x.address = r.m_editAddress->text();
    x.lower = r.m_editLower->text();
    x.upper = r.m_editUpper->text();
    x.timedStateCount = t.m_editCount->text();
    x.time = t.m_editTime->text();
    x.playCount = t.m_editPlayCount->text();
    x.ctrlAddress = t.m_editCtrlAddress->text();
    x.startValue = t.m_editStartValue->text();
    x.stopValue = t.m_editStopValue->text();
    x.startState = t.m_editStartState->text();
    x.stopState = t.m_editStopState->text();
    const CheckResult f = checkTupianQiehuan(x, m_pageState.pictureNames(), m_nPictureCapacity,
                                             &m_pageName.m_strName, &g, &r, &t);
    if (f) {
        // A field of a switching page is shown enabled for the current mode, as choosing its
        // tab shows it.
        const bool timedField = f->field == TqStateCount ? g.m_nMode != 0 : f->field >= TqTime && f->field <= TqStopState;
        // The state count exists on both switching pages, so the mode picks its page. This test
        // has no upper bound, as the timed fields are ruled out first below.
        const bool readField = f->field == TqStateCount ? g.m_nMode == 0 : f->field >= TqAddress;
        if (timedField)
            OnTabSelecting(TabTimed);
        else if (readField)
            OnTabSelecting(TabRead);
        QLineEdit *count = g.m_nMode != 0 ? t.m_editCount : r.m_editCount;
        // The edits of the read page come last, after the timed ones, unlike the order in which
        // the texts were gathered.
        ShowFailure(sheetFailure(*f),
                    {m_pageName.nameEdit(), g.m_editX, g.m_editY, g.m_editWidth, g.m_editHeight, count,
                     nullptr, t.m_editTime, t.m_editPlayCount, t.m_editCtrlAddress, t.m_editStartValue,
                     t.m_editStopValue, t.m_editStartState, t.m_editStopState, r.m_editAddress, r.m_editLower,
                     r.m_editUpper});
        return;
    }
    EndOk();
}
