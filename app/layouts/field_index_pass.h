// The pass over a layout's objects that goes with every build of its field
// index: the drawing hints of its fields, merge-field texts and portals
// (drawing_hints.h) first, then the portals' members (each object whose
// top-left corner lies in a portal's first row takes the portal's number
// and its no-erase bit), then every part's object list anew (the objects
// outside portals, each in the part that holds its top; a part holding a
// sliding object marked 0x0080, the mark cleared first), and last the rule
// that an object in a part with a coloured fill is never drawn alone as
// plain (hint 0x0100 cleared). Nothing is written: the caller saves the
// objects and parts with the index.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

struct FieldIndexPassResult {
  int16_t portalMembers = 0;
  // For each object that is a portal, the objects standing in it, ascending.
  std::vector<std::pair<int16_t, std::vector<int16_t>>> portalLists;
};

FieldIndexPassResult RunFieldIndexPass(int16_t layoutId, std::vector<PartRecord>* parts);

}  // namespace tabulo::layout
