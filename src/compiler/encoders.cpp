/*
 * Fills a compile run's encoder table by pairing each of sixteen control kinds with the function
 * that builds its screen command.
 */
#include "compiler/encoders.h"

#include "compiler/projectcompiler.h"

namespace compiler {

// Call it before the run meets records of these kinds. The table holds plain functions without
// state of their own, so whatever an encoder needs arrives through its record and context
// arguments.
void InstallWidgetEncoders(ProjectCompiler &compiler)
{
    compiler.SetEncoder(KIND_NUMBER, EncodeNumber);
    compiler.SetEncoder(KIND_ASCII, EncodeAscii);
    compiler.SetEncoder(KIND_PROGRESS_BAR, EncodeProgressBar);
    compiler.SetEncoder(KIND_PICTURE_SWITCH, EncodePictureSwitch);
    compiler.SetEncoder(KIND_POINTER, EncodePointer);
    compiler.SetEncoder(KIND_BIT_BUTTON, EncodeBitButton);
    compiler.SetEncoder(KIND_WORD_BUTTON, EncodeWordButton);
    compiler.SetEncoder(KIND_FUNCTION_BUTTON, EncodeFunctionButton);
    compiler.SetEncoder(KIND_WAVEFORM, EncodeWaveform);
    compiler.SetEncoder(KIND_TIME, EncodeTime);
    compiler.SetEncoder(KIND_TABLE, EncodeTable);
    compiler.SetEncoder(KIND_DYNAMIC_TEXT, EncodeDynamicText);
    compiler.SetEncoder(KIND_KEY, EncodeKey);
    compiler.SetEncoder(KIND_PRESHOW_BOX, EncodePreshowBox);
    compiler.SetEncoder(KIND_TEXT_EDIT, EncodeTextEdit);
    compiler.SetEncoder(KIND_QR_CODE, EncodeQrCode);
}

} // namespace compiler
