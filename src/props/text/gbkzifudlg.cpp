/*
 * Builds the font page and lends its four lists and the members behind them to m_fonts, which does
 * the work of filling and following them. The constructor wires this up once; OnInitDialog then
 * loads the current values.
 */
#include "props/text/gbkzifudlg.h"

#include <QComboBox>
#include <QGridLayout>

using namespace props::sheet;

CGBKZifuDlg::CGBKZifuDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_comboNonAscii = form.combo(QStringLiteral("非ASCII字符使用的字库位置:"), {}, 0, 0, true);
    // Made by hand to share row 0 with the library list. The item order fixes the stored values: 0
    // is GB2312, 1 is GBK.
    m_comboEncoding = new QComboBox(this);
    m_comboEncoding->addItems({QStringLiteral("GB2312"), QStringLiteral("GBK")});
    m_comboEncoding->setAccessibleName(QStringLiteral("GB2312/GBK"));
    form.grid()->addWidget(m_comboEncoding, 0, 2);
    m_comboHeight = form.combo(QStringLiteral("字体高:"), {}, 1, 0, true);
    m_comboAscii = form.combo(QStringLiteral("ASCII字符使用的字库位置:"), {}, 2, 0, true);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 3);
    form.note(QStringLiteral("[(X方向点阵数/8)*Y方向点阵数]<=2048"), 4);
    form.stretch(5);
    form.finish();

    m_fonts.page = this;
    m_fonts.nonAscii = m_comboNonAscii;
    m_fonts.height = m_comboHeight;
    m_fonts.ascii = m_comboAscii;
    m_fonts.encoding = m_comboEncoding;
    // These point at the page's own members, the same ones the dialog's OnOK reads and writes.
    m_fonts.nonAsciiLib = &m_nNonAsciiLib;
    m_fonts.nonAsciiLibIndex = &m_nNonAsciiLibIndex;
    m_fonts.fontHeight = &m_nFontHeight;
    m_fonts.asciiLib = &m_nAsciiLib;
    m_fonts.asciiLibIndex = &m_nAsciiLibIndex;
    m_fonts.encodingMember = &m_nEncoding;
    m_fonts.gbkFonts = true;
    m_fonts.connectHandlers();
}

void CGBKZifuDlg::OnInitDialog()
{
    // This list has fixed items and can be selected directly; the other three start empty and are
    // left to init.
    selectIndex(m_comboEncoding, m_nEncoding);
    m_fonts.init();
}
