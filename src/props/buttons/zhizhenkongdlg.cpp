/*
 * Assembles the pointer dialog from four member pages and runs the final check on OK. The pages
 * hold both the values and the widgets, so OK only gathers the field texts and hands them to one
 * checker together with the value objects. A failed check reports the field and leaves the dialog
 * open; EndOk is reached only when there is no failure.
 */
#include "props/buttons/zhizhenkongdlg.h"

#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CZhizhenKongDlg::CZhizhenKongDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("指针"), parent)
{
    setObjectName(QStringLiteral("CZhizhenKongDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageRegister, QStringLiteral("寄存器"));
    addPage(&m_pagePicture, QStringLiteral("图片"));
    setOpeningTab(TabGeneral);
}

void CZhizhenKongDlg::OnInitPages()
{
    // Always shown floating over the background picture: the float box is on and locked.
    m_pagePicture.m_bFloat = true;
    m_pagePicture.m_bFloatLocked = true;
}

// The picture page gets its count each time its tab is chosen, before the user works on the list.
void CZhizhenKongDlg::OnTabSelecting(int index)
{
    // One picture: the count is set and the rows renumbered, none added or removed.
    if (index == TabPicture)
        m_pagePicture.SetStateCountOnly(1);
}

void CZhizhenKongDlg::OnOK()
{
    CZhizhenYibanWaixingDlg &g = m_pageGeneral;
    CZhizhenJicunqiDlg &r = m_pageRegister;
    // The texts run name, general page, register address, and the widget list passed to
    // ShowFailure follows the same order. A field added to one must be added at the same place in
    // the other, or a failure points at the wrong edit.
    const ZhizhenTexts t{
        m_pageName.nameEdit()->text(), g.m_editX->text(),          g.m_editY->text(),
        g.m_editWidth->text(),         g.m_editHeight->text(),     g.m_editCentreX->text(),
        g.m_editCentreY->text(),       g.m_editStartValue->text(), g.m_editStartAngle->text(),
        g.m_editAngleStep->text(),     g.m_editEndValue->text(),   g.m_editEndAngle->text(),
        r.m_editAddress->text()};
    if (const CheckResult f = checkZhizhen(t, m_pagePicture.pictureNames(), &m_pageName.m_strName, &g, &r)) {
        ShowFailure(sheetFailure(*f),
                    {m_pageName.nameEdit(), g.m_editX, g.m_editY, g.m_editWidth, g.m_editHeight,
                     g.m_editCentreX, g.m_editCentreY, g.m_editStartValue, g.m_editStartAngle,
                     g.m_editAngleStep, g.m_editEndValue, g.m_editEndAngle, r.m_editAddress});
        return;
    }
    EndOk();
}
