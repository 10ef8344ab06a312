#pragma once
// Creating and editing the static kinds: the records that the drag tools make with the view's
// presets, the static text and static picture made through their dialogs, and the properties
// command's unpacking of a static record into its dialog and packing back after OK.

#include <QPoint>

#include <cstdint>
#include <memory>

class CDrawTypeGraph;

namespace editor
{

// The view's presets for new static records.
struct CreatePresets {
    int fillStyle = 0;
    uint32_t newBack = 0xD8E9EC;
    uint32_t newFore = 0xFFFFFF;
    uint32_t panel = 0xD8E9EC;
    uint32_t lightEdge = 0xFFFFFF;
    uint32_t darkEdge = 0xC0C0C0;
    uint32_t background = 0;
};

// A line, rectangle, ellipse, panel or group box from start to start + (10, 10); null for
// another kind.
std::shared_ptr<CDrawTypeGraph> MakeDragShape(int kind, QPoint start, const CreatePresets &presets);

// Runs the static text dialog preset with the position and the colours; null when cancelled
// (or, should it arise, with an empty text: then *keepTool is set). After OK the chosen
// background and text colours become the presets.
std::shared_ptr<CDrawTypeGraph> CreateStaticText(QPoint position, uint32_t *newBack, uint32_t *newFore,
                                                 bool *keepTool);
// Runs the static picture dialog preset with the position; null when cancelled.
std::shared_ptr<CDrawTypeGraph> CreateStaticPicture(QPoint position);

// Whether the kind is one of the seven static kinds.
bool IsStaticKind(int kind);
// Opens the kind's dialog on the record and writes the dialog back after OK; false when
// cancelled (the record is untouched) or when the kind is not static.
bool EditStaticProperties(CDrawTypeGraph &record);

} // namespace editor
