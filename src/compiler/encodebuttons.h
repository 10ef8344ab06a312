#pragma once
// Screen commands of the buttons: bit button, word button, function button and key. Each
// command carries the control's state pictures, registered in the picture table with the
// control's record box, and ends with the control number.

#include "compiler/screencommand.h"

namespace compiler {

enum ButtonCommandCode : uint8_t {
    CodeBitButton = 0xA0,
    CodeWordButton = 0xA1,
    CodeFunctionButton = 0xA2,
    CodeKey = 0xAE,
};

EncodeResult EncodeBitButton(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeWordButton(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeFunctionButton(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeKey(const CDrawTypeGraph &record, EncodeContext &ctx);

} // namespace compiler
