// The import pass. The reader is read one value ahead: `value_` holds the
// next value and its record number tells when a source record ends.
#include "import_run.h"

#include <algorithm>

#include "export_formats.h"
#include "export_losses.h"
#include "import_options.h"

namespace tabulo::exchange {

// Carries one import pass from the reader into the target: the stored order is turned into a
// column map, then one of three loops adds, replaces or updates records. The loops share `value_`
// and `haveValue_`, the value read ahead, so a source record is consumed until the record number
// changes and the first value of the next one is already waiting. Mapping must come before the
// first read and before the options, which depend on the mapped columns and on the entry options
// found there. Refusals and failures end a loop early, and the counts gathered until then still
// reach the outcome.
ImportOutcome ImportRun::Run(const std::vector<ImportOrderEntry>& order, ImportAction action, uint8_t options) {
  ImportOutcome outcome;
  options_ = options;
  // With no found records there is nothing to replace or match, so the pass adds instead. This has
  // to precede the mapping, which accepts calculations only for the update actions.
  if (action != kImportAdd && target_.FoundSet().empty()) action = kImportAdd;
  reader_.SkipToFirstRecord();
  // Cleared before the first value is read ahead, since that value already belongs to this pass
  // and may itself be cut.
  reader_.ClearCounts();
  if (!LoadImportMapping(order, action)) return outcome;
  // Set before the privilege check and the options dialog, so a pass that either of them ends
  // still comes back as ran, with nothing added or updated.
  outcome.ran = true;
  ReadNextValue();
  if (action == kImportAdd) AddRecords(&outcome);
  else if (action == kImportReplace) ReplaceRecords(&outcome);
  else UpdateRecords(&outcome, action == kImportUpdateAndAdd);
  target_.EndProgress();
  outcome.records = state_.recordsProcessed;
  outcome.notLocked = state_.recordsNotLocked;
  outcome.valuesCut = reader_.valuesCut();
  outcome.valuesJoined = valuesJoined_;
  outcome.charactersReplaced = reader_.charactersReplaced();
  return outcome;
}

// Builds `targetFields` and `columnMap`, where a column holds its field's position plus one and 0
// means its values are dropped. Modes 1, 0, 2 on three usable fields give the map 1, 0, 2 and two
// target fields. Returns false when the user declines one of the questions.
bool ImportRun::LoadImportMapping(const std::vector<ImportOrderEntry>& order, ImportAction action) {
  state_.mappingEntries = int32_t(order.size());
  state_.columnMap.assign(order.size(), 0);
  state_.targetFields.clear();
  bool containerSkipped = false, accessRefused = false;
  for (size_t column = 0; column < order.size(); ++column) {
    const ImportOrderEntry& entry = order[column];
    if (entry.mode != kNotImported) ++state_.mappedEntries;
    if (entry.fieldKey.empty()) continue;
    const ImportFieldFacts facts = target_.FieldFacts(entry.fieldKey);
    if (!facts.exists) continue;
    // Noted before the mode is looked at, so a field in the order that is not imported also counts
    // towards offering the entry options.
    if (facts.entryOptions) state_.entryOptionsPresent = true;
    if (entry.mode == kNotImported) continue;
    // Containers pass only between containers of two database files: the
    // object is copied; any other pairing with a container is left out.
    const uint8_t sourceType = type_ == kOwnFormatType ? reader_.SourceDataType(int32_t(column + 1)) : uint8_t(0);
    const bool containerPair = sourceType == kImportContainerType && facts.dataType == kImportContainerType;
    if ((facts.dataType == kImportContainerType || sourceType == kImportContainerType) && !containerPair) {
      containerSkipped = true;
      continue;
    }
    // A calculation is let in only for the update actions, where it can serve to match;
    // `PutRecordValues` leaves it out when writing.
    const bool accepted = facts.storageKind == kImportStandardKind || facts.storageKind == kImportGlobalKind ||
                          (facts.storageKind == kImportCalculationKind && action >= kImportUpdate);
    if (!accepted) continue;
    if (!facts.modifiable) {
      accessRefused = true;
      continue;
    }
    state_.targetFields.push_back({entry.fieldKey, entry.mode, facts});
    state_.columnMap[column] = int32_t(state_.targetFields.size());
  }
  if (containerSkipped && !alerts_.Ask(kAlertContainersSkipped)) return false;
  if (accessRefused && !withoutDialogs_ && !alerts_.Ask(kAlertFieldsNotWritable)) return false;
  return true;
}

// Asks only when there is something to choose and dialogs are allowed; otherwise the options given
// to `Run` stand. False means the user cancelled, and the callers then leave before touching a
// record.
bool ImportRun::ChooseOptions(bool repetitionChoice) {
  if ((state_.entryOptionsPresent || repetitionChoice) && !withoutDialogs_ &&
      !alerts_.RunImportOptionsDialog(repetitionChoice, state_.entryOptionsPresent, &options_))
    return false;
  // A split bit left in the options has no effect unless the caller offers the choice, so
  // replacing and updating do not split.
  split_ = repetitionChoice && (options_ & kSplitRepetitionsOption) != 0;
  target_.ApplyEntryOptions((options_ & kApplyEntryOptionsOption) != 0);
  target_.BeginProgress(sourceRecords_ > 0 ? kImportProgressCounted : kImportProgressUncounted, displayName_,
                        sourceRecords_ > 0 ? sourceRecords_ : 0);
  return true;
}

bool ImportRun::ReadNextValue() {
  haveValue_ = reader_.NextValue(&value_);
  if (!haveValue_) state_.stop = true;
  return haveValue_;
}

// Puts the waiting value straight into the record being edited. The field's mode is not looked at,
// so when adding or replacing a match field is written like any other mapped field.
void ImportRun::PlaceImportValue() {
  const int32_t column = value_.fieldNumber;
  if (column < 1 || column > state_.mappingEntries || state_.columnMap[column - 1] == 0) return;
  const size_t index = size_t(state_.columnMap[column - 1] - 1);
  if (lastValues_.size() < state_.targetFields.size()) lastValues_.resize(state_.targetFields.size());
  std::string text = value_.value;
  const int16_t repetition = FoldedRepetition(index, value_.repetition, lastValues_[index], &text);
  // Keeps the text of the field's last repetition, because a further value is joined to it and the
  // whole is put again.
  if (repetition == std::max<int16_t>(1, state_.targetFields[index].facts.repetitions)) lastValues_[index] = text;
  if (target_.PutValue(state_.targetFields[index].key, repetition, text) != 0) state_.stop = true;
}

// Values beyond the field's repetitions go into its last one. With two repetitions and the values
// a, b, c, d, the third becomes b, separator, c in repetition 2, and the fourth is appended to
// that; `valuesJoined_` rises by two.
int16_t ImportRun::FoldedRepetition(size_t field, int16_t repetition, const std::string& last, std::string* text) {
  const int16_t repetitions = std::max<int16_t>(1, state_.targetFields[field].facts.repetitions);
  if (repetition <= repetitions) return repetition;
  *text = last + char(reader_.repetitionSeparator()) + *text;
  ++valuesJoined_;
  return repetitions;
}

// Consumes one source record, writing its values only if `store` is set. Afterwards `value_` is
// the first value of the next record, or `haveValue_` is false.
void ImportRun::PlaceSourceRecord(bool store) {
  state_.currentSourceRecord = value_.recordNumber;
  while (haveValue_ && value_.recordNumber == state_.currentSourceRecord) {
    if (store) PlaceImportValue();
    ReadNextValue();
  }
}

void ImportRun::AddRecords(ImportOutcome* outcome) {
  if (!target_.MayCreateRecords()) {
    alerts_.Alert(kAlertNoImportPrivilege, displayName_);
    return;
  }
  // Splitting is offered only when a mapped column repeats; an unmapped repeating column does not
  // count.
  if (!ChooseOptions(LargestMappedRepetitions() > 1)) return;
  std::vector<ImportRecordId> added;
  while (haveValue_ && split_) {
    // One source record counts once as processed, however many records it is split into.
    if (!AddSplitRecords(&added)) break;
    ++state_.recordsProcessed;
    if (target_.UserAborted(state_.recordsProcessed)) break;
  }
  while (haveValue_ && !split_) {
    ImportRecordId id;
    if (target_.NewRecord(&id) != 0) break;
    const int32_t record = value_.recordNumber;
    PlaceSourceRecord(true);
    if (target_.StoreRecord() != 0) break;
    added.push_back(id);
    ++state_.recordsProcessed;
    // Source records without any value still become (empty) records.
    for (int32_t skipped = record + 1; haveValue_ && skipped < value_.recordNumber; ++skipped) {
      // The `break` leaves only the inner loop; clearing `haveValue_` is what ends the outer one.
      // With values for records 3 and then 6, this loop makes two empty records, for 4 and 5.
      if (target_.NewRecord(&id) != 0 || target_.StoreRecord() != 0) {
        haveValue_ = false;
        break;
      }
      added.push_back(id);
    }
    if (target_.UserAborted(state_.recordsProcessed)) break;
  }
  outcome->added = uint32_t(added.size());
  // The records are stored; a found set that cannot be written leaves the window on the one it had.
  (void)target_.ShowFoundSet(added);
}

// Pairs records by position: the first found record takes the first source record that has values,
// and so on until either side runs out.
void ImportRun::ReplaceRecords(ImportOutcome* outcome) {
  if (!target_.MayEditRecords()) {
    alerts_.Alert(kAlertNoImportPrivilege, displayName_);
    return;
  }
  if (!ChooseOptions(false)) return;
  const std::vector<ImportRecordId> found = target_.FoundSet();
  uint32_t processed = 0;
  for (const ImportRecordId& id : found) {
    if (!haveValue_) break;
    const bool locked = target_.EditRecord(id) == 0;
    // The source record is read past even if the target record could not be edited; otherwise its
    // values would land in the next found record and shift all later pairs.
    PlaceSourceRecord(locked);
    ++processed;
    if (!locked || target_.StoreRecord() != 0) ++state_.recordsNotLocked;
    if (target_.UserAborted(processed)) break;
  }
  state_.recordsProcessed = processed;
  // Each processed record adds at most one to `recordsNotLocked`, so the subtraction cannot go
  // below zero.
  outcome->updated = processed - state_.recordsNotLocked;
  if (state_.recordsNotLocked > 0)
    alerts_.AlertWithNumber(kAlertRecordsLocked, displayName_, int32_t(state_.recordsNotLocked));
  if (processed < found.size()) alerts_.AlertWithNumber(kAlertSourceHadFewer, displayName_, int32_t(processed));
  else if (haveValue_) alerts_.AlertWithNumber(kAlertSourceHadMore, displayName_, 0);
}

int16_t ImportRun::LargestMappedRepetitions() const {
  int16_t largest = 1;
  for (int32_t column = 1; column <= state_.mappingEntries; ++column)
    if (state_.columnMap[size_t(column) - 1] != 0) largest = std::max(largest, reader_.SourceRepetitions(column));
  return largest;
}

// Collects one source record by source column and repetition, without joining anything to a
// target's last repetition. Values outside the known columns or repetitions are dropped, and
// places without a value stay empty.
std::vector<std::vector<std::string>> ImportRun::ReadSourceColumns() {
  std::vector<std::vector<std::string>> values(size_t(std::max(state_.mappingEntries, 0)));
  for (size_t i = 0; i < values.size(); ++i) values[i].resize(size_t(reader_.SourceRepetitions(int32_t(i + 1))));
  state_.currentSourceRecord = value_.recordNumber;
  while (haveValue_ && value_.recordNumber == state_.currentSourceRecord) {
    const int32_t column = value_.fieldNumber;
    if (column >= 1 && column <= state_.mappingEntries && value_.repetition >= 1 &&
        size_t(value_.repetition) <= values[size_t(column) - 1].size())
      values[size_t(column) - 1][size_t(value_.repetition) - 1] = value_.value;
    ReadNextValue();
  }
  return values;
}

// With "Smith" in a single column and a, empty, c in a repeating one, two records result: Smith
// with a, and Smith with c. Everything goes into repetition 1 of the target fields.
bool ImportRun::AddSplitRecords(std::vector<ImportRecordId>* added) {
  const std::vector<std::vector<std::string>> columns = ReadSourceColumns();
  const size_t largest = size_t(LargestMappedRepetitions());
  for (size_t repetition = 0; repetition < largest; ++repetition) {
    // The first repetition always makes a record; a further one only when
    // a mapped repeating column holds a value there.
    bool holdsValue = repetition == 0;
    for (size_t column = 0; !holdsValue && column < columns.size(); ++column)
      holdsValue = state_.columnMap[column] != 0 && columns[column].size() > repetition &&
                   !columns[column][repetition].empty();
    if (!holdsValue) continue;
    ImportRecordId id;
    if (target_.NewRecord(&id) != 0) return false;
    bool put = true;
    for (size_t column = 0; put && column < columns.size(); ++column) {
      if (state_.columnMap[column] == 0) continue;
      const std::vector<std::string>& values = columns[column];
      // A column that repeats, but fewer times than the largest, gives nothing to the later
      // records, whereas a single value is copied into each.
      if (values.size() > 1 && repetition >= values.size()) continue;
      const std::string& text = values.size() == 1 ? values[0] : values[repetition];
      put = target_.PutValue(state_.targetFields[size_t(state_.columnMap[column]) - 1].key, 1, text) == 0;
    }
    // `StoreRecord` is called even after a failed put; such a record is not listed in `added`, and
    // the pass ends.
    if (target_.StoreRecord() != 0 || !put) return false;
    added->push_back(id);
  }
  return true;
}

// Buffers a whole source record by target field, because updating must know all match values
// before it writes anything. Repetitions the source gave no value stay empty strings.
std::vector<std::vector<std::string>> ImportRun::ReadSourceRecord() {
  std::vector<std::vector<std::string>> values(state_.targetFields.size());
  for (size_t i = 0; i < values.size(); ++i)
    values[i].resize(size_t(std::max<int16_t>(1, state_.targetFields[i].facts.repetitions)));
  state_.currentSourceRecord = value_.recordNumber;
  while (haveValue_ && value_.recordNumber == state_.currentSourceRecord) {
    const int32_t column = value_.fieldNumber;
    if (column >= 1 && column <= state_.mappingEntries && state_.columnMap[column - 1] != 0) {
      const size_t index = size_t(state_.columnMap[column - 1] - 1);
      std::vector<std::string>& repetitions = values[index];
      std::string text = value_.value;
      const int16_t repetition = FoldedRepetition(index, value_.repetition, repetitions.back(), &text);
      if (repetition >= 1) repetitions[size_t(repetition) - 1] = text;
    }
    ReadNextValue();
  }
  return values;
}

// Writes every repetition, including the empty ones, so a mapped field the source record left out
// is put as empty text.
bool ImportRun::PutRecordValues(const std::vector<std::vector<std::string>>& values, bool matchFieldsToo) {
  for (size_t i = 0; i < values.size(); ++i) {
    const ImportTargetField& field = state_.targetFields[i];
    if (field.mode != kImported && !(matchFieldsToo && field.mode == kMatchField)) continue;
    if (field.facts.storageKind == kImportCalculationKind) continue;
    for (size_t repetition = 0; repetition < values[i].size(); ++repetition)
      if (target_.PutValue(field.key, int16_t(repetition + 1), values[i][repetition]) != 0) return false;
  }
  return true;
}

void ImportRun::UpdateRecords(ImportOutcome* outcome, bool addUnmatched) {
  if (!target_.MayCreateRecords()) {
    alerts_.Alert(kAlertNoImportPrivilege, displayName_);
    return;
  }
  if (!ChooseOptions(false)) return;
  // The list is a copy taken before the loop, so records added below are not matched by later
  // source records: two unmatched source records with the same match value add two records.
  const std::vector<ImportRecordId> found = target_.FoundSet();
  std::vector<ImportRecordId> touched;
  while (haveValue_) {
    const std::vector<std::vector<std::string>> values = ReadSourceRecord();
    ++state_.recordsProcessed;
    bool anyMatchValue = false;
    for (size_t i = 0; i < values.size(); ++i)
      if (state_.targetFields[i].mode == kMatchField)
        for (const std::string& text : values[i]) anyMatchValue |= !text.empty();
    if (!anyMatchValue) continue;  // nothing to match by: nothing updated or added
    bool matched = false;
    for (const ImportRecordId& id : found) {
      bool holds = true;
      // All match fields must agree in all their repetitions; a single A for a field with three
      // repetitions is compared as A, empty, empty.
      for (size_t i = 0; holds && i < values.size(); ++i) {
        if (state_.targetFields[i].mode != kMatchField) continue;
        for (size_t repetition = 0; holds && repetition < values[i].size(); ++repetition)
          holds = target_.HoldsValue(id, state_.targetFields[i].key, int16_t(repetition + 1), values[i][repetition]);
      }
      if (!holds) continue;
      // Set before the edit is tried, so a matching record that is locked does not cause a second
      // one to be added.
      matched = true;
      if (target_.EditRecord(id) != 0) {
        ++state_.recordsNotLocked;
        continue;
      }
      const bool put = PutRecordValues(values, false);
      if (target_.StoreRecord() != 0 || !put) {
        ++state_.recordsNotLocked;
        continue;
      }
      ++outcome->updated;
      // Several source records may update the same record; `updated` counts each time, while the
      // found set lists the record once.
      if (std::find(touched.begin(), touched.end(), id) == touched.end()) touched.push_back(id);
    }
    if (addUnmatched && !matched) {
      ImportRecordId id;
      if (target_.NewRecord(&id) != 0) break;
      // Match values are written too, as a new record does not hold them yet.
      const bool put = PutRecordValues(values, true);
      if (target_.StoreRecord() != 0 || !put) break;
      ++outcome->added;
      touched.push_back(id);
    }
    if (target_.UserAborted(state_.recordsProcessed)) break;
  }
  // The records are stored; a found set that cannot be written leaves the window on the one it had.
  (void)target_.ShowFoundSet(touched);
  if (state_.recordsNotLocked > 0)
    alerts_.AlertWithNumber(kAlertRecordsLocked, displayName_, int32_t(state_.recordsNotLocked));
}

}  // namespace tabulo::exchange

namespace tabulo::exchange {

std::string ImportChangesText(const std::string& text, const ImportOutcome& outcome) {
  // The order of the counts is the order of the placeholders ^0, ^1 and ^2 in the text.
  return CountsText(text, {outcome.valuesCut, outcome.valuesJoined, outcome.charactersReplaced});
}

std::string ImportChangesText(const ImportOutcome& outcome) {
  constexpr int kImportChangesItem = 40;
  return ImportChangesText(
      ExchangeAlertText(kImportChangesItem, "^0 values cut, ^1 joined to a field's last repetition, ^2 characters replaced."),
      outcome);
}

}  // namespace tabulo::exchange
