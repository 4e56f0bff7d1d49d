// Record sets of a browse window and field values read through them.
#include "record_state.h"

#include <cstring>

#include "catalog/catalog.h"
#include "conversion/clock_values.h"
#include "sample_text.h"
#include "locale_formats.h"
#include "catalog/catalog_names.h"
#include "core/handle_bytes.h"
#include "core/xcore.h"
#include "editing/record_editing.h"
#include "node_cursor.h"
#include "operations/record_operations.h"
#include "store_key.h"
#include "sorting/summary_values.h"
#include "fields/field_area.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"
#include "values/field_value.h"
#include "values/style_byte_order.h"

namespace tabulo::browse {

// Keeps two record sets over one document: set_ stands on the window's current record, while
// drawing moves rows_ without disturbing it. Open starts both on all records, and GoToRecord,
// Resync, Restart and UseFindRequests keep current_ in step with set_, 0 meaning no current
// record. UseFindRequests turns both sets to the find requests and back, holding the browse list
// and position meanwhile. CoreFieldValues and ReadFieldText read a field through the set they are
// given, so the caller must place that set on the record beforehand.
bool RecordState::Open(core::DocRecord* document) {
  Close();
  document_ = document;
  if (!core::OpenRecordSetAt(document, nullptr, core::kAllRecordsListKey, false, &set_)) {
    set_ = nullptr;
    return false;
  }
  // A local document's edits go straight into its file, as its scratch
  // store is the file itself.
  if (core::DocIsLocal(document)) set_->flags |= core::kSetDirect;
  // Open succeeds without the drawing set: the uses of rows_ allow for null, and RowSet then has
  // no row to give.
  if (!core::OpenRecordSetAt(document, nullptr, core::kAllRecordsListKey, false, &rows_)) rows_ = nullptr;
  current_ = 0;
  if (Count() > 0 && core::RecordSetGoToIndex(set_, 1)) current_ = 1;
  return true;
}

void RecordState::Close() {
  if (rows_ != nullptr) core::CloseRecordSet(&rows_);
  if (set_ != nullptr) core::CloseRecordSet(&set_);
  rows_ = set_ = nullptr;
  current_ = 0;
}

int32_t RecordState::Count() const { return set_ != nullptr ? int32_t(core::RecordSetCount(set_)) : 0; }

bool RecordState::GoToRecord(int32_t position) {
  if (set_ == nullptr || position < 1 || position > Count()) return false;
  if (position == current_) return true;
  // The gate is asked only for a move to another record within range, and before the set moves, so
  // a refusal leaves the set and current_ as they were.
  if (exitGate_ && !exitGate_()) return false;
  if (!core::RecordSetGoToIndex(set_, position)) return false;
  current_ = position;
  // Must follow the move, as it compares the set's new current key with the record entered last.
  NoteRecordLeft();
  return true;
}

void RecordState::NoteRecordEntered() {
  if (set_ == nullptr || requests_ || current_ < 1 || core::RecordSetHasNoRecord(set_)) return;
  // The key is kept rather than the position, so the record is still recognised after the list or
  // its order changes.
  core::KeyCopy(lastLeft_, set_->currentKey);
}

void RecordState::NoteRecordLeft() {
  if (set_ == nullptr || requests_ || lastLeft_[0] == 0) return;
  // While the entered record is still current it has not been left. With current_ at 0 there is
  // nothing to compare, and the entered record becomes the last one.
  if (current_ >= 1 && core::KeyCompare(set_->currentKey, lastLeft_)) return;
  core::KeyCopy(lastRecord_, lastLeft_);
}

void RecordState::Resync() {
  if (set_ == nullptr) return;
  // KeyCompare is true for equal keys, so this runs when the lists differ. The drawing set then
  // starts at the first row, since its old place belonged to the other list.
  if (rows_ != nullptr && !core::KeyCompare(rows_->listKey, set_->listKey)) {
    core::RecordSetSetListKey(rows_, set_->listKey);
    core::RecordSetGoToIndex(rows_, 1);
  }
  int32_t count = Count();
  // A find request is never a stored record, but it is the set's current one.
  bool none = requests_ ? core::KeyCompare(set_->currentKey, core::kNoRecordKey) : core::RecordSetHasNoRecord(set_);
  int32_t position = none ? 0 : core::RecordSetGetPosition(set_);
  if (position < 1 && count > 0) {
    // When the set has no usable position, the old one is held to the new count: if the last of 10
    // records was deleted, current_ 10 with a count of 9 gives 9.
    position = current_ > count ? count : current_ < 1 ? 1 : current_;
    if (!core::RecordSetGoToIndex(set_, position)) position = 0;
  }
  current_ = count > 0 ? position : 0;
  NoteRecordLeft();
}

namespace {

// List and flag change together, so that a set back on the records does not keep the mark of the
// find requests. Placing the set on an index afterwards is left to the caller.
void SwitchList(core::RecordSet* set, const uint8_t* key, bool unstored) {
  if (set == nullptr) return;
  core::RecordSetSetListKey(set, key);
  if (unstored) set->flags |= core::kSetUnstored;
  else set->flags &= uint8_t(~core::kSetUnstored);
}

}  // namespace

bool RecordState::CountFindRequests() {
  if (document_ == nullptr) return false;
  // Reset before the list is opened, so that a list that cannot be opened leaves a count of 0
  // rather than an old one.
  document_->findRequestCount = 0;
  bool criteria = false;
  core::NodeCursor list(document_->stateSlot, core::kFindRequestListKey);
  if (!list.open()) return false;
  core::StoreKey request, key;
  core::StoreSeekFirst(list.slot());
  while (core::StoreNextKey(list.slot(), request)) {
    ++document_->findRequestCount;
    // Once the answer is known the requests are no longer opened, but the loop goes on because the
    // count must cover them all.
    if (criteria) continue;
    core::NodeCursor inside(list.slot(), request);
    if (inside.open()) {
      core::StoreSeekFirst(inside.slot());
      criteria = core::StoreNextKey(inside.slot(), key);
    }
    core::StoreKeyExists(list.slot(), request);  // back on the request for the next step
  }
  return criteria;
}

// Both sets must already be on the find request list: a new request is made through set_, and
// index 1 is looked up in whatever list the sets hold.
bool RecordState::StartRequests() {
  hasLastFind_ = CountFindRequests();
  if (document_->findRequestCount == 0 && core::RecordSetNewRecord(set_, false, true) != 0) {
    current_ = 0;
    return false;
  }
  current_ = core::RecordSetGoToIndex(set_, 1) ? 1 : 0;
  if (rows_ != nullptr) core::RecordSetGoToIndex(rows_, 1);
  return current_ == 1;
}

bool RecordState::TakeAskOnNewRequest(uint32_t requests, int criteria) {
  if (!requests_ || !askOnNewRequest_ || set_ == nullptr) return false;
  int held = 0;
  core::StoreKey requestKey, key;
  if (current_ > 0 && core::KeyJoin2(requestKey, core::kFindRequestListKey, set_->currentKey)) {
    core::NodeCursor request(document_->stateSlot, requestKey);
    if (request.open()) {
      core::StoreSeekFirst(request.slot());
      // Stops as soon as enough criteria are found. The record mark is stored among them but is
      // not one, so it is not counted.
      while (held < criteria && core::StoreNextKey(request.slot(), key))
        if (!core::KeyCompare(key, core::kRecordMarkKey)) ++held;
    }
  }
  // Either condition is enough, but the number of requests must match exactly: with `requests` at
  // 10, an eleventh asks only if the current request holds enough criteria. Answering false leaves
  // the question open for a later call.
  if (document_->findRequestCount != requests && held < criteria) return false;
  askOnNewRequest_ = false;
  return true;
}

bool RecordState::UseFindRequests(bool requests) {
  // Asked for the mode it is already in, it changes nothing and reports whether the sets are open.
  if (set_ == nullptr || requests == requests_) return set_ != nullptr;
  if (requests) {
    askOnNewRequest_ = true;
    // List and position are saved before SwitchList replaces the set's list key, as they are the
    // only way back to the records.
    core::KeyCopy(browseList_, set_->listKey);
    browsePosition_ = current_;
    SwitchList(set_, core::kFindRequestListKey, true);
    SwitchList(rows_, core::kFindRequestListKey, true);
    requests_ = true;
    // If no request can be had, the sets stay on the find requests and requests_ stays true;
    // UseFindRequests(false) leads back.
    return StartRequests();
  }
  // Counted before leaving, so that HasLastFind reflects the requests as they were edited during
  // this visit.
  hasLastFind_ = CountFindRequests();
  SwitchList(set_, browseList_, false);
  SwitchList(rows_, browseList_, false);
  requests_ = false;
  int32_t count = Count();
  // The saved position is held to the list as it is now: 12 in a list of 9 gives 9, and 0 gives 1.
  // For an empty list the next line sets 0.
  current_ = browsePosition_ > count ? count : browsePosition_ < 1 ? 1 : browsePosition_;
  if (count == 0 || !core::RecordSetGoToIndex(set_, current_)) current_ = 0;
  if (rows_ != nullptr && count > 0) core::RecordSetGoToIndex(rows_, 1);
  return true;
}

// Takes effect when find mode is left. Entering find mode overwrites both values, so a call made
// before that is lost.
void RecordState::SetBrowseList(const uint8_t* listKey, int32_t position) {
  core::KeyCopy(browseList_, listKey);
  browsePosition_ = position;
}

bool RecordState::IsSubset() const {
  // Asks for the browse list rather than the set's own, so the answer stays about the records
  // while the sets walk the find requests.
  const uint8_t* list = BrowseList();
  return list != nullptr && !core::KeyCompare(list, core::kAllRecordsListKey);
}

// Moves without asking the exit gate, so an active field has to be dealt with before the call.
void RecordState::Restart() {
  current_ = 0;
  if (set_ != nullptr && Count() > 0 && core::RecordSetGoToIndex(set_, 1)) current_ = 1;
}

core::RecordSet* RecordState::RowSet(int32_t position) {
  // The range comes from set_ but the move is made in rows_, so both must hold the same list;
  // Resync and UseFindRequests see to that.
  if (rows_ == nullptr || position < 1 || position > Count()) return nullptr;
  // A set already on the row is not moved again, which matters when one row is asked for
  // repeatedly.
  if (core::RecordSetGetPosition(rows_) != position && !core::RecordSetGoToIndex(rows_, position)) return nullptr;
  return rows_;
}

core::RecordSet* RecordState::RowSetOfKey(const uint8_t* key) {
  if (rows_ == nullptr || key == nullptr || key[0] == 0) return nullptr;
  if (core::RecordSetGoToKey(rows_, key)) return rows_;
  // Not left on a key that names no record: the next row drawn walks from the first.
  core::RecordSetGoToIndex(rows_, 1);
  return nullptr;
}

void CoreFieldValues::SetActiveObject(int16_t index, const uint8_t* recordKey) {
  active_ = index;
  activeRecord_[0] = 0;
  // The key needs its length byte plus its content to fit. A null or longer key leaves the length
  // 0, which IsActiveField takes to mean any record.
  if (recordKey != nullptr && recordKey[0] < sizeof activeRecord_) core::KeyCopy(activeRecord_, recordKey);
}

bool CoreFieldValues::IsActiveField(int16_t index) {
  if (active_ < 0 || index != active_) return false;
  return activeRecord_[0] == 0 || set_ == nullptr || core::KeyCompare(set_->currentKey, activeRecord_);
}

bool CoreFieldValues::ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) {
  // Within a sub-summary part a summary field must give its group's value, so that is tried first;
  // other fields fall through to the plain read.
  if (GroupSummaryText(object, text)) return true;
  return ReadFieldText(document_, set_, object, repetition, false, text);
}

