/*
 * Builds the table's font page and hands its font, height and charset lists to a TwoListFonts
 * helper. bindTwoListFonts gives the helper the combo boxes and pointers to the page's members,
 * then connects its handlers. OnInitDialog selects the stored alignment and charset before the
 * helper initialises. Alignment is handled by the page itself.
 */
#include "props/text/liebiaozifudlg.h"

#include <QComboBox>
#include <QGridLayout>

using namespace props::sheet;

namespace props::sheet {

// The entry order fixes the charset numbers: 0 is GB2312 and 1 is GBK, which the table dialog
// tests for. The box goes in grid column 2 of the given row.
QComboBox *addCharsetCombo(QWidget *page, PageForm &form, int row)
{
    auto *combo = new QComboBox(page);
    combo->addItems({QStringLiteral("GB2312"), QStringLiteral("GBK")});
    combo->setAccessibleName(QStringLiteral("GB2312/GBK"));
    form.grid()->addWidget(combo, row, 2);
    return combo;
}

// The helper keeps the pointers, so widgets and members must live as long as it is in use. Three
// of the int pointers are library or height values and two are list indexes; the compiler cannot
// notice a swap.
void bindTwoListFonts(TwoListFonts &fonts, QWidget *page, QComboBox *nonAscii, QComboBox *height, QComboBox *ascii,
                      QComboBox *charset, int *nonAsciiLib, int *nonAsciiLibIndex, int *fontHeight, int *asciiLib,
                      int *asciiLibIndex, int *charsetMember)
{
    fonts.page = page;
    fonts.nonAscii = nonAscii;
    fonts.height = height;
    fonts.ascii = ascii;
    fonts.encoding = charset;
    fonts.nonAsciiLib = nonAsciiLib;
    fonts.nonAsciiLibIndex = nonAsciiLibIndex;
    fonts.fontHeight = fontHeight;
    fonts.asciiLib = asciiLib;
    fonts.asciiLibIndex = asciiLibIndex;
    fonts.encodingMember = charsetMember;
    fonts.gbkFonts = true;
    // Handlers are connected last, once every pointer and the GBK flag are in place.
    fonts.connectHandlers();
}

} // namespace props::sheet

CLiebiaoZifuDlg::CLiebiaoZifuDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_comboNonAscii = form.combo(QStringLiteral("非ASCII字符使用的字库位置:"), {}, 0, 0, true);
    m_comboCharset = addCharsetCombo(this, form, 0);
    m_comboHeight = form.combo(QStringLiteral("字体高:"), {}, 2, 0, true);
    m_comboAscii = form.combo(QStringLiteral("ASCII字符使用的字库位置:"), {}, 3, 0, true);
    m_comboAlign = form.combo(QStringLiteral("对齐方式:"),
                              {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")}, 4, 0, true);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 5);
    form.stretch(6);
    form.finish();

    bindTwoListFonts(m_fonts, this, m_comboNonAscii, m_comboHeight, m_comboAscii, m_comboCharset, &m_nNonAsciiLib,
                     &m_nNonAsciiLibIndex, &m_nFontHeight, &m_nAsciiLib, &m_nAsciiLibIndex, &m_nNonAsciiCharset);
    // activated fires only on a user's choice, so selecting the stored entry in OnInitDialog does
    // not write m_nAlign. The index is 0 for left, 1 for centre and 2 for right.
    connect(m_comboAlign, &QComboBox::activated, this, [this](int index) { m_nAlign = index; });
}

void CLiebiaoZifuDlg::OnInitDialog()
{
    selectIndex(m_comboAlign, m_nAlign);
    selectIndex(m_comboCharset, m_nNonAsciiCharset);
    // Comes after the charset selection because the charset list is among the boxes the helper
    // works with.
    m_fonts.init();
}
