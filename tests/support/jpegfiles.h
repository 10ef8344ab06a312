#pragma once
// JPEG files written by libjpeg's compressor, for what Qt's writer cannot make: restart markers,
// chosen subsampling, CMYK, arithmetic coding, chosen progressions and scans, extra segments.

#include <QByteArray>

#include <cstdio>

#include <jpeglib.h>

namespace testsupport {

// Sample c of pixel (x, y) of a picture w pixels wide: a gradient with some detail, so every
// block has something to code.
int jpegSample(int x, int y, int c, int w);

// What libjpeg's compressor is asked to write.
struct JpegEncode {
    int width = 40;
    int height = 40;
    int inComponents = 3;
    J_COLOR_SPACE in = JCS_RGB;
    J_COLOR_SPACE stored = JCS_UNKNOWN; // the library's default for `in` when unknown
    int h = 2, v = 2;                   // the first component's sampling factors
    int quality = 75;
    bool progressive = false;
    bool shortProgression = false; // DC of every component and the first AC band of the first
    // One scan for each component in turn (sequential), or progressive: the DC of each component
    // in turn, then all the AC coefficients of each in turn.
    bool scanPerComponent = false;
    bool arithmetic = false;
    int restartInterval = 0; // in blocks
    int restartRows = 0;     // in block rows
    int densityUnit = 0;
    int density = 1;
    bool exif = false;
    bool comment = false;
    bool profile = false;
    bool flat = false; // every sample of component k is 60 + 40 k instead of the gradient
    int flatFrom = -1; // when 0 or more, the rows from this one on are flat as above
};

QByteArray jpegFile(const JpegEncode &e);

// The file with `count` fill bytes (0xFF) put before each of its markers whose second byte is in
// `markers` (any marker after the start marker, restart markers within a scan's data included).
QByteArray withFillBytes(const QByteArray &jpeg, int count, const QByteArray &markers);

} // namespace testsupport
