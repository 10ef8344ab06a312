#pragma once
// Pixel helpers shared by the terminal-style renderer's source files. Coordinates come from
// records read from files, so they are carried as 64-bit values and every loop is clipped to
// the surface before it runs.

#include <QtGlobal>

#include <cstdint>

class QImage;
class QString;

namespace debug::detail {

// A box from (x1, y1) to (x2, y2), right and bottom edge excluded; corners put in order.
struct Box {
    qint64 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    static Box ordered(qint64 ax, qint64 ay, qint64 bx, qint64 by);
    bool empty() const { return x2 <= x1 || y2 <= y1; }
};

// The part of a box inside the surface (possibly empty).
Box clipped(const QImage &surface, const Box &box);

// Every pixel of the box becomes value.
void fillBox(QImage &surface, const Box &box, uint32_t value);
// A one-pixel outline along the box's edges (the last column and row of the box).
void frameBox(QImage &surface, const Box &box, uint32_t value);
// Every pixel of the box that is not exactly background becomes fore.
void snapForeground(QImage &surface, const Box &box, uint32_t background, uint32_t fore);
// Text in the terminal's font face at a character height and width (0: the font's own), its
// anchor at x (0 left end, 1 centre, 2 right end) and its top at y, aliased, in one colour, with
// nothing behind it. Height 0 draws nothing.
void drawText(QImage &surface, const QString &text, int height, int width, qint64 x, qint64 y, int anchor,
              uint32_t value);

// Stores a 64-bit coordinate in a record field, held to the 32-bit range.
int toField(qint64 value);

} // namespace debug::detail
