/*
 * Builds the position, hour form and format controls and fills them from the page's members. The
 * hour form is stored as soon as it is chosen, while the three edits are read by the dialog's
 * OnOK.
 */
#include "props/text/shijianxianshiyibandlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

using namespace props::sheet;

namespace {

// Turns typed letters into upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Qt takes the text back through the reference, so changing it here changes what the field
        // shows. No input is refused. Capitals matter because formatNeedsChinese looks for 'X'
        // only.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

CShijianXianshiYibanDlg::CShijianXianshiYibanDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    form.beginGroup(QStringLiteral("左上角"), 0, 0, 1, 2);
    m_editX = form.edit(QStringLiteral("X:"), 0);
    m_editY = form.edit(QStringLiteral("Y:"), 1);
    form.endGroup();
    form.beginGroup(QStringLiteral("设置"), 1, 0, 1, 2);
    m_comboHour = form.combo(QStringLiteral("格式:"), {QStringLiteral("12小时制"), QStringLiteral("24小时制")}, 0);
    m_editFormat = form.edit(QStringLiteral("日期形式:"), 1);
    // Counts characters, while CheckShijian allows 64 GBK bytes, so a text that fits here can
    // still be refused on OK.
    m_editFormat->setMaxLength(255);
    // The edit is the validator's parent and deletes it.
    m_editFormat->setValidator(new UpperCaseValidator(m_editFormat));
    form.note(QStringLiteral("编码字符串：使用RTC编码表和ASCII字符构成"), 2, 0, 2);
    form.note(QStringLiteral("RTC编码表："), 3, 0, 2);
    form.note(QStringLiteral("说明\t\t编码\n公历_年\t\tY\n公历_月\t\tM\n公历_日\t\tD\n公历_小时\t\tH\n"
                             "公历_分钟\t\tF\n公历_秒\t\tS\n公历_星期\t\tW / X (英文/中文)"),
              4, 0, 2);
    form.endGroup();
    form.stretch(2);
    form.finish();
    // activated comes from user choices only, so selecting a row in code does not store it again.
    connect(m_comboHour, &QComboBox::activated, this, [this](int index) { m_nHourFormat = index; });
}

void CShijianXianshiYibanDlg::OnInitDialog()
{
    m_editX->setText(QString::number(m_nX));
    m_editY->setText(QString::number(m_nY));
    m_editFormat->setText(m_strFormat);
    selectIndex(m_comboHour, m_nHourFormat);
}
