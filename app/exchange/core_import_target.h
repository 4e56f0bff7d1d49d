// The import's target over the database core: new records go to the
// all-records list and are stored as the import leaves them (values taken
// as typed text and converted by the document's formats, without the entry
// checks); edited records are locked and stored; the found set shown after
// the pass replaces the document's found-set list [7] (unsorted). A pass
// shows its progress through the progress display the program registered
// with the engine (none in a batch tool).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import_mapping_model.h"
#include "import_reader.h"
#include "import_target.h"
#include "import_type_setting.h"
#include "records/record_set.h"

namespace tabulo::exchange {

class CoreImportTarget : public ImportTarget {
 public:
  // `setFlags` are added to the import's record set (a batch tool writes
  // straight into the file).
  CoreImportTarget(core::DocRecord* document, uint16_t setFlags);
  ~CoreImportTarget() override;
  CoreImportTarget(const CoreImportTarget&) = delete;
  CoreImportTarget& operator=(const CoreImportTarget&) = delete;

  bool ready() const { return set_ != nullptr; }

  bool MayCreateRecords() override;
  bool MayEditRecords() override;
  ImportFieldFacts FieldFacts(const std::string& fieldKey) override;
  std::vector<ImportRecordId> FoundSet() override;
  [[nodiscard]] int16_t NewRecord(ImportRecordId* id) override;
  [[nodiscard]] int16_t EditRecord(const ImportRecordId& id) override;
  [[nodiscard]] int16_t PutValue(const std::string& fieldKey, int16_t repetition, const std::string& text) override;
  [[nodiscard]] int16_t StoreRecord() override;
  bool HoldsValue(const ImportRecordId& id, const std::string& fieldKey, int16_t repetition,
                  const std::string& text) override;
  [[nodiscard]] int16_t ShowFoundSet(const std::vector<ImportRecordId>& ids) override;
  void ApplyEntryOptions(bool on) override;
  void BeginProgress(int16_t message, const std::string& sourceName, int32_t maximum) override;
  bool UserAborted(uint32_t done) override;
  void EndProgress() override;
  // The document whose object ids container values name (another database
  // file imported from); the object is copied into the target when stored.
  // Null: the target's own.
  void SetValueOrigin(core::DocRecord* origin) { origin_ = origin; }

 private:
  core::DocRecord* document_;
  core::DocRecord* origin_ = nullptr;
  core::RecordSet* set_ = nullptr;
  void* progress_ = nullptr;  // the progress display of the pass under way
};

// The import order a document without a stored one gets: every field in
// field-key order, imported when it is a standard field.
std::vector<std::string> FieldKeysInKeyOrder(core::DocRecord* document);
// A field's name as typed.
std::string FieldNameOf(core::DocRecord* document, const std::string& fieldKey);

// The document's date order and separators, in which worksheet cells are
// written as text.
ImportTextFormats ImportFormatsOf(core::DocRecord* document);

// The document's stored import setting [2][14]; the defaults without one.
ImportTypeSetting GetImportTypeSetting(core::DocRecord* document);
[[nodiscard]] int16_t PutImportTypeSetting(core::DocRecord* document, const ImportTypeSetting& setting);

// The import filter module's profile stored under [2][21] (its bytes as
// the profile saves them); empty without one. A profile is small enough to
// lie directly under its key.
std::string GetStoredImportProfile(core::DocRecord* document);
[[nodiscard]] int16_t PutStoredImportProfile(core::DocRecord* document, const std::string& bytes);

// The import order stored under [11]: numbered entries in column order,
// each a mode byte followed by the target field's key (nothing after the
// mode for a column not imported). Empty when none is stored.
std::vector<ImportOrderEntry> GetImportOrder(core::DocRecord* document);
// The same kept below `path` of `slot` (the order a script keeps).
std::vector<ImportOrderEntry> ReadImportOrderAt(int16_t slot, const uint8_t* path);
// Replaces the stored order.
[[nodiscard]] int16_t PutImportOrder(core::DocRecord* document, const std::vector<ImportOrderEntry>& order);

// The target's fields in creation order, with their names and facts, for the
// mapping dialog.
std::vector<MappingTargetField> MappingTargetFields(core::DocRecord* document, CoreImportTarget& target);

}  // namespace tabulo::exchange
