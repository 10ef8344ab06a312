/*
 * Checks where controls land on a portrait page by running one record shape through many encoders
 * on two series. Only the position bytes right after the 4-byte head are compared, and keep is
 * ignored, because series 3 refuses pointers and waveforms but still yields their bytes.
 */
#include "compiler/encoders.h"

#include "encodefixture.h"

#include <gtest/gtest.h>

using namespace compiler;
using namespace encodetest;

// Every control with a box sends its turned corners in portrait: on K7700P with a page width of
// 480, the box (10, 20)-(110, 70) becomes (20, 370)-(70, 470); K7700V keeps the stored points.
// The time sends its turned start point only, the QR code its turned start point and side.
TEST(EncodePortrait, CornersOfEveryKind)
{
    using Encode = EncodeResult (*)(const CDrawTypeGraph &, EncodeContext &);
    struct Kind { const char *what; int kind; Encode encode; const char *portrait; const char *landscape; };
    // Low byte first, 7201 is 370 and D601 is 470, the stored x values 110 and 10 taken from 480.
    const char *box = "1400" "7201" "4600" "D601";
    const char *stored = "0A00" "1400" "6E00" "4600";
    const Kind kinds[] = {
        {"number", KIND_NUMBER, EncodeNumber, box, stored},
        {"ASCII text", KIND_ASCII, EncodeAscii, box, stored},
        {"table", KIND_TABLE, EncodeTable, box, stored},
        {"dynamic text", KIND_DYNAMIC_TEXT, EncodeDynamicText, box, stored},
        {"pre-show box", KIND_PRESHOW_BOX, EncodePreshowBox, box, stored},
        {"text edit", KIND_TEXT_EDIT, EncodeTextEdit, box, stored},
        {"bit button", KIND_BIT_BUTTON, EncodeBitButton, box, stored},
        {"word button", KIND_WORD_BUTTON, EncodeWordButton, box, stored},
        {"function button", KIND_FUNCTION_BUTTON, EncodeFunctionButton, box, stored},
        {"key", KIND_KEY, EncodeKey, box, stored},
        {"picture switch", KIND_PICTURE_SWITCH, EncodePictureSwitch, box, stored},
        {"pointer", KIND_POINTER, EncodePointer, box, stored},
        {"progress bar", KIND_PROGRESS_BAR, EncodeProgressBar, box, stored},
        {"waveform", KIND_WAVEFORM, EncodeWaveform, box, stored},
        {"time", KIND_TIME, EncodeTime, "1400" "7201", "0A00" "1400"},
        {"QR code", KIND_QR_CODE, EncodeQrCode, "1400" "7201" "3200", "0A00" "1400" "6400"},
    };
    for (const Kind &k : kinds) {
        // Portrait is on for both series, so the column named landscape holds the result for
        // series 3.
        for (int series : {0, 3}) {
            Fixture f(series, 1);
            f.settings.portrait = true;
            f.settings.width = 480;
            f.settings.height = 800;
            // One attribute set serves all kinds: 11 gives two switch states, while 15 and 17 give
            // the pointer four frames, which fit the table of 16.
            const auto r = record(k.kind, {10, 20}, {110, 70}, {{11, 2}, {15, 30}, {17, 90}}, "c", {"a.bmp", "b.bmp"});
            const QByteArray expected = hex(series == 0 ? k.portrait : k.landscape);
            EXPECT_EQ(k.encode(r, f.ctx).command.mid(4, expected.size()).toHex(), expected.toHex())
                << k.what << " on series " << series;
        }
    }
}
