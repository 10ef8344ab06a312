#pragma once
// The display-effect preview's logic, apart from its windows: the page lists of the chooser,
// reading a listed page number, loading a page for the preview, sorting control records into
// the lower and upper layer, and composing the two layers the way the terminal combines
// floating and semi-transparent drawings with what lies beneath.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class CDrawTypeGraph;
class CHuaTypeGraph;
class CYanshiDrawGraph;
class QImage;

namespace debug {

// The page number a chooser list holds until a page is chosen.
constexpr int kNoPage = 65535;

struct YanshiPage;

// Where the preview finds the project.
struct PreviewProject {
    QString projectFile; // the .kvgc file
    QString projectDir;  // the folder holding the page files and the picture folder
    // Opens a page file and hands over its page record and records; a failure has been
    // reported by the opener itself. Unset: the page file is read here.
    std::function<bool(const QString &path, YanshiPage *page)> openPage;
};

// The chooser's two lists: entries "%04d:name" in page-number order, normal and drawing pages
// in one, popup pages in the other.
struct YanshiPageLists {
    bool projectFound = false;
    QString message; // what to show when the project file cannot be read
    QStringList normal;
    QStringList popup;
};

// Reads the project file's used slots and each page file's type byte (byte 23). A page whose
// file cannot be read, or whose name cannot be a file name, is listed with the normal pages.
YanshiPageLists BuildPageLists(const PreviewProject &project);

// The page number of a list text: its first four characters as a decimal number, leading
// digits only, 0 when there are none.
int PageNumberFromText(const QString &text);

// Whether a record is drawn floating (over the page's ordinary drawings).
bool IsFloating(const CDrawTypeGraph &record);
// The layer a page record goes to: 0 lower, 1 upper, -1 left out.
int LayerOf(const CDrawTypeGraph &record);

// The records the preview draws and the two backgrounds. The layers refer to records owned
// by the loaded pages.
struct YanshiScene {
    QList<std::shared_ptr<CDrawTypeGraph>> layer0;
    QList<std::shared_ptr<CDrawTypeGraph>> layer1;
    uint32_t lowerBackground = 0;
    uint32_t upperBackground = 0;
};

// Sorts a normal page's records into the layers and appends a popup page's records to the
// upper layer whatever their kind.
void AddPageRecords(YanshiScene &scene, const QList<std::shared_ptr<CDrawTypeGraph>> &records);
void AddPopupRecords(YanshiScene &scene, const QList<std::shared_ptr<CDrawTypeGraph>> &records);

// Merges the upper image into the lower one: a marked upper pixel (bit 0) is added to the
// lower pixel channel by channel with bit 0 of both cleared, each sum capped at 255; any other
// upper pixel replaces the lower one. Both images are Format_RGB32 of the same size.
void MergeLayers(QImage &lower, const QImage &upper);

// Draws both layers and merges them into one image of the terminal's size.
QImage ComposePreview(const YanshiScene &scene, int width, int height, const CYanshiDrawGraph &renderer);

// A page loaded for the preview.
struct YanshiPage {
    std::shared_ptr<CHuaTypeGraph> page;
    QList<std::shared_ptr<CDrawTypeGraph>> records;
};

// Loads the page of a page number from its page file (through project.openPage when set). On
// failure it returns false and sets
// message to the text to show: "无法找到" with the path of a missing project or page file,
// "打开文档失败。" for an unreadable page file, "意外的文件格式。" for a damaged one, and the
// bad-name message for a slot name that cannot be a file name; an empty message when the
// opener has reported the failure.
bool LoadPreviewPage(const PreviewProject &project, int pageNumber, YanshiPage *page, QString *message);

// Builds the scene for a page and, when popup is set, a popup page over it. Every failure's
// message is appended to messages; a page that cannot be loaded contributes nothing (a missing
// project file stops before any page is read).
YanshiScene BuildScene(const PreviewProject &project, int pageNumber, int popupNumber, bool popup,
                       QList<YanshiPage> *pages, QStringList *messages);

} // namespace debug
