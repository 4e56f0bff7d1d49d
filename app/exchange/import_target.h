// What an import needs of the database it fills: privileges, the facts of a
// target field, the window's found set, new and edited records with their
// values, and the found set shown afterwards. core_import_target.h gives it
// over the database core; tests give it over a model.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::exchange {

// A record of the target, as the target names it.
using ImportRecordId = std::string;

// Storage kinds and the container data type the mapping looks at.
constexpr uint8_t kImportStandardKind = 1;
constexpr uint8_t kImportCalculationKind = 2;
constexpr uint8_t kImportGlobalKind = 5;
constexpr uint8_t kImportContainerType = 5;
constexpr uint8_t kImportNumberType = 2;

struct ImportFieldFacts {
  bool exists = false;
  uint8_t storageKind = kImportStandardKind;
  uint8_t dataType = 1;
  bool modifiable = true;  // the user's access allows writing it
  int16_t repetitions = 1;
  bool entryOptions = false;
};

class ImportTarget {
 public:
  virtual ~ImportTarget() = default;
  virtual bool MayCreateRecords() = 0;
  virtual bool MayEditRecords() = 0;
  virtual ImportFieldFacts FieldFacts(const std::string& fieldKey) = 0;
  // The window's found set in its order.
  virtual std::vector<ImportRecordId> FoundSet() = 0;
  // A new record, current and being edited.
  [[nodiscard]] virtual int16_t NewRecord(ImportRecordId* id) = 0;
  // A record of the found set, current and being edited; 301 when another
  // user holds it.
  [[nodiscard]] virtual int16_t EditRecord(const ImportRecordId& id) = 0;
  // A value into the current record; a repetition beyond the field's is
  // dropped (0).
  [[nodiscard]] virtual int16_t PutValue(const std::string& fieldKey, int16_t repetition, const std::string& text) = 0;
  // Ends the current record's edit, storing it.
  [[nodiscard]] virtual int16_t StoreRecord() = 0;
  // Whether a record's stored value of a field is the imported text: the
  // value compared as the field's type reads it, never as a find request.
  virtual bool HoldsValue(const ImportRecordId& id, const std::string& fieldKey, int16_t repetition,
                          const std::string& text) = 0;
  // The found set the window shows from now on.
  [[nodiscard]] virtual int16_t ShowFoundSet(const std::vector<ImportRecordId>& ids) = 0;
  // The progress window of a pass: its message (2300 with a known record
  // count as the maximum, 2310 without one), the source's name as its
  // parameter. Polled between records with the records done: true when the
  // user asked to stop.
  virtual void BeginProgress(int16_t message, const std::string& sourceName, int32_t maximum) {
    (void)message, (void)sourceName, (void)maximum;
  }
  virtual bool UserAborted(uint32_t done) {
    (void)done;
    return false;
  }
  virtual void EndProgress() {}
  // Whether the records the pass makes or replaces get the fields' entry
  // options (auto-enter values, lookups) as typed records do.
  virtual void ApplyEntryOptions(bool on) { (void)on; }
};

}  // namespace tabulo::exchange
