// The export over the database core. The export order's entries name their
// field by relationship name and field key; each is resolved through the
// relationship from the source document, and entries whose field is gone
// are left out. A sorted found set is walked through its sorted list, whose
// steps give each record's group level.
#include "core_export_source.h"

#include <algorithm>
#include <cstring>

#include "core_field_store.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "records/related_record_set.h"
#include "records/sorted_list.h"
#include "records/temp_list.h"
#include "relations/relationships.h"
#include "sorting/found_set_sort.h"
#include "sorting/summary_values.h"
#include "startup/engine_callbacks.h"
#include "storage_facade.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"
#include "value_formats.h"
#include "loaded_layouts.h"
#include "window_layout.h"

namespace tabulo::exchange {

using namespace tabulo::core;

namespace {

constexpr uint8_t kExportRoot = 12;
constexpr uint8_t kExportOrderNode = 1;
constexpr uint8_t kGroupByNode = 2;
constexpr uint8_t kSettingsRoot = 2;
constexpr uint8_t kExportSettingNode = 15;

void NodeKey(uint8_t root, uint8_t node, StoreKey key) { KeyJoin2(key, KeyOfByte(root), KeyOfByte(node)); }

// The entries of a list node in key order, their values as byte strings.
bool ReadList(DocRecord* document, uint8_t node, std::vector<std::string>* values) {
  StoreKey path;
  NodeKey(kExportRoot, node, path);
  // Entries are appended to `values`, which is not cleared first. A node that opens but holds no
  // entries still gives true, so a caller can tell an empty list from a missing one.
  NodeCursor list(document->localSlot, path);
  if (!list.open()) return false;
  StoreSeekFirst(list.slot());
  StoreKey key;
  // An entry is a length byte and up to 255 bytes after it, so 256 bytes hold the longest one.
  uint8_t value[256];
  while (StoreNext(list.slot(), key, value)) values->emplace_back(reinterpret_cast<char*>(value + 1), value[0]);
  return true;
}

// Replaces the whole list: the old node is deleted, then a new one is filled in the order of
// `values`. The first refused write ends it with the engine's error, when the old list is already
// gone, so the result must be checked before the list is used.
int16_t WriteList(DocRecord* document, uint8_t node, const std::vector<std::string>& values) {
  StoreKey path;
  NodeKey(kExportRoot, node, path);
  // A document without this list yet has nothing to delete, and that must not count as an error.
  if (int16_t error = IgnoreMissing(StoreDelete(document->localSlot, path))) return error;
  NodeCursor list(document->localSlot, path, NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  uint16_t number = 0;
  for (const std::string& value : values) {
    StoreKey key;
    // Keys count from 1, so three values get keys 1, 2 and 3, and ReadList returns them in the
    // order given here.
    KeyFromNumber(key, ++number);
    uint8_t bytes[256];
    // The length has to fit one byte: a value of 300 bytes is stored as its first 255.
    bytes[0] = uint8_t(value.size() > 255 ? 255 : value.size());
    std::memcpy(bytes + 1, value.data(), bytes[0]);
    if (int16_t error = StorePut(list.slot(), key, bytes)) return error;
  }
  return kEngineNoErr;
}

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// Levels of zero and below all become 0, which the callers treat as not sorted by.
int16_t LevelOr0(int16_t level) { return level > 0 ? level : 0; }

// Keeps the length byte: a key of length 2 with bytes 5 and 7 gives the three bytes 2, 5, 7. Two
// keys joined this way therefore cannot be mistaken for another pair.
std::string KeyBytes(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

// How a relation key and a field key name a field on a layout.
std::string ObjectKeyOf(const uint8_t* relationKey, const uint8_t* fieldKey) {
  // A null relation key and an empty one both give a single zero byte, so a field of the document
  // itself compares equal however its missing relation is expressed. With field key 1, 5 (length
  // 1) the result is 0, 1, 5.
  return (relationKey != nullptr && relationKey[0] != 0 ? KeyBytes(relationKey) : std::string(1, '\0')) +
         KeyBytes(fieldKey);
}

}  // namespace

// What reading a field's value needs beyond its ExportFieldSpec. Entry i of `fields_` belongs to
// entry i of the list LoadFields hands out, and the `field` arguments of the other methods index
// it.
struct CoreExportSource::ResolvedField {
  FieldRef reference;       // through the relationship from the source document
  FieldRef relatedRef;      // the same field in the related document, read from its related set
  // Index into `relations_`, or -1 for a field of the source document itself.
  int relation = -1;
  // Empty unless the entry is summarized by a break field and the document was grouped by when
  // loaded.
  std::vector<uint8_t> breakFieldKey;
  std::string objectKey;    // relation key then field key, as layout field objects name it
};

// One relationship used by the order, shared by all its fields. `set` is null until OpenRelated
// opens the related records for the current source record.
struct CoreExportSource::Relation {
  StoreKey key;
  RecordSet* set = nullptr;
};

ExportFormatSetting GetExportFormatSetting(DocRecord* document) {
  StoreKey key;
  NodeKey(kSettingsRoot, kExportSettingNode, key);
  uint8_t bytes[256] = {};
  uint16_t length = 0;
  if (!StoreGetData(document->localSlot, key, bytes, &length)) return ExportFormatSetting{};
  return UnpackExportFormatSetting(bytes, length);
}

int16_t PutExportFormatSetting(DocRecord* document, const ExportFormatSetting& setting) {
  StoreKey key;
  NodeKey(kSettingsRoot, kExportSettingNode, key);
  uint8_t bytes[kExportFormatSettingSize];
  PackExportFormatSetting(setting, bytes);
  return StorePutData(document->localSlot, key, bytes, int32_t(sizeof bytes));
}

int16_t PutExportOrder(DocRecord* document, const std::vector<std::string>& packedRefs) {
  return WriteList(document, kExportOrderNode, packedRefs);
}

int16_t PutGroupByList(DocRecord* document, const std::vector<std::string>& valueKeys) {
  return WriteList(document, kGroupByNode, valueKeys);
}

bool ReadExportOrder(DocRecord* document, std::vector<std::string>* packedRefs) {
  return ReadList(document, kExportOrderNode, packedRefs);
}

bool ReadGroupByList(DocRecord* document, std::vector<std::string>* valueKeys) {
  return ReadList(document, kGroupByNode, valueKeys);
}

// A list that is not there counts as deleted, so this gives 0 for it.
int16_t DeleteGroupByList(DocRecord* document) {
  StoreKey path;
  NodeKey(kExportRoot, kGroupByNode, path);
  return IgnoreMissing(StoreDelete(document->localSlot, path));
}

// The found set stays the caller's: it is never closed here and must outlive this object.
CoreExportSource::CoreExportSource(DocRecord* document, RecordSet* foundSet, std::function<bool()> abortPoll)
    : document_(document), set_(foundSet), abortPoll_(std::move(abortPoll)) {}

// Gives back what the walks may have left open: the progress display, the related sets and the
// sorted list's walker, where 0 means none was taken.
CoreExportSource::~CoreExportSource() {
  EndProgress();
  CloseRelated();
  if (walker_ != 0) TempListRelease(walker_);
}

// Once cancelled the answer stays true and the poll is not asked again. An empty poll counts as no
// abort.
bool CoreExportSource::AbortRequested() { return cancelled_ || (abortPoll_ && abortPoll_()); }

void CoreExportSource::ShowProgress(const std::string& outputName) {
  showsProgress_ = true;
  // Cut to 255 bytes because Progress puts the length into a single byte.
  progressName_ = outputName.substr(0, 255);
}

void CoreExportSource::Progress(int16_t message, uint32_t done, uint32_t total) {
  const ProgressProcs* procs = engine::EngineProgressProcs();
  if (!showsProgress_ || procs == nullptr) return;
  // The display is made at the first call of a walk. A different message means another walk has
  // begun, so the old display is disposed of and a new one made with the new total.
  if (progress_ == nullptr || message != progressMessage_) {
    EndProgress();
    progressMessage_ = message;
    procs->newProgress(&progress_, true, message, 0, int32_t(total));
    uint8_t name[256];
    name[0] = uint8_t(progressName_.size());
    std::memcpy(name + 1, progressName_.data(), name[0]);
    procs->setProgressParams(progress_, name, nullptr, nullptr, nullptr);
    if (message == kExportProgressMessage) procs->showProgressNow(progress_);
  }
  // A false answer means the user cancelled. It is only noted here; the walk learns of it through
  // AbortRequested.
  if (!procs->checkUserAbort(progress_, int32_t(done))) cancelled_ = true;
}

void CoreExportSource::EndProgress() {
  const ProgressProcs* procs = engine::EngineProgressProcs();
  if (progress_ != nullptr && procs != nullptr) procs->disposeProgress(&progress_);
  // Cleared so that the next Progress call makes a new display and a second EndProgress does
  // nothing.
  progress_ = nullptr;
}

void CoreExportSource::RestoreScriptOrder(const ExportFormatSetting& setting, const std::vector<std::string>& order) {
  // An empty order leaves the document's stored order in place. A failure is remembered rather
  // than returned, and LoadFields then reports kNeverStored.
  if (!order.empty() && PutExportOrder(document_, order) != kEngineNoErr) restoreFailed_ = true;
  if (PutExportFormatSetting(document_, setting) != kEngineNoErr) restoreFailed_ = true;
}

// Rebuilds the field list from the stored order. An entry that cannot be resolved is skipped
// before anything is pushed, so it takes no index and the later fields move up. Must run before
// any method that takes a field or relation index.
ExportOrderState CoreExportSource::LoadFields(std::vector<ExportFieldSpec>* fields, int16_t* groupByLevel,
                                              int* relationCount) {
  fields->clear();
  fields_.clear();
  relations_.clear();
  *groupByLevel = 0;
  *relationCount = 0;
  if (restoreFailed_) return ExportOrderState::kNeverStored;
  // The group-by level: the deepest sort level of the chosen fields.
  std::vector<std::string> groupBy;
  // The group-by list counts only while the document is sorted. Chosen fields at sort levels 1 and
  // 3 give a group-by level of 3; fields no longer in the sort order add 0.
  if (document_->sortState != 0 && ReadList(document_, kGroupByNode, &groupBy)) {
    for (const std::string& valueKey : groupBy) {
      StoreKey key, relationship, fieldKey;
      uint16_t repetition = 0;
      key[0] = uint8_t(valueKey.size());
      std::memcpy(key + 1, valueKey.data(), valueKey.size());
      if (!SplitFieldValueKey(key, relationship, fieldKey, &repetition)) continue;
      *groupByLevel = std::max(*groupByLevel, LevelOr0(SortLevelOfField(document_, fieldKey)));
    }
  }
  std::vector<std::string> order;
  // Only a missing list gives kNeverStored. A list whose entries were all skipped still gives
  // kStored, with no fields.
  if (!ReadList(document_, kExportOrderNode, &order)) return ExportOrderState::kNeverStored;
  for (const std::string& packed : order) {
    PackedFieldRef parts;
    if (!SplitPackedFieldRef(packed, &parts) || parts.fieldKey.size() > size_t(kFieldKeyBytes)) continue;
    ResolvedField resolved;
    StoreKey relationKey{};
    // The document that defines the field: the source document, or the related one once the
    // relationship resolves. Definition, name and formats all come from it.
    DocRecord* holder = document_;
    if (!parts.relationshipName.empty()) {
      if (!FindRelationByName(document_, parts.relationshipName, relationKey) ||
          !ResolveRelation(document_, relationKey, true, &holder) || holder == nullptr)
        continue;
    }
    const uint8_t* fieldKey = reinterpret_cast<const uint8_t*>(parts.fieldKey.data());
    FieldDocument area = FieldDocumentOf(holder);
    TFieldDefinition definition{};
    // (false when the definition was found; a missing field gets defaults)
    if (GetFieldDef(&area, fieldKey, &definition)) continue;
    if (!FieldRefMake(document_, parts.relationshipName.empty() ? nullptr : relationKey, fieldKey,
                      &resolved.reference))
      continue;
    ExportFieldSpec spec;
    spec.facts.dataType = definition.dataType;
    // A definition with fewer than one repetition is exported as having one.
    spec.repetitions = int16_t(definition.repetitions < 1 ? 1 : definition.repetitions);
    spec.storageKind = definition.storageKind;
    spec.facts.formats = holder->formats != nullptr ? holder->formats : AppFormatRec();
    uint8_t name[256] = {};
    // A field whose name cannot be read is still exported, with empty names.
    if (GetFieldName(&area, fieldKey, name)) {
      spec.facts.ownName = PascalText(name);
      spec.facts.qualifiedName =
          parts.relationshipName.empty() ? spec.facts.ownName : parts.relationshipName + "::" + spec.facts.ownName;
    }
    if (!parts.relationshipName.empty()) {
      // Fields through the same relationship share one entry and so one related set. Fields
      // through A, B and A get relations 0, 1 and 0, and the relation count is 2.
      auto known = std::find_if(relations_.begin(), relations_.end(),
                                [&](const Relation& r) { return KeyCompare(r.key, relationKey); });
      if (known == relations_.end()) {
        relations_.emplace_back();
        KeyCopy(relations_.back().key, relationKey);
        known = relations_.end() - 1;
      }
      resolved.relation = int(known - relations_.begin());
      // Made from the related document with no relation key, because it is read from a row of the
      // related set and not from the source record.
      FieldRefMake(holder, nullptr, fieldKey, &resolved.relatedRef);
    } else {
      // Only the document's own fields are looked up in its sort order; a related field keeps the
      // spec's initial sort level.
      spec.sortLevel = LevelOr0(SortLevelOfField(document_, fieldKey));
    }
    spec.relation = resolved.relation;
    resolved.objectKey = ObjectKeyOf(parts.relationshipName.empty() ? nullptr : relationKey, fieldKey);
    // Without an effective group-by list the break part is ignored, and SummaryValue then asks for
    // the field without a break.
    if (*groupByLevel > 0 && !parts.breakFieldKey.empty()) {
      resolved.breakFieldKey.assign(parts.breakFieldKey.begin(), parts.breakFieldKey.end());
      spec.breakLevel = LevelOr0(SortLevelOfField(document_, resolved.breakFieldKey.data()));
      uint8_t breakName[256] = {};
      if (GetFieldName(&area, resolved.breakFieldKey.data(), breakName))
        spec.facts.breakFieldName = parts.relationshipName.empty() ? PascalText(breakName)
                                                                   : parts.relationshipName + "::" + PascalText(breakName);
    }
    // Both lists grow together, which keeps their indexes equal.
    fields->push_back(spec);
    fields_.push_back(resolved);
  }
  *relationCount = int(relations_.size());
  return ExportOrderState::kStored;
}

uint32_t CoreExportSource::RecordCount() { return set_ ? RecordSetCount(set_) : 0; }

// Positions must be asked for as 1, 2, 3 and so on: any value but 1 just moves one record on from
// the current one. Asking for 1 again restarts the walk.
bool CoreExportSource::MoveToRecord(uint32_t position) {
  if (set_ == nullptr) return false;
  if (document_->sortState == 0) {
    // Without a sort order there are no groups, so each record reports level 1.
    groupLevel_ = 1;
    return position == 1 ? RecordSetGoToIndex(set_, 1) : RecordSetMoveBy(set_, 1);
  }
  // A sorted found set is walked through its sorted list, which also tells
  // the level each step moved at: the record's group level.
  StoreKey id;
  bool reached = false;
  if (position == 1) {
    // The walker is taken once and kept for later walks, until the destructor releases it.
    if (walker_ == 0 && !TempListAcquire(&walker_)) return false;
    reached = TempListFind(document_->stateSlot, kSortedFoundSetKey, walker_, id);
    // No step leads to the first record, so its level is set here; later ones get theirs from
    // TempListNext.
    groupLevel_ = 1;
  } else {
    // Fails if position 1 was never asked for, as there is no walker to move.
    reached = walker_ != 0 && TempListNext(walker_, 0, &groupLevel_, id);
  }
  // The list yields only the record's key. The found set must follow it, since values and
  // summaries are read from the set's current record.
  return reached && RecordSetGoToKey(set_, id);
}

int16_t CoreExportSource::GroupLevel() { return groupLevel_; }

uint32_t CoreExportSource::OpenRelated(int relation) {
  Relation& entry = relations_[size_t(relation)];
  // The set still open belongs to an earlier source record and is closed before its pointer is
  // overwritten.
  if (entry.set != nullptr) CloseRecordSet(&entry.set);
  const int16_t code = OpenRelatedRecordSet(set_, entry.key, kFirstRelated, &entry.set);
  if (entry.set == nullptr) return 0;
  // Any code but 0 and 204 counts as no related records, even when a set was opened, so that set
  // is closed again.
  if (code != 0 && code != 204) {
    CloseRecordSet(&entry.set);
    return 0;
  }
  return RecordSetCount(entry.set);
}

void CoreExportSource::MoveRelatedOn(int relation) {
  Relation& entry = relations_[size_t(relation)];
  if (entry.set != nullptr) RecordSetMoveBy(entry.set, 1);
}

void CoreExportSource::CloseRelated() {
  for (Relation& entry : relations_)
    if (entry.set != nullptr) CloseRecordSet(&entry.set);
}

// Reads one value from the set's current record and turns it into text in the source document's
// formats. A value that cannot be read gives empty text.
std::string CoreExportSource::ReadValue(RecordSet* set, FieldRef* reference, uint8_t dataType) {
  XHandle handle = _XNewHandle(0);
  core::FieldValue value;
  FieldValueInit(&value, nullptr, handle, 0);
  std::string text;
  if (GetFieldValue(set, reference, &value, set != set_) == 0) {
    TranslateFieldValue(document_, dataType, false, &value);
    text.assign(reinterpret_cast<const char*>(FieldValueBytes(&value)), size_t(value.length));
  }
  FieldValueDispose(&value);
  // The handle was made in this method, so it is released here, after the value that used it.
  XDisposeHandle(value.handle);
  return text;
}

// With a related set open the value comes from that set's current row, otherwise through the
// reference from the source record. A repetition the reference does not accept gives empty text.
std::string CoreExportSource::FieldValue(int field, int repetition) {
  ResolvedField& resolved = fields_[size_t(field)];
  if (resolved.relation >= 0) {
    RecordSet* related = relations_[size_t(resolved.relation)].set;
    if (related == nullptr) {
      // Without related rows (group-by) the first related record's value.
      if (!FieldRefSetRepetition(&resolved.reference, int16_t(repetition))) return std::string();
      return ReadValue(set_, &resolved.reference, resolved.reference.definition.dataType);
    }
    if (!FieldRefSetRepetition(&resolved.relatedRef, int16_t(repetition))) return std::string();
    return ReadValue(related, &resolved.relatedRef, resolved.relatedRef.definition.dataType);
  }
  if (!FieldRefSetRepetition(&resolved.reference, int16_t(repetition))) return std::string();
  return ReadValue(set_, &resolved.reference, resolved.reference.definition.dataType);
}

std::string CoreExportSource::SummaryValue(int field, int16_t level) {
  ResolvedField& resolved = fields_[size_t(field)];
  SummaryBreak byBreak{3, resolved.breakFieldKey.data()};
  SummaryRequest request;
  // The summary is worked out for the found set's current record, so MoveToRecord must have
  // succeeded first.
  request.recordKey = set_->currentKey;
  request.summaryFieldKey = resolved.reference.fieldKey;
  // `level` only decides whether the break field is used; its number is not passed on. Level 0, or
  // a field without a break key, asks for the summary without a break.
  request.summaryBreak = level > 0 && !resolved.breakFieldKey.empty() ? &byBreak : nullptr;
  request.resultType = resolved.reference.definition.dataType;
  uint8_t text[256] = {};
  ComputeSummary(document_, request, text);
  return PascalText(text);
}

// Copies the key with its length byte and drops the styles of the previous layout. The new table
// is built at the first LayoutStyle call.
void CoreExportSource::UseLayout(int16_t layoutSlot, const uint8_t* layoutKey) {
  layoutSlot_ = layoutSlot;
  layoutKey_.assign(layoutKey, layoutKey + layoutKey[0] + 1);
  layoutFormatsBuilt_ = false;
  layoutFormats_.clear();
}

// The style of every field object of the layout, by the field it shows; the
// first object of a field wins.
void CoreExportSource::BuildLayoutFormats() {
  // Set before the work starts, so a layout that cannot be opened is not tried again for each
  // value; UseLayout resets it.
  layoutFormatsBuilt_ = true;
  if (layoutKey_.empty()) return;
  layout::WindowLayout window;
  if (!layout::OpenWindowLayout(&window, layoutSlot_, layoutKey_.data())) return;
  layout::LayoutObjectRecord* records = nullptr;
  int16_t count = 0;
  if (layout::AcquireLayoutObjects(&window, &records, &count)) {
    for (int16_t i = 0; i < count; ++i) {
      const layout::LayoutObjectRecord& object = records[i];
      if (object.objectType != layout::kFieldObject || (object.stateFlags & layout::kStateRemoved) != 0) continue;
      // Built the same way as a resolved field's `objectKey`, which LayoutStyle compares it with.
      const std::string key = ObjectKeyOf(object.tail.field.relationKey, object.tail.field.fieldKey);
      const bool known = std::any_of(layoutFormats_.begin(), layoutFormats_.end(),
                                     [&](const auto& entry) { return entry.first == key; });
      uint8_t style[layout::kStyleBufferSize] = {};
      // An object whose style does not load adds no entry, so a later object showing the same
      // field can still supply one.
      if (!known && layout::LoadObjectTextStyle(window.id, object, style))
        layoutFormats_.emplace_back(key, std::string(reinterpret_cast<char*>(style), layout::kFieldStyleSize));
    }
    // The objects are released while their window is still loaded.
    layout::ReleaseLayoutObjects(&window, &records);
  }
  layout::UnloadWindowLayout(&window);
}

std::string CoreExportSource::LayoutStyle(int field) {
  if (!layoutFormatsBuilt_) BuildLayoutFormats();
  const ResolvedField& resolved = fields_[size_t(field)];
  const uint8_t type = resolved.reference.definition.dataType;
  // Other types, text among them, give an empty style, as does a field the layout does not show.
  if (type != kExportNumberType && type != kExportDateType && type != kExportTimeType) return std::string();
  for (const auto& entry : layoutFormats_)
    if (entry.first == resolved.objectKey) return entry.second;
  return std::string();
}

std::string CoreExportSource::FormatByStyle(int field, const std::string& style, const std::string& value) {
  const ResolvedField& resolved = fields_[size_t(field)];
  std::string text = value;
  // The style goes on as bare bytes without its length, so `style` must be a non-empty result of
  // LayoutStyle. Only the copy in `text` is reformatted.
  browse::FormatValueByType(&text, reinterpret_cast<const uint8_t*>(style.data()),
                            resolved.reference.definition.dataType, true, browse::DocFormatsOf(document_->formats));
  return text;
}

}  // namespace tabulo::exchange
