#pragma once
// Screen commands of the text and value controls: number, ASCII text, time, table, dynamic
// text, pre-show box and text edit. Each encoder checks the registers it names, builds the
// command, appends its Record.txt lines and then runs its input or page-type check, which
// leaves the command out with an error or a warning.

#include "compiler/screencommand.h"

namespace compiler {

enum TextCommandCode : uint8_t {
    CodeAscii = 0xA6,
    CodeNumber = 0xA7,
    CodeDynamicText = 0xA8,
    CodeTime = 0xA9,
    CodeTable = 0xAA,
    CodePreshowBox = 0xAC, // 0xAD for the candidate box
    CodeTextEdit = 0xB3,
};

EncodeResult EncodeNumber(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeAscii(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeTime(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeTable(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeDynamicText(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodePreshowBox(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeTextEdit(const CDrawTypeGraph &record, EncodeContext &ctx);

} // namespace compiler
