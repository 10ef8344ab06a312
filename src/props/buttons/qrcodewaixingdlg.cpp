/*
 * Edits the corner and side length of a QR code. The constructor builds the controls, and
 * OnInitDialog fills them from the page's values.
 */
#include "props/buttons/qrcodewaixingdlg.h"

#include <QLineEdit>

using namespace props::sheet;

CQRCodeWaixingDlg::CQRCodeWaixingDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("尺寸"), 0, 1);
    m_editSide = form.spinEdit(QStringLiteral("边长:"), 0, 0, &m_spinSide);
    form.endGroup();
    form.stretch(1);
    form.finish();
    // Only spin moves are stored here; typed text, including X and Y, stays in the edits until it
    // is read from them.
    connect(m_spinSide, &SpinButton::moved, this, [this](int pos) { m_nSide = pos; });
}

void CQRCodeWaixingDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_spinSide->SetRange(21, 65535);
    m_spinSide->SetPos(m_nSide);
    m_editSide->setText(QString::number(m_nSide));
}
