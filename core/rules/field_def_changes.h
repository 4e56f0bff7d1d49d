// Applying field definition changes. While fields are being defined the
// records are left alone: each change of a field's storage kind, data type,
// indexing or formula is written into the field's change record, a journal
// under [253] of the document's scratch slot, and the new definition is
// stored. Applying the journal walks every record once to remove, convert,
// index or compute the field's values, then drops the journal. A journal
// found when a document opens belongs to a run that was cut off: opening
// finishes it, every step included, before dropping it, so a file never
// keeps a field indexed but empty or values in the old form under the new
// definition.
#pragma once
#include <cstdint>
#include <vector>

#include "fields/field_options.h"
#include "records/record_set.h"

namespace tabulo::core {

// The bytes of a change record (byte 0 holds the length, 18).
enum FieldChangeByte : int {
  kChangeOldKind = 1,
  kChangeOldType = 2,
  kChangeOldIndex = 3,
  kChangeOldLanguage = 4,
  kChangeRemoveValues = 5,
  kChangeRemoveForCalculation = 6,
  kChangeRebuildIndex = 7,
  kChangeConvertFromText = 8,
  kChangeResultsChanged = 9,
  kChangeSummaryTypes = 10,
  kChangeFormula = 11,
  kChangeCompute = 12,
  kChangeLayoutsMode3 = 13,
  kChangeLayoutsMode2 = 14,
  kChangeRemoveFromLists = 15,
  kChangeIndexDropped = 16,
  kChangeLanguage = 17,
  kChangeDeleted = 18,
};
constexpr int kFieldChangeRecordBytes = 19;
// The journal in the scratch slot: [253][field key] per changed field.
constexpr uint8_t kFieldChangeJournalKey = 253;
void FieldChangeRecordKey(const uint8_t* fieldKey, uint8_t* key);

// The field's change record, or one started from the definition before the
// change (old kind, type, index options and language; the rest zero).
void GetFieldChangeRecord(DocRecord* document, const uint8_t* fieldKey, const TFieldDefinition& old,
                          uint8_t* record);
[[nodiscard]] int16_t PutFieldChangeRecord(DocRecord* document, const uint8_t* fieldKey, const uint8_t* record);
// Field definitions changed in this run (byte 11 of the record of [0]).
[[nodiscard]] int16_t MarkFieldStatusChanged(DocRecord* document);
bool HasFieldChangeJournal(DocRecord* document);

// A changed definition as the define-fields dialog saves it.
struct FieldInfo {
  uint8_t fieldKey[6] = {};
  TFieldDefinition definition{};
  FieldEntryOptions entryOptions{};
  bool hasFormula = false;  // formulaCode holds the (new) calculation's code
  std::vector<uint8_t> formulaCode;
};

// Starts a run: the journal exists from now on. False when it cannot start.
bool BeginFieldDefChanges(DocRecord* document);
// Records the change of an existing field and stores its new definition;
// answers the engine's error when either could not be stored.
[[nodiscard]] int16_t RecordFieldDefChange(DocRecord* document, const FieldInfo& info);
// Turns a stored calculation into an unstored one (other kinds are left
// alone); the engine's error of a write that failed, 0 otherwise.
[[nodiscard]] int16_t MakeCalcUnstored(DocRecord* document, const uint8_t* fieldKey);

// Empties the field's index root; a field still indexed keeps an empty
// root, which the record pass fills again.
[[nodiscard]] int16_t ResetFieldIndex(DocRecord* document, const uint8_t* fieldKey);

// Applies the journal: dependency lists, index roots, change counters, and
// one pass over every record; then drops the journal and flushes. 0, or the
// code of a record that could not be changed (the journal then stays).
[[nodiscard]] int16_t ApplyFieldDefChanges(DocRecord* document);
// At opening: finishes a journal left by a run that was cut off.
[[nodiscard]] int16_t FinishFieldDefChanges(DocRecord* document);

}  // namespace tabulo::core