std::string CoreFieldValues::SampleText(const layout::LayoutObjectRecord& object, int repetition) {
  return MakeSampleText(document_, object.kind.field.dataType, object.tail.field.fieldKey, repetition, false, false);
}

void CoreFieldValues::SummariesOfPart(const layout::PartRecord* part) {
  const bool subSummary = part != nullptr && (part->type == layout::kLeadingSubsummary ||
                                              part->type == layout::kTrailingSubsummary) &&
                          part->breakField[0] > 0 && part->breakField[0] < sizeof summaryBreakField_;
  // A null part, another kind of part or a break key longer than 15 bytes sets the type to 0,
  // which turns GroupSummaryText off. The state lasts until the next call, so it has to be reset
  // after a sub-summary part is drawn.
  summaryPartType_ = subSummary ? part->type : 0;
  std::memset(summaryBreakField_, 0, sizeof summaryBreakField_);
  if (subSummary) std::memcpy(summaryBreakField_, part->breakField, size_t(part->breakField[0]) + 1);
}

bool CoreFieldValues::GroupSummaryText(const layout::LayoutObjectRecord& object, std::string* text) {
  // The group consists of this set's own records, so an object that names a relationship is read
  // the ordinary way.
  if (summaryPartType_ == 0 || set_ == nullptr || object.tail.field.relationKey[0] != 0) return false;
  core::FieldRef reference;
  if (!core::FieldRefMake(document_, nullptr, object.tail.field.fieldKey, &reference) ||
      reference.definition.storageKind != core::kSummaryField)
    return false;
  GroupSummaryResult(document_, set_, reference, summaryPartType_, summaryBreakField_, text);
  return true;
}

