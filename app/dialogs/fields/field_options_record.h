// The record the options editors of a standard field work on: the
// definition, the entry options, the next serial value, the auto-entered
// data, the validation range and message, read from the field's stored
// option records and stored back when the editor ends with OK. Storing
// goes through the definition run, so that indexing or repetitions changed
// here reach the records when the run is applied.
#pragma once
#include <cstdint>
#include <string>

#include "field_list_model.h"
#include "fields/field_options.h"
#include "records/record_set.h"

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
};

FieldOptionsRecord LoadFieldOptions(core::DocRecord* document, const uint8_t* fieldKey);
void SaveFieldOptions(core::DocRecord* document, const FieldOptionsRecord& record);

}  // namespace tabulo::fields_dialog
