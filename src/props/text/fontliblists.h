#pragma once
// The font-library lists of the font pages, apart from the widgets. Fonts are listed as
// "%03d %s": the terminal's fonts 0 to 3 and the user fonts bound in the project's
// Configuration/UserHZK.hex. A page stores library NUMBERS; the position to select is the
// number of listed items with a smaller number. The registry is read afresh for every list.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace props::sheet {

QString msgRegistryMissing(); // "用户字库配置文件丢失！"
QString msgConfigureFonts();  // "请先配置用户字库！"

struct FontEntry {
    int number = 0;
    QString name; // the file name less its extension
    unsigned width = 0;
    unsigned height = 0;
    int encoding = 0;
};

// The registry as the lists see it. A registry that is missing, or too damaged to read, counts
// as missing.
struct FontRegistry {
    bool present = false;
    std::vector<FontEntry> records; // file order
    // Number of the file's last record (0 without records).
    int lastNumber() const;
    const FontEntry *find(int number) const;

    static FontRegistry fromBytes(const QByteArray &data);
    // Reads <project>/Configuration/UserHZK.hex.
    static FontRegistry load();
};

// "%03d %s".
QString fontItemText(int number, const QString &name);
// "000 系统ASCII", "001 系统16点阵", "002 系统24点阵", "003 系统32点阵".
QString builtinFontItem(int number);
// Heights of the terminal's ASCII font and their widths.
bool isAsciiHeight(int height);

// A built list: its items, the position to select (-1: none) and whether the list is complete.
// messages holds the boxes to show, in order.
struct FontList {
    QStringList items;
    std::vector<int> numbers;
    int position = -1;
    bool complete = true;
    QStringList messages;
};

// One library list (ASCII text and number font pages, the time page's ASCII list): "000 系统ASCII"
// and the user fonts of the given encodings. Incomplete ("请先配置用户字库！") when the stored
// number is above the number of the file's last record, whatever its encoding. A stored number
// no longer listed selects the next listed font above it, or the last item when none is above.
FontList singleLibraryList(const FontRegistry &registry, int stored, std::initializer_list<int> encodings);

// The non-ASCII list of the two-list pages: the terminal's fonts 1 to 3 and the user fonts of the
// given encodings; incomplete when the stored number is above the last listed number (4 at least).
FontList nonAsciiLibraryList(const FontRegistry &registry, int stored, std::initializer_list<int> encodings);

// The height list of a non-ASCII library: "16", "24", "32" for 1 to 3, a user font's height from
// its record (none when it has no record). record receives the user font's record.
struct HeightList {
    QStringList items;
    QStringList messages;
    bool registryMissing = false;
    const FontEntry *record = nullptr;
};
HeightList heightList(const FontRegistry &registry, int library);

// The ASCII list for a height: "000 系统ASCII" for the terminal's heights, then the user ASCII
// fonts of that height; the first item when the stored number is beyond the last listed.
FontList asciiListForHeight(const FontRegistry &registry, int height, int stored);

// The time page's Chinese list for a height: the terminal's Chinese font of that height, then
// the user GB2312 and GBK fonts of that height; the first item when the stored number is beyond
// the last listed.
FontList chineseListForHeight(const FontRegistry &registry, int height, int stored);

// The size lists of a one-library page: library 0 offers 8x16, 12x24, 16x32, 24x48, 32x64 with
// the pair chosen by key (matched against keys, -1 when none); a user font its own width and
// height.
struct SizeLists {
    QStringList widths;
    QStringList heights;
    int position = -1;
    QStringList messages;
    const FontEntry *record = nullptr;
};
SizeLists sizeListsByWidth(const FontRegistry &registry, int library, int width);
SizeLists sizeListsByHeight(const FontRegistry &registry, int library, int height);

} // namespace props::sheet
