/*
 * Builds the item lists of the font pages from the built-in fonts and the user font registry,
 * without touching a widget. FontRegistry::load reads and parses the file, and the list functions
 * turn a registry plus a stored number, height or width into items and the position to select.
 * Messages are returned in the result for the caller to show. Positions are found by counting
 * listed numbers below the stored one, which is a correct index only while the records ascend by
 * number.
 */
#include "props/text/fontliblists.h"

#include "app/velm.h"
#include "fonts/userhzk.h"
#include "platform/binio.h"

#include <QFile>

#include <algorithm>

namespace props::sheet {

namespace {

const int kAsciiWidths[] = {8, 12, 16, 24, 32};
const int kAsciiHeights[] = {16, 24, 32, 48, 64};

bool accepts(std::initializer_list<int> encodings, int encoding)
{
    return std::find(encodings.begin(), encodings.end(), encoding) != encodings.end();
}

void add(FontList &list, int number, const QString &text)
{
    list.items << text;
    list.numbers.push_back(number);
}

// A position past the last item selects the last item.
void clampPosition(FontList &list)
{
    // An empty list has nothing to select, so the position becomes -1 instead of 0.
    if (list.items.isEmpty())
        list.position = -1;
    else if (list.position >= list.items.size())
        list.position = int(list.items.size()) - 1;
}

} // namespace

QString msgRegistryMissing() { return QStringLiteral("用户字库配置文件丢失！"); }
QString msgConfigureFonts() { return QStringLiteral("请先配置用户字库！"); }

int FontRegistry::lastNumber() const
{
    // This is the last record in file order, not a computed maximum; singleLibraryList uses it as
    // the upper bound for stored numbers.
    return records.empty() ? 0 : records.back().number;
}

const FontEntry *FontRegistry::find(int number) const
{
    // With duplicate numbers the first record wins. The pointer refers into records, so it lasts
    // only while this registry lives and its vector is unchanged.
    for (const FontEntry &e : records)
        if (e.number == number)
            return &e;
    return nullptr;
}

FontRegistry FontRegistry::fromBytes(const QByteArray &data)
{
    FontRegistry registry;
    const auto contents = fonts::parseUserHZK(data);
    if (!contents)
        return registry;
    // A file that parses but holds no records still counts as present, so no missing-file message
    // results.
    registry.present = true;
    for (const fonts::UserFontRow &row : contents->records) {
        FontEntry e;
        e.number = row.number;
        // Cuts four characters without looking for a dot: "SONG.HZK" becomes "SONG", and a name of
        // four characters or fewer becomes empty.
        e.name = row.fileName.size() >= 4 ? row.fileName.chopped(4) : QString();
        e.width = row.width;
        e.height = row.height;
        e.encoding = row.encoding;
        registry.records.push_back(e);
    }
    return registry;
}

FontRegistry FontRegistry::load()
{
    const std::optional<QByteArray> bytes = platform::binio::readFile(
        theApp().ConfigDir() + QLatin1Char('/') + QLatin1String(fonts::kUserHZKFileName), fonts::kMaxUserHZKFileSize);
    if (!bytes)
        return {};
    return fromBytes(*bytes);
}

QString fontItemText(int number, const QString &name)
{
    // The name goes in last, so a "%1" inside it stays plain text. Number 7 gives "007" and the
    // name.
    return QStringLiteral("%1 %2").arg(number, 3, 10, QLatin1Char('0')).arg(name);
}

QString builtinFontItem(int number)
{
    switch (number) {
    case 0: return QStringLiteral("000 系统ASCII");
    case 1: return QStringLiteral("001 系统16点阵");
    case 2: return QStringLiteral("002 系统24点阵");
    case 3: return QStringLiteral("003 系统32点阵");
    default: return QString();
    }
}

bool isAsciiHeight(int height)
{
    return std::find(std::begin(kAsciiHeights), std::end(kAsciiHeights), height) != std::end(kAsciiHeights);
}

FontList singleLibraryList(const FontRegistry &registry, int stored, std::initializer_list<int> encodings)
{
    FontList list;
    list.position = 0;
    add(list, 0, builtinFontItem(0));
    // Item 0 is the one entry below any positive stored number. With user fonts 4, 7 and 9, a
    // stored 7 starts at 1 and font 4 raises it to 2, the index of font 7.
    if (0 < stored)
        list.position = 1;
    if (!registry.present) {
        list.complete = false;
        list.messages << msgRegistryMissing();
        // The built-in item stays in the list and is selected even though the list is incomplete.
        clampPosition(list);
        return list;
    }
    for (const FontEntry &e : registry.records) {
        if (!accepts(encodings, e.encoding))
            continue;
        add(list, e.number, fontItemText(e.number, e.name));
        if (e.number < stored)
            ++list.position;
    }
    if (registry.lastNumber() < stored) {
        list.complete = false;
        list.messages << msgConfigureFonts();
    }
    // Needed even when the check above passes. With font 5 listed and a last record 9 of another
    // encoding, a stored 8 counts to 2 and is pulled back to 1, font 5.
    clampPosition(list);
    return list;
}

FontList nonAsciiLibraryList(const FontRegistry &registry, int stored, std::initializer_list<int> encodings)
{
    FontList list;
    list.position = 0;
    for (int n = 1; n <= 3; ++n) {
        add(list, n, builtinFontItem(n));
        if (n < stored)
            ++list.position;
    }
    // Starting at 4 means a stored 4 is not reported even when no user font is listed; the clamp
    // then selects font 3.
    int last = 4;
    if (!registry.present) {
        list.complete = false;
        list.messages << msgRegistryMissing();
        clampPosition(list);
        return list;
    }
    for (const FontEntry &e : registry.records) {
        if (!accepts(encodings, e.encoding))
            continue;
        last = e.number;
        add(list, e.number, fontItemText(e.number, e.name));
        if (e.number < stored)
            ++list.position;
    }
    if (last < stored) {
        list.complete = false;
        list.messages << msgConfigureFonts();
    }
    clampPosition(list);
    return list;
}

HeightList heightList(const FontRegistry &registry, int library)
{
    HeightList list;
    if (library >= 1 && library <= 3) {
        // Library 2 gives 16 + 8 * 1 = 24.
        list.items << QString::number(16 + 8 * (library - 1));
        return list;
    }
    if (!registry.present) {
        list.registryMissing = true;
        list.messages << msgRegistryMissing();
        return list;
    }
    // A library without a record leaves items empty and adds no message. The record points into
    // the registry passed in, which must outlive the returned list.
    list.record = registry.find(library);
    if (list.record)
        list.items << QString::number(list.record->height);
    return list;
}

FontList asciiListForHeight(const FontRegistry &registry, int height, int stored)
{
    FontList list;
    list.position = 0;
    int last = 0;
    // For other heights font 0 is not listed, so it must not be counted in the position either.
    if (isAsciiHeight(height)) {
        add(list, 0, builtinFontItem(0));
        if (0 < stored)
            list.position = 1;
    }
    if (!registry.present) {
        list.complete = false;
        list.messages << msgRegistryMissing();
        // Unlike the library lists, this one selects nothing without a registry, even if the
        // built-in font was added.
        list.position = -1;
        return list;
    }
    for (const FontEntry &e : registry.records) {
        if (e.encoding != fonts::FontEncodingASCII || int(e.height) != height)
            continue;
        add(list, e.number, fontItemText(e.number, e.name));
        last = e.number;
        if (e.number < stored)
            ++list.position;
    }
    // At height 32 with user fonts 4 and 6, a stored 9 would count to 3 and goes back to 0. A
    // stored 5 stays at 2 and selects font 6. The clamp still turns 0 into -1 for an empty list.
    if (last < stored)
        list.position = 0;
    clampPosition(list);
    return list;
}

FontList chineseListForHeight(const FontRegistry &registry, int height, int stored)
{
    FontList list;
    list.position = 0;
    int last = 1;
    for (int n = 1; n <= 3; ++n) {
        if (height == 16 + 8 * (n - 1)) {
            add(list, n, builtinFontItem(n));
            last = n;
            if (n < stored)
                ++list.position;
        }
    }
    if (!registry.present) {
        list.complete = false;
        list.messages << msgRegistryMissing();
        list.position = -1;
        return list;
    }
    for (const FontEntry &e : registry.records) {
        if ((e.encoding != fonts::FontEncodingGB2312 && e.encoding != fonts::FontEncodingGBK)
            || int(e.height) != height)
            continue;
        add(list, e.number, fontItemText(e.number, e.name));
        last = e.number;
        if (e.number < stored)
            ++list.position;
    }
    // last covers built-in fonts too: at height 16 without user fonts, a stored 3 exceeds font 1,
    // so the first item is selected.
    if (last < stored)
        list.position = 0;
    clampPosition(list);
    return list;
}

namespace {

SizeLists sizeLists(const FontRegistry &registry, int library, int key, const int (&keys)[5])
{
    SizeLists lists;
    if (library == 0) {
        for (int i = 0; i < 5; ++i) {
            lists.widths << QString::number(kAsciiWidths[i]);
            lists.heights << QString::number(kAsciiHeights[i]);
            // Both lists share one index, so their tables must stay in parallel order. Width 16
            // matches index 2 and pairs with height 32; an unlisted key leaves -1 with both lists
            // still filled.
            if (keys[i] == key)
                lists.position = i;
        }
        return lists;
    }
    if (!registry.present) {
        lists.messages << msgRegistryMissing();
        return lists;
    }
    lists.record = registry.find(library);
    if (lists.record) {
        lists.widths << QString::number(lists.record->width);
        lists.heights << QString::number(lists.record->height);
        lists.position = 0;
    }
    return lists;
}

} // namespace

SizeLists sizeListsByWidth(const FontRegistry &registry, int library, int width)
{
    return sizeLists(registry, library, width, kAsciiWidths);
}

SizeLists sizeListsByHeight(const FontRegistry &registry, int library, int height)
{
    return sizeLists(registry, library, height, kAsciiHeights);
}

} // namespace props::sheet
