#pragma once
// Arrangement of a page's records, apart from the view widget: the drawing order of one record
// (top, bottom) and the alignment, sizing and equal spacing of the selected records relative
// to the first one selected (the reference, never moved). Selections are lists of indexes into
// the control list in selection order; indexes that name no record are left out.

#include "editor/edithistory.h"

namespace editor
{

// Moves the record at index to the list's end (drawn last, on top); false when index names none.
bool BringToTop(RecordList &graph, unsigned index);
// Moves the record at index to the list's start (drawn first, under all); false when none.
bool SendToBottom(RecordList &graph, unsigned index);

enum class AlignCommand { Top, Bottom, Left, Right, SameWidth, SameHeight, SameSize };

// Aligns or sizes every selected record but the first after the first one's start and end
// points as stored (a line's start is its "top" and "left").
void Align(RecordList &graph, const QList<unsigned> &selection, AlignCommand command);

// Spreads the left edges (horizontal) or top edges (vertical) evenly from the smallest to the
// largest, in selection order, keeping each record's width or height.
void EquipartitionH(RecordList &graph, const QList<unsigned> &selection);
void EquipartitionV(RecordList &graph, const QList<unsigned> &selection);

} // namespace editor
