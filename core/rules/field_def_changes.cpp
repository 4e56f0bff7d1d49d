// The change journal: recording changes of field definitions.
#include "rules/field_def_changes.h"

#include <cstring>

#include "calc/calc_record_source.h"
#include "core/xcore.h"
#include "key_schema.h"
#include "rules/dependency_store.h"
#include "storage_facade.h"
#include "values/field_ref.h"

namespace tabulo::core {
namespace {

// Compares a field's new definition with the stored one and turns the differences into flag bytes
// of the field's change record. RecordFieldDefChange fetches or starts that record, then
// ApplyTypeRules and ApplyKindRules set flags in it and note in a ChangeWork what must be done at
// once. That work runs in a fixed order: formula deletions, the new formula, the change record,
// the new definition. A record already in the scratch slot is continued, so repeated changes of
// one field gather in one record.
constexpr uint8_t kIndexedBit = 0x01;

using Record = uint8_t[kFieldChangeRecordBytes];

bool IsCalculation(uint8_t kind) { return kind == kStoredCalculation || kind == kUnstoredCalculation; }
bool Indexed(const TFieldDefinition& definition) { return (definition.indexOptions & kIndexedBit) != 0; }

// Compares the stored code with the new code byte for byte. Without new code in info the answer is
// true, so callers treat the formula as changed. The stored code is a handle owned here and
// released before returning.
bool FormulaChanged(DocRecord* document, const FieldInfo& info) {
  if (!info.hasFormula) return true;
  CalcByteCode stored = GetFieldFormulaCode(document, info.fieldKey);
  bool changed = CalcByteCodeBytes(stored) != info.formulaCode;
  XDisposeHandle(stored);
  return changed;
}

// What recording one change does to the field's area besides its record.
struct ChangeWork {
  // Deletes both the code and the text option of the formula.
  bool dropFormula = false;
  // Clears the indexed bit in the definition about to be stored; the other index options stay.
  bool clearIndex = false;
  bool storeFormula = false;
  // Takes the field through FileFieldInClass twice, before and after its definition is replaced.
  bool refile = false;
  // Also flags the run-wide record under key 0, through MarkFieldStatusChanged.
  bool markChanged = false;
};

// The bit itself is cleared only once all rules have run, so later rules still see the index
// options as they were given.
void DropIndex(ChangeWork& work, uint8_t* record) {
  work.clearIndex = true;
  record[kChangeIndexDropped] = 1;
}

// Kinds 0 and 2 go with dates, 1 and 3 with anything else; the caller asks only for date and time
// fields. Kind 2 on a time field therefore answers false.
bool StampFitsType(uint8_t stampKind, uint8_t type) {
  if (type == kDateType) return stampKind == 0 || stampKind == 2;
  return stampKind == 1 || stampKind == 3;
}

// Runs only when the data type differs. It edits the caller's copy of the definition, so options
// stripped here are missing from what is stored afterwards.
void ApplyTypeRules(DocRecord* document, const FieldInfo& info, const TFieldDefinition& old,
                    TFieldDefinition& changed, uint8_t* record, ChangeWork& work) {
  record[kChangeLayoutsMode2] = record[kChangeCompute] = record[kChangeSummaryTypes] = 1;
  work.refile = true;
  if (IsCalculation(old.storageKind) && IsCalculation(changed.storageKind) && FormulaChanged(document, info))
    work.storeFormula = true;
  if (Indexed(changed)) record[kChangeRebuildIndex] = 1;
  // A change to or from a container has the values removed, and the lookup, formula auto-entry and
  // two validation bits go with them. Validation flags of 0x0203 become 0x0002.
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
      // A stamp that does not fit the new type takes every option except repeating with it, not
      // only its own.
      if ((changed.optionFlags & kAutoEnterStampOption) &&
          !StampFitsType(info.entryOptions.stampKind, changed.dataType))
        changed.optionFlags &= kRepeatingOption;
      break;
    case kContainerType:
      record[kChangeRemoveFromLists] = 1;
      // Runs whether or not the field was indexed, so each change to a container sets the
      // dropped-index flag.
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
  // This kind dates from the field's first change in the run, while old is the definition as last
  // stored. A global field made standard and then a calculation still counts as global here.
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
      // Set whatever the old kind was, since an unstored calculation keeps no values in the
      // records.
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
  // ApplyTypeRules leaves markChanged alone, so at this point it can only come from the kind
  // change.
  if (work.markChanged) record[kChangeCompute] = 1;
}

}  // namespace

void FieldChangeRecordKey(const uint8_t* fieldKey, uint8_t* key) {
  KeyJoin2(key, KeyOfByte(kFieldChangeJournalKey), fieldKey);
}

// A record already stored is returned as it is and old is ignored, so the old kind, type and index
// bytes keep describing the field before its first change of the run.
void GetFieldChangeRecord(DocRecord* document, const uint8_t* fieldKey, const TFieldDefinition& old,
                          uint8_t* record) {
  StoreKey key;
  FieldChangeRecordKey(fieldKey, key);
  std::memset(record, 0, kFieldChangeRecordBytes);
  // The length byte is not stored: the 18 bytes read go to positions 1 to 18, and byte 0 is filled
  // in separately.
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

int16_t PutFieldChangeRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* record) {
  StoreKey key;
  FieldChangeRecordKey(fieldKey, key);
  return StorePutData(document->scratchSlot, key, record + 1, kFieldChangeRecordBytes - 1);
}

// Key 0 stands in the place of a field key. The record is read back before its byte is set, so
// repeated calls leave one record with the same flag.
int16_t MarkFieldStatusChanged(DocRecord* document) {
  Record record;
  GetFieldChangeRecord(document, KeyOfByte(0), TFieldDefinition{}, record);
  record[kChangeFormula] = 1;
  return PutFieldChangeRecord(document, KeyOfByte(0), record);
}

bool HasFieldChangeJournal(DocRecord* document) {
  return StoreKeyExists(document->scratchSlot, KeyOfByte(kFieldChangeJournalKey));
}

// A journal already present is kept with its records, and the run continues it.
bool BeginFieldDefChanges(DocRecord* document) {
  if (document->readOnly) return false;
  // Without its journal no change could be recorded: nothing may begin.
  return HasFieldChangeJournal(document) ||
         StorePutKey(document->scratchSlot, KeyOfByte(kFieldChangeJournalKey)) == kEngineNoErr;
}

// Returns at the first failed write and leaves the writes before it in place. The stored
// definition must still be the old one on entry, as all comparisons are made against it.
int16_t RecordFieldDefChange(DocRecord* document, const FieldInfo& info) {
  FieldDocument fields = FieldDocumentOf(document);
  const uint8_t* fieldKey = info.fieldKey;
  TFieldDefinition old{};
  GetFieldDef(&fields, fieldKey, &old);
  Record record;
  GetFieldChangeRecord(document, fieldKey, old, record);
  // A copy, because ApplyTypeRules may strip options and info is const.
  TFieldDefinition changed = info.definition;
  ChangeWork work;
  // Any differing bit counts, not only the indexed one: going from 0x01 to 0x03 asks for a
  // rebuild, from 0x01 to 0x00 for a drop.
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
  // Also catches a new formula when neither type nor kind changed. Only a stored calculation is
  // flagged for computing.
  if (IsCalculation(old.storageKind) && IsCalculation(changed.storageKind) && FormulaChanged(document, info)) {
    if (changed.storageKind == kStoredCalculation) record[kChangeCompute] = 1;
    work.storeFormula = work.markChanged = true;
    record[kChangeResultsChanged] = record[kChangeFormula] = 1;
  }
  // The first filing call must see the old definition still in storage and the second one the new,
  // hence one on each side of StoreFieldDef.
  if (work.refile)
    if (int16_t error = FileFieldInClass(&fields, fieldKey, false)) return error;
  if (work.clearIndex) changed.indexOptions &= uint8_t(~kIndexedBit);
  // Deleting comes before storing because both can be asked for, as when a calculation becomes a
  // summary. The other way round, code just written would be deleted.
  if (work.dropFormula) {
    if (int16_t error = DeleteFieldOption(&fields, fieldKey, kFormulaCodeOption)) return error;
    if (int16_t error = DeleteFieldOption(&fields, fieldKey, kFormulaTextOption)) return error;
  }
  if (work.storeFormula) {
    if (info.hasFormula)
      if (int16_t error = PutFieldFormulaCode(document, fieldKey, info.formulaCode)) return error;
    if (old.storageKind == kStandardField) {
      record[kChangeRemoveForCalculation] = 1;
    } else if (old.storageKind == kStoredCalculation && changed.storageKind == kStoredCalculation) {
      StoreKey marker;
      KeyJoin3(marker, KeyOfByte(14), KeyOfByte(kRepetitionIndependentList), fieldKey);
      record[kChangeRemoveForCalculation] = StoreKeyExists(document->localSlot, marker) ? 1 : 0;
    }
  }
  // The record goes first, so a new definition is not stored unless the journal already says what
  // to do with the values.
  if (int16_t error = PutFieldChangeRecord(document, fieldKey, record)) return error;
  if (int16_t error = StoreFieldDef(&fields, fieldKey, changed, info.entryOptions)) return error;
  if (work.refile)
    if (int16_t error = FileFieldInClass(&fields, fieldKey, true)) return error;
  return work.markChanged ? MarkFieldStatusChanged(document) : int16_t(kEngineNoErr);
}

int16_t MakeCalcUnstored(DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument fields = FieldDocumentOf(document);
  TFieldDefinition definition{};
  GetFieldDef(&fields, fieldKey, &definition);
  if (definition.storageKind != kStoredCalculation) return kEngineNoErr;
  Record record;
  // Must come before the next two assignments: a newly started record takes its old kind and index
  // options from this definition.
  GetFieldChangeRecord(document, fieldKey, definition, record);
  definition.indexOptions = 0;
  definition.storageKind = kUnstoredCalculation;
  FieldEntryOptions entry{};
  // StoreFieldDef takes the entry options along with the definition, so the present ones are read
  // and handed back unchanged.
  GetFieldEntryOptions(&fields, fieldKey, &entry);
  // Left a stored calculation when the new definition could not be stored.
  if (int16_t error = StoreFieldDef(&fields, fieldKey, definition, entry)) return error;
  if (int16_t error = ResetFieldIndex(document, fieldKey)) return error;
  record[kChangeLayoutsMode2] = record[kChangeResultsChanged] = record[kChangeRemoveValues] = 1;
  if (int16_t error = PutFieldChangeRecord(document, fieldKey, record)) return error;
  return MarkFieldStatusChanged(document);
}

}  // namespace tabulo::core
