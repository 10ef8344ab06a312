/*
 * Turns a page number, and optionally a popup page number, into one picture. BuildScene loads each
 * page through LoadPreviewPage, takes the background colours from the page records and sorts the
 * drawings into two layers. ComposePreview then draws each layer on a surface of its own and
 * MergeLayers folds the upper one into the lower. The page lists and the loading share pagePath
 * and projectFailure, so both resolve slot names and word project errors alike. Nothing is kept
 * here between calls; scene and pages belong to the caller.
 */
#include "debug/terminalrenderpreview.h"

#include "app/drawtypegraph.h"
#include "app/layoutgauges.h"
#include "app/layoutstatic.h"
#include "app/huatypegraph.h"
#include "app/projectfile.h"
#include "app/velm.h"
#include "app/velmdoc.h"
#include "debug/terminalrender.h"
#include "platform/binio.h"
#include "platform/filename.h"
#include "platform/gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace debug {

namespace {

const QString kNotFound = QStringLiteral("无法找到");
// Byte 23 of a page file is the page type.
constexpr qint64 kPageTypeOffset = 23;
// Screens beyond this are not terminals; the preview does not allocate for them.
constexpr int kLargestSide = 8192;

// The page file of a slot name; empty when the name cannot be a bare file name.
QString pagePath(const PreviewProject &project, const QByteArray &name)
{
    // The slot name is GBK bytes. It is decoded and given its extension first, so the check judges
    // the complete file name before it is joined to the project folder.
    const QString fileName = platform::gbk::toUnicode(name) + QStringLiteral(".kvx");
    if (!platform::isBareFileName(fileName))
        return QString();
    return project.projectDir + QLatin1Char('/') + fileName;
}

// The type byte of a page file, or -1 when the file cannot be read that far.
int pageType(const QString &path)
{
    // An empty path is pagePath's refusal of the name and counts as unreadable.
    QFile file(path);
    if (path.isEmpty() || !platform::binio::openForReading(file))
        return -1;
    // Reads 24 bytes, up to and including the type byte. A file of 23 bytes or fewer leaves head
    // too short to index, hence the size test.
    const QByteArray head = file.read(kPageTypeOffset + 1);
    if (head.size() <= kPageTypeOffset)
        return -1;
    // The cast keeps a byte of 0xFF at 255; as a signed char it would be -1 and look like a failed
    // read.
    return static_cast<unsigned char>(head[kPageTypeOffset]);
}

// Expects a status other than Ok: a missing project file is named by its path, and every other
// failure gets the format message.
QString projectFailure(const PreviewProject &project, projectfile::Status status)
{
    if (status == projectfile::Status::Missing)
        return kNotFound + project.projectFile;
    return QStringLiteral("意外的文件格式。");
}

} // namespace

YanshiPageLists BuildPageLists(const PreviewProject &project)
{
    YanshiPageLists lists;
    QList<projectfile::PageSlot> used;
    const projectfile::Status status = projectfile::ReadPages(project.projectFile, &used);
    if (status != projectfile::Status::Ok) {
        lists.message = projectFailure(project, status);
        return lists;
    }
    // Set only once the slots have been read, so a project without used pages gives true and two
    // empty lists.
    lists.projectFound = true;
    for (const projectfile::PageSlot &slot : used) {
        const QString entry = projectfile::PageListEntry(slot.number, slot.name);
        if (pageType(pagePath(project, slot.name)) == 1)
            lists.popup << entry;
        else
            lists.normal << entry;
    }
    return lists;
}

