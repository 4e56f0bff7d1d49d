// The item iterator of value lists: custom lines, a field's index values,
// related values and other files' lists behind one stepping rule.
#include "value_list_items.h"

#include <cstring>

#include "fields/field_area.h"
#include "indexes/index_walker.h"
#include "indexes/index_work_records.h"
#include "records/related_record_set.h"
#include "store_key.h"
#include "value_list_references.h"
#include "value_list_texts.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"

namespace tabulo::valuelists {

namespace {

// Opening a list reads its definition, follows references into other files, and puts one of two
// sources behind a ValueListItems: LineSteps over the lines of a text, or IndexSteps over a
// field's index. Next moves through MoveForward or MoveBack, which step the source and pass on to
// the extra entries where the values run out. The source's position and at_ have to change
// together, so Rewind and WindToEnd set both. Current may be asked for a value only after a Step
// that succeeded; its result then passes through Translate before the caller sees it.
constexpr int16_t kUserTexts = 1011;  // 12 the other-value entry, 26 the edit entry

// The store takes and gives strings with their length in byte 0, so "abc" goes in as 3, a, b, c. A
// value over 255 bytes is cut for the key only. Without a target field, or when the store makes no
// key, the text itself serves as the key.
std::string SortKeyOf(const SortKeySource* target, const std::string& value) {
  if (target == nullptr || target->fieldKey[0] == 0) return value;
  uint8_t pascal[256] = {uint8_t(value.size() < 255 ? value.size() : 255)}, key[256] = {};
  std::memcpy(pascal + 1, value.data(), pascal[0]);
  if (!core::StoreSortKey(target->slot, target->fieldKey, pascal, key)) return value;
  return std::string(reinterpret_cast<char*>(key + 1), key[0]);
}

// The lines of a custom values text.
class LineSteps : public ValueSteps {
 public:
  // The target is copied, so the caller's need not outlive the iterator. A null one leaves target_
  // with an empty field key, for which SortKeyOf returns the text.
  LineSteps(const std::string& values, const SortKeySource* target) : lines_(ValueLines(values)) {
    if (target != nullptr) target_ = *target;
  }
  void ToStart() override { at_ = -1; }
  void ToEnd() override { at_ = int(lines_.size()); }
  bool Step(bool forward) override {
    at_ += forward ? 1 : -1;
    if (at_ < -1) at_ = -1;
    if (at_ > int(lines_.size())) at_ = int(lines_.size());
    return at_ >= 0 && at_ < int(lines_.size());
  }
  ValueListItem Current() override {
    ValueListItem item;
    // at_ must be on a line here. ValueListItems sees to that by asking only in state kValue,
    // which it enters after a successful Step.
    item.value = item.display = lines_[size_t(at_)];
    item.sortKey = SortKeyOf(&target_, item.value);
    return item;
  }

