// The usage index of a layout and the redraw marks it serves.
//
// The index lies below the layout's data at 15: for each field an object of
// the layout refers to, the numbers of the objects referring to it (each a
// 2-byte number key):
//   F/n            object n is a field object showing field F of the layout's file
//   251/R/F/n      object n shows field F through relationship R
//   value [1][1]   object n refers to the field otherwise: a merge field in a
//                  text object holding symbols
//   251/R/251/n    value [1][11]: object n is a portal on R
// Entries valued [1][10] are passed over by every reader.
//
// When a field's value is stored, the objects that show it (other than the
// field being typed into, whose editor shows the text already) and the
// objects of the fields computed from it are marked, and only their
// rectangles are repainted. A layout without an index marks nothing: the
// window is repainted whole.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout_records.h"

namespace tabulo::browse {

constexpr uint8_t kUsageIndexArea = 15;
constexpr uint8_t kUsageRelatedKey = 251;
enum : uint8_t { kUsageOtherReference = 1, kUsagePassedOver = 10, kUsagePortal = 11 };

// Writes the index of a layout loaded under `layoutId` (its objects and
// texts), replacing any old one; false when the layout's data cannot be
// reached or the disk refused an entry (the layout is then left without an
// index, so a change repaints its window whole).
bool WriteUsageIndex(int16_t slot, const uint8_t* layoutKey, int16_t layoutId);
// The same below any layout's data key (the table-view variant's 4/5/L/16).
bool WriteUsageIndexAt(int16_t slot, const uint8_t* dataKey, int16_t layoutId);
bool HasUsageIndex(int16_t slot, const uint8_t* layoutKey);
// (A file made by an older writer gets its indexes from field_index_builder.h.)
// The objects the index lists for a field (`relationKey` null or empty for
// the layout's own file), in index order, portals left out; false when the
// layout has no index.
bool ObjectsReferringToField(int16_t slot, const uint8_t* layoutKey, const uint8_t* relationKey,
                             const uint8_t* fieldKey, std::vector<int16_t>* objects);

// What a stored field change redraws: the window whole, or these objects.
struct FieldMarks {
  bool wholeWindow = true;
  std::vector<int16_t> objects;  // ascending, each once
};
// A field as objects show it: of the layout's own file (`relation` empty)
// or of a related file through `relation` (keys with their length byte
// first).
struct ShownField {
  std::string relation;
  std::string field;
};
// The fields whose shown values follow a stored change of a field (of the
// layout's file when `relationKey` is null or empty).
using DependentFields = std::function<std::vector<ShownField>(const uint8_t* relationKey, const uint8_t* fieldKey)>;
// The marks of a stored change of a field: the objects referring to it and
// to the fields that follow it; `excluded` (the field being typed into, -1
// none) and numbers at or beyond `objectCount` are left out.
FieldMarks MarkChangedField(int16_t slot, const uint8_t* layoutKey, const uint8_t* relationKey,
                            const uint8_t* fieldKey, int16_t excluded, int16_t objectCount,
                            const DependentFields& dependents);

// The objects repainted for the marked ones (`records` the layout's `count`
// objects): an object inside a portal shows in each of its rows, so its
// portal is repainted in its place; ascending, each once.
std::vector<int16_t> ObjectsToRepaint(const std::vector<int16_t>& marked, const layout::LayoutObjectRecord* records,
                                      int16_t count);

}  // namespace tabulo::browse
