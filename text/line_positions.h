// Positions within a line, for hit testing, arrow keys and drawing: the x of
// an offset and the offset nearest to an x. The line's characters are walked
// from its left edge (margin, first-line indent, alignment offset) with the
// widths of their runs; tabs advance as when the line was built, and on a
// justified line the blanks of its last tab segment share the free width.
#pragma once
#include <cstdint>

#include "line_layout.h"

// Pixels from the destination's left edge to the left of `offset` on `line`.
int32_t LineOffsetToX(const XLayoutInput& input, const XLineTable& table, int32_t line, int32_t offset);

// The character boundary nearest to x (from the destination's left) on
// `line`; with `forHit`, an offset after the line's closing return is taken
// back to before it.
int32_t LineXToOffset(const XLayoutInput& input, const XLineTable& table, int32_t line, int32_t x, bool forHit);
