// The drawing hints a layout's field index build leaves in the object
// flags of its fields, texts with merge fields and portals, for the update
// pass of drawing: whether the object can be drawn alone without erasing,
// and whether its value must be drawn again whole. Made from three facts
// per object (read from its record and style) and from the objects after it
// in the array, which are drawn over it:
//   opaque     its fill has a pattern and no drop shadow (a portal's own
//              fill, or its row fill when the rows are striped)
//   plain      not opaque, or filled with white
//   formatted  its value is shown through a format (a number not as
//              entered, a date with a format, a time not as entered) or it
//              has borders with a pattern
//   covered    a later object's bounds (a field or text taken one point in
//              on every side) meet its bounds
//   exact      a later field or text has exactly its bounds
// and set as 0x0100 plain and not covered, 0x0004 not covered, 0x0400
// opaque or exact, 0x0800 formatted, or covered and not opaque.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"
#include "layout_selection.h"

namespace tabulo::layout {

constexpr uint16_t kHintPlainAlone = 0x0100, kHintDrawnWhole = 0x0004, kHintNoErase = 0x0400,
                   kHintRedrawValue = 0x0800;
constexpr uint16_t kDrawingHintBits = kHintPlainAlone | kHintDrawnWhole | kHintNoErase | kHintRedrawValue;
constexpr uint32_t kPaletteWhite = 0xFFFFFF;

struct HintFacts {
  bool opaque = false;
  bool plain = true;
  bool formatted = false;
};

// Whether an object takes hints: a field, a text holding merge fields, a portal.
bool TakesDrawingHints(const LayoutObjectRecord& record);
// The facts of an object from its record and its style record (the stored
// form of its type, memory order; null when it has none).
HintFacts HintFactsOf(const LayoutObjectRecord& record, const uint8_t* style);
// The hint bits of object n among the array (its facts given).
uint16_t DrawingHintsOf(const ObjectArray& objects, int16_t n, const HintFacts& facts);
// Every object that takes hints gets them (its other flags kept); `facts`
// holds one entry per object. Removed objects neither take nor give any.
void ApplyDrawingHints(const ObjectArray& objects, const std::vector<HintFacts>& facts);

}  // namespace tabulo::layout