 private:
  std::vector<std::string> lines_;
  SortKeySource target_;
  int at_ = -1;
};

// A field's text in one repetition of the set's current record.
bool ReadText(core::RecordSet* set, core::FieldRef reference, int16_t repetition, std::string* text) {
  // The reference is passed by value, so the repetition is set in this copy and the caller's stays
  // as it was.
  if (!core::FieldRefSetRepetition(&reference, repetition)) return false;
  core::FieldValue value;
  XHandle handle = _XNewHandle(0);
  core::FieldValueInit(&value, nullptr, handle, 0);
  const int16_t code = core::GetFieldValue(set, &reference, &value, false);
  // The bytes belong to the value, so they are copied out before it and its handle are released.
  // On a nonzero code the caller's text stays unchanged.
  if (code == 0) text->assign(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length));
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code == 0;
}

// The index values of a field, each read back from a record that carries
// it; for related values only those of the related records.
class IndexSteps : public ValueSteps {
 public:
  // An opening that fails halfway also ends here, so each part is released only if it was
  // obtained. The cursor goes before the set, because closing it needs the set.
  ~IndexSteps() override {
    if (walker != nullptr) core::CloseIndexWalker(walker);
    if (listCursor != 0) core::RecordSetCloseCursor(set, &listCursor);
    if (set != nullptr) core::CloseRecordSet(&set);
  }
  void ToStart() override {
    if (walker != nullptr) core::IndexWalkerToStart(walker);
    // With both lengths at 0, Current gives an empty item until a step has reached a value.
    value_[0] = record_[0] = 0;
  }
  void ToEnd() override {
    if (walker != nullptr) core::IndexWalkerToEnd(walker);
  }
  bool Step(bool forward) override {
    // Related lists whose set or cursor could not be had open without a walker; they are lists
    // with no items.
    if (walker == nullptr) return false;
    // The walker writes into local buffers, so a step that finds nothing leaves value_ and record_
    // as they were.
    uint8_t value[256] = {};
    core::StoreKey record = {};
    const bool found = forward ? core::IndexWalkerNext(walker, listCursor, value, record)
                               : core::IndexWalkerPrev(walker, listCursor, value, record);
    if (!found) {
      // Off either end the walker stands at that end, so a step back in
      // the other direction reaches the last (first) value again.
      if (forward) ToEnd(); else core::IndexWalkerToStart(walker);
      return false;
    }
    std::memcpy(value_, value, sizeof value_);
    core::KeyCopy(record_, record);
    return true;
  }
  ValueListItem Current() override {
    ValueListItem item;
    // The sort key is set before any return below: an item whose record cannot be reached still
    // has its key, with value and display empty.
    item.sortKey.assign(reinterpret_cast<const char*>(value_ + 1), value_[0]);
    if (set == nullptr || record_[0] == 0 || !core::RecordSetGoToKey(set, record_)) return item;
    // The stored line whose sort key is the index value: the value as it
    // was typed, capitals and all, not the index's form of it.
    const core::FieldRef& walked = walkFirst ? first : second;
    // Doubles as the mark that a line was found: 0 until then, and the loop over the repetitions
    // ends once it is set.
    int16_t repetition = 0;
    std::string found;
    const int repetitions = walked.definition.repetitions > 0 ? walked.definition.repetitions : 1;
    for (int16_t rep = 1; rep <= repetitions && repetition == 0; ++rep) {
      std::string text;
      if (!ReadText(set, walked, rep, &text)) continue;
      SortKeySource source;
      // The keys compared are built with the walked field's own slot and key, because the index
      // value came from that field.
      source.slot = walked.document->mainSlot;
      core::KeyCopy(source.fieldKey, walked.fieldKey);
      // If the text has the lines Red and Blue and the walker stands on the key of Blue, the first
      // line's key differs and the second's matches: found becomes "Blue", with the repetition it
      // stood in.
      for (const std::string& line : ValueLines(text))
        if (SortKeyOf(&source, line) == item.sortKey) {
          found = line;
          repetition = rep;
          break;
        }
    }
    // A key that no line reproduces comes back with empty texts but still counts as an item.
    if (repetition == 0) return item;
    if (!showSecond) {
      item.value = item.display = found;
      return item;
    }
    const core::FieldRef& shown = walkFirst ? second : first;
    std::string other;
    // The second field is read in the repetition where the walked value was found. Repetition 1 is
    // tried when that one cannot be read, not when it is merely empty. A container is not read as
    // text and leaves the other text empty.
    if (shown.definition.dataType != core::kContainerType && !ReadText(set, shown, repetition, &other))
      ReadText(set, shown, 1, &other);
    // Only the first line is taken, so the display stays one line.
    other = ValueLines(other).empty() ? std::string() : ValueLines(other).front();
    // The value comes from the first field whichever index is walked; walking the second changes
    // the order and the sort key, not what a chosen item gives.
    const std::string& firstText = walkFirst ? found : other;
    const std::string& secondText = walkFirst ? other : found;
    item.value = firstText;
    // Two blanks part the texts: "CH" and "Switzerland" give "CH  Switzerland", 15 bytes. A first
    // text of 254 bytes gets one blank and one of 255 or more gets none, so the blanks themselves
    // do not pass byte 255; the cut below then drops whatever of the second text does.
    item.display = firstText + std::string(firstText.size() >= 255 ? 0 : firstText.size() == 254 ? 1 : 2, ' ') +
                   secondText;
    if (item.display.size() > 255) item.display.resize(255);
    return item;
  }

