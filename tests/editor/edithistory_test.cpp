// The edit history and clipboard on record lists: undo and redo with delete and paste markers,
// cut, copy and paste positions, shared records, select all, and damaged histories.
#include "editor/edithistory.h"

#include "app/drawtypegraph.h"
#include "editor/drawrenderer.h"

#include <gtest/gtest.h>

using namespace editor;

namespace
{

std::shared_ptr<CDrawTypeGraph> rec(int kind, QPoint a, QPoint b, int tag = 0)
{
    std::array<int32_t, CDrawTypeGraph::kAttrCount> attr{};
    attr[0] = kind;
    attr[5] = tag;
    return std::make_shared<CDrawTypeGraph>(a, b, attr, std::array<uint32_t, 10>{});
}

std::shared_ptr<CDrawTypeGraph> box(int tag, int x = 0, int y = 0)
{
    return rec(KIND_RECTANGLE, QPoint(x, y), QPoint(x + 20, y + 20), tag);
}

// Tags of records, and "D<index>/<count>" or "P<count>" for markers.
std::string describe(const RecordList &list)
{
    std::string out;
    for (const auto &g : list) {
        if (!out.empty())
            out += ' ';
        if (g->Kind() == KIND_DELETE_MARKER)
            out += "D" + std::to_string(g->m_pAttr[1]) + "/" + std::to_string(g->m_pAttr[2]);
        else if (g->Kind() == KIND_PASTE_MARKER)
            out += "P" + std::to_string(g->m_pAttr[2]);
        else
            out += std::to_string(g->m_pAttr[5]);
    }
    return out;
}

struct Page {
    RecordList graph, redo, deleted;
    void undo() { Undo(graph, redo, deleted); }
    void redoIt() { Redo(graph, redo, deleted); }
};

} // namespace

TEST(EditHistory, MarkersCarryTheirFixedFields)
{
    const auto d = MakeDeleteMarker(5, 2);
    EXPECT_EQ(d->m_ptStart, QPoint(0, 0));
    EXPECT_EQ(d->m_ptEnd, QPoint(10, 10));
    EXPECT_EQ(d->m_pAttr[0], 7);
    EXPECT_EQ(d->m_pAttr[1], 5);
    EXPECT_EQ(d->m_pAttr[2], 2);
    const auto p = MakePasteMarker(3);
    EXPECT_EQ(p->m_ptEnd, QPoint(0, 0));
    EXPECT_EQ(p->m_pAttr[0], 8);
    EXPECT_EQ(p->m_pAttr[1], 0);
    EXPECT_EQ(p->m_pAttr[2], 3);
    for (int i = 3; i < CDrawTypeGraph::kAttrCount; ++i)
        EXPECT_EQ(d->m_pAttr[i] | p->m_pAttr[i], 0) << i;
    EXPECT_EQ(d->NameCount() + d->TextCount(), 0);
}

TEST(EditHistory, UndoneCreationComesBackAfterLaterOnes)
{
    Page page;
    page.graph = {box(1), box(2)};
    page.undo();
    EXPECT_EQ(describe(page.graph), "1");
    page.graph.append(box(3));
    page.redoIt();
    EXPECT_EQ(describe(page.graph), "1 3 2");
    EXPECT_TRUE(page.redo.isEmpty());
    page.redoIt(); // nothing left to redo
    EXPECT_EQ(describe(page.graph), "1 3 2");
}

TEST(EditHistory, DeleteGroupUndoesAndRedoesAtItsIndexes)
{
    Page page;
    for (int i = 0; i < 7; ++i)
        page.graph.append(box(i));
    const auto r2 = page.graph[2], r5 = page.graph[5];
    // Selection order 2, 5, and a second entry naming 5.
    EXPECT_EQ(DeleteRecords(page.graph, page.deleted, {2, 5, 5}), 2);
    EXPECT_EQ(describe(page.graph), "0 1 3 4 6 D5/2 D2/2");
    ASSERT_EQ(page.deleted.size(), 2);
    EXPECT_EQ(page.deleted[0], r5);
    EXPECT_EQ(page.deleted[1], r2);

    page.undo();
    EXPECT_EQ(describe(page.graph), "0 1 2 3 4 5 6");
    EXPECT_EQ(page.graph[2], r2);
    EXPECT_EQ(page.graph[5], r5);
    EXPECT_TRUE(page.deleted.isEmpty());
    EXPECT_EQ(describe(page.redo), "D2/2 D5/2");

    page.redoIt();
    EXPECT_EQ(describe(page.graph), "0 1 3 4 6 D5/2 D2/2");
    EXPECT_EQ(describe(page.deleted), "5 2");
    EXPECT_TRUE(page.redo.isEmpty());
}