void GroupSummaryResult(core::DocRecord* document, core::RecordSet* set, const core::FieldRef& summary,
                        uint8_t partType, const uint8_t* breakField, std::string* text) {
  core::SummaryBreak group{partType, breakField};
  core::SummaryRequest request;
  request.recordKey = set->currentKey;
  request.summaryFieldKey = summary.fieldKey;
  request.summaryBreak = &group;
  request.resultType = summary.definition.dataType;
  request.listKey = set->listKey;
  // The result has its length in byte 0 and the text after it, at most 255 bytes. Starting from
  // zeros, a buffer that is not filled gives empty text.
  uint8_t result[256] = {};
  core::ComputeSummary(document, request, result);
  text->assign(reinterpret_cast<const char*>(result + 1), result[0]);
}

bool CoreFieldValues::ValueStyles(const layout::LayoutObjectRecord& object, int repetition,
                                  std::vector<uint8_t>* runs, std::vector<uint8_t>* paragraphs) {
  std::string text;
  FieldStyles styles;
  // The value is read again just for its styles. On false the caller's runs and paragraphs are
  // left untouched.
  if (!ReadFieldText(document_, set_, object, repetition, false, &text, &styles) || styles.empty()) return false;
  *runs = std::move(styles.runs);
  *paragraphs = std::move(styles.paragraphs);
  return true;
}

