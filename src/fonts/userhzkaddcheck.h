#pragma once
// The checks of the add-user-font dialog, apart from its widgets: taking a chosen font file
// and the OK check that returns the first failing field.

#include "fonts/fontnotice.h"

#include <QString>

#include <optional>

namespace fonts
{

extern const char *const kMsgChooseFontFile; // "请选择一个字库文件"
extern const char *const kMsgFontSizeRange;  // "请填写8-255之间的正整数！"
extern const char *const kMsgColourMismatch; // the art font's colour format does not suit the project
extern const char *const kFontFileFilter;    // the open-file dialog's filter

// The longest font file name (with its extension) the library takes, in GBK bytes.
constexpr int kMaxFontFileNameBytes = 24;

// True when an art font of this colour format suits the project's series and colour depth.
bool artFormatSuitsProject(int format, int series, int colorDepth);

// The outcome of choosing a file with "字库文件".
struct FontFileChoice {
    bool taken = false; // m_strFilePath and m_strFileName take the choice
    QString filePath;
    QString fileName;
    bool wordArt = false;      // encoding becomes WordArt and the size edits are disabled
    bool sizeFromFile = false; // width and height below come from the art font's header
    unsigned width = 0;
    unsigned height = 0;
    FontNotices notices; // messages to show, in order
};
FontFileChoice chooseFontFile(const QString &path, int series, int colorDepth);

enum class UserFontField { FileName, Width, Height };

struct UserFontFailure {
    QString message;
    UserFontField field;
};

// The members OK hands back.
struct UserFontValues {
    unsigned width = 0;
    unsigned height = 0;
};

// OK's checks in order: a file chosen, then width, then height in 8..255 unless WordArt.
// Returns the first failure or the values.
struct UserFontCheck {
    std::optional<UserFontFailure> failure;
    UserFontValues values;
};
UserFontCheck checkUserFontAdd(const QString &fileName, const QString &widthText, const QString &heightText,
                               int encoding);

// A size edit's text as the dialog re-reads it when sizes become editable: values above 255
// become 255; unreadable text gives 0.
unsigned clampedFontSize(const QString &text);

} // namespace fonts
