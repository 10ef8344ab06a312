/*
 * Keeps three dependent font lists consistent through pointers to a page's widgets and members.
 * The non-ASCII library decides the height, and the height decides which ASCII fonts are offered.
 * init resolves the stored library first and then calls fillDependent, which also runs whenever
 * the user picks another library.
 */
#include "props/text/fontlistcombos.h"

#include "props/text/fontliblists.h"
#include "props/text/propertydlg.h"

#include <QComboBox>

namespace props::sheet {

bool TwoListFonts::init()
{
    const FontRegistry registry = FontRegistry::load();
    const FontList list = gbkFonts ? nonAsciiLibraryList(registry, *nonAsciiLib, {1, 2})
                                   : nonAsciiLibraryList(registry, *nonAsciiLib, {1});
    fillCombo(nonAscii, list.items, -1);
    *nonAsciiLibIndex = list.position;
    // Done before the completeness test, so the encoding follows the stored font even when init
    // ends early.
    if (encodingMember) {
        const FontEntry *stored = registry.find(*nonAsciiLib);
        if (stored && (stored->encoding == 1 || (gbkFonts && stored->encoding == 2)))
            *encodingMember = stored->encoding - 1;
    }
    showMessages(list.messages, page);
    // Leaving here keeps the stored library, height and ASCII font unchanged, since fillDependent
    // would overwrite the first two.
    if (!list.complete)
        return false;
    fillDependent();
    if (encoding)
        encoding->setEnabled(false);
    return true;
}

void TwoListFonts::fillDependent()
{
    selectIndex(nonAscii, *nonAsciiLibIndex);
    *nonAsciiLib = fontLibNumber(comboText(nonAscii));
    const FontRegistry registry = FontRegistry::load();
    const HeightList heights = heightList(registry, *nonAsciiLib);
    showMessages(heights.messages, page);
    fillCombo(height, heights.items, 0);
    if (heights.registryMissing)
        return;
    // Built-in fonts 1 to 3 carry no record, so choosing one leaves the encoding as it was.
    if (encodingMember && heights.record && (heights.record->encoding == 1 || heights.record->encoding == 2))
        *encodingMember = heights.record->encoding - 1;
    if (encoding && encodingMember)
        selectIndex(encoding, *encodingMember);
    *fontHeight = atoiText(comboText(height));
    // Choosing library 2 gives height 24, so only ASCII fonts of that height are offered.
    const FontList list = asciiListForHeight(registry, *fontHeight, *asciiLib);
    showMessages(list.messages, page);
    fillCombo(ascii, list.items, list.position);
    *asciiLibIndex = list.position;
}

void TwoListFonts::connectHandlers()
{
    // The handlers capture this, so the struct must stay at its address for as long as page can
    // deliver signals.
    QObject::connect(nonAscii, &QComboBox::activated, page, [this](int index) {
        *nonAsciiLibIndex = index;
        fillDependent();
    });
    QObject::connect(ascii, &QComboBox::activated, page, [this](int index) { *asciiLibIndex = index; });
    QObject::connect(height, &QComboBox::activated, page,
                     [this] { *fontHeight = atoiText(comboText(height)); });
    if (encoding && encodingMember)
        QObject::connect(encoding, &QComboBox::activated, page, [this](int index) { *encodingMember = index; });
}

} // namespace props::sheet
