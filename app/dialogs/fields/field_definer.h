// What the Define Fields dialog asks of the database core, one call per
// button: creating a field of a name and type, saving the current row's
// new name or type (the checks of a type change first), duplicating and
// opening the definition run that the dialog's close applies. Every
// refusal is a code handed to the alert callback first, which may clear
// it to go on (a confirmation answered OK).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "field_edit_record.h"
#include "field_list_model.h"
#include "fields/field_area.h"
#include "records/record_set.h"

namespace tabulo::fields_dialog {

// Alerts of a type change.
enum : int16_t {
  kAlertSummaryRefusesType = 3057,
  kAlertRelationshipRefusesContainer = 3059,
  kConfirmTextConversion = 3202,
  kConfirmComputedKind = 3203,
  kConfirmContainerChange = 3204,
  kConfirmGlobalChange = 3206,
};

// Readies the document for definition changes; false when it cannot change.
bool BeginDefiningFields(core::DocRecord* document);
// Applies the changes to the records (values converted, indexed, computed).
int16_t EndDefiningFields(core::DocRecord* document);

// The check of a change of the field to the kind and type: 0 to go on.
int16_t CheckFieldTypeChange(core::DocRecord* document, const uint8_t* fieldKey, uint8_t newKind, uint8_t newType,
                             core::FieldAlertCallback alert);

// The check of a global field's new data type (the global options dialog's
// table): 0 to go on, a notice that stops the change (3057 a summary, 3059
// a relationship, `dependent` naming it) or a confirmation (3202, 3204).
int16_t CheckGlobalTypeChange(core::DocRecord* document, const uint8_t* fieldKey, bool fieldIsGlobal, uint8_t newType,
                              std::string* dependent);

// The check of a new field's name: 0, or the refusing code (reported).
int16_t CheckNewFieldName(core::DocRecord* document, const std::string& name, core::FieldAlertCallback alert);

// A new field of the name and the radio's kind and type with the defaults
// of its kind; 0 and its key, the refusing code, or the engine's error
// when the field could not be stored.
int16_t CreateFieldOfRadio(core::DocRecord* document, const std::string& name, int radio, uint8_t lastDataType,
                           core::FieldAlertCallback alert, FieldKey* newKey);

// Saves the current row's edits: the name checked (its own name is no
// conflict), a changed type checked, edited in the new kind's options
// editor when one is given (nothing is saved when it is cancelled) and
// recorded, then the renaming.
struct SavedEdits {
  int16_t code = 0;  // 0 when saved
  bool typeChanged = false, renamed = false;
};
using FieldOptionsEditor = std::function<bool(FieldEditRecord& record)>;
SavedEdits SaveFieldEdits(core::DocRecord* document, const uint8_t* fieldKey, const std::string& name, int radio,
                          uint8_t lastDataType, core::FieldAlertCallback alert,
                          const FieldOptionsEditor& editOptions = {});

// The field's name as typed.
std::string FieldNameOf(core::DocRecord* document, const uint8_t* fieldKey);
int FieldRadioOf(core::DocRecord* document, const uint8_t* fieldKey);
bool FieldNameIsFree(core::DocRecord* document, const std::string& name);

}  // namespace tabulo::fields_dialog
