// Stepping through the items of a custom value list: its lines, then the
// two extra entries a caller may ask for (the other-value entry, sort key
// FF FE, and the edit entry, sort key FF FF, both after every value), forward
// or back any number of items, rewound or wound to the end; and all items as
// one return-separated text of at most 1,024 lines.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "value_list_definition.h"

namespace tabulo::valuelists {

// Codes of opening an iterator.
enum : int16_t {
  kValueListFileMissing = 100,
  kValueListFieldMissing = 102,
  kValueListNoIndex = 3153,
  kValueListMissing = 3154,
  kValueListUnrelated = 3159,
};
constexpr int kTextItemLimit = 1024;
constexpr size_t kTextByteLimit = 24576;

struct ValueListItem {
  std::string value;    // the value (empty for the extra entries)
  std::string display;  // what a menu shows
  std::string sortKey;  // comparable with the target field's index keys
  bool isOther = false;
  bool isEdit = false;
};

// Where a value's sort key comes from: a field's index keys (slot and field
// key), or, without a field, the value's own text.
struct SortKeySource {
  int16_t slot = 0;
  uint8_t fieldKey[16] = {};
};

class ValueListItems {
 public:
  // Opens the custom values of the value list; 3154 when it has no
  // definition or no values item, or when its values come from elsewhere.
  static int16_t Open(core::DocRecord* document, const uint8_t* key, bool withOther, bool withEdit,
                      const SortKeySource* target, std::unique_ptr<ValueListItems>* out);
  // Iterators over a text already at hand (also a list's text being edited).
  ValueListItems(std::string values, bool withOther, bool withEdit, const SortKeySource* target);

  // Moves `step` items (0: the current one again); false when no item is there.
  bool Next(int step, ValueListItem* item);
  void Rewind() { position_ = -1; }
  void WindToEnd() { position_ = Count(); }
  // All items as lines; `count` the number of lines.
  std::string Text(int* count) const;

  const ValueListDefinition& definition() const { return definition_; }

 private:
  int Count() const;
  ValueListItem ItemAt(int index) const;

  ValueListDefinition definition_;
  std::string values_;
  std::vector<std::string> lines_;
  bool withOther_, withEdit_;
  SortKeySource target_;
  bool hasTarget_ = false;
  int position_ = -1;  // -1 before the first item, Count() past the last
};

// All values of a value list in order (the sort by a value list reads them).
bool ReadValueListValues(core::DocRecord* document, const uint8_t* key, std::vector<std::string>* values);

}  // namespace tabulo::valuelists