  // The set, the walker and the cursor are owned here and released by the destructor; the opening
  // functions below fill them in.
  core::RecordSet* set = nullptr;
  core::IndexWalker* walker = nullptr;
  int16_t listCursor = 0;
  core::FieldRef first{}, second{};
  // walkFirst turns false only in OpenWalker and only with showSecond set, so Current does not
  // take an unfilled second reference for the walked field.
  bool showSecond = false, walkFirst = true;

 private:
  uint8_t value_[256] = {};
  core::StoreKey record_ = {};
};

// The fields of a definition in the document that holds them (through the
// relationship of the first key when there is one).
int16_t MakeFieldRefs(core::DocRecord* document, const ValueListDefinition& definition, IndexSteps* steps,
                      uint8_t* relation) {
  uint8_t fieldKey[16] = {};
  // The repetition in either key is split off and dropped, since Current looks for the matching
  // repetition itself.
  uint16_t repetition = 0;
  relation[0] = 0;
  if (!core::SplitFieldValueKey(definition.firstKey, relation, fieldKey, &repetition) ||
      !core::FieldRefMake(document, relation[0] != 0 ? relation : nullptr, fieldKey, &steps->first) ||
      steps->first.document == nullptr)
    return kValueListFieldMissing;
  steps->showSecond = (definition.flags & kShowSecondField) != 0;
  // The second key is resolved only for a list that shows it; otherwise an unusable second key
  // does not stop the list from opening.
  if (steps->showSecond) {
    uint8_t secondRelation[16] = {}, secondField[16] = {};
    if (!core::SplitFieldValueKey(definition.secondKey, secondRelation, secondField, &repetition) ||
        !core::FieldRefMake(document, secondRelation[0] != 0 ? secondRelation : nullptr, secondField,
                            &steps->second) ||
        steps->second.document == nullptr)
      return kValueListFieldMissing;
  }
  return 0;
}

// The walker over the second field's index when it is shown and orders the
// list, else over the first field's.
int16_t OpenWalker(const ValueListDefinition& definition, IndexSteps* steps) {
  // A second field that cannot have an index (3153) is no failure: the list falls back to the
  // first field's order. Other codes end the opening. For the first field there is no fallback, so
  // its 3153 goes to the caller.
  if (steps->showSecond && !(definition.flags & kSortByFirstField)) {
    const int16_t code = core::OpenIndexWalker(&steps->second, core::kWalkWholeValues, &steps->walker);
    if (code == 0) {
      steps->walkFirst = false;
      return 0;
    }
    if (code != kValueListNoIndex) return code;
  }
  steps->walkFirst = true;
  return core::OpenIndexWalker(&steps->first, core::kWalkWholeValues, &steps->walker);
}

// Related values: the relationship followed from the set's current record,
// also a new record whose match value is typed but not stored.
int16_t OpenRelated(core::DocRecord* document, const ValueListDefinition& definition, core::RecordSet* records,
                    IndexSteps* steps) {
  if (records == nullptr) return kValueListMissing;
  uint8_t relation[16] = {};
  if (int16_t code = MakeFieldRefs(document, definition, steps, relation)) return code;
  // The relationship starts from a record of the list's document: either the given set is on that
  // document, or its parent set is, as when the caller stands in a related list. The search goes
  // one level up and no further.
  core::RecordSet* parent = records->document == document ? records
                            : records->parent != nullptr && records->parent->document == document ? records->parent
                                                                                                    : nullptr;
  if (parent == nullptr) return kValueListNoRelation;
  // A record being entered may have a match value its related list was not
  // gathered for; the list is gathered again from the value as typed.
  if (parent->flags & (core::kSetNewRecord | core::kSetModified)) core::DropRelatedListsOfSet(document, relation);
  const int16_t code = core::OpenRelatedRecordSet(parent, relation, core::kNoPositioning, &steps->set);
  // The code counts only when no set came back. Should it be 0 even then, the list opens without a
  // walker and has no items.
  if (steps->set == nullptr) return code;
  // Without related records every step finds nothing.
  if (!core::RecordSetOpenCursor(steps->set, &steps->listCursor)) return 0;
  return OpenWalker(definition, steps);
}

// The walker gets no cursor here, so it covers the whole index; the set over all records serves
// Current for going to a record and reading its text. The relation filled in by MakeFieldRefs is
// not needed further.
int16_t OpenFieldValues(core::DocRecord* document, const ValueListDefinition& definition, bool quietly,
                        IndexSteps* steps) {
  core::DocRecord* holder = nullptr;
  if (!OpenValueListFile(document, definition, quietly, false, &holder)) return kValueListFileMissing;
  uint8_t relation[16] = {};
  if (int16_t code = MakeFieldRefs(holder, definition, steps, relation)) return code;
  if (!core::OpenRecordSetAt(holder, nullptr, core::kAllRecordsListKey, false, &steps->set)) return -1;
  return OpenWalker(definition, steps);
}

}  // namespace

