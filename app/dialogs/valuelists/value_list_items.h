// Stepping through the items of a value list, whatever holds its values: the
// lines of a custom list, the distinct values of a field's index (of this
// file or another), the index values carried by the records related to the
// current record (also a new record whose match value is not stored yet),
// or another file's value list followed to its end. The values come first,
// then the two extra entries a caller may ask for (the other-value entry,
// sort key FF FE, and the edit entry, sort key FF FF, both after every
// value), forward or back any number of items, rewound or wound to the end;
// and all items as one return-separated text of at most 1,024 lines.
// Field and related values are read from the store at each step: the
// iterator keeps a position, not a copy.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "value_list_definition.h"

namespace tabulo::valuelists {

// The file whose formats a list's values are given in, and the type of the
// field that takes them: numbers, dates and times are rewritten from the
// formats of the file holding the values into that file's (type 1, text,
// and 5, containers, never are).
struct ValueFormats {
  const core::DocRecord* usingDocument = nullptr;
  uint8_t dataType = 1;
};

// Codes of opening an iterator.
enum : int16_t {
  kValueListFileMissing = 100,
  kValueListFieldMissing = 102,
  kValueListNoIndex = 3153,
  kValueListMissing = 3154,
  kValueListUnrelated = 3159,
  kValueListNoRelation = 407,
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

// What the values are read from, one at a time.
class ValueSteps {
 public:
  virtual ~ValueSteps() = default;
  virtual void ToStart() = 0;
  virtual void ToEnd() = 0;
  // One value forward or back; false when there is none.
  virtual bool Step(bool forward) = 0;
  // The value last reached.
  virtual ValueListItem Current() = 0;
};

class ValueListItems {
 public:
  // Opens the value list `key` of `document`: custom values; a field's
  // values (the second field shown beside the first when asked); related
  // values, for which `records` is the set whose current record the
  // relationship starts from (3154 without it); another file's list,
  // followed to the list holding the values. Codes: 0; 3154 no such list or
  // no custom text; 100 the file cannot be opened; 102 a field is missing;
  // 3153 the walked field cannot have an index; 407 the relationship cannot
  // be followed from the set; 3 a chain of other-file lists that loops.
  // Another file a list names is found open or opened in the background;
  // `quietly` (while fields are drawn) a missing one is neither reported
  // nor asked for: the list just has no items (100).
  static int16_t Open(core::DocRecord* document, const uint8_t* key, bool withOther, bool withEdit,
                      const SortKeySource* target, std::unique_ptr<ValueListItems>* out,
                      core::RecordSet* records = nullptr, bool quietly = false);
  // Iterators over a text already at hand (also a list's text being edited).
  ValueListItems(std::string values, bool withOther, bool withEdit, const SortKeySource* target);
  ~ValueListItems();

  // Moves `step` items (0: the current one again); false when no item is there.
  bool Next(int step, ValueListItem* item);
  void Rewind();
  void WindToEnd();
  // All items as lines; `count` the number of lines. Field and related
  // values are collected from the start (the iterator is left past its
  // end): at most 1,024 items and 24,576 bytes, returns within an item
  // turned into blanks.
  std::string Text(int* count);

  const ValueListDefinition& definition() const { return definition_; }
  bool IsFieldValueList() const { return (definition_.flags & kFieldValues) != 0; }
  bool IsRelatedValueList() const { return (definition_.flags & kRelatedValues) != 0; }
  bool WalksSecondField() const;
  // Values from now on come in the formats of `formats` (none: as stored).
  void GiveIn(const ValueFormats& formats) { formats_ = formats; }

 private:
  static int16_t OpenItems(core::DocRecord* document, const uint8_t* key, bool withOther, bool withEdit,
                           const SortKeySource* target, std::unique_ptr<ValueListItems>* out,
                           core::RecordSet* records, bool quietly);
  enum class At { kBefore, kValue, kOther, kEdit, kPast };
  ValueListItems(std::unique_ptr<ValueSteps> steps, bool withOther, bool withEdit);
  bool MoveForward();
  bool MoveBack();
  ValueListItem Extra(bool other) const;
  void Translate(ValueListItem* item) const;

  ValueListDefinition definition_;
  std::unique_ptr<ValueSteps> steps_;
  std::string customText_;  // custom lists only
  bool custom_ = false;
  const core::DocRecord* valuesDocument_ = nullptr;  // the file holding the values
  ValueFormats formats_;
  bool withOther_, withEdit_;
  At at_ = At::kBefore;
};

// The result of the last opening of an item iterator (0 at start and after
// a success): what a field whose list was refused shows in its place.
int16_t LastValueListError();

// All values of a value list in order (the sort by a value list reads
// them, and fields offering a list); the list's file opened as `Open` does.
bool ReadValueListValues(core::DocRecord* document, const uint8_t* key, std::vector<std::string>* values,
                         bool quietly, const ValueFormats* formats = nullptr);
bool ReadValueListValues(core::DocRecord* document, const uint8_t* key, std::vector<std::string>* values);

}  // namespace tabulo::valuelists
