// The record the options editors of a standard field work on: the
// definition, the entry options, the next serial value, the auto-entered
// data, the validation range and message, the lookup, read from the field's stored
// option records and stored back when the editor ends with OK. Storing
// goes through the definition run, so that indexing or repetitions changed
// here reach the records when the run is applied.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "field_list_model.h"
#include "fields/field_options.h"
#include "records/record_set.h"
#include "rules/lookups.h"

namespace tabulo::fields_dialog {

struct FieldOptionsRecord {
  FieldKey key{};
  std::string name;
  TFieldDefinition definition{};
  core::FieldEntryOptions entry{};
  std::string nextSerial = "1";
  std::string autoEnterData;
  std::string rangeFrom, rangeTo;  // at most 63 characters each
  std::string validationMessage;
  core::LookupSettings lookup{};  // stored while the field looks its value up
  std::string lookupDefault;
};

// A summary field's options: the 34 stored bytes (kind, option flag, the
// summarised field's key, the second field's key).
struct SummaryOptionsRecord {
  FieldKey key{};  // empty for a field not created yet
  std::string name;
  std::array<uint8_t, core::kSummaryOptionsBytes> bytes{};
};
SummaryOptionsRecord LoadSummaryOptions(core::DocRecord* document, const uint8_t* fieldKey);

// Whether a field of the kind and type can be summarised by the summary
// kind (1 to 7), and be its second field (kinds 2 and 7).
bool SummarisableBy(int summaryKind, uint8_t storageKind, uint8_t dataType);
bool SecondFieldFits(int summaryKind, uint8_t storageKind, uint8_t dataType);

FieldOptionsRecord LoadFieldOptions(core::DocRecord* document, const uint8_t* fieldKey);
// 0, or the engine's error of the first write the disk refused (the
// definition first: options stored after it are not tried).
[[nodiscard]] int16_t SaveFieldOptions(core::DocRecord* document, const FieldOptionsRecord& record);

}  // namespace tabulo::fields_dialog
