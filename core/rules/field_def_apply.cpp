// The change journal applied: one pass over every record, and the same
// pass finishing a journal found at opening.
#include <cstring>
#include <string>

#include "calc/calc_record_source.h"
#include "node_cursor.h"
#include "core/xcore.h"
#include "editing/container_value_uses.h"
#include "editing/record_editing.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "rules/dependency_store.h"
#include "rules/field_def_changes.h"
#include "rules/field_uses.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/record_cursors.h"
#include "values/stored_values.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kIndexedBit = 0x01;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kBlank = 32;
// Records changed between two flushes of the record pass: a pass cut off
// loses at most this much work, which opening the file does again.
constexpr int kRecordsPerFlush = 1000;

using Record = uint8_t[kFieldChangeRecordBytes];

[[nodiscard]] int16_t DeleteChangeRecord(DocRecord* document, const uint8_t* fieldKey) {
  StoreKey key;
  FieldChangeRecordKey(fieldKey, key);
  return IgnoreMissing(StoreDelete(document->scratchSlot, key));
}

struct JournalEntry {
  std::string fieldKey;  // length byte first
  Record record;
  int16_t narrowError = 0;  // the engine's answer to storing the narrowed record
  const uint8_t* key() const { return reinterpret_cast<const uint8_t*>(fieldKey.data()); }
};

