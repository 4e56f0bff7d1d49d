// What Undo of a format command needs beyond the object array: the style
// records of the selected fields, texts and portals as they were before
// the command (their character style, data formats and borders live there,
// not in the array), and a field's stored paragraph. Putting them back keeps the styles they replace, so
// the same call again redoes.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

struct KeptStyle {
  LayoutObjectRecord record;  // the object as it was: its style key addresses the style
  uint8_t style[kStyleBufferSize];
  std::vector<uint8_t> paragraph;  // a field's paragraph scrap as stored; empty: none
};

// The stored styles of the selected objects of loaded layout `layoutId`
// that have one.
std::vector<KeptStyle> KeepSelectedStyles(int16_t layoutId);

// Writes each kept style back under its key and keeps the one it replaced
// in its place; the number written back.
int16_t SwapKeptStyles(int16_t layoutId, std::vector<KeptStyle>* kept);

}  // namespace tabulo::layout
