/*
 * Assembles the word button dialog and carries choices from the appearance page to the two pages
 * that depend on them. The data type decides the range labels of the function page, and the style
 * and press flag decide how many pictures the state page has. Both are passed on when the page's
 * tab is chosen. OK checks the texts of the name, appearance and function pages in one go and
 * closes the dialog only without a failure.
 */
#include "props/buttons/zianniudlg.h"

#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CZiAnniuDlg::CZiAnniuDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("字按钮"), parent)
{
    setObjectName(QStringLiteral("CZiAnniuDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageLook, QStringLiteral("外形"));
    addPage(&m_pageFunction, QStringLiteral("功能"));
    addPage(&m_pageState, QStringLiteral("状态"));
    setOpeningTab(TabLook);
}

void CZiAnniuDlg::OnInitPages()
{
    // The function page is filled for the appearance page's data type.
    m_pageFunction.m_nDataTypeCopy = m_pageLook.m_nDataType;
}

void CZiAnniuDlg::OnTabSelecting(int index)
{
    if (index == TabFunction) {
        // The copy must come first, since SetRangeLabels reads it and not the appearance page.
        m_pageFunction.m_nDataTypeCopy = m_pageLook.m_nDataType;
        m_pageFunction.SetRangeLabels();
    } else if (index == TabState) {
        m_pageState.SetStateCount(buttonStateCount(m_pageLook.m_nStyle, m_pageLook.m_bPress));
    }
}

void CZiAnniuDlg::OnOK()
{
    CZiAnniuYibanGongnengDlg &l = m_pageLook;
    CZiAnniuYibanFanweiDlg &f = m_pageFunction;
    // Keep the order of these texts and of the widgets given to ShowFailure the same: name,
    // appearance fields, then function fields.
    const ZiAnniuTexts texts{m_pageName.nameEdit()->text(), l.m_editX->text(),      l.m_editY->text(),
                             l.m_editWidth->text(),         l.m_editHeight->text(), l.m_editAddress->text(),
                             f.m_editStep->text(),          f.m_editMin->text(),    f.m_editMax->text(),
                             f.m_editPopup->text(),         f.m_editPress->text(),  f.m_editRelease->text()};
    if (const CheckResult r =
            checkZiAnniu(texts, m_pageState.pictureNames(), &m_pageName.m_strName, &l, &f)) {
        // A field of the function page is shown with the range labels of the data type it was
        // checked against, as choosing the tab shows them.
        if (r->field >= ZiStep && r->field <= ZiReleaseValue)
            OnTabSelecting(TabFunction);
        ShowFailure(sheetFailure(*r), {m_pageName.nameEdit(), l.m_editX, l.m_editY, l.m_editWidth,
                                       l.m_editHeight, l.m_editAddress, f.m_editStep, f.m_editMin,
                                       f.m_editMax, f.m_editPopup, f.m_editPress, f.m_editRelease});
        return;
    }
    EndOk();
}
