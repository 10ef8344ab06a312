/*
 * Lets the user pick one ASCII font library and its dot counts. A stored library number becomes a
 * list position, the selected item's text gives the number back, and that number decides the size
 * lists. OnInitDialog does the first pass, and choosing a library repeats the second half through
 * FillFontSizes.
 */
#include "props/text/asciizifudlg.h"

#include "props/text/fontliblists.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;


CASCIIZifuDlg::CASCIIZifuDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_comboLib = form.combo(QStringLiteral("字库位置:"), {}, 0, 0, true);
    m_comboX = form.combo(QStringLiteral("X方向点阵数:"), {}, 1, 0, true);
    m_comboY = form.combo(QStringLiteral("Y方向点阵数:"), {}, 2, 0, true);
    form.note(QStringLiteral("[(X方向点阵数/8)*Y方向点阵数]<=2048"), 3);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 4);
    form.stretch(5);
    form.finish();

    connect(m_comboLib, &QComboBox::activated, this, [this](int index) {
        m_nFontLibIndex = index;
        FillFontSizes();
    });
    connect(m_comboX, &QComboBox::activated, this, [this] { OnSizeChosen(m_comboX, m_comboY, &m_nXDots, false); });
    connect(m_comboY, &QComboBox::activated, this, [this] { OnSizeChosen(m_comboY, m_comboX, &m_nYDots, false); });
    // lineEdit() is null unless the combo is editable, so both size lists must stay editable.
    connect(m_comboX->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { OnSizeChosen(m_comboX, m_comboY, &m_nXDots, true); });
    connect(m_comboY->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { OnSizeChosen(m_comboY, m_comboX, &m_nYDots, true); });
}

void CASCIIZifuDlg::OnInitDialog()
{
    const FontRegistry registry = FontRegistry::load();
    const FontList list = singleLibraryList(registry, m_nFontLib, {0});
    fillCombo(m_comboLib, list.items, -1);
    m_nFontLibIndex = list.position;
    // When the list is incomplete the size lists stay unfilled and m_nFontLib keeps its stored
    // number.
    showMessages(list.messages, this);
    if (list.complete)
        FillFontSizes();
}

void CASCIIZifuDlg::FillFontSizes()
{
    selectIndex(m_comboLib, m_nFontLibIndex);
    // Reading the number back replaces one that is no longer listed: with fonts 4 and 7, a stored
    // 5 selects 007 and becomes 7.
    m_nFontLib = fontLibNumber(comboText(m_comboLib));
    const SizeLists sizes = sizeListsByWidth(FontRegistry::load(), m_nFontLib, m_nXDots);
    showMessages(sizes.messages, this);
    fillCombo(m_comboX, sizes.widths, sizes.position);
    fillCombo(m_comboY, sizes.heights, sizes.position);
}

void CASCIIZifuDlg::OnSizeChosen(QComboBox *from, QComboBox *other, int *member, bool typed)
{
    *member = atoiText(comboText(from));
    // Only library 0 has paired sizes to keep in step.
    if (m_nFontLib != 0)
        return;
    // Typing need not move the current index, so typed text is looked up. X 24 is item 3, which
    // selects Y 48.
    const int position = typed ? from->findText(comboText(from), Qt::MatchExactly) : from->currentIndex();
    selectIndex(other, position);
}
