// Fields and records of the export into a new database file.
#include "new_database_export.h"

#include "export_formats.h"

namespace tabulo::exchange {
namespace {

// Defines a new file's fields from the exported ones, then stores each row as a record.
// WriteHeader fills created_, which WriteValue uses to route a value to its new field, so the
// header must come before any value. Each row's values belong between BeginRow and EndRow.
constexpr size_t kLongestFieldName = 60;
constexpr int kMostNameNumbers = 1000;

bool Accepted(int16_t code) { return code == 0 || code == kFieldNameFormCode; }

}  // namespace

std::string NewFieldName(const std::string& qualifiedName, const std::string& summaryByText,
                         const std::string& breakFieldName) {
  std::string name = qualifiedName;
  const size_t colons = name.find("::");
  // Erasing one character leaves the second colon: "A::B" becomes "A:B".
  if (colons != std::string::npos) name.erase(colons, 1);
  if (!breakFieldName.empty()) name += summaryByText + breakFieldName;
  if (name.size() > kLongestFieldName) name.resize(kLongestFieldName);
  return name;
}

// The digits overwrite the end, so a name already cut to the limit never grows: "Price" with 12
// gives "Pri12".
std::string NumberedFieldName(const std::string& name, int number) {
  const std::string digits = std::to_string(number);
  if (digits.size() >= name.size()) return digits;
  return name.substr(0, name.size() - digits.size()) + digits;
}

void NewDatabaseExport::WriteHeader() {
  // Every field starts as not made, so values are dropped even when the commit below fails.
  created_.assign(fields_.size(), {-1, 0});
  if (target_ == nullptr || !target_->CommitFieldDefs()) return;
  for (size_t field = 0; field < fields_.size(); ++field) {
    const ExportFieldFacts& facts = fields_[field];
    NewFieldDefinition definition;
    definition.name = NewFieldName(facts.qualifiedName, summaryByText_, facts.breakFieldName);
    definition.storageKind = facts.storageKind == kGlobalStorageKind ? kGlobalStorageKind : kStandardStorageKind;
    definition.dataType = facts.dataType;
    definition.repetitions = facts.repetitions < 1 ? 1 : facts.repetitions;
    // Each try numbers this unnumbered name, so digits of an earlier try never pile up.
    const std::string base = definition.name;
    bool accepted = Accepted(target_->ValidateFieldName(base));
    for (int number = 1; !accepted && number <= kMostNameNumbers; ++number) {
      definition.name = NumberedFieldName(base, number);
      accepted = Accepted(target_->ValidateFieldName(definition.name));
    }
    // A field that finds no free name is not made; its values go nowhere.
    if (accepted) created_[field] = {target_->CreateField(definition), definition.repetitions};
  }
  target_->ApplyFieldDefChanges();
}

void NewDatabaseExport::BeginRow(uint32_t row) {
  // The first row has no earlier record to commit.
  if (target_ != nullptr) target_->NewRecord(row > 1);
}

void NewDatabaseExport::WriteValue(int field, const std::string& value, int repetition) {
  const auto& [newField, repetitions] = created_[size_t(field)];
  // Repetitions beyond the count the field was created with are dropped.
  if (target_ != nullptr && newField >= 0 && repetition <= repetitions) target_->StoreValue(newField, repetition, value);
}

void NewDatabaseExport::EndRow() {
  if (target_ != nullptr) target_->EndRecord();
}

}  // namespace tabulo::exchange
