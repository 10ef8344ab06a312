/*
 * Changes the drawing order and the coordinates of records directly in the list it is given. The
 * two order functions move one entry, while alignment and spacing first turn the selected indexes
 * into record pointers through recordsOf and then shift or resize those records. Coordinates go
 * through add and sub, so extreme values wrap.
 */
#include "editor/arrange.h"

#include "app/drawtypegraph.h"

#include <cstdint>

namespace editor
{

namespace
{

// Keeps the selection's order and its duplicates, and drops history markers along with bad
// indexes. The pointers are borrowed from the list, so they hold only as long as no record is
// removed.
QList<CDrawTypeGraph *> recordsOf(RecordList &graph, const QList<unsigned> &selection)
{
    QList<CDrawTypeGraph *> out;
    for (unsigned i : selection)
        if (i < unsigned(graph.size()) && !IsHistoryMarker(*graph[qsizetype(i)]))
            out.append(graph[qsizetype(i)].get());
    return out;
}

// Coordinate arithmetic wraps at 32 bits, as the stored coordinates do, instead of overflowing.
int add(int a, int b)
{
    return int(uint32_t(a) + uint32_t(b));
}
int sub(int a, int b)
{
    return int(uint32_t(a) - uint32_t(b));
}

// Both points move by the same amount, which preserves the record's width and its direction.
void moveX(CDrawTypeGraph &r, int d)
{
    r.m_ptStart.setX(add(r.m_ptStart.x(), d));
    r.m_ptEnd.setX(add(r.m_ptEnd.x(), d));
}
void moveY(CDrawTypeGraph &r, int d)
{
    r.m_ptStart.setY(add(r.m_ptStart.y(), d));
    r.m_ptEnd.setY(add(r.m_ptEnd.y(), d));
}

// Equal spacing along one axis; get1/get2 read a record's near and far coordinate, set writes
// both.
template <typename Get1, typename Get2, typename Set>
void equipartition(RecordList &graph, const QList<unsigned> &selection, Get1 get1, Get2 get2, Set set)
{
    const QList<CDrawTypeGraph *> records = recordsOf(graph, selection);
    const uint32_t n = uint32_t(records.size());
    // Also keeps the divisor n - 1 below from being zero.
    if (n < 2)
        return;
    int lo = get1(*records[0]), hi = lo;
    for (uint32_t i = 1; i < n; ++i) {
        const int x = get1(*records[qsizetype(i)]);
        if (x < lo)
            lo = x;
        else if (x > hi)
            hi = x;
    }
    // Unsigned, so the distance is right even when it exceeds the largest int.
    const uint32_t span = uint32_t(hi) - uint32_t(lo);
    for (uint32_t i = 0; i < n; ++i) {
        CDrawTypeGraph &r = *records[qsizetype(i)];
        // Taken before set overwrites both coordinates. It may be negative for a record whose end
        // lies before its start, and stays so.
        const int w = sub(get2(r), get1(r));
        // Near edges 50, 10 and 100 have lo 10 and span 90, so in selection order they become 10,
        // 55 and 100: the first selected takes the smallest place, wherever it was.
        const int x1 = add(lo, int(uint32_t(span * i) / (n - 1)));
        set(r, x1, add(x1, w));
    }
}

} // namespace

// Indexes held elsewhere go stale: moving index 1 of a, b, c, d gives a, c, d, b, so c and d each
// drop by one.
bool BringToTop(RecordList &graph, unsigned index)
{
    if (index >= unsigned(graph.size()))
        return false;
    graph.append(graph.takeAt(qsizetype(index)));
    return true;
}

// Here the records that were before index rise by one: moving index 2 of a, b, c, d gives c, a, b,
// d.
bool SendToBottom(RecordList &graph, unsigned index)
{
    if (index >= unsigned(graph.size()))
        return false;
    graph.prepend(graph.takeAt(qsizetype(index)));
    return true;
}

void Align(RecordList &graph, const QList<unsigned> &selection, AlignCommand command)
{
    const QList<CDrawTypeGraph *> records = recordsOf(graph, selection);
    if (records.size() < 2)
        return;
    // The reference is read afresh for every record: it may be selected more than once.
    for (qsizetype k = 1; k < records.size(); ++k) {
        const CDrawTypeGraph &ref = *records[0];
        CDrawTypeGraph &r = *records[k];
        switch (command) {
        case AlignCommand::Top:
            moveY(r, sub(ref.m_ptStart.y(), r.m_ptStart.y()));
            break;
        case AlignCommand::Bottom:
            // Edges are matched by shifting the whole record: with the reference ending at 100, a
            // record from 20 to 60 moves by 40 and spans 60 to 100.
            moveY(r, sub(ref.m_ptEnd.y(), r.m_ptEnd.y()));
            break;
        case AlignCommand::Left:
            moveX(r, sub(ref.m_ptStart.x(), r.m_ptStart.x()));
            break;
        case AlignCommand::Right:
            moveX(r, sub(ref.m_ptEnd.x(), r.m_ptEnd.x()));
            break;
        case AlignCommand::SameWidth:
            // Sizing leaves the start in place and moves only the end. A reference from 10 to 50
            // gives a record starting at 200 the end 240; a negative extent is copied with its
            // sign.
            r.m_ptEnd.setX(add(r.m_ptStart.x(), sub(ref.m_ptEnd.x(), ref.m_ptStart.x())));
            break;
        case AlignCommand::SameHeight:
            r.m_ptEnd.setY(add(r.m_ptStart.y(), sub(ref.m_ptEnd.y(), ref.m_ptStart.y())));
            break;
        case AlignCommand::SameSize:
            r.m_ptEnd.setX(add(r.m_ptStart.x(), sub(ref.m_ptEnd.x(), ref.m_ptStart.x())));
            r.m_ptEnd.setY(add(r.m_ptStart.y(), sub(ref.m_ptEnd.y(), ref.m_ptStart.y())));
            break;
        }
    }
}

// Supplies the x coordinates to equipartition; y is not touched.
void EquipartitionH(RecordList &graph, const QList<unsigned> &selection)
{
    equipartition(
        graph, selection, [](const CDrawTypeGraph &r) { return r.m_ptStart.x(); },
        [](const CDrawTypeGraph &r) { return r.m_ptEnd.x(); },
        [](CDrawTypeGraph &r, int a, int b) {
            r.m_ptStart.setX(a);
            r.m_ptEnd.setX(b);
        });
}

void EquipartitionV(RecordList &graph, const QList<unsigned> &selection)
{
    equipartition(
        graph, selection, [](const CDrawTypeGraph &r) { return r.m_ptStart.y(); },
        [](const CDrawTypeGraph &r) { return r.m_ptEnd.y(); },
        [](CDrawTypeGraph &r, int a, int b) {
            r.m_ptStart.setY(a);
            r.m_ptEnd.setY(b);
        });
}

} // namespace editor
