// The formula a calculation editor works on and what it needs without a
// window: the record (a field's definition, its formula as typed and its
// byte code), loading a calculation field's formula, compiling a typed text,
// storing a calculation field (new or changed) through the definition run,
// the positions of a text whose line breaks the edit control doubles, the
// selection an insertion leaves, and the test whether a field's calculation
// changed beyond its spacing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "field_list_model.h"
#include "fields/field_area.h"
#include "records/record_set.h"

namespace tabulo::fields_dialog {

// The editor's modes: a calculation field, a script step's calculation
// with a result type, a script step's test, a validation calculation, an
// auto-entered calculation.
enum CalcMode : int { kCalcFieldMode = 0, kStepResultMode = 1, kStepTestMode = 2, kValidationMode = 3,
                      kAutoEnterMode = 4 };

struct CalcFormulaRecord {
  core::DocRecord* document = nullptr;
  FieldKey key{};  // empty for a field not created yet, and for script steps
  std::string name;
  TFieldDefinition definition{};
  std::string text;  // as typed, one '\r' per line break
  std::vector<uint8_t> code;
  std::string storedText;  // the stored form of the text, set by compiling
};

// A formula as it is shown: the stored text with the current names of what
// it names, or the decompiled code when no text is stored.
std::string FormulaDisplayText(core::DocRecord* document, const std::string& storedText,
                               const std::vector<uint8_t>& code);

// The longest formula text.
constexpr size_t kMaxFormulaLength = 32759;

// A calculation field's definition and formula (the stored text shown with
// the current names; the decompiled code when no text is stored).
CalcFormulaRecord LoadCalcField(core::DocRecord* document, const uint8_t* fieldKey);

struct CalcCompileResult {
  int16_t error = 0;  // 0 compiled
  int32_t start = -1, end = -1;  // the span of the text at fault
};
// Compiles the record's text into its code (emptied on failure). The
// field's own key, when it has one and the mode is 0 or 4, lets the
// compiler refuse a circle through it.
CalcCompileResult CompileCalc(CalcFormulaRecord& record, int mode);

// Whether an existing calculation field may take the record's result type:
// 0; 3056 when a summary of it cannot summarise a text, date or container;
// 3059 when a relationship matches on it and the result is a container.
// `dependent` names the summary field or the relationship.
int16_t CheckCalcResultType(const CalcFormulaRecord& record, std::string* dependent);

// Creates the calculation field of the record's name and definition with
// its formula; the new key, or an empty key when nothing was created.
// *error gets the engine's error of a write the disk refused (0 when none):
// a field made whose formula was refused keeps its key.
FieldKey CreateCalcField(core::DocRecord* document, const CalcFormulaRecord& record, int16_t* error);
// Stores the changed definition and formula of an existing calculation; the
// stores below answer 0, or the engine's error of the first write the disk
// refused.
[[nodiscard]] int16_t StoreCalcField(core::DocRecord* document, const CalcFormulaRecord& record);
// A standard field's auto-entered (text 5, code 6) or validation (text 25,
// code 26) formula in the record, and stored back; a record without code
// deletes both.
void LoadFieldFormula(core::DocRecord* document, const uint8_t* fieldKey, uint8_t textKey, uint8_t codeKey,
                      CalcFormulaRecord* record);
[[nodiscard]] int16_t StoreFieldFormula(core::DocRecord* document, const uint8_t* fieldKey, uint8_t textKey,
                                        uint8_t codeKey, const CalcFormulaRecord& record);
// Stores only the formula's text (the code is unchanged).
[[nodiscard]] int16_t StoreCalcText(core::DocRecord* document, const uint8_t* fieldKey, const std::string& text);

// The text as the edit control shows it ("\r\n" per line break) and back.
std::string EditTextOf(const std::string& text);
std::string TextOfEdit(const std::string& edit);
// A position in the text as the edit control counts it, and back.
int32_t EditPositionOf(const std::string& text, int32_t position);
int32_t TextPositionOf(const std::string& edit, int32_t position);
// Whether inserting `inserted` over a selection of `selected` characters
// of the text keeps it within the longest formula.
bool InsertionFits(const std::string& text, const std::string& inserted, size_t selected);
// The selection in the inserted text after an insertion: the arguments
// between its last "(" and its last character, or the caret after it.
void InsertedSelection(const std::string& inserted, int32_t* start, int32_t* end);

// What the mode-0 editor remembers of the field when it opens.
struct CalcSnapshot {
  TFieldDefinition definition{};
  std::vector<uint8_t> code;
  size_t textLength = 0;
};
CalcSnapshot SnapshotOf(const CalcFormulaRecord& record);
// Whether the field's calculation changed: its kind, type, indexing,
// language, repetition or evaluation options, or its code. A new text of
// the same code (other spacing) counts as no change.
bool CalcChanged(const CalcSnapshot& before, const CalcFormulaRecord& after);

}  // namespace tabulo::fields_dialog
