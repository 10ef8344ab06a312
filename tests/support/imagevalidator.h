#pragma once
// An independent reader of a download image HuamianBianyi.byp, written from the image layout
// alone (it shares no code with the compiler's writer): it walks every 7F 7F frame with its length
// and CRC, the properties block, the screen registry, the page block chain with its 0xFF padding,
// the picture registry and each picture's pixel data with its 0x00 padding, and reports what it
// finds wrong. Compile tests run it on every image they produce.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ImageLayout {
    // Bytes per stored pixel: 2 (16-bit depth) or 3 (24-bit); 0 works it out from the pictures.
    int bytesPerPixel = 0;
};

// Every problem found, one line each; empty when the image is sound.
QStringList ValidateImage(const QByteArray &image, ImageLayout layout = {});

// CRC-16/MODBUS, bit by bit (reflected polynomial 0xA001, start 0xFFFF).
unsigned ModbusCrc(const QByteArray &data);

} // namespace testsupport

// For tests: fails the current test with every problem of the image.
#define EXPECT_VALID_IMAGE(bytes)                                                                  \
    do {                                                                                           \
        const QStringList qkImageProblems_ = ::testsupport::ValidateImage(bytes);                  \
        EXPECT_TRUE(qkImageProblems_.isEmpty()) << qkImageProblems_.join('\n').toStdString();      \
    } while (0)