TEST(EditHistory, UndoTakesBackOnlyTheLastDeleteGroup)
{
    Page page;
    page.graph = {box(0), box(1), box(2)};
    // The records shown: the list without its markers.
    auto shown = [&page] {
        RecordList records;
        for (const auto &g : page.graph)
            if (g->Kind() != KIND_DELETE_MARKER && g->Kind() != KIND_PASTE_MARKER)
                records.append(g);
        return describe(records);
    };
    // Two delete groups of one record each: the first record, then the first record again.
    EXPECT_EQ(DeleteRecords(page.graph, page.deleted, {0}), 1);
    EXPECT_EQ(DeleteRecords(page.graph, page.deleted, {0}), 1);
    EXPECT_EQ(shown(), "2");

    page.undo();
    EXPECT_EQ(shown(), "1 2");
    page.undo();
    EXPECT_EQ(shown(), "0 1 2");
    EXPECT_TRUE(page.deleted.isEmpty());
}

TEST(EditHistory, CutAndPasteLandTenPixelsOffInReverseOrder)
{
    Page page;
    page.graph = {box(0, 0, 0), box(1, 30, 40), box(2, 100, 50)};
    RecordList clipboard = {box(99)};
    DeleteRecords(page.graph, page.deleted, {1, 2}, &clipboard);
    // Topmost first, and the very records that went to the deleted store.
    EXPECT_EQ(describe(clipboard), "2 1");
    EXPECT_EQ(clipboard[0], page.deleted[0]);
    EXPECT_EQ(clipboard[1], page.deleted[1]);

    const QList<unsigned> added = PasteRecords(page.graph, clipboard);
    EXPECT_EQ(describe(page.graph), "0 D2/2 D1/2 2 1 P2");
    EXPECT_EQ(added, (QList<unsigned>{3, 4}));
    EXPECT_EQ(page.graph[3]->m_ptStart, QPoint(110, 60));
    EXPECT_EQ(page.graph[3]->m_ptEnd, QPoint(130, 80));
    EXPECT_EQ(page.graph[4]->m_ptStart, QPoint(40, 50));
    // Copies, not the clipboard's records.
    EXPECT_NE(page.graph[3], clipboard[0]);
    EXPECT_EQ(clipboard[0]->m_ptStart, QPoint(100, 50));
}

TEST(EditHistory, PasteCopiesEveryFieldAndFollowsTheSourceAsItIsNow)
{
    auto source = rec(KIND_STATIC_TEXT, QPoint(5, 6), QPoint(50, 60), 7);
    source->SetSlotCounts(1, 2);
    source->SetNameSlot(0, "abc");
    source->SetTextSlot(1, "\xb0\xa1xyz");
    source->m_pColor[9] = 0x123456;
    RecordList graph, clipboard = CopyRecords(RecordList{source}, {0});
    ASSERT_EQ(clipboard.size(), 1);
    EXPECT_EQ(clipboard[0], source);      // a reference
    source->m_ptStart = QPoint(200, 100); // moved after the copy
    PasteRecords(graph, clipboard);
    PasteRecords(graph, clipboard);
    ASSERT_EQ(graph.size(), 4);
    for (int i : {0, 2}) {
        const CDrawTypeGraph &c = *graph[i];
        EXPECT_EQ(c.m_ptStart, QPoint(210, 110));
        EXPECT_EQ(c.m_ptEnd, QPoint(60, 70));
        EXPECT_EQ(c.m_pAttr, source->m_pAttr);
        EXPECT_EQ(c.m_pColor, source->m_pColor);
        EXPECT_EQ(c.m_pNameSlots, source->m_pNameSlots);
        EXPECT_EQ(c.m_pTextSlots, source->m_pTextSlots);
        EXPECT_EQ(c.m_pTextSlots.size(), 2 * 255);
    }
    EXPECT_EQ(describe(graph), "7 P1 7 P1");
}

TEST(EditHistory, PasteGroupsUndoAndRedoWhole)
{
    Page page;
    page.graph = {box(0)};
    const RecordList clipboard = {box(1), box(2)};
    PasteRecords(page.graph, clipboard);
    PasteRecords(page.graph, clipboard);
    EXPECT_EQ(describe(page.graph), "0 1 2 P2 1 2 P2");
    page.undo();
    EXPECT_EQ(describe(page.graph), "0 1 2 P2");
    EXPECT_EQ(describe(page.redo), "2 1 P2");
    page.undo();
    EXPECT_EQ(describe(page.graph), "0");
    page.redoIt();
    EXPECT_EQ(describe(page.graph), "0 1 2 P2");
    EXPECT_EQ(describe(page.redo), "2 1 P2");

    // An empty clipboard leaves a marker of count 0, which undo takes alone.
    Page empty;
    empty.graph = {box(0)};
    EXPECT_TRUE(PasteRecords(empty.graph, {}).isEmpty());
    EXPECT_EQ(describe(empty.graph), "0 P0");
    empty.undo();
    EXPECT_EQ(describe(empty.graph), "0");
    EXPECT_EQ(describe(empty.redo), "P0");
}

