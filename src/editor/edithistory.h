#pragma once
// The page editor's edit history and clipboard operations on a page's record lists, apart from
// the view widget. The history lives in the control list itself: creation leaves the new record
// at the list's end, delete and cut leave one delete marker per removed record (the removed
// records go to the deleted store), paste leaves the copies followed by one paste marker. Undo
// and redo move the list's tail to and from the redo list. Records are shared: one record may
// stand in the control list, the deleted store, the redo list and the clipboard at once.

#include <QList>

#include <memory>

class CDrawTypeGraph;

namespace editor
{

using RecordList = QList<std::shared_ptr<CDrawTypeGraph>>;

// A delete marker: (0,0)-(10,10), attribute 1 the removed record's index before the removal,
// attribute 2 the size of the group removed together.
std::shared_ptr<CDrawTypeGraph> MakeDeleteMarker(unsigned index, int count);
// A paste marker: (0,0)-(0,0), attribute 2 the number of records pasted before it.
std::shared_ptr<CDrawTypeGraph> MakePasteMarker(int count);
// Whether a record is a delete or paste marker (drawn as nothing, never selected).
bool IsHistoryMarker(const CDrawTypeGraph &record);

// Takes back the last edit at the list's tail: a delete group puts its records back at their
// indexes, a paste group goes to the redo list with its copies, any other tail record goes to
// the redo list. Nothing happens on an empty list.
void Undo(RecordList &graph, RecordList &redo, RecordList &deleted);
// Does again what the redo list's last entry took back. Nothing happens on an empty redo list.
void Redo(RecordList &graph, RecordList &redo, RecordList &deleted);

// Removes the records named by the indexes, highest index first; each goes to the deleted store
// (and, when clipboard is given, to the emptied clipboard just before) and leaves a delete marker at the
// list's end. Indexes that name no record, name a marker or repeat another are left out, so the
// group size counts exactly the records removed. Returns that count.
int DeleteRecords(RecordList &graph, RecordList &deleted, const QList<unsigned> &indexes,
                  RecordList *clipboard = nullptr);

// The records named by the indexes, in the given order (references, not copies); indexes that
// name no record or a marker are left out.
RecordList CopyRecords(const RecordList &graph, const QList<unsigned> &indexes);

// Appends a copy of every clipboard record moved 10 pixels right and down, then a paste marker
// counting them. Returns the copies' indexes in list order.
QList<unsigned> PasteRecords(RecordList &graph, const RecordList &clipboard);

// The indexes that select all takes: every record but markers and a record other than a line
// that covers the whole page (such as a full-page background picture).
QList<unsigned> SelectAllIndexes(const RecordList &graph, unsigned pageWidth, unsigned pageHeight);

} // namespace editor
