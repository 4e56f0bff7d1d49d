// The calculation record of a calculated replace.
#include "replace_calculation.h"

#include "replace_options.h"
#include "calc_byte_code.h"
#include "calc_compiler.h"
#include "calc_decompiler.h"
#include "calc_packed_record.h"
#include "calc_formula_document.h"
#include "calc_record_source.h"

namespace tabulo::replace {
namespace {

// The document's number and date formats by value, or the plain ones when there is no document or
// it has none, so callers can use the result without a null check.
TFileFormatRec FormatsOf(core::DocRecord* document) {
  TFileFormatRec format = PlainFileFormat();
  if (document != nullptr && document->formats != nullptr) format = *document->formats;
  return format;
}

// Parts are reset when unpacking fails, so a half-read record never shows. StoredText and Code
// both go through here and therefore give empty results for bytes that are not a record.
core::PackedCalc Parts(const std::vector<uint8_t>& calculation) {
  core::PackedCalc parts;
  if (!core::UnpackCalcRecord(calculation.data(), calculation.size(), &parts)) parts = core::PackedCalc();
  return parts;
}

}  // namespace

std::vector<uint8_t> FormulaReplaceCalculation::Record(const std::string& storedText, const std::vector<uint8_t>& code,
                                                       uint8_t resultType) {
  // Text and code are packed together: DisplayText works from the text and Evaluate from the code,
  // so a record with only one of them serves only one of the two.
  core::PackedCalc parts;
  parts.resultType = resultType;
  parts.text = storedText;
  parts.code = code;
  return core::PackCalcRecord(parts);
}

std::string FormulaReplaceCalculation::StoredText(const std::vector<uint8_t>& calculation) {
  return Parts(calculation).text;
}

std::vector<uint8_t> FormulaReplaceCalculation::Code(const std::vector<uint8_t>& calculation) {
  return Parts(calculation).code;
}

std::string FormulaReplaceCalculation::DisplayText(core::DocRecord* document,
                                                   const std::vector<uint8_t>& calculation) {
  const std::string stored = StoredText(calculation);
  // No text means nothing to translate, and the document is not touched, so this also works for a
  // record that did not unpack.
  if (stored.empty()) return stored;
  // The formula document keeps a pointer to `fields`, which therefore has to stay alive until the
  // text has been made.
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::FieldAreaFormulaDocument formulas(&fields, FormatsOf(document));
  return core::FormulaToDisplayText(formulas, stored);
}

bool FormulaReplaceCalculation::Compile(core::DocRecord* document, const std::string& text,
                                        std::vector<uint8_t>* calculation, uint8_t resultType) {
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::FieldAreaFormulaDocument formulas(&fields, FormatsOf(document));
  core::CalcCompileOutcome outcome = core::CompileFormulaText(formulas, text, nullptr);
  // Leaves before the assignment, so the caller keeps its earlier calculation when the new text is
  // refused.
  if (!outcome.compiled) return false;
  *calculation = Record(outcome.storedText, outcome.code, resultType);
  return true;
}

int16_t FormulaReplaceCalculation::Evaluate(core::RecordSet* set, const std::vector<uint8_t>& calculation,
                                            const core::FieldRef* field, core::FieldValue* value) {
  const std::vector<uint8_t> bytes = Code(calculation);
  // Without code there is no result. The nonzero code makes ApplyToRecord skip its store, so the
  // field is not overwritten with an empty value.
  if (bytes.empty()) return kNothingToReplace;
  // The byte code handle is made anew for each record evaluated and belongs to this call, which
  // frees it once the value has been filled.
  core::CalcByteCode code = core::NewCalcByteCode(bytes);
  if (code == nullptr) return kNothingToReplace;
  uint8_t laterRepetition = 0;
  core::EvaluateFormula(set, nullptr, field, value, code, &laterRepetition, true, true, false);
  XDisposeHandle(code);
  return 0;
}

}  // namespace tabulo::replace
