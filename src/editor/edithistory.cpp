#include "editor/edithistory.h"

#include "app/drawtypegraph.h"
#include "app/layoutstatic.h"
#include "editor/drawrenderer.h"

#include <algorithm>
#include <climits>

namespace editor
{

namespace
{

std::shared_ptr<CDrawTypeGraph> marker(int kind, QPoint end, int attr1, int attr2)
{
    auto m = std::make_shared<CDrawTypeGraph>(QPoint(0, 0), end, std::array<int32_t, CDrawTypeGraph::kAttrCount>{},
                                              std::array<uint32_t, CDrawTypeGraph::kColorCount>{});
    layout::Set(*m, layout::RecordKind, kind);
    layout::Set(*m, layout::marker::Index, attr1);
    layout::Set(*m, layout::marker::Count, attr2);
    return m;
}

bool isKind(const RecordList &list, qsizetype i, int kind)
{
    return i >= 0 && i < list.size() && list[i]->Kind() == kind;
}

// A coordinate moved by the paste offset, saturating instead of wrapping.
int shifted(int v)
{
    return int(std::min<long long>((long long)v + 10, INT_MAX));
}

} // namespace

std::shared_ptr<CDrawTypeGraph> MakeDeleteMarker(unsigned index, int count)
{
    return marker(KIND_DELETE_MARKER, QPoint(10, 10), int(index), count);
}

std::shared_ptr<CDrawTypeGraph> MakePasteMarker(int count)
{
    return marker(KIND_PASTE_MARKER, QPoint(0, 0), 0, count);
}

bool IsHistoryMarker(const CDrawTypeGraph &record)
{
    return record.Kind() == KIND_DELETE_MARKER || record.Kind() == KIND_PASTE_MARKER;
}

void Undo(RecordList &graph, RecordList &redo, RecordList &deleted)
{
    if (graph.isEmpty())
        return;
    const CDrawTypeGraph &tail = *graph.last();
    if (tail.Kind() == KIND_DELETE_MARKER) {
        // One marker per record of the group; a count below 1 (a damaged page) still takes the
        // tail marker so that undo goes on past it.
        const int k = std::max(int(layout::Get(tail, layout::marker::Count)), 1);
        for (int n = 0; n < k && isKind(graph, graph.size() - 1, KIND_DELETE_MARKER); ++n) {
            std::shared_ptr<CDrawTypeGraph> m = graph.takeLast();
            if (deleted.isEmpty()) {
                // The record is gone (a page reopened from its file): the marker cannot be
                // taken back, and keeping it for redo would let redo remove a record that
                // undo never restored. It is dropped.
                continue;
            }
            // The index as it stood before the removal; beyond the list's end it goes last.
            const qsizetype i = std::min<qsizetype>(qsizetype(layout::Get(*m, layout::marker::Index)), graph.size());
            graph.insert(i, deleted.takeLast());
            redo.append(m);
        }
    } else if (tail.Kind() == KIND_PASTE_MARKER) {
        std::shared_ptr<CDrawTypeGraph> m = graph.takeLast();
        const qsizetype k = std::clamp<qsizetype>(layout::Get(*m, layout::marker::Count), 0, graph.size());
        for (qsizetype n = 0; n < k; ++n)
            redo.append(graph.takeLast()); // the last pasted copy first
        redo.append(m);
    } else {
        redo.append(graph.takeLast());
    }
}

void Redo(RecordList &graph, RecordList &redo, RecordList &deleted)
{
    if (redo.isEmpty())
        return;
    const CDrawTypeGraph &last = *redo.last();
    if (last.Kind() == KIND_DELETE_MARKER) {
        const int k = std::max(int(layout::Get(last, layout::marker::Count)), 1);
        for (int n = 0; n < k && isKind(redo, redo.size() - 1, KIND_DELETE_MARKER); ++n) {
            std::shared_ptr<CDrawTypeGraph> m = redo.takeLast();
            const unsigned i = unsigned(layout::Get(*m, layout::marker::Index));
            if (i >= unsigned(graph.size()) || IsHistoryMarker(*graph[qsizetype(i)])) {
                // The index names no record any more: nothing is removed, and no marker that
                // would later restore a record in its place is left behind.
                continue;
            }
            deleted.append(graph.takeAt(qsizetype(i)));
            graph.append(m);
        }
    } else if (last.Kind() == KIND_PASTE_MARKER) {
        std::shared_ptr<CDrawTypeGraph> m = redo.takeLast();
        const qsizetype k = std::clamp<qsizetype>(layout::Get(*m, layout::marker::Count), 0, redo.size());
        for (qsizetype n = 0; n < k; ++n)
            graph.append(redo.takeLast()); // the first pasted copy first
        graph.append(m);
    } else {
        graph.append(redo.takeLast());
    }
}

int DeleteRecords(RecordList &graph, RecordList &deleted, const QList<unsigned> &indexes,
                  RecordList *clipboard)
{
    QList<unsigned> order;
    for (unsigned i : indexes)
        if (i < unsigned(graph.size()) && !IsHistoryMarker(*graph[qsizetype(i)]) && !order.contains(i))
            order.append(i);
    // Highest index first, so that the lower indexes stay valid and each marker keeps the
    // record's index before the delete.
    std::sort(order.begin(), order.end(), std::greater<unsigned>());
    const int n = int(order.size());
    if (clipboard)
        clipboard->clear();
    for (unsigned i : order) {
        const std::shared_ptr<CDrawTypeGraph> record = graph[qsizetype(i)];
        if (clipboard)
            clipboard->append(record);
        deleted.append(record);
        graph.append(MakeDeleteMarker(i, n));
        graph.removeAt(qsizetype(i));
    }
    return n;
}

RecordList CopyRecords(const RecordList &graph, const QList<unsigned> &indexes)
{
    RecordList out;
    for (unsigned i : indexes)
        if (i < unsigned(graph.size()) && !IsHistoryMarker(*graph[qsizetype(i)]))
            out.append(graph[qsizetype(i)]);
    return out;
}

QList<unsigned> PasteRecords(RecordList &graph, const RecordList &clipboard)
{
    // The clipboard may be this very list's records; take the references first.
    const RecordList sources = clipboard;
    QList<unsigned> added;
    for (const auto &source : sources) {
        auto copy = std::make_shared<CDrawTypeGraph>(*source);
        copy->m_ptStart = QPoint(shifted(source->m_ptStart.x()), shifted(source->m_ptStart.y()));
        copy->m_ptEnd = QPoint(shifted(source->m_ptEnd.x()), shifted(source->m_ptEnd.y()));
        added.append(unsigned(graph.size()));
        graph.append(copy);
    }
    graph.append(MakePasteMarker(int(sources.size())));
    return added;
}

QList<unsigned> SelectAllIndexes(const RecordList &graph, unsigned pageWidth, unsigned pageHeight)
{
    QList<unsigned> out;
    for (qsizetype i = 0; i < graph.size(); ++i) {
        const CDrawTypeGraph &g = *graph[i];
        if (IsHistoryMarker(g))
            continue;
        const bool coversPage = g.m_ptStart.x() < 1 && g.m_ptStart.y() < 1 &&
                                (long long)g.m_ptEnd.x() >= (long long)pageWidth &&
                                (long long)g.m_ptEnd.y() >= (long long)pageHeight;
        if (g.Kind() != KIND_LINE && coversPage)
            continue;
        out.append(unsigned(i));
    }
    return out;
}

} // namespace editor
