#pragma once
// The two-list font machinery of the pre-show box, dynamic text, table and text edit pages: a
// non-ASCII library list, the height list of the chosen library and the ASCII list of that
// height, kept in step with the page's members. Optionally an encoding list that follows the
// chosen user font (its encoding minus one: GB2312 0, GBK 1) and is disabled once filled.

#include <QStringList>

class QComboBox;
class QWidget;

namespace props::sheet {

struct TwoListFonts {
    QWidget *page = nullptr;
    QComboBox *nonAscii = nullptr;
    QComboBox *height = nullptr;
    QComboBox *ascii = nullptr;
    QComboBox *encoding = nullptr; // optional
    int *nonAsciiLib = nullptr;
    int *nonAsciiLibIndex = nullptr;
    int *fontHeight = nullptr;
    int *asciiLib = nullptr;
    int *asciiLibIndex = nullptr;
    int *encodingMember = nullptr; // with encoding
    bool gbkFonts = false;         // user fonts of encoding 2 are listed too

    // The page's opening: builds the non-ASCII list and, when it is complete, the dependent lists.
    // Returns false when it ended early with its message.
    bool init();
    // Fills the height and ASCII lists for the selected non-ASCII library.
    void fillDependent();
    // Connects the lists' selection handlers.
    void connectHandlers();
};

} // namespace props::sheet
