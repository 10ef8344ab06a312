#pragma once
// The screen commands of the widget kinds (0x62 .. 0x73) and the installation of their encoders
// into a compile run.
//
// Screen commands of the text and value controls: number, ASCII text, time, table, dynamic
// text, pre-show box and text edit. Each encoder checks the registers it names, builds the
// command, appends its Record.txt lines and then runs its input or page-type check, which
// leaves the command out with an error or a warning.
//
// Screen commands of the buttons: bit button, word button, function button and key. Each
// command carries the control's state pictures, registered in the picture table with the
// control's record box, and ends with the control number.
//
// Screen commands of the picture and gauge controls: picture switch, pointer, progress bar,
// waveform and QR code. The picture switch registers its state pictures under consecutive
// numbers; the pointer registers one turned frame per angle step and stores the frame's angle
// and centre in the picture table; the waveform also sets its channels' sample intervals in the
// project-properties block of the image.

#include "compiler/screencommand.h"

namespace compiler {

class ProjectCompiler;

void InstallWidgetEncoders(ProjectCompiler &compiler);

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

enum GaugeCommandCode : uint8_t {
    CodePictureSwitch = 0xA3,
    CodePointer = 0xA4,
    CodeProgressBar = 0xA5,
    CodeWaveform = 0xAB,
    CodeQrCode = 0xAF,
};

// Frames of a pointer turning from start to end by step degrees: every step, and a last frame at
// the end angle. A damaged record (step below 1, end not above start) has one frame at start.
int PointerFrameCount(int start, int end, int step);

EncodeResult EncodePictureSwitch(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodePointer(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeProgressBar(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeWaveform(const CDrawTypeGraph &record, EncodeContext &ctx);
EncodeResult EncodeQrCode(const CDrawTypeGraph &record, EncodeContext &ctx);

} // namespace compiler