TEST(EditHistory, OneRecordInListDeletedStoreRedoListAndClipboard)
{
    Page page;
    const auto a = box(1);
    page.graph = {a};
    RecordList clipboard = CopyRecords(page.graph, {0});
    DeleteRecords(page.graph, page.deleted, {0}); // a: deleted store
    page.graph.append(a);                         // and the list (pasted back by hand)
    page.undo();                                  // a: redo list too
    page.graph.append(a);
    EXPECT_EQ(page.redo.last(), a);
    EXPECT_EQ(page.deleted.last(), a);
    EXPECT_EQ(page.graph.last(), a);
    EXPECT_EQ(clipboard.last(), a);
    EXPECT_EQ(a.use_count(), 5);
    // Dropping the page leaves the clipboard's record intact.
    page = Page{};
    PasteRecords(page.graph, clipboard);
    EXPECT_EQ(page.graph[0]->m_ptStart, QPoint(10, 10));
    EXPECT_EQ(a.use_count(), 2);
}

TEST(EditHistory, SelectAllSkipsMarkersAndFullPageBoxesButNotLines)
{
    RecordList graph = {rec(KIND_STATIC_PICTURE, QPoint(0, 0), QPoint(320, 240)),
                        box(1),
                        MakeDeleteMarker(0, 1),
                        rec(KIND_LINE, QPoint(-5, 0), QPoint(400, 300)),
                        MakePasteMarker(0),
                        rec(KIND_RECTANGLE, QPoint(1, 0), QPoint(320, 240)),
                        rec(KIND_RECTANGLE, QPoint(0, 0), QPoint(319, 240))};
    EXPECT_EQ(SelectAllIndexes(graph, 320, 240), (QList<unsigned>{1, 3, 5, 6}));
}

TEST(EditHistory, DamagedHistoriesStayWithinTheLists)
{
    // A page reopened from its file: markers but no deleted store. Undo drops the markers and
    // leaves nothing that redo could use to remove a record.
    Page reopened;
    reopened.graph = {box(0), box(1), MakeDeleteMarker(3, 2), MakeDeleteMarker(1, 2)};
    reopened.undo();
    EXPECT_EQ(describe(reopened.graph), "0 1");
    EXPECT_TRUE(reopened.redo.isEmpty());
    reopened.undo();
    EXPECT_EQ(describe(reopened.graph), "0");

    // A group larger than the store: the records there are put back, the rest dropped.
    Page partial;
    partial.graph = {box(0), MakeDeleteMarker(7, 2), MakeDeleteMarker(1, 2)};
    partial.deleted = {box(5)};
    partial.undo();
    EXPECT_EQ(describe(partial.graph), "0 5");
    EXPECT_EQ(describe(partial.redo), "D1/2");

    // Redo of a marker whose index lies beyond the list removes nothing.
    Page redo;
    redo.graph = {box(0)};
    redo.redo = {MakeDeleteMarker(4, 1)};
    redo.redoIt();
    EXPECT_EQ(describe(redo.graph), "0");
    EXPECT_TRUE(redo.redo.isEmpty());
    EXPECT_TRUE(redo.deleted.isEmpty());

    // Paste markers counting more than there is, and a delete marker counting 0.
    Page paste;
    paste.graph = {box(0), MakePasteMarker(9)};
    paste.undo();
    EXPECT_TRUE(paste.graph.isEmpty());
    EXPECT_EQ(describe(paste.redo), "0 P9");
    paste.redoIt();
    EXPECT_EQ(describe(paste.graph), "0 P9");
    Page zero;
    zero.graph = {box(0), MakeDeleteMarker(0, 0)};
    zero.deleted = {box(4)};
    zero.undo();
    EXPECT_EQ(describe(zero.graph), "4 0");

    // Delete ignores entries naming markers or nothing.
    Page del;
    del.graph = {box(0), MakePasteMarker(0), box(2)};
    EXPECT_EQ(DeleteRecords(del.graph, del.deleted, {1, 9, 2}), 1);
    EXPECT_EQ(describe(del.graph), "0 P0 D2/1");
}