// custom_ stays false, which makes Text collect the items by stepping.
ValueListItems::ValueListItems(std::unique_ptr<ValueSteps> steps, bool withOther, bool withEdit)
    : steps_(std::move(steps)), withOther_(withOther), withEdit_(withEdit) {}

ValueListItems::ValueListItems(std::string values, bool withOther, bool withEdit, const SortKeySource* target)
    : steps_(new LineSteps(values, target)),
      customText_(std::move(values)),
      custom_(true),
      withOther_(withOther),
      withEdit_(withEdit) {}

ValueListItems::~ValueListItems() = default;

namespace {
// Shared by all documents and overwritten by each Open, quiet ones included, so it has to be read
// before another list is opened. Iterators built directly from a text leave it alone.
int16_t gLastValueListError = 0;  // one program, one last opening
}  // namespace

int16_t LastValueListError() { return gLastValueListError; }

int16_t ValueListItems::Open(core::DocRecord* document, const uint8_t* key, bool withOther, bool withEdit,
                             const SortKeySource* target, std::unique_ptr<ValueListItems>* out,
                             core::RecordSet* records, bool quietly) {
  // OpenItems has many returns; recording the code here catches them all.
  gLastValueListError = OpenItems(document, key, withOther, withEdit, target, out, records, quietly);
  return gLastValueListError;
}

int16_t ValueListItems::OpenItems(core::DocRecord* document, const uint8_t* key, bool withOther, bool withEdit,
                                  const SortKeySource* target, std::unique_ptr<ValueListItems>* out,
                                  core::RecordSet* records, bool quietly) {
  // Cleared first, so after any failure the caller holds no iterator, not even an earlier one.
  out->reset();
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition)) return kValueListMissing;
  // Following references overwrites the key it is given, so it works on a copy; a key of length 3
  // copies 4 bytes, its length included.
  uint8_t followed[16] = {};
  std::memcpy(followed, key, size_t(key[0] <= 15 ? key[0] : 15) + 1);
  if (definition.flags & kOtherFileList) {
    core::DocRecord* holder = nullptr;
    const int16_t code = FollowValueListReferences(document, followed, &definition, &holder, {}, quietly);
    if (code == kReferenceFileMissing) return kValueListFileMissing;
    if (code != kReferenceFollowed) return code == kReferenceLoop ? code : int16_t(kValueListMissing);
    // From here on document, definition and followed all describe the list at the end of the
    // chain, not the one asked for.
    document = holder;
  }
  if (definition.IsCustom()) {
    std::string values;
    if (!ReadValueListText(document, followed, &values)) return kValueListMissing;
    out->reset(new ValueListItems(std::move(values), withOther, withEdit, target));
    (*out)->definition_ = definition;
    (*out)->valuesDocument_ = document;
    return 0;
  }
  // Only custom lists offer the edit entry.
  auto steps = std::make_unique<IndexSteps>();
  const int16_t code = (definition.flags & kRelatedValues) ? OpenRelated(document, definition, records, steps.get())
                                                           : OpenFieldValues(document, definition, quietly, steps.get());
  if (code != 0) return code;
  // Both are taken out before the steps are moved into the iterator, after which the pointer is
  // empty.
  const bool walkFirst = steps->walkFirst;
  // For fields reached through a relationship this is the related file, so Translate starts from
  // the formats of the file that stores the values.
  const core::DocRecord* holder = steps->first.document;
  // The constructor is private, so std::make_unique could not call it.
  out->reset(new ValueListItems(std::move(steps), withOther, false));
  (*out)->valuesDocument_ = holder;
  (*out)->definition_ = definition;
  // Marks in the iterator's own copy of the definition which index OpenWalker settled on.
  // WalksSecondField needs it: a list meant to follow its second field may have fallen back to the
  // first.
  if (walkFirst) (*out)->definition_.flags |= kWalkFirstField;
  return 0;
}

