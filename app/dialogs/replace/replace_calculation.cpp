// The formula record of a calculated replace.
#include "replace_calculation.h"

#include "core/byte_order.h"
#include "replace_options.h"
#include "calc_byte_code.h"
#include "calc_compiler.h"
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

}  // namespace

std::string FormulaReplaceCalculation::FormulaText(const std::vector<uint8_t>& calculation) {
  size_t length = 0;
  if (!TextLength(calculation, &length)) return std::string();
  return std::string(calculation.begin() + 4, calculation.begin() + 4 + long(length));
}

bool FormulaReplaceCalculation::Compile(core::DocRecord* document, const std::string& text,
                                        std::vector<uint8_t>* calculation) {
  core::FieldDocument fields = core::FieldDocumentOf(document);
  TFileFormatRec format = PlainFileFormat();
  if (document != nullptr && document->formats != nullptr) format = *document->formats;
  core::FieldAreaFormulaDocument formulas(&fields, format);
  core::CalcCompileOutcome outcome = core::CompileFormulaText(formulas, text, nullptr);
  if (!outcome.compiled) return false;
  std::vector<uint8_t> record(4);
  WriteBig32(record.data(), uint32_t(text.size()));
  record.insert(record.end(), text.begin(), text.end());
  record.insert(record.end(), outcome.code.begin(), outcome.code.end());
  *calculation = std::move(record);
  return true;
}

int16_t FormulaReplaceCalculation::Evaluate(core::RecordSet* set, const std::vector<uint8_t>& calculation,
                                            const core::FieldRef* field, core::FieldValue* value) {
  size_t length = 0;
  if (!TextLength(calculation, &length) || calculation.size() == 4 + length) return kNothingToReplace;
  core::CalcByteCode code =
      core::NewCalcByteCode(std::vector<uint8_t>(calculation.begin() + 4 + long(length), calculation.end()));
  if (code == nullptr) return kNothingToReplace;
  uint8_t laterRepetition = 0;
  core::EvaluateFormula(set, nullptr, field, value, code, &laterRepetition, true, true, false);
  XDisposeHandle(code);
  return 0;
}

}  // namespace tabulo::replace
