// Drawing a composed page: each placed part's objects with the values of its
// record, at its place on the page, cut to the room it was given. Preview
// draws the pages of a window this way; the offscreen tool too. Parts that
// slide are measured first and their objects drawn moved.
#pragma once
#include <cstdint>
#include <functional>

#include "layout_drawing.h"
#include "page_composition.h"
#include "slide_tables.h"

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

// The measuring pass over one part with the record the values show: fills
// the tables and answers the points the part loses (nothing is drawn).
int MeasurePartSlides(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                      int16_t partIndex, SlideTables* tables);

// Composition's measure of a sliding part for a record of the run: selects
// the record, measures the part as its page will draw it, and leaves the
// values on no particular record (callers put their own record back).
int MeasurePartForRecord(layout::WindowLayout& layout, DrawCanvas& canvas, FieldValues& values, const DrawPass& pass,
                         int16_t partIndex, int32_t record, const SelectRecord& select);

}  // namespace tabulo::browse
