/*
 * Builds the name tab and shows the stored name on opening; typed text stays in the edit until the
 * host dialog reads it.
 */
#include "props/text/allkongjianname.h"

#include <QLabel>
#include <QLineEdit>

using namespace props::sheet;

CAllKongjianName::CAllKongjianName(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("名称"), 0, 0, 1, 2);
    m_editName = form.edit(QStringLiteral("名称"), 0);
    // The limit counts GBK bytes, not characters, so ten Chinese characters fill 20 bytes.
    m_editName->setValidator(gbkLengthValidator(kMaxNameBytes, m_editName));
    form.note(QStringLiteral("(长度在20个字节以内，开头处输入的数字视为该控件的外部触发值。例如：“123按钮56”，"
                             "则该控件的的外部触发值是123。外部触发值得范围是1~65534。)"),
              1, 0, 2);
    form.endGroup();
    form.stretch(1);
    form.finish();
}

void CAllKongjianName::OnInitDialog()
{
    m_editName->setText(m_strName);
}
