/*
 * Builds a four-page property sheet that edits a QR code and ends through EndOk only when its
 * input passes a check. The pages are plain members, so OnOK reads their edits directly and hands
 * the texts of three pages to one shared check.
 */
#include "props/buttons/qrcodedlg.h"

#include "app/velm.h"
#include "props/buttons/buttonchecks.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace props::sheet;
using namespace props::buttons;

CQRCodeDlg::CQRCodeDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("QR二维码"), parent)
{
    setObjectName(QStringLiteral("CQRCodeDlg"));
    addPage(&m_pageName, QStringLiteral("名称"));
    addPage(&m_pageLook, QStringLiteral("外形"));
    addPage(&m_pageRegister, QStringLiteral("寄存器"));
    addPage(&m_pageColor, QStringLiteral("颜色"));
    setOpeningTab(TabLook);
}

void CQRCodeDlg::OnOK()
{
    CQRCodeWaixingDlg &l = m_pageLook;
    CQRCodeJicunqiDlg &r = m_pageRegister;
    const QRCodeTexts t{m_pageName.nameEdit()->text(), l.m_editX->text(),       l.m_editY->text(),
                        l.m_editSide->text(),          r.m_editAddress->text(), r.m_editCount->text()};
    if (const CheckResult f = checkQRCode(t, theApp().m_nStringRegCount, &m_pageName.m_strName, &l, &r)) {
        // The edits stand in the same order as the texts in t.
        ShowFailure(sheetFailure(*f), {m_pageName.nameEdit(), l.m_editX, l.m_editY, l.m_editSide,
                                       r.m_editAddress, r.m_editCount});
        return;
    }
    EndOk();
}