bool ValueListItems::WalksSecondField() const {
  return (definition_.flags & kShowSecondField) && !(definition_.flags & kWalkFirstField);
}

ValueListItem ValueListItems::Extra(bool other) const {
  ValueListItem item;
  item.isOther = other;
  item.isEdit = !other;
  item.display = ListText(kUserTexts, other ? 12 : 26);
  // As unsigned bytes FF FE sorts before FF FF, the same order in which MoveForward gives the two
  // entries.
  item.sortKey = other ? "\xFF\xFE" : "\xFF\xFF";
  return item;
}

// With two values and both extra entries, repeated calls give value, value, other, edit, then
// false; further calls stay at kPast.
bool ValueListItems::MoveForward() {
  switch (at_) {
    case At::kBefore:
    case At::kValue:
      if (steps_->Step(true)) {
        at_ = At::kValue;
        return true;
      }
      [[fallthrough]];
    case At::kOther:
      // This label is also reached by falling through from the values, with at_ still kBefore or
      // kValue. The test tells the two ways apart; without it the other-value entry would be given
      // again and again.
      if (at_ != At::kOther && withOther_) {
        at_ = At::kOther;
        return true;
      }
      if (withEdit_) {
        at_ = At::kEdit;
        return true;
      }
      break;
    case At::kEdit:
    case At::kPast:
      break;
  }
  at_ = At::kPast;
  return false;
}

// The cases stand in reverse order of the items, so an entry not asked for falls through to the
// one before it.
bool ValueListItems::MoveBack() {
  switch (at_) {
    case At::kPast:
      if (withEdit_) {
        at_ = At::kEdit;
        return true;
      }
      [[fallthrough]];
    case At::kEdit:
      if (withOther_) {
        at_ = At::kOther;
        return true;
      }
      [[fallthrough]];
    case At::kOther:
      // Winding to the end makes the step below land on the last value. The kValue case enters
      // after this line, or each step back would start from the end again.
      steps_->ToEnd();
      [[fallthrough]];
    case At::kValue:
      if (steps_->Step(false)) {
        at_ = At::kValue;
        return true;
      }
      break;
    case At::kBefore:
      break;
  }
  // Before the first value the source is rewound as well, so the next move forward gives the first
  // value.
  steps_->ToStart();
  at_ = At::kBefore;
  return false;
}

