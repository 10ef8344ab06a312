/*
 * Puts the font lists, character set, line spacing and keyboard input on one page. The constructor
 * passes the addresses of the members to the binding helpers, so the widgets work directly on this
 * object's fields. OnInitDialog then shows the stored values and starts the font lists last.
 */
#include "props/text/wenbenbianjizifudlg.h"

#include "props/text/liebiaozifudlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

using namespace props::sheet;

CWenbenBianjiZifuDlg::CWenbenBianjiZifuDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_comboNonAscii = form.combo(QStringLiteral("非ASCII字符使用的字库位置:"), {}, 0, 0, true);
    m_comboCharset = addCharsetCombo(this, form, 0);
    m_comboHeight = form.combo(QStringLiteral("字体高:"), {}, 1, 0, true);
    m_comboAscii = form.combo(QStringLiteral("ASCII字符使用的字库位置:"), {}, 2, 0, true);
    m_editLineSpacing = form.spinEdit(QStringLiteral("行距:"), 3, 0, &m_spinLineSpacing);
    // A QLineEdit validator restricts typing only; the setText call in OnInitDialog is not
    // filtered by it.
    m_editLineSpacing->setValidator(digitsValidator(m_editLineSpacing));
    form.note(QStringLiteral("[0--255]"), 3, 2, 1);
    m_checkInput = form.check(QStringLiteral("具有录入功能    键盘画面[0--1023]:"), 4, 0, 1);
    m_editKeyboard = new QLineEdit(this);
    // The edit has no label of its own: the check box to its left describes it, so its text also
    // serves as the accessible name.
    m_editKeyboard->setAccessibleName(m_checkInput->text());
    form.grid()->addWidget(m_editKeyboard, 4, 1);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 5);
    form.stretch(6);
    form.finish();
    QWidget::setTabOrder(m_checkInput, m_editKeyboard);

    // m_fonts keeps to the combos and members named here, so its init() must not run before this
    // call.
    bindTwoListFonts(m_fonts, this, m_comboNonAscii, m_comboHeight, m_comboAscii, m_comboCharset, &m_nNonAsciiLib,
                     &m_nNonAsciiLibIndex, &m_nFontHeight, &m_nAsciiLib, &m_nAsciiLibIndex, &m_nNonAsciiCharset);
    bindCheck(m_checkInput, &m_bInputEnabled);
    connect(m_spinLineSpacing, &SpinButton::moved, this, [this](int pos) { m_nLineSpacing = unsigned(pos); });
}

void CWenbenBianjiZifuDlg::OnInitDialog()
{
    m_checkInput->setChecked(m_bInputEnabled);
    selectIndex(m_comboCharset, m_nNonAsciiCharset);
    // The numbers are shown whatever becomes of the font lists, so that OK never reads them
    // from empty edits.
    m_spinLineSpacing->SetRange(0, 255);
    m_spinLineSpacing->SetPos(int(m_nLineSpacing));
    m_editLineSpacing->setText(QString::number(m_nLineSpacing));
    m_editKeyboard->setText(QString::number(m_nKeyboardPage));
    // Follows the character set selection, as m_fonts was given that combo too.
    m_fonts.init();
}
