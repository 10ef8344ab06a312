#pragma once
// Where a setting lives in a control record: an attribute, its first bit and its width, and
// whether the value is signed. Every reader and writer of control records (the property
// dialogs' pack and unpack, the compiler's commands, the editor's and the preview's renderers,
// the register configuration) goes through the named fields of the layout headers
// (layouttext.h, layoutbuttons.h, layoutgauges.h) and the Get/Set pair below.

#include "app/drawtypegraph.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace layout
{

struct Field {
    int attr;  // attribute index 0..29
    int first; // lowest bit
    int width; // number of bits, 1..32
    bool isSigned = false;
};

// A whole attribute as an unsigned or a signed 32-bit value.
constexpr Field Word(int attr)
{
    return {attr, 0, 32, false};
}
constexpr Field SignedWord(int attr)
{
    return {attr, 0, 32, true};
}
// Byte k (bits 8k..8k+7) of an attribute.
constexpr Field Byte(int attr, int k)
{
    return {attr, 8 * k, 8, false};
}
// The same field in the attribute `offset` places further on (rows of settings that repeat).
constexpr Field Shifted(Field f, int offset)
{
    return {f.attr + offset, f.first, f.width, f.isSigned};
}

constexpr uint32_t Mask(Field f)
{
    return f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1u);
}

// The attributes of a record, also as a new record is put together before it exists.
using Attributes = std::array<int32_t, CDrawTypeGraph::kAttrCount>;

// The field's value: 0..2^width-1, or sign-extended for a signed field.
inline int64_t Get(const Attributes &a, Field f)
{
    const uint32_t v = (uint32_t(a[size_t(f.attr)]) >> f.first) & Mask(f);
    if (f.isSigned && ((v >> (f.width - 1)) & 1u))
        return int64_t(v) - (int64_t(1) << f.width);
    return int64_t(v);
}

// Stores the value (cut to the field's width) in the field; the other bits of the attribute stay.
inline void Set(Attributes &a, Field f, int64_t value)
{
    const uint32_t word = uint32_t(a[size_t(f.attr)]);
    a[size_t(f.attr)] = int32_t((word & ~(Mask(f) << f.first)) | ((uint32_t(value) & Mask(f)) << f.first));
}

// A value for a field, for writing several fields at once.
struct FieldValue {
    Field field;
    int64_t value;
};

// Writes the attributes these fields live in anew: each such attribute becomes 0, then holds
// the given fields. Bits of those attributes that no listed field covers end up 0.
inline void Set(Attributes &a, std::initializer_list<FieldValue> values)
{
    for (const FieldValue &v : values)
        a[size_t(v.field.attr)] = 0;
    for (const FieldValue &v : values)
        Set(a, v.field, v.value);
}

// The same on a record's attributes.
inline int64_t Get(const CDrawTypeGraph &g, Field f)
{
    return Get(g.m_pAttr, f);
}
inline void Set(CDrawTypeGraph &g, Field f, int64_t value)
{
    Set(g.m_pAttr, f, value);
}
inline void Set(CDrawTypeGraph &g, std::initializer_list<FieldValue> values)
{
    Set(g.m_pAttr, values);
}

// The record's own fields: its kind and the numbers of name and text slots (see SetSlotCounts).
constexpr Field RecordKind = SignedWord(CDrawTypeGraph::AttrKind);
constexpr Field NameCount = SignedWord(CDrawTypeGraph::AttrNameCount);
constexpr Field TextCount = SignedWord(CDrawTypeGraph::AttrTextCount);

// Colour slots: which colour of the record a kind uses for what.
enum ColorSlot : int {
    ColorPage = 0,     // a page record's background
    ColorBack = 2,     // background
    ColorText = 3,     // text, foreground, the bar of a progress bar, the dark modules of a QR code
    ColorOverText = 4, // text beyond the limits (number)
    ColorOverBack = 5, // background beyond the limits (number)
    ColorSelBack = 6,  // background of the selected control
    ColorBorder = 7,   // border, table grid
    ColorGrid = 8,     // waveform grid
};

// Text slot 0 holds the control's name (the time display: its date format); name slots 0.. hold
// the state pictures' file names.
constexpr int kNameTextSlot = 0;
constexpr int kTimeFormatTextSlot = 0;
constexpr int kFirstPictureSlot = 0;

} // namespace layout