// Every change record of the journal but the document mark, in key order.
std::vector<JournalEntry> ReadJournal(DocRecord* document) {
  std::vector<JournalEntry> entries;
  NodeCursor journal(document->scratchSlot, KeyOfByte(kFieldChangeJournalKey));
  if (!journal.open()) return entries;
  StoreKey key;
  StoreSeekFirst(journal.slot());
  JournalEntry entry;
  // The stored bytes follow the length byte.
  entry.record[0] = kFieldChangeRecordBytes - 1;
  while (StoreNextRecord(journal.slot(), key, entry.record + 1, kFieldChangeRecordBytes - 1)) {
    if (KeyCompare(key, KeyOfByte(0))) continue;
    entry.fieldKey.assign(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
    entries.push_back(entry);
  }
  return entries;
}

// Brings a change record in line with the field's definition now: a change
// that was taken back clears its work. 0 when the change does not count
// for the change counters.
int NextFieldChange(DocRecord* document, JournalEntry& entry) {
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition now{};
  GetFieldDef(&fields, entry.key(), &now);
  uint8_t* record = entry.record;
  // A deleted field has no definition to compare with: its values go.
  if (record[kChangeDeleted] || record[kChangeOldKind] != now.storageKind) return 1;
  Record before;
  std::memcpy(before, record, sizeof before);
  bool sameType = record[kChangeOldType] == now.dataType;
  bool calculation = now.storageKind == kStoredCalculation || now.storageKind == kSummaryField ||
                     now.storageKind == kUnstoredCalculation;
  if (sameType && (!calculation || !record[kChangeFormula])) {
    for (int byte : {kChangeRemoveValues, kChangeRemoveForCalculation, kChangeConvertFromText, kChangeResultsChanged,
                     kChangeSummaryTypes, kChangeFormula, kChangeLayoutsMode2, kChangeRemoveFromLists})
      record[byte] = 0;
    bool sameIndex = now.indexOptions == record[kChangeOldIndex];
    if (now.dataType == kTextType) {
      if (now.indexLanguage == record[kChangeOldLanguage]) {
        record[kChangeLanguage] = 0;
        if (sameIndex) record[kChangeIndexDropped] = record[kChangeRebuildIndex] = 0;
      }
    } else if (sameIndex) {
      record[kChangeIndexDropped] = record[kChangeRebuildIndex] = record[kChangeLanguage] = 0;
    }
  } else if ((now.storageKind == kStandardField || now.storageKind == kGlobalField) &&
             record[kChangeOldType] != kContainerType && now.dataType != kContainerType) {
    record[kChangeRemoveValues] = record[kChangeRemoveForCalculation] = 0;
    if (record[kChangeOldType] == kTextType && !sameType) record[kChangeConvertFromText] = 1;
  }
  if (std::memcmp(before, record, sizeof before) != 0)
    entry.narrowError = PutFieldChangeRecord(document, entry.key(), record);
  return sameType && !record[kChangeLayoutsMode3] ? 0 : 1;
}

bool NeedsRecordPass(const uint8_t* record) {
  return record[kChangeRemoveValues] || record[kChangeRemoveForCalculation] || record[kChangeConvertFromText] ||
         record[kChangeRebuildIndex];
}

// The value keys of one field (all its repetitions) in a record's data.
std::vector<std::string> FieldValueKeys(int16_t data, const uint8_t* fieldKey) {
  std::vector<std::string> keys;
  StoreKey key;
  StoreSeekFirst(data);
  while (StoreNextKey(data, key)) {
    uint8_t relationship[kStoreKeyBytes], field[kStoreKeyBytes];
    uint16_t repetition = 0;
    if (SplitFieldValueKey(key, relationship, field, &repetition) && relationship[0] == 0 &&
        KeyCompare(field, fieldKey))
      keys.emplace_back(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
  }
  return keys;
}

// The engine's error of the first value that could not be removed; that
// value keeps its use.
[[nodiscard]] int16_t RemoveFieldValues(DocRecord* document, int16_t data, const uint8_t* fieldKey, uint8_t oldType) {
  for (const std::string& each : FieldValueKeys(data, fieldKey)) {
    const uint8_t* key = reinterpret_cast<const uint8_t*>(each.data());
    uint8_t id[kShortValueBytes] = {};
    bool counted = oldType == kContainerType && StoreGet(data, key, id) && id[0] > 0;
    if (int16_t error = IgnoreMissing(StoreDelete(data, key))) return error;
    if (counted) ReleaseContainerUse(document, id);
  }
  return kEngineNoErr;
}

// Values become short texts whose returns are blanks; the engine's error of
// the first that could not be written back.
[[nodiscard]] int16_t ConvertFieldValuesFromText(DocRecord* document, int16_t data, const uint8_t* fieldKey) {
  for (const std::string& each : FieldValueKeys(data, fieldKey)) {
    const uint8_t* key = reinterpret_cast<const uint8_t*>(each.data());
    uint8_t buffer[kShortValueBytes] = {};
    FieldValue value;
    FieldValueInit(&value, buffer, nullptr, 0);
    ReadValueFromKey(document, data, key, &value);
    bool changed = value.handle != nullptr || value.length > kShortValueBytes - 1;
    const uint8_t* bytes = FieldValueBytes(&value);
    uint8_t text[kShortValueBytes] = {};
    text[0] = uint8_t(bytes ? (value.length > 255 ? 255 : value.length) : 0);
    if (text[0]) std::memcpy(text + 1, bytes, text[0]);
    for (int i = 1; i <= text[0]; ++i)
      if (text[i] == kReturn) {
        text[i] = kBlank;
        changed = true;
      }
    FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    if (changed)
      if (int16_t error = StorePut(data, key, text)) return error;
  }
  return kEngineNoErr;
}

// The stored calculations to compute, as the document's set sees them; the
// first write or commit that failed is answered (the journal then keeps the
// pass for the next opening).
[[nodiscard]] int16_t ComputeCalculations(DocRecord* document, const uint8_t* recordId,
                                          const std::vector<JournalEntry>& computed) {
  int16_t failure = kEngineNoErr;
  RecordSet* set = nullptr;
  if (!OpenRecordSetAt(document, recordId, kAllRecordsListKey, false, &set)) return failure;
  // Computing is no change of the record's own: nothing follows it and no
  // modification value is entered.
  set->flags2 = uint8_t(set->flags2 & ~kSet2ProcessDependents);
  set->flags = uint8_t(set->flags & ~kSetAutoEnter);
  if (RecordSetLockCurrent(set, false) == 0) {
    for (const JournalEntry& entry : computed) {
      if (failure != kEngineNoErr) break;
      FieldRef reference;
      CalcByteCode code = GetFieldFormulaCode(document, entry.key());
      if (code && FieldRefMake(document, nullptr, entry.key(), &reference)) {
        reference.definition.access = kFullAccess;
        uint8_t later = 1;
        do {
          uint8_t buffer[kShortValueBytes] = {};
          FieldValue value;
          FieldValueInit(&value, buffer, nullptr, 0);
          later = 1;
          EvaluateFormula(set, nullptr, &reference, &value, code, &later,
                          (reference.definition.optionFlags & kEvaluationOption) != 0, true, false);
          failure = SetFieldValueFromBuffer(set, &reference, &value, false, nullptr);
          FieldValueDispose(&value);
          XDisposeHandle(value.handle);
        } while (failure == kEngineNoErr && later && FieldRefSetRepetition(&reference, int16_t(reference.repetition + 1)));
      }
      XDisposeHandle(code);
    }
    failure = FirstFailure(failure, RecordSetUnlockCurrent(set));
  }
  CloseRecordSet(&set);
  return failure;
}

// One record: values removed or converted, then indexed again; stored
// calculations computed.
[[nodiscard]] int16_t ApplyChangesToRecord(DocRecord* document, const uint8_t* recordId,
                                           const std::vector<JournalEntry>& changes,
                                           const std::vector<JournalEntry>& computed) {
  StoreKey dataKey;
  RecordDataKey(recordId, dataKey);
  {
    NodeCursor data(document->mainSlot, dataKey);
    if (!data.open()) return kEngineNoErr;
    for (const JournalEntry& entry : changes) {
      const uint8_t* record = entry.record;
      if (record[kChangeRemoveValues] || record[kChangeRemoveForCalculation]) {
        if (int16_t error = RemoveFieldValues(document, data.slot(), entry.key(), record[kChangeOldType]))
          return error;
      } else if (record[kChangeConvertFromText])
        if (int16_t error = ConvertFieldValuesFromText(document, data.slot(), entry.key())) return error;
    }
  }
  if (!computed.empty())
    if (int16_t error = ComputeCalculations(document, recordId, computed)) return error;
  for (const JournalEntry& entry : changes)
    if (entry.record[kChangeRebuildIndex]) StoreInvertField(document->mainSlot, recordId, entry.key());
  return kEngineNoErr;
}

std::vector<std::string> AllRecordIds(DocRecord* document) {
  std::vector<std::string> ids;
  NodeCursor all(document->mainSlot, kAllRecordsListKey);
  StoreKey id;
  if (all.open() && all.First(id)) do
      ids.emplace_back(reinterpret_cast<const char*>(id), size_t(id[0]) + 1);
    while (all.Next(id));
  return ids;
}

}  // namespace

int16_t ResetFieldIndex(DocRecord* document, const uint8_t* fieldKey) {
  StoreKey root;
  KeyJoin2(root, KeyOfByte(1), fieldKey);
  if (int16_t error = IgnoreMissing(StoreDelete(document->mainSlot, root))) return error;
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition definition{};
  GetFieldDef(&fields, fieldKey, &definition);
  int16_t error =
      (definition.indexOptions & kIndexedBit) ? StorePutKey(document->mainSlot, root) : int16_t(kEngineNoErr);
  FlushFieldDefs(document, fieldKey);
  return error;
}

int16_t ApplyFieldDefChanges(DocRecord* document) {
  if (!HasFieldChangeJournal(document)) return 0;
  FieldDocument fields = FieldDocumentOf(document);
  Record mark;
  GetFieldChangeRecord(document, KeyOfByte(0), TFieldDefinition{}, mark);
  if (mark[kChangeFormula]) RebuildDependencyLists(document);
  std::vector<JournalEntry> changes, computed;
  for (JournalEntry& entry : ReadJournal(document)) {
    int counts = NextFieldChange(document, entry);
    // The journal stays whole for the next opening to carry out.
    if (entry.narrowError) return entry.narrowError;
    const uint8_t* record = entry.record;
    TFieldDefinition now{};
    GetFieldDef(&fields, entry.key(), &now);
    if (record[kChangeRemoveFromLists])
      if (int16_t error = RemoveFieldFromDependents(document, entry.key(), true)) return error;
    // A change not carried out whole stays in the journal for the next opening.
    if (record[kChangeIndexDropped] || record[kChangeRebuildIndex])
      if (int16_t error = ResetFieldIndex(document, entry.key())) return error;
    if (!record[kChangeDeleted] && counts)
      if (int16_t error = BumpFieldChangeCounters(&fields, entry.key(), true)) return error;
    bool compute = record[kChangeCompute] && now.storageKind == kStoredCalculation;
    if (compute) computed.push_back(entry);
    // What the record pass needs stays in the journal until the pass is
    // done, so that opening the file finishes a pass that was cut off.
    if (NeedsRecordPass(record) || compute) changes.push_back(entry);
    else if (int16_t error = DeleteChangeRecord(document, entry.key())) return error;
  }
  if (!changes.empty()) {
    if (int16_t error = StoreFlushAll()) return error;
    int done = 0;
    for (const std::string& id : AllRecordIds(document)) {
      if (int16_t error = ApplyChangesToRecord(document, reinterpret_cast<const uint8_t*>(id.data()), changes, computed))
        return error;
      if (++done % kRecordsPerFlush == 0)
        if (int16_t error = StoreFlushAll()) return error;
    }
  }
  StoreKey scripts;
  KeyJoin2(scripts, KeyOfByte(17), KeyOfByte(254));
  if (int16_t error = IgnoreMissing(StoreDelete(document->scratchSlot, scripts))) return error;
  if (int16_t error = IgnoreMissing(StoreDelete(document->scratchSlot, KeyOfByte(kFieldChangeJournalKey))))
    return error;
  return StoreFlushAll();
}

int16_t FinishFieldDefChanges(DocRecord* document) {
  if (!HasFieldChangeJournal(document)) return 0;
  return ApplyFieldDefChanges(document);
}

}  // namespace tabulo::core
