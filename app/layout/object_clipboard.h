// Layout objects as they travel through the clipboard: two private
// flavours that rebuild the objects in another layout or another file.
//
// "QVP5" holds the copied 50-byte records in stacking order, memory byte
// order. "FTR5" holds an 8-byte header (the union of the copied bounds,
// four 16-bit values) and then, per record, the items of its type, each at
// an even offset as a 32-bit length and that many bytes:
//   field   its 166-byte style, its qualified field name, its paragraph scrap;
//   text    its style (138 bytes with symbols, else 18), its text, a 16-bit
//           word, its style runs, its paragraph scrap;
//   portal  its 18-byte style;
//   others  nothing (a picture's items are not carried: its copy is dropped
//           when pasted).
//
// Both flavours are outside input when pasted: every length must stay
// inside its flavour, the records be whole and of a known type, group
// spans lie inside the run and each style have its type's size. A flavour
// that breaks any of that pastes nothing. Pasted records never keep the
// source's object keys (each gets its own before its style and text are
// saved) nor a portal index outside the pasted run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout_records.h"
#include "new_objects.h"

namespace tabulo::layout {

struct ObjectFlavours {
  std::vector<uint8_t> records;  // "QVP5"
  std::vector<uint8_t> extras;   // "FTR5"
};

// The qualified name of a field of the copying file ("Relationship::Name",
// or the plain name for the file's own field); empty when it has none.
using FieldNamer = std::function<std::string(const uint8_t* relationKey, const uint8_t* fieldKey)>;

// A field of the pasting file found by its qualified name, with how many
// repetitions it has.
struct NamedField {
  FieldReference field{};
  int16_t repetitions = 1;
};
using FieldResolver = std::function<bool(const std::string& name, NamedField* found)>;

// The flavours of the selected objects of loaded layout `id`, from the
// bottom up; false when nothing is selected or a store cannot be read.
[[nodiscard]] bool CopySelectedObjects(int16_t id, const FieldNamer& nameOf, ObjectFlavours* flavours);

// The copied objects as read back, before any is added to a layout.
struct CopiedObject {
  LayoutObjectRecord record{};
  std::vector<uint8_t> style;      // empty for types without one
  std::string fieldName;           // fields
  std::string text;                // texts
  uint16_t textWord = 0;           // texts: handed back unchanged
  std::vector<uint8_t> styleRuns;  // texts
  std::vector<uint8_t> paragraphScrap;
};
struct CopiedObjects {
  LayoutRect bounds{};
  std::vector<CopiedObject> objects;
};
// Reads both flavours; false (nothing to paste) when either is damaged.
[[nodiscard]] bool ReadObjectFlavours(const ObjectFlavours& flavours, CopiedObjects* copied);

// Adds the copied objects to loaded layout `id` moved by (dh, dv),
// unlocked, selected and in the undo set (the layout's other objects are
// deselected); fields are looked up by name in the pasting file and show
// no field when it has none of that name. The number added (pictures are
// skipped); -1 when a record cannot be added (those before it stay).
[[nodiscard]] int16_t PasteCopiedObjects(int16_t id, const CopiedObjects& copied, int16_t dh, int16_t dv,
                                         const FieldResolver& resolve, const DefaultFormats& formats);

}  // namespace tabulo::layout
