// The export into a new database file ("QVPR"): one field is defined in the
// new file for every exported field (named as users see it, with the first
// "::" reduced to ":", summary-by fields with the name of their break field,
// at most 60 characters, numbered at the end when the name is taken; global
// fields stay global, repeating fields keep their repetitions, every other
// field becomes a standard field of the same data type), then every output
// row becomes one record holding the values in their own data types.
//
// The new file is reached through `NewDatabaseTarget`, so the naming and row
// rules are the same over the database core and over a test's recorder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::exchange {

struct ExportFieldFacts;

constexpr uint8_t kStandardStorageKind = 1;
constexpr uint8_t kGlobalStorageKind = 5;
constexpr int16_t kFieldNameFormCode = 3201;  // a name outside the naming rules, still accepted

// The field a new file gets for an exported field.
struct NewFieldDefinition {
  std::string name;
  uint8_t storageKind = kStandardStorageKind;
  uint8_t dataType = 1;
  int16_t repetitions = 1;
};

class NewDatabaseTarget {
 public:
  virtual ~NewDatabaseTarget() = default;
  // Commits the file's field definitions before new ones; false stops the header.
  virtual bool CommitFieldDefs() = 0;
  // 0 or kFieldNameFormCode accept a name; anything else refuses it.
  virtual int16_t ValidateFieldName(const std::string& name) = 0;
  // The new field's number (from 0) among those created, or -1.
  virtual int CreateField(const NewFieldDefinition& definition) = 0;
  virtual void ApplyFieldDefChanges() = 0;
  // A new current record; `commitPrevious` first commits the one before.
  virtual void NewRecord(bool commitPrevious) = 0;
  // Stores a value into a repetition (from 1) of a created field of the current record.
  virtual void StoreValue(int newField, int repetition, const std::string& value) = 0;
  // Ends the editing of the current record.
  virtual void EndRecord() = 0;
  // Closes the file: kept, or deleted when the export failed.
  virtual void Close(bool keep) = 0;
};

// The name of a new field: the first "::" reduced to ":", then for a summary
// exported by a break field the joining text and the break field's name,
// cut to 60 characters.
std::string NewFieldName(const std::string& qualifiedName, const std::string& summaryByText,
                         const std::string& breakFieldName);
// The name with the digits of `number` in place of as many characters at its end
// (a name shorter than the digits becomes the digits).
std::string NumberedFieldName(const std::string& name, int number);

class NewDatabaseExport {
 public:
  NewDatabaseExport(const std::vector<ExportFieldFacts>& fields) : fields_(fields) {}
  void SetTarget(NewDatabaseTarget* target, const std::string& summaryByText) {
    target_ = target;
    summaryByText_ = summaryByText;
  }

  void WriteHeader();
  void BeginRow(uint32_t row);
  void WriteValue(int field, const std::string& value, int repetition);
  void EndRow();

 private:
  const std::vector<ExportFieldFacts>& fields_;
  NewDatabaseTarget* target_ = nullptr;
  std::string summaryByText_;
  // Per exported field: the new field made for it (-1 none) and its repetitions.
  std::vector<std::pair<int, int16_t>> created_;
};

}  // namespace tabulo::exchange
