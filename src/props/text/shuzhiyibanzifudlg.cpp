/*
 * Runs the number dialog's font page as a chain: the library decides the height and width lists,
 * and these decide the encoding shown. OnInitDialog fills the library list and starts the chain; a
 * later choice of library enters it again at FillFontSizes.
 */
#include "props/text/shuzhiyibanzifudlg.h"

#include "props/text/fontliblists.h"

#include <QComboBox>
#include <QLineEdit>

using namespace props::sheet;

CShuzhiYibanZifuDlg::CShuzhiYibanZifuDlg(QWidget *parent) : CPropertyPage(parent)
{
    PageForm form(this);
    m_comboLib = form.combo(QStringLiteral("字库位置:"), {}, 0, 0, true);
    m_comboHeight = form.combo(QStringLiteral("字体高:"), {}, 1, 0, true);
    m_comboWidth = form.combo(QStringLiteral("字体宽:"), {}, 2, 0, true);
    m_comboEncoding = form.combo(QStringLiteral("编码:"), {}, 3, 0, true);
    form.note(QStringLiteral("(0号字库为系统ASCII字库,包括16、24、32、48、64点阵)"), 4);
    form.stretch(5);
    form.finish();

    // activated comes only from the user's choice, so the selectIndex call in FillFontSizes does
    // not start this handler again.
    connect(m_comboLib, &QComboBox::activated, this, [this](int index) {
        m_nFontLibIndex = index;
        FillFontSizes();
    });
    connect(m_comboHeight, &QComboBox::activated, this, [this] { OnHeightChosen(false); });
    connect(m_comboHeight->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnHeightChosen(true); });
}

void CShuzhiYibanZifuDlg::OnInitDialog()
{
    // Encoding and width are shown but not chosen here: they follow from the library and the
    // height.
    m_comboEncoding->setEnabled(false);
    m_comboWidth->setEnabled(false);
    fillCombo(m_comboEncoding,
              {QStringLiteral("ASCII"), QStringLiteral("GB2312"), QStringLiteral("GBK"), QStringLiteral("WordArt")},
              m_nEncoding);
    const FontList list = singleLibraryList(FontRegistry::load(), m_nFontLib, {0, 3});
    fillCombo(m_comboLib, list.items, -1);
    m_nFontLibIndex = list.position;
    showMessages(list.messages, this);
    // With an incomplete list the size lists and the encoding are left as they are.
    if (list.complete)
        FillFontSizes();
}

void CShuzhiYibanZifuDlg::FillFontSizes()
{
    // The row must be selected first, because the library number is then read back from the text
    // the combo shows.
    selectIndex(m_comboLib, m_nFontLibIndex);
    m_nFontLib = fontLibNumber(comboText(m_comboLib));
    const FontRegistry registry = FontRegistry::load();
    const SizeLists sizes = sizeListsByHeight(registry, m_nFontLib, m_nFontHeight);
    showMessages(sizes.messages, this);
    // Heights and widths are parallel lists, so one position selects a matching pair.
    fillCombo(m_comboHeight, sizes.heights, sizes.position);
    fillCombo(m_comboWidth, sizes.widths, sizes.position);
    // Library 0 is ASCII by definition. Otherwise the record found decides, then the registry's
    // last record; with an empty registry the earlier encoding stays.
    if (m_nFontLib == 0)
        m_nEncoding = 0;
    else if (sizes.record)
        m_nEncoding = sizes.record->encoding;
    else if (!registry.records.empty())
        m_nEncoding = registry.records.back().encoding;
    selectIndex(m_comboEncoding, m_nEncoding);
}

// A typed height may not be in the list, so its row is searched by exact text, and findText gives
// -1 if there is none. A height picked from the list already has its row as the current index.
void CShuzhiYibanZifuDlg::OnHeightChosen(bool typed)
{
    m_nFontHeight = atoiText(comboText(m_comboHeight));
    if (m_nFontLib != 0)
        return;
    // The width of the pair whose height was chosen or typed.
    const int position =
        typed ? m_comboHeight->findText(comboText(m_comboHeight), Qt::MatchExactly) : m_comboHeight->currentIndex();
    selectIndex(m_comboWidth, position);
}
