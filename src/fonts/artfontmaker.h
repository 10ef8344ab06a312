#pragma once
// The art-numeral font maker's state and work, apart from its dialog: twenty glyph slots, the
// glyph size, colour format and point-order options, the file to write, reading an existing
// font back and generating the .yzk file with its folder of glyph pictures.

#include "fonts/fontnotice.h"
#include "fonts/yzk.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace fonts
{

// One glyph slot: its number, the picture's file name and its full path (both empty when the
// slot holds no picture).
struct CDanduTupianGraph {
    int m_nIndex = 0;
    QString m_strName;
    QString m_strPath;
};

extern const char *const kMsgGlyphNameTooLong; // "图片名称过长，请更改"
extern const char *const kMsgGenerated;        // "生成完毕!"
extern const char *const kMsgDeleteGlyph;      // "是否删除？"
extern const char *const kMsgGlyphSizeRange;   // the glyph size is not a whole number in range
extern const char *const kMsgCannotCreate;     // + path

class ArtFontMaker
{
  public:
    explicit ArtFontMaker(bool portrait = false);

    // Which of the two option boxes the colour format leaves enabled.
    struct OptionRules {
        bool verticalEnabled = true;
        bool semiEnabled = true;
    };
    // Forces the options the current colour format does not support to 0.
    OptionRules ApplyColourFormatRules();
    static OptionRules rulesFor(int format);

    // A picture name chosen for a slot; a warning when it is too long for a name record.
    static std::optional<FontNotice> checkGlyphName(const QString &name);
    // Puts a picture into a slot; without custom size the glyph size becomes the picture's size.
    void SetGlyphPicture(int slot, const QString &path, const QString &name);
    void clearGlyph(int slot);

    // The file chosen with "保存文件名" or "打开艺术字文件".
    void setFilePath(const QString &path);

    // Reads a .yzk file back: options, size and the glyph pictures beside it. The dialog state
    // changes only when the file is sound; a missing picture stops loading the later slots.
    FontNotices OnOpenArtFont(const QString &path);

    // Writes the .yzk file from the slots. widthText/heightText are the size edits' texts.
    // progress receives 0..100. Returns the messages to show; "生成完毕!" only when every picture
    // and the font file were written. Nothing happens without a chosen file.
    using Progress = std::function<void(int)>;
    FontNotices OnMakeArtFont(const QString &widthText, const QString &heightText,
                              const Progress &progress = {});

    // The font name for a file name: without a trailing ".yzk", else the whole name.
    static QString fontNameFor(const QString &fileName);

    int m_nGlyphCount = kArtGlyphCount;
    std::array<CDanduTupianGraph, kArtGlyphCount> m_arrGlyphs;
    bool m_bCustomSize = false;
    bool m_bSemiTransparent = false;
    bool m_bVertical = false;
    int m_nHeight = 0;
    int m_nWidth = 0;
    int m_nColourFormat = 0;
    QString m_strFilePath;
    QString m_strFileName;
    QString m_strFolder;
};

} // namespace fonts
