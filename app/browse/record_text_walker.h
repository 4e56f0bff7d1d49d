// Copy as text over a layout: the records of a found set (or the find
// requests), one line each, the values of the fields the layout shows in
// its field order separated by tabs; a field in a portal adds a line for
// each further related record its portal shows, the record's own fields
// left empty (tabs only) there. A repeated copy reads the fields from a
// cache kept in the document's storage, keyed by the layout's change
// count, and walks the layout's objects again only after the layout changed.
//
// The cache of layout L (all keys under segments 41, 4):
//   1, L, 0          the layout's change count when the cache was made (4 bytes)
//   1, L, 3, FR      one entry per field, its last segment the field key's
//                    bytes (then the relationship key's, for a field read
//                    through one): its 2-byte entry number
//   1, L, 4          the entry count (4 bytes)
//   5, L, n          entry n (2-byte number keys from 1), 270 bytes: the
//                    20-byte key buffer (field key, relationship key, the
//                    portal's row count, the style flag), then the 50-byte
//                    object record as stored and the field's 166-byte style
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout_records.h"
#include "record_text.h"
#include "records/record_set.h"
#include "value_formats.h"

namespace tabulo::browse {

// One field of the layout as the copy reads it.
struct CachedLayoutField {
  layout::LayoutObjectRecord object{};
  int16_t portalRows = 0;  // the rows of the portal holding it; 0 outside portals
  bool styled = false;     // `style` holds its display style
  uint8_t style[layout::kFieldStyleSize] = {};
};

// The fields of a loaded layout in object order, each once; portal objects
// left out, their row counts given to the fields inside them. `styleOf`
// loads an object's style (may be empty).
std::vector<CachedLayoutField> LayoutFieldsOf(const layout::LayoutObjectRecord* records, int16_t count,
                                              const FieldStyleSource& styleOf);

// What a walk reads its layout's fields from: the fields, and how many
// objects it walked to find them.
using LayoutFieldWalk = std::function<bool(std::vector<CachedLayoutField>* fields, int32_t* objectsWalked)>;

// Brings the cache of the layout up to date in `slot` (the document's local
// storage) and gives its fields. The layout's objects are walked (`walk`)
// only when the cache is missing or its change count differs; *objectsWalked
// then tells how many. 0, or the engine's error of a write the disk refused
// (the cache is then left out of date and the fields are the walked ones).
[[nodiscard]] int16_t CachedLayoutFields(int16_t slot, const uint8_t* layoutKey, uint32_t changeCount,
                                         const LayoutFieldWalk& walk, std::vector<CachedLayoutField>* fields,
                                         int32_t* objectsWalked);

// The records a copy walks: how many, and the set positioned on each
// (1-based; null when it cannot be reached).
struct TextWalkRecords {
  int32_t count = 0;
  std::function<core::RecordSet*(int32_t position)> row;
};

enum : int16_t { kTextWalkStopped = 1, kTextWalkNoMemory = 2006 };

struct TextWalkResult {
  std::string text;
  int16_t error = 0;         // 0, or kTextWalkStopped when the abort poll said stop
  int32_t records = 0;       // records written
};

// Writes the records as text. Find requests (`findRequests`) copy their
// criteria unformatted and no value for summary and global fields.
TextWalkResult WalkRecordsAsText(core::DocRecord* document, const std::vector<CachedLayoutField>& fields,
                                 const TextWalkRecords& records, bool findRequests,
                                 const RecordTextCharacters& characters, const DocFormats& formats,
                                 const std::function<bool()>& stopRequested = {});

}  // namespace tabulo::browse