// "0012:main" gives 12 and "7:ab" gives 7, the colon ending the number. Four digits reach at most
// 9999, so the sum cannot overflow.
int PageNumberFromText(const QString &text)
{
    int number = 0;
    for (const QChar c : text.left(4)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

// The flag's place depends on the kind. A kind of 0x50 or above that has no case here reports
// false, which includes 0x66, 0x68 and 0x6D; LayerOf places those without asking.
bool IsFloating(const CDrawTypeGraph &record)
{
    const int kind = record.Kind();
    switch (kind) {
    case 0x64:
    case 0x6E:
    case 0x6F:
        // ASCII text, table and dynamic text keep the flag in the same place.
        return Get(record, layout::ascii::Float);
    case 0x62:
        return Get(record, layout::number::Float);
    case 0x67:
    case 0x69:
    case 0x6A:
    case 0x6B:
        return Get(record, layout::statepictures::Float);
    default:
        return kind < 0x50 && Get(record, layout::shape::Float);
    }
}

int LayerOf(const CDrawTypeGraph &record)
{
    const int kind = record.Kind();
    if (kind < 0x50)
        return IsFloating(record) ? 1 : 0;
    switch (kind) {
    case 0x62:
    case 0x67:
    case 0x69:
    case 0x6A:
    case 0x6B:
    case 0x64:
    case 0x6E:
    case 0x6F:
        return IsFloating(record) ? 1 : 0;
    // These two kinds go to the upper layer regardless of any flag.
    case 0x68:
    case 0x6D:
        return 1;
    // The bar's style alone picks the layer: 0 upper, 1 lower, and any other style leaves the
    // record out.
    case 0x66: {
        const int style = int(Get(record, layout::progressbar::Style));
        if (style == 0)
            return 1;
        if (style == 1)
            return 0;
        return -1;
    }
    default:
        return -1;
    }
}

// Records keep their page order within a layer, so a later one is drawn over an earlier one. A
// layer of -1 matches neither branch and drops the record.
void AddPageRecords(YanshiScene &scene, const QList<std::shared_ptr<CDrawTypeGraph>> &records)
{
    for (const auto &record : records) {
        if (!record)
            continue;
        const int layer = LayerOf(*record);
        if (layer == 0)
            scene.layer0.append(record);
        else if (layer == 1)
            scene.layer1.append(record);
    }
}

void AddPopupRecords(YanshiScene &scene, const QList<std::shared_ptr<CDrawTypeGraph>> &records)
{
    for (const auto &record : records)
        if (record)
            scene.layer1.append(record);
}

void MergeLayers(QImage &lower, const QImage &upper)
{
    // On a mismatch the lower image stays as it was. The loops below rely on equal sizes and on
    // 32-bit pixels for the scan line casts.
    if (lower.size() != upper.size() || lower.format() != QImage::Format_RGB32 ||
        upper.format() != QImage::Format_RGB32)
        return;
    // QRgb holds red in bits 16 to 23, so the marker that is bit 0 of a 0x00BBGGRR value sits at
    // bit 16 here.
    constexpr QRgb kMarker = 0x010000; // bit 0 of red
    for (int y = 0; y < lower.height(); ++y) {
        QRgb *l = reinterpret_cast<QRgb *>(lower.scanLine(y));
        const QRgb *u = reinterpret_cast<const QRgb *>(upper.constScanLine(y));
        for (int x = 0; x < lower.width(); ++x) {
            const QRgb up = u[x];
            if (!(up & kMarker)) {
                l[x] = up;
                continue;
            }
            // With the marker cleared, an upper pixel of value 1 adds nothing and the lower colour
            // survives. An upper red of 0x09 over a lower red of 0xF8 gives 8 + 248 = 256, held to
            // 255.
            const QRgb a = up & ~kMarker;
            const QRgb b = l[x] & ~kMarker;
            l[x] = qRgb(std::min(qRed(a) + qRed(b), 255), std::min(qGreen(a) + qGreen(b), 255),
                        std::min(qBlue(a) + qBlue(b), 255));
        }
    }
}

QImage ComposePreview(const YanshiScene &scene, int width, int height, const CYanshiDrawGraph &renderer)
{
    width = std::clamp(width, 0, kLargestSide);
    height = std::clamp(height, 0, kLargestSide);
    QImage lower = makeSurface(width, height, scene.lowerBackground);
    for (const auto &record : scene.layer0)
        renderer.Draw(*record, lower);
    // The upper surface starts out marked, so wherever no record draws, its background is added to
    // the lower picture instead of hiding it. A background of 0 becomes 1, which is fully
    // transparent.
    QImage upper = makeSurface(width, height, scene.upperBackground | kMarkerBit);
    for (const auto &record : scene.layer1)
        renderer.Draw(*record, upper);
    MergeLayers(lower, upper);
    return lower;
}

bool LoadPreviewPage(const PreviewProject &project, int pageNumber, YanshiPage *page, QString *message)
{
    bool used = false;
    QByteArray name;
    const projectfile::Status status = projectfile::ReadSlot(project.projectFile, pageNumber, &used, &name);
    if (status != projectfile::Status::Ok) {
        *message = projectFailure(project, status);
        return false;
    }
    // The name is checked before the slot's used flag, so a bad name gets its own message even for
    // an unused slot.
    const QString path = pagePath(project, name);
    if (path.isEmpty()) {
        *message = CVELMApp::BadPageNameMessage(platform::gbk::toUnicode(name));
        return false;
    }
    // A page number that names no used slot has no page file; its records are never taken
    // from elsewhere.
    if (!used || !QFileInfo::exists(path)) {
        *message = kNotFound + path;
        return false;
    }
    if (project.openPage) {
        // The page is loaded into a local first, here and in the direct read below, so the
        // caller's page is untouched on failure.
        YanshiPage opened;
        message->clear();
        if (!project.openPage(path, &opened) || !opened.page)
            return false;
        *page = std::move(opened);
        return true;
    }
    const auto bytes = platform::binio::readFile(path, CVELMDoc::kMaxPageFileSize);
    if (!bytes) {
        *message = QStringLiteral("打开文档失败。");
        return false;
    }
    YanshiPage loaded;
    if (!CVELMDoc::ReadPageFile(*bytes, &loaded.page, &loaded.records) || !loaded.page) {
        *message = QStringLiteral("意外的文件格式。");
        return false;
    }
    *page = std::move(loaded);
    return true;
}

YanshiScene BuildScene(const PreviewProject &project, int pageNumber, int popupNumber, bool popup,
                       QList<YanshiPage> *pages, QStringList *messages)
{
    YanshiScene scene;
    // Tested up front so that a missing project file is reported once, not once for the page and
    // again for the popup.
    if (!QFileInfo::exists(project.projectFile)) {
        messages->append(kNotFound + project.projectFile);
        return scene;
    }
    YanshiPage page;
    QString message;
    if (LoadPreviewPage(project, pageNumber, &page, &message)) {
        scene.lowerBackground = page.page->m_pColor[layout::ColorPage];
        AddPageRecords(scene, page.records);
        pages->append(page);
    } else if (!message.isEmpty()) {
        messages->append(message);
    }
    if (popup) {
        YanshiPage over;
        // The message variable is reused. Each failing path of LoadPreviewPage sets or clears it,
        // so text from the first load cannot be appended a second time.
        if (LoadPreviewPage(project, popupNumber, &over, &message)) {
            scene.upperBackground = over.page->m_pColor[layout::ColorPage];
            AddPopupRecords(scene, over.records);
            pages->append(over);
        } else if (!message.isEmpty()) {
            messages->append(message);
        }
    }
    return scene;
}

} // namespace debug
