// The calculation record of a calculated replace.
#include "replace_calculation.h"

#include "core/byte_order.h"
#include "replace_options.h"
#include "calc_byte_code.h"
#include "calc_compiler.h"
#include "calc_decompiler.h"
#include "calc_formula_document.h"
#include "calc_record_source.h"

namespace tabulo::replace {
namespace {

// The text's length, when the record holds that much text.
bool TextLength(const std::vector<uint8_t>& calculation, size_t* length) {
  if (calculation.size() < 4) return false;
  *length = ReadBig32(calculation.data());
  return *length <= calculation.size() - 4;
}

TFileFormatRec FormatsOf(core::DocRecord* document) {
  TFileFormatRec format = PlainFileFormat();
  if (document != nullptr && document->formats != nullptr) format = *document->formats;
  return format;
}

}  // namespace

std::vector<uint8_t> FormulaReplaceCalculation::Record(const std::string& storedText,
                                                       const std::vector<uint8_t>& code) {
  std::vector<uint8_t> record(4);
  WriteBig32(record.data(), uint32_t(storedText.size()));
  record.insert(record.end(), storedText.begin(), storedText.end());
  record.insert(record.end(), code.begin(), code.end());
  return record;
}

std::string FormulaReplaceCalculation::StoredText(const std::vector<uint8_t>& calculation) {
  size_t length = 0;
  if (!TextLength(calculation, &length)) return std::string();
  return std::string(calculation.begin() + 4, calculation.begin() + 4 + long(length));
}

std::vector<uint8_t> FormulaReplaceCalculation::Code(const std::vector<uint8_t>& calculation) {
  size_t length = 0;
  if (!TextLength(calculation, &length)) return {};
  return std::vector<uint8_t>(calculation.begin() + 4 + long(length), calculation.end());
}

std::string FormulaReplaceCalculation::DisplayText(core::DocRecord* document,
                                                   const std::vector<uint8_t>& calculation) {
  const std::string stored = StoredText(calculation);
  if (stored.empty()) return stored;
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::FieldAreaFormulaDocument formulas(&fields, FormatsOf(document));
  return core::FormulaToDisplayText(formulas, stored);
}

bool FormulaReplaceCalculation::Compile(core::DocRecord* document, const std::string& text,
                                        std::vector<uint8_t>* calculation) {
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::FieldAreaFormulaDocument formulas(&fields, FormatsOf(document));
  core::CalcCompileOutcome outcome = core::CompileFormulaText(formulas, text, nullptr);
  if (!outcome.compiled) return false;
  *calculation = Record(outcome.storedText, outcome.code);
  return true;
}

int16_t FormulaReplaceCalculation::Evaluate(core::RecordSet* set, const std::vector<uint8_t>& calculation,
                                            const core::FieldRef* field, core::FieldValue* value) {
  const std::vector<uint8_t> bytes = Code(calculation);
  if (bytes.empty()) return kNothingToReplace;
  core::CalcByteCode code = core::NewCalcByteCode(bytes);
  if (code == nullptr) return kNothingToReplace;
  uint8_t laterRepetition = 0;
  core::EvaluateFormula(set, nullptr, field, value, code, &laterRepetition, true, true, false);
  XDisposeHandle(code);
  return 0;
}

}  // namespace tabulo::replace