bool ReadFieldText(core::DocRecord* document, core::RecordSet* set, const layout::LayoutObjectRecord& object,
                   int repetition, bool reuse, std::string* text) {
  return ReadFieldText(document, set, object, repetition, reuse, text, nullptr);
}

namespace {

// The value's styles in machine order; a run table that does not fit its
// bytes is left out.
void TakeStyles(core::FieldValue* value, FieldStyles* styles) {
  *styles = FieldStyles();
  // The swap changes the table in place, so the flag is set right after it; otherwise a second
  // pass would turn the bytes round again.
  if (value->styleRuns != nullptr && (value->runsNative || core::SwapStyleRuns(value->styleRuns, false))) {
    value->runsNative = 1;
    styles->runs = BytesOfHandle(value->styleRuns);
  }
  if (value->paragraphStyles != nullptr &&
      (value->paragraphNative || core::SwapParagraphStyles(value->paragraphStyles, false))) {
    value->paragraphNative = 1;
    styles->paragraphs = BytesOfHandle(value->paragraphStyles);
  }
  // The style info goes only with a table that was taken; without one it keeps its default.
  if (!styles->empty()) styles->info = value->styleInfo;
}

}  // namespace

bool ReadFieldText(core::DocRecord* document, core::RecordSet* set, const layout::LayoutObjectRecord& object,
                   int repetition, bool reuse, std::string* text, FieldStyles* styles) {
  // Both outputs are cleared before the first check, so a failed read does not leave the previous
  // field's text or styles behind.
  text->clear();
  if (styles != nullptr) *styles = FieldStyles();
  if (set == nullptr) return false;
  core::FieldRef reference;
  // A length byte of 0 means the object names no relationship, which is passed on as null rather
  // than as an empty key.
  const uint8_t* relation = object.tail.field.relationKey[0] ? object.tail.field.relationKey : nullptr;
  if (!core::FieldRefMake(document, relation, object.tail.field.fieldKey, &reference) ||
      !core::FieldRefSetRepetition(&reference, int16_t(repetition)))
    return false;
  // Made only once the reference is good, so the returns above have nothing to free; from here on
  // there is a single way out.
  XHandle handle = _XNewHandle(0);
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, handle, 0);
  int16_t code = core::GetFieldValue(set, &reference, &value, reuse);
  // An empty field is not a failure: code 0 with length 0 returns true with empty text.
  if (code == 0 && value.length > 0)
    text->assign(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length));
  // Must come before the value is disposed, since the style tables are copied out of its handles.
  if (code == 0 && styles != nullptr) TakeStyles(&value, styles);
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code == 0;
}

