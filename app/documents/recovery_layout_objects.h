// Recovering a damaged file: the objects of one layout. Field objects whose
// field or relationship is no serial id, text objects whose style is not in
// the layout's styles area and pictures whose library object is gone are
// deleted; when that leaves a group marker without its partner, every group
// marker goes. What stays is renumbered: the portal each object sits in, the
// span of each group and the objects each part lists keep naming the same
// objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tabulo::documents {

// What the check asks of the file, each with a key of a length byte and up
// to 5 bytes.
struct LayoutObjectChecks {
  // A text object's style is stored in the layout's styles area.
  std::function<bool(const uint8_t* styleKey)> styleExists;
  // A picture's library object exists (catalog kinds 0 to 2).
  std::function<bool(const uint8_t* objectKey)> libraryObjectExists;
};

struct CheckedLayoutObjects {
  std::vector<uint8_t> objects;               // the object records kept, in file order
  std::vector<int> newIndex;                  // per object checked: its new index, -1 when deleted
  std::vector<std::vector<uint8_t>> pictures;  // the library key of each picture kept
  int deleted = 0;
};

// Checks the object array as stored (50-byte records, file order; a ragged
// end is dropped), walking from the last object to the first.
CheckedLayoutObjects CheckLayoutObjects(const uint8_t* stored, size_t length, const LayoutObjectChecks& checks);

// A part's stored list of object indices (16-bit, file order) with deleted
// objects left out and the others renumbered.
std::vector<uint8_t> RenumberPartObjects(const std::vector<uint8_t>& list, const std::vector<int>& newIndex);

}  // namespace tabulo::documents
