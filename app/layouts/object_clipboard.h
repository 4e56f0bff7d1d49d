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
//   picture its picture's catalog entry record (18 + 8n bytes, its length
//           byte first; empty when the picture could not be read), then
//           the data of each of its n items in the entry's order;
//   portal  its 18-byte style;
//   others  nothing.
//
// Both flavours are outside input when pasted: every length must stay
// inside its flavour, the records be whole and of a known type, group
// spans lie inside the run, each style have its type's size and each
// picture's items the count and sizes its entry names. A flavour that
// breaks any of that pastes nothing. Pasted records never keep the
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

// A picture as it travels: its catalog entry record and its items' data.
struct PictureCopy {
  std::vector<uint8_t> entry;
  std::vector<std::vector<uint8_t>> items;
};
// The picture a picture object shows, by its key (length byte first);
// false when it cannot be read.
using PictureReader = std::function<bool(const uint8_t* key, PictureCopy* picture)>;
// A pasted picture stored in the pasting file with one use; its key there
// (length byte first, at most 5 bytes) in `key`. False when not stored.
using PictureWriter = std::function<bool(const PictureCopy& picture, uint8_t* key)>;

// A text's merge fields as they travel: the copying file's turn them into
// their fields' names, the pasting file's names back into its own keys
// (a name of no field there stays as it is).
using MergeFieldText = std::function<std::string(const std::string& text)>;

// One item of a picture: its type's four characters as a number (the
// first in the high byte) and its data.
struct PictureItem {
  uint32_t tag;
  std::vector<uint8_t> data;
};
// The picture of these items (at most 12): its entry record as the catalog
// writes one for them (their checksum, one use, no layout use, no change).
PictureCopy PictureOfItems(const std::vector<PictureItem>& items);
// The items of a sound picture in its entry's order; empty otherwise.
std::vector<PictureItem> ItemsOfPicture(const PictureCopy& picture);

// The entry record's item count when the entry is well formed (its length
// byte, 18 + 8n bytes, at most 12 items) and `items` are that many with the
// sizes it names; -1 otherwise.
int PictureItemCount(const std::vector<uint8_t>& entry);
bool PictureSound(const PictureCopy& picture);

// The flavours of the selected objects of loaded layout `id`, from the
// bottom up; false when nothing is selected or a store cannot be read. A
// picture whose picture `readPicture` cannot give (or without a reader)
// travels without it and is left out of a paste. A text holding symbols
// travels with its merge fields as `namesOf` writes them.
[[nodiscard]] bool CopySelectedObjects(int16_t id, const FieldNamer& nameOf, ObjectFlavours* flavours,
                                       const PictureReader& readPicture = {}, const MergeFieldText& namesOf = {});

// The copied objects as read back, before any is added to a layout.
struct CopiedObject {
  LayoutObjectRecord record{};
  std::vector<uint8_t> style;      // empty for types without one
  std::string fieldName;           // fields
  std::string text;                // texts
  uint16_t textWord = 0;           // texts: which attributes the runs set
  std::vector<uint8_t> styleRuns;  // texts: the run table in memory order
  std::vector<uint8_t> paragraphScrap;
  PictureCopy picture;             // pictures; an empty entry when it did not travel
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
// no field when it has none of that name; a picture is stored anew by
// `writePicture` and shows that copy (a picture that did not travel, or
// is not stored, is left out); a text holding symbols is stored with its
// merge fields as `keysOf` writes them. The number added; -1 when a
// record cannot be added (those before it stay).
[[nodiscard]] int16_t PasteCopiedObjects(int16_t id, const CopiedObjects& copied, int16_t dh, int16_t dv,
                                         const FieldResolver& resolve, const DefaultFormats& formats,
                                         const PictureWriter& writePicture = {}, const MergeFieldText& keysOf = {});

}  // namespace tabulo::layout