TextSymbolValues CoreFieldValues::TextSymbols() {
  TextSymbolValues values;
  int32_t position = set_ != nullptr ? core::RecordSetGetPosition(set_) : 0;
  if (position > 0) values.record = std::to_string(position);
  if (userName_) values.userName = userName_();
  const TFileFormatRec* formats = shell::FileFormatsOf(document_);
  // One buffer serves both conversions, and it is read only after a call that answered 0;
  // otherwise that symbol stays empty.
  uint8_t text[256] = {};
  if (core::NowToValueText(core::kDateType, formats, text) == 0) values.date.assign(reinterpret_cast<char*>(text + 1), text[0]);
  if (core::NowToValueText(core::kTimeType, formats, text) == 0) values.time.assign(reinterpret_cast<char*>(text + 1), text[0]);
  return values;
}

std::string CoreFieldValues::FieldName(const layout::LayoutObjectRecord& object) {
  core::FieldDocument area = core::FieldDocumentOf(document_);
  uint8_t name[256] = {};
  if (!core::GetFieldName(&area, object.tail.field.fieldKey, name)) return "?";
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

std::string CoreFieldValues::RelationshipName(const uint8_t* relationKey) {
  uint8_t name[256] = {};
  if (relationKey[0] == 0 || !core::CatalogGetNameEntryEx(document_, core::kCatalogRelationships, relationKey, name))
    return std::string();
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

bool CoreFieldValues::MergeFieldText(const uint8_t* valueKey, int16_t portalIndex, bool names, std::string* text,
                                     uint8_t* dataType) {
  core::FieldRef reference;
  uint8_t relation[core::kStoreKeyBytes] = {}, field[core::kStoreKeyBytes] = {};
  uint16_t repetition = 1;
  // A key that cannot be split or leads to no valid field returns false before text and dataType
  // are touched.
  if (!core::SplitFieldValueKey(valueKey, relation, field, &repetition) ||
      !core::FieldRefFromKey(document_, valueKey, &reference) || !core::FieldRefIsValid(&reference))
    return false;
  *dataType = reference.definition.dataType;
  text->clear();
  if (names) {
    // The field's name is looked up in the document the reference leads to, whereas
    // RelationshipName looks in document_.
    core::FieldDocument area = core::FieldDocumentOf(reference.document);
    uint8_t name[256] = {};
    if (!core::GetFieldName(&area, reference.fieldKey, name)) return false;
    if (relation[0] != 0) *text = RelationshipName(relation) + "::";
    text->append(reinterpret_cast<char*>(name + 1), name[0]);
    // The first repetition has no suffix: relationship Orders, field Total and repetition 2 give
    // "Orders::Total-2", repetition 1 gives "Orders::Total".
    if (repetition >= 2) *text += "-" + std::to_string(repetition);
    return true;
  }
  if (*dataType == core::kContainerType) return true;  // a picture has no text to merge
  // Read as a field object of the same place would be, so that a portal's
  // row gives the value of its related record.
  layout::LayoutObjectRecord object;
  // Zeroed so that the members not set below hold no stray values when ValueText reads the object.
  std::memset(&object, 0, sizeof object);
  object.objectType = layout::kFieldObject;
  object.portalIndex = portalIndex;
  std::memcpy(object.tail.field.relationKey, relation, size_t(relation[0]) + 1);
  std::memcpy(object.tail.field.fieldKey, field, size_t(field[0]) + 1);
  object.kind.field.dataType = *dataType;
  // A value that cannot be read merges as empty text and still returns true, since the key itself
  // did name a field.
  if (!ValueText(object, repetition, text)) text->clear();
  return true;
}

int CoreFieldValues::DefinedRepetitions(const layout::LayoutObjectRecord& object) {
  core::FieldDocument area = core::FieldDocumentOf(document_);
  int count = core::GetFieldRepetitions(&area, object.tail.field.fieldKey);
  // A count below 1 becomes 1, so a caller can rely on at least one repetition.
  return count > 0 ? count : 1;
}

}  // namespace tabulo::browse
