// The new database file of an export to the program's own format, written
// through the database core into a document opened on the new file: fields
// through a run of field definition changes, then one record per row, each
// committed as its row ends. Values convert from the exported document's
// formats; a container value's object is copied into the new file.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "new_database_export.h"
#include "records/record_set.h"

namespace tabulo::exchange {

class CoreNewDatabase : public NewDatabaseTarget {
 public:
  // `close` ends the new file once the export is over: it is told whether to
  // keep it (the export succeeded) and deletes it otherwise.
  CoreNewDatabase(core::DocRecord* target, core::DocRecord* source, std::function<void(bool keep)> close);
  ~CoreNewDatabase() override;
  CoreNewDatabase(const CoreNewDatabase&) = delete;
  CoreNewDatabase& operator=(const CoreNewDatabase&) = delete;

  bool CommitFieldDefs() override;
  int16_t ValidateFieldName(const std::string& name) override;
  int CreateField(const NewFieldDefinition& definition) override;
  void ApplyFieldDefChanges() override;
  void NewRecord(bool commitPrevious) override;
  void StoreValue(int newField, int repetition, const std::string& value) override;
  void EndRecord() override;
  void Close(bool keep) override;

 private:
  core::DocRecord* target_;
  core::DocRecord* source_;
  std::function<void(bool keep)> close_;
  core::RecordSet* set_ = nullptr;
  std::vector<std::vector<uint8_t>> keys_;  // the created fields' keys
  bool editing_ = false, failed_ = false, closed_ = false;
};

}  // namespace tabulo::exchange
