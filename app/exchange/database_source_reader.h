// `DatabaseSourceReader`: records of another database file of this program
// as an import source. Its columns are the source's fields in field-key
// order; its records are the source's found set (the list its window
// shows; all records when it has none), one value per repetition of every
// field. Values are read through the database core, so
// the source's access rules apply: a field its password may not use comes
// in empty. Numbers, dates and times are rewritten from the source's
// formats into the target's before they travel, as the target reads text.
// A container travels as the id of its object in the source: the target
// copies the object when it stores the value (CoreImportTarget's value
// origin).
//
// The caller opens the source document (or finds it open) and hands it in
// with the privilege word of the password it is open with; the reader
// refuses a source that is the target itself, one without fields and one
// whose password may not export.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exchange_file_errors.h"
#include "import_reader.h"
#include "records/record_set.h"
#include "values/field_ref.h"

namespace tabulo::exchange {

constexpr uint16_t kSourceExportPrivilege = 0x0200;
// Alerts of the source's open beyond the file errors.
constexpr int16_t kAlertSourceNotExportable = 200;
constexpr int16_t kAlertSourceWithoutFields = 2007;
// Texts shown for a value the mapping dialog may not show.
constexpr int16_t kImportTextsList = 1600;
constexpr int32_t kContainerSampleItem = 9;
constexpr int32_t kNoAccessItem = 10;

class DatabaseSourceReader : public ImportReader {
 public:
  DatabaseSourceReader(const ImportReaderSettings& settings, core::DocRecord* target)
      : ImportReader(settings), target_(target) {}
  ~DatabaseSourceReader() override { Close(); }

  // 0 when the source can be read; else what to show: a file error
  // (negative: kFileBusy for the target itself, kFileOutOfMemory when no
  // record set is free) or an alert (kAlertSourceWithoutFields,
  // kAlertSourceNotExportable).
  [[nodiscard]] int16_t OpenDocument(core::DocRecord* source, uint16_t privileges);
  void Close() override;
  std::vector<std::string> ReadFieldNames() override;
  void SkipToFirstRecord() override { Rewind(); }
  void Rewind() override;
  [[nodiscard]] bool Count(ImportCounts* counts) override;
  [[nodiscard]] bool NextValue(HostTransferRecord* value) override;
  int16_t SourceRepetitions(int32_t column) const override;
  uint8_t SourceDataType(int32_t column) const override;

  // While the mapping dialog shows sample values a refused field reads as
  // "(no access)" and a container as "(container)" instead of being empty.
  void SetShowingSamples(bool on) { showingSamples_ = on; }
  // The source fields' data types in column order.
  std::vector<uint8_t> FieldTypes() const;
  core::DocRecord* sourceDocument() const { return source_; }

 private:
  std::string ReadValue(core::FieldRef* reference);

  core::DocRecord* target_;
  core::DocRecord* source_ = nullptr;
  core::RecordSet* set_ = nullptr;
  std::vector<core::FieldRef> fields_;
  uint32_t records_ = 0;
  uint32_t position_ = 0;  // 0 before the first record
  size_t field_ = 0;       // 1-based; 0 before the first value
  int16_t repetition_ = 0;
  bool showingSamples_ = false;
};

// Opens the reader on the source; false after the alert of what refused it
// (a file error's, with the source's name, or the refusal's).
[[nodiscard]] bool OpenDatabaseSource(DatabaseSourceReader& reader, core::DocRecord* source, uint16_t privileges,
                                      const std::string& displayName, ExchangeAlerts& alerts);

}  // namespace tabulo::exchange
