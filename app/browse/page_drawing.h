// Drawing a composed page: each placed part's objects with the values of its
// record, at its place on the page, cut to the room it was given. Preview
// draws the pages of a window this way; the offscreen tool too.
#pragma once
#include <cstdint>
#include <functional>

#include "layout_drawing.h"
#include "page_composition.h"

namespace tabulo::browse {

// Makes a record of the run current for the values (record: index into the
// run's records); false when it can no longer be found.
using SelectRecord = std::function<bool(int32_t record)>;

// The pass's origin is the pixel position of the printable area's top left
// (point 0, 0 of the page); parts are moved right by their rectangle's left
// edge (margins and columns). False when a record of the page is missing: the
// parts before it are drawn.
bool DrawComposedPage(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                      const ComposedPage& page, const SelectRecord& select);

}  // namespace tabulo::browse
