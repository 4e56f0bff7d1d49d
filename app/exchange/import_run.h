// `ImportRun`: one import pass of a source into a target with one of the
// four actions. Add makes a new record of each source record (source
// records without values, skipped by the reader's record numbers, become
// empty records) and shows exactly them as the found set, in source order.
// Replace puts the source records into the found set's records in its
// order (3903 when the source ran out first, naming the records replaced;
// 3902 when it had more). Update finds, for each source record, the records
// of the found set whose match fields hold its match values (compared as
// values: an imported "*", "..." or "<5" matches only itself) and puts its
// values into them; update-and-add adds a source record that matched none.
// The found set then shows the updated and added records. Records another
// user holds are counted and told in 2002. An add from a source whose mapped
// columns repeat may split them (option bit 0, offered in the options
// dialog): each source record then gives one record for its first
// repetition and one for every further repetition that holds a value in a
// mapped column, each with that repetition's values in the fields'
// first repetitions and the values of the columns that do not repeat.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exchange_file_errors.h"
#include "import_reader.h"
#include "import_state.h"
#include "import_target.h"

namespace tabulo::exchange {

// Alerts of the import beyond the file errors: some take a number as their
// second parameter, and two are questions (true: go on).
class ImportAlerts : public ExchangeAlerts {
 public:
  virtual void AlertWithNumber(int16_t code, const std::string& parameter0, int32_t number) = 0;
  virtual bool Ask(int16_t code) = 0;
  // The options dialog before a pass into fields with entry options: false
  // when the user cancelled; on OK `options` holds the bits chosen (and the
  // program stores them). Without a dialog the options stay as they are.
  virtual bool RunImportOptionsDialog(bool repetitionChoice, bool entryOptionsPresent, uint8_t* options) {
    (void)repetitionChoice, (void)entryOptionsPresent, (void)options;
    return true;
  }
};

constexpr int16_t kAlertNoMemory = 2;
constexpr int16_t kAlertSourceUnreadable = 700;
constexpr int16_t kAlertNoImportPrivilege = 714;
constexpr int16_t kAlertRecordsLocked = 2002;
constexpr int16_t kAlertFieldsNotWritable = 3350;
constexpr int16_t kAlertContainersSkipped = 3351;
constexpr int16_t kAlertSourceHadMore = 3902;
constexpr int16_t kAlertSourceHadFewer = 3903;
// The progress windows of a pass with and without a known record count.
constexpr int16_t kImportProgressCounted = 2300;
constexpr int16_t kImportProgressUncounted = 2310;

struct ImportOutcome {
  bool ran = false;         // a pass ran (the mapping was accepted)
  uint32_t records = 0;     // source records processed
  uint32_t added = 0;
  uint32_t updated = 0;
  uint32_t notLocked = 0;
  uint32_t valuesCut = 0;   // values cut at 64,000 bytes
  // Values beyond their field's repetitions, joined to its last repetition
  // after the repetition separator.
  uint32_t valuesJoined = 0;
  // Characters the stored set lacks, made "?" or the character the
  // translation pairs their byte with.
  uint32_t charactersReplaced = 0;
  // Whether a value was changed or dropped on its way in.
  bool changed() const { return valuesCut > 0 || valuesJoined > 0 || charactersReplaced > 0; }
};

// The alert that tells what a pass changed on the way in; its text, an item
// of the import and export alert list, takes the counts as ^0 (values cut at
// 64,000 bytes), ^1 (values joined to a field's last repetition) and ^2
// (characters replaced).
constexpr int16_t kImportChangesAlert = 3909;
std::string ImportChangesText(const std::string& text, const ImportOutcome& outcome);
// The same from the resource library's item.
std::string ImportChangesText(const ImportOutcome& outcome);

class ImportRun {
 public:
  ImportRun(ImportTarget& target, ImportReader& reader, ImportAlerts& alerts, std::string displayName,
            FileTypeCode type, bool withoutDialogs)
      : target_(target),
        reader_(reader),
        alerts_(alerts),
        displayName_(std::move(displayName)),
        type_(type),
        withoutDialogs_(withoutDialogs) {}

  // One pass with the import order; the action falls back to add when the
  // found set is empty. `options` are the stored option bits (import_options.h).
  ImportOutcome Run(const std::vector<ImportOrderEntry>& order, ImportAction action, uint8_t options = 0);
  // The source's record count as its reader counted it (0 or less: not
  // known), the progress window's maximum.
  void SetSourceRecordCount(int32_t records) { sourceRecords_ = records; }
  // The option bits the pass ran with (as chosen in the options dialog).
  uint8_t options() const { return options_; }

  const ImportState& state() const { return state_; }

 private:
  bool LoadImportMapping(const std::vector<ImportOrderEntry>& order, ImportAction action);
  bool ReadNextValue();
  void PlaceImportValue();
  // The options dialog where the mapped fields have entry options; false
  // when the user cancelled the pass.
  bool ChooseOptions(bool repetitionChoice);
  // The largest repetition count of the mapped source columns.
  int16_t LargestMappedRepetitions() const;
  // The current source record's values by source column and repetition.
  std::vector<std::vector<std::string>> ReadSourceColumns();
  // The records one source record splits into (add with split repetitions).
  [[nodiscard]] bool AddSplitRecords(std::vector<ImportRecordId>* added);
  void AddRecords(ImportOutcome* outcome);
  void ReplaceRecords(ImportOutcome* outcome);
  void UpdateRecords(ImportOutcome* outcome, bool addUnmatched);
  // Places the values of the current source record while the record lasts.
  void PlaceSourceRecord(bool store);
  // The current source record's values by target field and repetition.
  std::vector<std::vector<std::string>> ReadSourceRecord();
  // The repetition a value of target field `field` goes into: one beyond
  // the field's repetitions is joined to `last` (the value of its last
  // repetition) after the repetition separator, so that nothing of it is
  // dropped, and counted.
  int16_t FoldedRepetition(size_t field, int16_t repetition, const std::string& last, std::string* text);
  [[nodiscard]] bool PutRecordValues(const std::vector<std::vector<std::string>>& values, bool matchFieldsToo);

  ImportTarget& target_;
  ImportReader& reader_;
  ImportAlerts& alerts_;
  std::string displayName_;
  FileTypeCode type_;
  bool withoutDialogs_;
  ImportState state_;
  HostTransferRecord value_;
  bool haveValue_ = false;
  uint8_t options_ = 0;
  bool split_ = false;
  int32_t sourceRecords_ = 0;
  // Each target field's value in its last repetition, as last placed.
  std::vector<std::string> lastValues_;
  uint32_t valuesJoined_ = 0;
};

}  // namespace tabulo::exchange
