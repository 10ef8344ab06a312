#pragma once
// Picture files that Qt's readers decode into damaged indexed images.

#include <QByteArray>

namespace testsupport {

// An 8-bit bitmap of 8 x 8 pixels with a colour table of two entries. With `truncated` the file
// stops after 75 bytes (the reader leaves the rows unwritten); otherwise every pixel names
// colour 200, which the table does not hold.
QByteArray damagedIndexedBmp(bool truncated);

} // namespace testsupport
