/*
 * Joins a general and a font page into one time dialog. The format typed on the first page
 * decides, when the second is selected, whether a Chinese library is offered there. On OK, texts
 * and members travel through CheckShijian and back to the pages.
 */
#include "props/text/shijianxianshidlg.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CShijianXianshiDlg::CShijianXianshiDlg(QWidget *parent) : CPropertyDlg(QStringLiteral("时间"), parent)
{
    addPage(&m_pageGeneral, QStringLiteral("一般"));
    addPage(&m_pageFont, QStringLiteral("字符"));
    setOpeningTab(TabGeneral);
}

void CShijianXianshiDlg::OnTabSelecting(int index)
{
    if (index != TabFont)
        return;
    // The flag has to be set before FillFontSizes, which goes on to FillNonAsciiFontList, where it
    // is read.
    m_pageFont.m_bNeedNonAscii = formatNeedsChinese(m_pageGeneral.m_editFormat->text());
    m_pageFont.FillFontSizes();
}

void CShijianXianshiDlg::OnOK()
{
    CShijianXianshiYibanDlg &g = m_pageGeneral;
    CShijianXianshiZifuDlg &f = m_pageFont;
    ShijianOk o;
    o.x = g.m_editX->text();
    o.y = g.m_editY->text();
    o.format = g.m_editFormat->text();
    o.asciiLib = comboText(f.m_comboAscii);
    o.xDots = comboText(f.m_comboX);
    o.nonAsciiLib = comboText(f.m_comboNonAscii);
    o.needNonAscii = f.m_bNeedNonAscii;
    o.m_nX = g.m_nX, o.m_nY = g.m_nY, o.m_strFormat = g.m_strFormat;
    o.m_nAsciiLib = f.m_nAsciiLib, o.m_nXDots = f.m_nXDots, o.m_nNonAsciiLib = f.m_nNonAsciiLib;

    const auto failure = CheckShijian(o);

    // Copied back before the failure test, so a refused OK can still change members: an overlong
    // format, for example, is already in m_strFormat.
    g.m_nX = o.m_nX, g.m_nY = o.m_nY, g.m_strFormat = o.m_strFormat;
    f.m_nAsciiLib = o.m_nAsciiLib, f.m_nXDots = o.m_nXDots, f.m_nNonAsciiLib = o.m_nNonAsciiLib;
    if (failure) {
        ShowFailure(*failure, {g.m_editX, g.m_editY, g.m_editFormat});
        return;
    }
    EndOk();
}
