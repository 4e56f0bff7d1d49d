// The change journal: recording changes of field definitions and applying
// them to every record.
#include "rules/field_def_changes.h"

#include <cstring>
#include <string>

#include "calc/calc_record_source.h"
#include "catalog/node_cursor.h"
#include "core/xcore.h"
#include "editing/container_value_uses.h"
#include "editing/record_editing.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "rules/dependency_store.h"
#include "rules/field_uses.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "values/field_ref.h"
#include "values/field_value.h"
#include "values/record_cursors.h"
#include "values/stored_values.h"

namespace tabulo::core {
namespace {

constexpr uint8_t kJournalKey = 253;
constexpr uint8_t kIndexedBit = 0x01;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kBlank = 32;
// Records changed between two flushes of the record pass: a pass cut off
// loses at most this much work, which opening the file does again.
constexpr int kRecordsPerFlush = 1000;

using Record = uint8_t[kFieldChangeRecordBytes];

bool IsCalculation(uint8_t kind) { return kind == kStoredCalculation || kind == kUnstoredCalculation; }
bool Indexed(const TFieldDefinition& definition) { return (definition.indexOptions & kIndexedBit) != 0; }

void ChangeRecordKey(const uint8_t* fieldKey, uint8_t* key) { KeyJoin2(key, KeyOfByte(kJournalKey), fieldKey); }

void DeleteChangeRecord(DocRecord* document, const uint8_t* fieldKey) {
  StoreKey key;
  ChangeRecordKey(fieldKey, key);
  StoreDelete(document->scratchSlot, key);
}

struct JournalEntry {
  std::string fieldKey;  // length byte first
  Record record;
  const uint8_t* key() const { return reinterpret_cast<const uint8_t*>(fieldKey.data()); }
};

// Every change record of the journal but the document mark, in key order.
std::vector<JournalEntry> ReadJournal(DocRecord* document) {
  std::vector<JournalEntry> entries;
  NodeCursor journal(document->scratchSlot, KeyOfByte(kJournalKey));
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

bool FormulaChanged(DocRecord* document, const FieldInfo& info) {
  if (!info.hasFormula) return true;
  CalcByteCode stored = GetFieldFormulaCode(document, info.fieldKey);
  bool changed = CalcByteCodeBytes(stored) != info.formulaCode;
  XDisposeHandle(stored);
  return changed;
}

// What recording one change does to the field's area besides its record.
struct ChangeWork {
  bool dropFormula = false;
  bool clearIndex = false;
  bool storeFormula = false;
  bool refile = false;
  bool markChanged = false;
};

void DropIndex(ChangeWork& work, uint8_t* record) {
  work.clearIndex = true;
  record[kChangeIndexDropped] = 1;
}

bool StampFitsType(uint8_t stampKind, uint8_t type) {
  if (type == kDateType) return stampKind == 0 || stampKind == 2;
  return stampKind == 1 || stampKind == 3;
}

void ApplyTypeRules(DocRecord* document, const FieldInfo& info, const TFieldDefinition& old,
                    TFieldDefinition& changed, uint8_t* record, ChangeWork& work) {
  record[kChangeLayoutsMode2] = record[kChangeCompute] = record[kChangeSummaryTypes] = 1;
  work.refile = true;
  if (IsCalculation(old.storageKind) && IsCalculation(changed.storageKind) && FormulaChanged(document, info))
    work.storeFormula = true;
  if (Indexed(changed)) record[kChangeRebuildIndex] = 1;
  if (old.dataType == kContainerType || changed.dataType == kContainerType) {
    record[kChangeRemoveValues] = 1;
    changed.optionFlags &= uint16_t(~(kLookupOption | kAutoEnterFormulaOption));
    changed.validationFlags &= uint16_t(~(0x0200 | 0x0001));
  }
  switch (changed.dataType) {
    case kNumberType:
      if (old.dataType == kTextType) record[kChangeConvertFromText] = 1;
      break;
    case kDateType:
    case kTimeType:
      if (old.dataType == kTextType) record[kChangeConvertFromText] = 1;
      if ((changed.optionFlags & kAutoEnterStampOption) &&
          !StampFitsType(info.entryOptions.stampKind, changed.dataType))
        changed.optionFlags &= kRepeatingOption;
      break;
    case kContainerType:
      record[kChangeRemoveFromLists] = 1;
      DropIndex(work, record);
      break;
    default:
      break;
  }
}

void ApplyKindRules(DocRecord* document, const FieldInfo& info, const TFieldDefinition& old,
                    const TFieldDefinition& changed, uint8_t* record, ChangeWork& work) {
  record[kChangeLayoutsMode2] = 1;
  work.refile = true;
  if (record[kChangeOldKind] == kGlobalField) record[kChangeRemoveValues] = 1;
  uint8_t was = old.storageKind;
  auto storeAndMark = [&] {
    work.storeFormula = work.markChanged = true;
    record[kChangeResultsChanged] = 1;
  };
  switch (changed.storageKind) {
    case kStandardField:
      if (was == kStoredCalculation || was == kSummaryField || was == kUnstoredCalculation) work.dropFormula = true;
      work.markChanged = true;
      record[kChangeResultsChanged] = 1;
      break;
    case kStoredCalculation:
      if (!IsCalculation(was) || (was == kUnstoredCalculation && FormulaChanged(document, info))) storeAndMark();
      if (Indexed(changed)) record[kChangeRebuildIndex] = 1;
      else if (Indexed(old)) DropIndex(work, record);
      break;
    case kSummaryField:
      if (IsCalculation(was)) work.dropFormula = true;
      if (was == kStandardField || was == kStoredCalculation) record[kChangeRemoveValues] = 1;
      storeAndMark();
      if (Indexed(old)) DropIndex(work, record);
      record[kChangeLayoutsMode3] = record[kChangeRemoveFromLists] = 1;
      break;
    case kUnstoredCalculation:
      if ((was == kStoredCalculation && FormulaChanged(document, info)) || was == kStandardField ||
          was == kSummaryField || was == kGlobalField)
        storeAndMark();
      if (Indexed(old)) DropIndex(work, record);
      record[kChangeRemoveValues] = 1;
      break;
    case kGlobalField:
      if (Indexed(old)) DropIndex(work, record);
      if (was == kStoredCalculation || was == kSummaryField || was == kUnstoredCalculation) work.dropFormula = true;
      record[kChangeRemoveValues] = 1;
      work.markChanged = true;
      break;
    default:
      break;
  }
  if (work.markChanged) record[kChangeCompute] = 1;
}

// The index root of the field emptied; a field still indexed keeps an
// empty root, which the record pass fills again.
void ResetFieldIndex(DocRecord* document, const uint8_t* fieldKey) {
  StoreKey root;
  KeyJoin2(root, KeyOfByte(1), fieldKey);
  StoreDelete(document->mainSlot, root);
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition definition{};
  GetFieldDef(&fields, fieldKey, &definition);
  if (Indexed(definition)) StorePutKey(document->mainSlot, root);
  FlushFieldDefs(document, fieldKey);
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
  bool calculation = IsCalculation(now.storageKind) || now.storageKind == kSummaryField;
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
  if (std::memcmp(before, record, sizeof before) != 0) PutFieldChangeRecord(document, entry.key(), record);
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

void RemoveFieldValues(DocRecord* document, int16_t data, const uint8_t* fieldKey, uint8_t oldType) {
  for (const std::string& each : FieldValueKeys(data, fieldKey)) {
    const uint8_t* key = reinterpret_cast<const uint8_t*>(each.data());
    uint8_t id[kShortValueBytes] = {};
    if (oldType == kContainerType && StoreGet(data, key, id) && id[0] > 0) ReleaseContainerUse(document, id);
    StoreDelete(data, key);
  }
}

// Values become short texts whose returns are blanks.
void ConvertFieldValuesFromText(DocRecord* document, int16_t data, const uint8_t* fieldKey) {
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
    if (changed) StorePut(data, key, text);
  }
}

// The stored calculations to compute, as the document's set sees them.
void ComputeCalculations(DocRecord* document, const uint8_t* recordId, const std::vector<JournalEntry>& computed) {
  RecordSet* set = nullptr;
  if (!OpenRecordSetAt(document, recordId, kAllRecordsListKey, false, &set)) return;
  // Computing is no change of the record's own: nothing follows it and no
  // modification value is entered.
  set->flags2 = uint8_t(set->flags2 & ~kSet2ProcessDependents);
  set->flags = uint8_t(set->flags & ~kSetAutoEnter);
  if (RecordSetLockCurrent(set, false) == 0) {
    for (const JournalEntry& entry : computed) {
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
          SetFieldValueFromBuffer(set, &reference, &value, false, nullptr);
          FieldValueDispose(&value);
          XDisposeHandle(value.handle);
        } while (later && FieldRefSetRepetition(&reference, int16_t(reference.repetition + 1)));
      }
      XDisposeHandle(code);
    }
    RecordSetUnlockCurrent(set);
  }
  CloseRecordSet(&set);
}

// One record: values removed or converted, then indexed again; stored
// calculations computed.
void ApplyChangesToRecord(DocRecord* document, const uint8_t* recordId, const std::vector<JournalEntry>& changes,
                          const std::vector<JournalEntry>& computed) {
  StoreKey dataKey;
  RecordDataKey(recordId, dataKey);
  {
    NodeCursor data(document->mainSlot, dataKey);
    if (!data.open()) return;
    for (const JournalEntry& entry : changes) {
      const uint8_t* record = entry.record;
      if (record[kChangeRemoveValues] || record[kChangeRemoveForCalculation])
        RemoveFieldValues(document, data.slot(), entry.key(), record[kChangeOldType]);
      else if (record[kChangeConvertFromText])
        ConvertFieldValuesFromText(document, data.slot(), entry.key());
    }
  }
  if (!computed.empty()) ComputeCalculations(document, recordId, computed);
  for (const JournalEntry& entry : changes)
    if (entry.record[kChangeRebuildIndex]) StoreInvertField(document->mainSlot, recordId, entry.key());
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

void GetFieldChangeRecord(DocRecord* document, const uint8_t* fieldKey, const TFieldDefinition& old,
                          uint8_t* record) {
  StoreKey key;
  ChangeRecordKey(fieldKey, key);
  std::memset(record, 0, kFieldChangeRecordBytes);
  if (StoreGetRecord(document->scratchSlot, key, record + 1, kFieldChangeRecordBytes - 1)) {
    record[0] = kFieldChangeRecordBytes - 1;
    return;
  }
  record[0] = kFieldChangeRecordBytes - 1;
  record[kChangeOldKind] = old.storageKind;
  record[kChangeOldType] = old.dataType;
  record[kChangeOldIndex] = old.indexOptions;
  record[kChangeOldLanguage] = old.indexLanguage;
}

void PutFieldChangeRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* record) {
  StoreKey key;
  ChangeRecordKey(fieldKey, key);
  StorePutData(document->scratchSlot, key, record + 1, kFieldChangeRecordBytes - 1);
}

void MarkFieldStatusChanged(DocRecord* document) {
  Record record;
  GetFieldChangeRecord(document, KeyOfByte(0), TFieldDefinition{}, record);
  record[kChangeFormula] = 1;
  PutFieldChangeRecord(document, KeyOfByte(0), record);
}

bool HasFieldChangeJournal(DocRecord* document) {
  return StoreKeyExists(document->scratchSlot, KeyOfByte(kJournalKey));
}

bool BeginFieldDefChanges(DocRecord* document) {
  if (document->readOnly) return false;
  if (!HasFieldChangeJournal(document)) StorePutKey(document->scratchSlot, KeyOfByte(kJournalKey));
  return true;
}

void RecordFieldDefChange(DocRecord* document, const FieldInfo& info) {
  FieldDocument fields = FieldDocumentOf(document);
  const uint8_t* fieldKey = info.fieldKey;
  TFieldDefinition old{};
  GetFieldDef(&fields, fieldKey, &old);
  Record record;
  GetFieldChangeRecord(document, fieldKey, old, record);
  TFieldDefinition changed = info.definition;
  ChangeWork work;
  if (changed.indexOptions != old.indexOptions) {
    if (Indexed(changed)) record[kChangeRebuildIndex] = 1;
    else DropIndex(work, record);
  }
  if (changed.indexLanguage != old.indexLanguage) {
    if (Indexed(changed)) record[kChangeRebuildIndex] = 1;
    record[kChangeLanguage] = 1;
  }
  if (changed.dataType != old.dataType) ApplyTypeRules(document, info, old, changed, record, work);
  if (changed.storageKind != old.storageKind) ApplyKindRules(document, info, old, changed, record, work);
  if (IsCalculation(old.storageKind) && IsCalculation(changed.storageKind) && FormulaChanged(document, info)) {
    if (changed.storageKind == kStoredCalculation) record[kChangeCompute] = 1;
    work.storeFormula = work.markChanged = true;
    record[kChangeResultsChanged] = record[kChangeFormula] = 1;
  }
  if (work.refile) FileFieldInClass(&fields, fieldKey, false);
  if (work.clearIndex) changed.indexOptions &= uint8_t(~kIndexedBit);
  if (work.dropFormula) {
    DeleteFieldOption(&fields, fieldKey, kFormulaCodeOption);
    DeleteFieldOption(&fields, fieldKey, kFormulaTextOption);
  }
  if (work.storeFormula) {
    if (info.hasFormula) PutFieldFormulaCode(document, fieldKey, info.formulaCode);
    if (old.storageKind == kStandardField) {
      record[kChangeRemoveForCalculation] = 1;
    } else if (old.storageKind == kStoredCalculation && changed.storageKind == kStoredCalculation) {
      StoreKey marker;
      KeyJoin3(marker, KeyOfByte(14), KeyOfByte(kRepetitionIndependentList), fieldKey);
      record[kChangeRemoveForCalculation] = StoreKeyExists(document->localSlot, marker) ? 1 : 0;
    }
  }
  PutFieldChangeRecord(document, fieldKey, record);
  StoreFieldDef(&fields, fieldKey, changed, info.entryOptions);
  if (work.refile) FileFieldInClass(&fields, fieldKey, true);
  if (work.markChanged) MarkFieldStatusChanged(document);
}

uint8_t MakeCalcUnstored(DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition definition{};
  GetFieldDef(&fields, fieldKey, &definition);
  if (definition.storageKind != kStoredCalculation) return definition.storageKind;
  Record record;
  GetFieldChangeRecord(document, fieldKey, definition, record);
  definition.indexOptions = 0;
  definition.storageKind = kUnstoredCalculation;
  FieldEntryOptions entry{};
  GetFieldEntryOptions(&fields, fieldKey, &entry);
  StoreFieldDef(&fields, fieldKey, definition, entry);
  ResetFieldIndex(document, fieldKey);
  record[kChangeLayoutsMode2] = record[kChangeResultsChanged] = record[kChangeRemoveValues] = 1;
  PutFieldChangeRecord(document, fieldKey, record);
  MarkFieldStatusChanged(document);
  return kStoredCalculation;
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
    const uint8_t* record = entry.record;
    TFieldDefinition now{};
    GetFieldDef(&fields, entry.key(), &now);
    if (record[kChangeRemoveFromLists]) RemoveFieldFromDependents(document, entry.key(), true);
    if (record[kChangeIndexDropped] || record[kChangeRebuildIndex]) ResetFieldIndex(document, entry.key());
    if (!record[kChangeDeleted] && counts) BumpFieldChangeCounters(&fields, entry.key(), true);
    bool compute = record[kChangeCompute] && now.storageKind == kStoredCalculation;
    if (compute) computed.push_back(entry);
    // What the record pass needs stays in the journal until the pass is
    // done, so that opening the file finishes a pass that was cut off.
    if (NeedsRecordPass(record) || compute) changes.push_back(entry);
    else DeleteChangeRecord(document, entry.key());
  }
  if (!changes.empty()) {
    StoreFlushAll();
    int done = 0;
    for (const std::string& id : AllRecordIds(document)) {
      ApplyChangesToRecord(document, reinterpret_cast<const uint8_t*>(id.data()), changes, computed);
      if (++done % kRecordsPerFlush == 0) StoreFlushAll();
    }
  }
  StoreKey scripts;
  KeyJoin2(scripts, KeyOfByte(17), KeyOfByte(254));
  StoreDelete(document->scratchSlot, scripts);
  StoreDelete(document->scratchSlot, KeyOfByte(kJournalKey));
  StoreFlushAll();
  return 0;
}

int16_t FinishFieldDefChanges(DocRecord* document) {
  if (!HasFieldChangeJournal(document)) return 0;
  return ApplyFieldDefChanges(document);
}

}  // namespace tabulo::core
