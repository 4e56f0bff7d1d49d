// One field as the options editors edit it, whatever its kind: the
// definition and entry options (standard and global fields), the formula
// of a calculation, the options of a summary, and the auto-entered and
// validation formulas of a standard field; made new with a kind's
// defaults or read from a stored field, and stored back (creating the
// field when it is new) through the definition run.
#pragma once
#include <cstdint>
#include <string>

#include "calc_formula_record.h"
#include "field_options_record.h"

namespace tabulo::fields_dialog {

struct FieldEditRecord {
  core::DocRecord* document = nullptr;
  FieldOptionsRecord options;  // key, name, definition: the field's own
  CalcFormulaRecord calc;
  SummaryOptionsRecord summary;
  CalcFormulaRecord autoEnterCalc, validationCalc;
  bool autoEnterCalcEdited = false, validationCalcEdited = false;

  uint8_t kind() const { return options.definition.storageKind; }
};

// A field not created yet of the name, kind and type.
FieldEditRecord NewFieldEdit(core::DocRecord* document, const std::string& name, uint8_t kind, uint8_t type);
// A stored field; with kind and type given (not 0) as it is being retyped.
FieldEditRecord LoadFieldEdit(core::DocRecord* document, const uint8_t* fieldKey, uint8_t newKind = 0,
                              uint8_t newType = 0);
// Creates the field when it is new, else stores its changes; its key (an
// empty key when it could not be created). *error gets the engine's error
// of the first write the disk refused, 0 when everything was stored.
FieldKey StoreFieldEdit(FieldEditRecord& record, int16_t* error);

}  // namespace tabulo::fields_dialog