void ValueListItems::Translate(ValueListItem* item) const {
  // Values over 255 bytes stay as read, because the translation works on a text with a one-byte
  // length. The sort key is not translated in any case.
  if (formats_.usingDocument == nullptr || valuesDocument_ == nullptr || item->value.empty() ||
      item->value.size() > 255)
    return;
  uint8_t text[256] = {uint8_t(item->value.size())};
  std::memcpy(text + 1, item->value.data(), text[0]);
  core::TranslateValueText(valuesDocument_, formats_.usingDocument, formats_.dataType, false, text);
  // A display that is the value alone shows it as it is given; one with a
  // second field's text beside it keeps both as read.
  const bool displayIsValue = item->display == item->value;
  item->value.assign(reinterpret_cast<const char*>(text + 1), text[0]);
  if (displayIsValue) item->display = item->value;
}

bool ValueListItems::Next(int step, ValueListItem* item) {
  bool found = step != 0 || (at_ != At::kBefore && at_ != At::kPast);
  // Moving ends at the first failure. On the fourth of five values without extra entries, Next(3)
  // reaches the fifth, fails on the next move, returns false and leaves the iterator past the end.
  for (int moved = 0; found && moved < (step < 0 ? -step : step); ++moved)
    found = step > 0 ? MoveForward() : MoveBack();
  if (!found) return false;
  // A null item moves the iterator without reading anything from the record.
  if (item != nullptr) {
    *item = at_ == At::kOther ? Extra(true) : at_ == At::kEdit ? Extra(false) : steps_->Current();
    if (at_ == At::kValue) Translate(item);
  }
  return true;
}

void ValueListItems::Rewind() {
  steps_->ToStart();
  at_ = At::kBefore;
}

// A Next(-1) after this gives the edit entry if asked for, else the other-value entry, else the
// last value.
void ValueListItems::WindToEnd() {
  steps_->ToEnd();
  at_ = At::kPast;
}

std::string ValueListItems::Text(int* count) {
  // A custom list returns its text as stored, plus the extra entries, without moving the iterator.
  // Only the count is held to 1,024 here; the text is not cut.
  if (custom_) {
    std::string text = customText_;
    if (withOther_ || withEdit_) {
      if (!text.empty() && text.back() != '\r') text += '\r';
      if (withOther_) text += Extra(true).display + "\r";
      if (withEdit_) text += Extra(false).display + "\r";
      // At least one entry was added and each ends in a return, so what is removed is that last
      // return: lines A and B with both entries give four lines and no empty fifth.
      text.pop_back();
    }
    const int lines = int(ValueLines(text).size());
    if (count != nullptr) *count = lines < kTextItemLimit ? lines : kTextItemLimit;
    return text;
  }
  std::string text;
  int taken = 0;
  Rewind();
  ValueListItem item;
  // The limit is tested before Next, so reaching it does not step over one more item. Going
  // through Next also brings in the extra entries and the translated values.
  while (taken < kTextItemLimit && Next(1, &item)) {
    for (char& c : item.display)
      if (c == '\r') c = ' ';
    // The separating return counts too: 10 bytes so far and a display of 5 make 16. The first item
    // that does not fit ends the text whole; shorter ones after it are not tried.
    const size_t grown = text.size() + (taken > 0 ? 1 : 0) + item.display.size();
    if (grown > kTextByteLimit) break;
    if (taken > 0) text += '\r';
    text += item.display;
    ++taken;
  }
  if (count != nullptr) *count = taken;
  return text;
}

bool ReadValueListValues(core::DocRecord* document, const uint8_t* key, std::vector<std::string>* values,
                         bool quietly, const ValueFormats* formats) {
  std::unique_ptr<ValueListItems> items;
  // No record set is passed, so a list of related values fails here with 3154. On failure the
  // caller's values stay as they were.
  if (ValueListItems::Open(document, key, false, false, nullptr, &items, nullptr, quietly) != 0) return false;
  // Has to come before the first Next, since an item is translated as it is handed out.
  if (formats != nullptr) items->GiveIn(*formats);
  values->clear();
  ValueListItem item;
  while (items->Next(1, &item)) values->push_back(item.value);
  return true;
}

bool ReadValueListValues(core::DocRecord* document, const uint8_t* key, std::vector<std::string>* values) {
  return ReadValueListValues(document, key, values, false);
}

}  // namespace tabulo::valuelists
