/*
 * Keeps the font lists of the time dialog consistent with one another. The ASCII library
 * determines the widths and heights, and the chosen height determines the Chinese libraries, so a
 * change is passed down that chain: FillFontSizes refills the sizes and then calls
 * FillNonAsciiFontList. The dialog sets m_bNeedNonAscii before it starts the chain.
 */
#include "props/text/shijianxianshizifudlg.h"

#include "props/text/fontliblists.h"

#include <QComboBox>
#include <QLabel>

using namespace props::sheet;

CShijianXianshiZifuDlg::CShijianXianshiZifuDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_swatchText = form.swatch(QStringLiteral("文本色:"), &m_clrText, 0);
    m_swatchBack = form.swatch(QStringLiteral("背景色:"), &m_clrBack, 1);
    m_labelBack = form.lastLabel();
    m_comboAscii = form.combo(QStringLiteral("ASCII字符使用的字库位置:"), {}, 2, 0, true);
    m_comboX = form.combo(QStringLiteral("X方向点阵数:"), {}, 3, 0, true);
    m_comboY = form.combo(QStringLiteral("Y方向点阵数:"), {}, 4, 0, true);
    m_comboNonAscii = form.combo(QStringLiteral("非ASCII字符使用的字库位置:"), {}, 5, 0, true);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 6);
    form.note(QStringLiteral("[(X方向点阵数/8)*Y方向点阵数]<=2048"), 7);
    form.stretch(8);
    form.finish();

    connect(m_comboAscii, &QComboBox::activated, this, [this](int index) {
        m_nAsciiLibIndex = index;
        FillFontSizes();
    });
    connect(m_comboX, &QComboBox::activated, this, [this](int index) {
        m_nXDots = atoiText(m_comboX->itemText(index));
        // In library 0 the width and height lists run in parallel, so the same row gives the
        // matching height. The new height then calls for a new Chinese list.
        if (m_nAsciiLib == 0) {
            selectIndex(m_comboY, index);
            FillNonAsciiFontList();
        }
    });
    connect(m_comboNonAscii, &QComboBox::activated, this, [this](int index) { m_nNonAsciiLibIndex = index; });
}

void CShijianXianshiZifuDlg::OnInitDialog()
{
    m_comboNonAscii->setEnabled(m_bNeedNonAscii);
    const FontList list = singleLibraryList(FontRegistry::load(), m_nAsciiLib, {0});
    // No row is selected yet; FillFontSizes does that from m_nAsciiLibIndex, which therefore has
    // to be set first.
    fillCombo(m_comboAscii, list.items, -1);
    m_nAsciiLibIndex = list.position;
    showMessages(list.messages, this);
    // An incomplete list ends the setup here: the sizes are not filled and the height box and
    // background swatch keep their state.
    if (!list.complete)
        return;
    // The height is not picked by hand; it follows the library and the width.
    m_comboY->setEnabled(false);
    FillFontSizes();
    const int series = SeriesLimits::current().series;
    // The background colour can be chosen only in series 1, 3 and 5.
    const bool back = series == 1 || series == 3 || series == 5;
    enableAll({m_labelBack, m_swatchBack}, back);
}

void CShijianXianshiZifuDlg::FillFontSizes()
{
    selectIndex(m_comboAscii, m_nAsciiLibIndex);
    // The library number is read from the selected row's text, since a row's index need not equal
    // its number.
    m_nAsciiLib = fontLibNumber(comboText(m_comboAscii));
    const SizeLists sizes = sizeListsByWidth(FontRegistry::load(), m_nAsciiLib, m_nXDots);
    showMessages(sizes.messages, this);
    // One position serves both boxes, which keeps width and height on the same row.
    fillCombo(m_comboX, sizes.widths, sizes.position);
    fillCombo(m_comboY, sizes.heights, sizes.position);
    if (!sizes.messages.isEmpty())
        return;
    FillNonAsciiFontList();
}

void CShijianXianshiZifuDlg::FillNonAsciiFontList()
{
    // When no Chinese font is needed the box is only disabled; its rows and m_nNonAsciiLib stay as
    // they were.
    if (!m_bNeedNonAscii) {
        m_comboNonAscii->setEnabled(false);
        return;
    }
    m_comboNonAscii->setEnabled(true);
    // With no height selected, 0 is passed on as the height.
    m_nYDots = m_comboY->currentIndex() >= 0 ? atoiText(m_comboY->currentText()) : 0;
    const FontList list = chineseListForHeight(FontRegistry::load(), m_nYDots, m_nNonAsciiLib);
    showMessages(list.messages, this);
    fillCombo(m_comboNonAscii, list.items, list.position);
    m_nNonAsciiLibIndex = list.position;
}
