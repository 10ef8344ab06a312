#pragma once
// Screen commands of the picture and gauge controls: picture switch, pointer, progress bar,
// waveform and QR code. The picture switch registers its state pictures under consecutive
// numbers; the pointer registers one turned frame per angle step and stores the frame's angle
// and centre in the picture table; the waveform also sets its channels' sample intervals in the
// project-properties block of the image.

#include "compiler/screencommand.h"

namespace compiler {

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
