/*
 * Edits the two colours and two display flags of a QR code. Swatches and check boxes get the
 * addresses of the page's values, and OnInitDialog loads the flags into the boxes.
 */
#include "props/buttons/qrcodeyansedlg.h"

#include <QCheckBox>

using namespace props::sheet;

CQRCodeYanseDlg::CQRCodeYanseDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_swatchFore = form.swatch(QStringLiteral("前景色:"), &m_crFore, 0);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_crBack, 1);
    m_checkFloat = form.check(QStringLiteral("悬浮显示"), 2);
    m_checkSemi = form.check(QStringLiteral("背景半透明"), 3);
    form.stretch(4);
    form.finish();
    bindCheck(m_checkFloat, &m_bFloat);
    bindCheck(m_checkSemi, &m_bSemiTransparent);
}

void CQRCodeYanseDlg::OnInitDialog()
{
    m_checkFloat->setChecked(m_bFloat);
    m_checkSemi->setChecked(m_bSemiTransparent);
    // Runs after both boxes show their flags.
    applySeriesRules(m_checkSemi, &m_bSemiTransparent, m_checkFloat, &m_bFloat, false, 0);
}
