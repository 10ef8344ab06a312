#pragma once
// The terminal's system settings as the settings dialog edits them: the members of its four
// pages read from the system configuration block, the checks OK makes on the five edits, the
// rebuilt 2048-byte block (file offsets 2..2049), writing it with the picture capacity, the
// start-page list and the integer arithmetic that rescales a page to a new screen size.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class CDrawTypeGraph;
class CVELMApp;

namespace projectsettings
{

// The block image: 2048 bytes starting at file offset 2.
constexpr int kBlockFileOffset = 2;
constexpr int kBlockSize = 2048;

struct SystemSettings {
    // 系列与分辨率
    int m_nSeries = 0;
    int m_nFlashSize = 0;
    int m_nColorDepth = 0;
    int m_nResolution = 0;
    bool m_bRotate180 = false;
    bool m_bPortrait = false;
    // 系统状态
    int m_nStartupNotice = 0;
    int m_nStartPage = 0;
    int m_nTouchOff = 0;
    int m_nMouseOff = 0;
    int m_nCommandReply = 0;
    int m_nCheckReply = 0;
    int m_nSystemMenu = 0;
    int m_nSlideMenu = 0;
    int m_nRefreshInterval = 1;
    int m_nReserved11 = 0;
    // 背光与蜂鸣器
    int m_nWorkBrightness = 0;
    int m_nSaverBrightness = 0;
    int m_nSaverTime = 0;
    int m_nBuzzerMode = 0;
    int m_nBuzzerTime = 0;
    int m_nBrightnessBit7 = 0;
    // 波特率与视频
    int m_nBaudIndex = 0;
    bool m_b485Port = false;
    int m_nPortMode = 0;
    std::array<int, 4> m_nMirror{};

    bool operator==(const SystemSettings &) const = default;
};

// The members from the block image (2048 bytes read at file offset 2; shorter reads as zeros).
SystemSettings ReadSystemSettings(const QByteArray &block);

// The rebuilt block image: every byte the settings do not name is 0; width and height go to
// file offsets 1028..1031.
QByteArray BuildSystemBlock(const SystemSettings &s, unsigned width, unsigned height);

// The five edits OK checks, in the order it checks them.
enum Field {
    FieldWorkBrightness,
    FieldSaverBrightness,
    FieldSaverTime,
    FieldBuzzerTime,
    FieldRefreshInterval,
    FieldCount
};

struct FieldFailure {
    Field field;
    QString message;
};

// Reads a decimal integer the way the dialog does: leading blanks, an optional sign, digits up
// to the first other character; no digits give 0. Saturates instead of overflowing.
qint64 ParseDecimal(const QString &text);

// Parses and checks the five edits in order, storing each accepted value in its member;
// returns the first failure (its message and field), or nothing when all pass.
std::optional<FieldFailure> CheckFields(const std::array<QString, FieldCount> &texts, SystemSettings *s);

// The start-page list of 系统状态: the project's normal pages as "%04d:" + name.
struct StartPageList {
    QStringList items;
    QList<int> numbers;  // page number of each item
    int selected = -1;   // item to select; -1 when the list could not be completed
    int startPage = 0;   // the start page after the list was built
    QString missingPath; // a file that was not found: the list stops there
};
StartPageList BuildStartPageList(const QString &projectFile, const QString &projectDir, int startPage);

// x * newSize / oldSize with the quotient truncated, computed without overflow and kept in
// the range of a coordinate. oldSize must not be 0.
int ScaleCoordinate(int value, unsigned newSize, unsigned oldSize);

// Scales both points of every record; a record that stands in the list more than once is
// scaled once. Returns false (and changes nothing) when an old width or height is 0.
bool RescaleRecords(const QList<std::shared_ptr<CDrawTypeGraph>> &records, unsigned oldWidth,
                    unsigned oldHeight, unsigned newWidth, unsigned newHeight);

// Shown instead of rescaling when the project's old screen size holds a zero.
QString ZeroSizeMessage();

// What confirming the dialog did.
struct ApplyResult {
    bool written = false; // the block and the picture capacity were written
    QString error;        // message shown when nothing was written
    bool rescale = false; // the resolution index or the portrait bit changed
    unsigned oldWidth = 0, oldHeight = 0, newWidth = 0, newHeight = 0;
};

// Writes the rebuilt block and the picture capacity to the project file (one atomic replace),
// and updates the application object: series and its limits, flash size, colour depth,
// resolution, rotation, screen size and picture capacity. oldResolution and oldPortrait are the
// values read before the dialog ran.
ApplyResult ApplySystemSettings(CVELMApp &app, const SystemSettings &s, int oldResolution, bool oldPortrait);

} // namespace projectsettings
