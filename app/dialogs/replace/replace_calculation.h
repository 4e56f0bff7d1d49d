// The calculation of a "calculated result" replace, behind one seam: the
// replace asks it to edit the calculation bytes of the options (in the
// Specify Calculation dialog, with the field's data type as result type)
// and to evaluate them for each record.
//
// The bytes are the calculation as a calculation step keeps it:
//   0  4  length of the formula's stored text, big-endian
//   4  n  the stored text (the compiler's stored form: names as keys, so
//         renamed fields keep their place in it)
//   4+n   the byte code the text compiles to
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::replace {

class ReplaceCalculation {
 public:
  virtual ~ReplaceCalculation() = default;
  // Edits the calculation for a field of that data type; true on OK.
  virtual bool Specify(core::DocRecord* document, std::vector<uint8_t>* calculation, uint8_t resultType) = 0;
  // The calculation's result for the set's current record, shaped by the
  // field; 0 or the code of the failure.
  virtual int16_t Evaluate(core::RecordSet* set, const std::vector<uint8_t>& calculation,
                           const core::FieldRef* field, core::FieldValue* value) = 0;
};

// The record above: made from a formula compiled for a document, read back
// and evaluated. Specify is left to a subclass with a window.
class FormulaReplaceCalculation : public ReplaceCalculation {
 public:
  bool Specify(core::DocRecord*, std::vector<uint8_t>*, uint8_t) override { return false; }
  int16_t Evaluate(core::RecordSet* set, const std::vector<uint8_t>& calculation, const core::FieldRef* field,
                   core::FieldValue* value) override;
  // The record of a formula text compiled for the document; false (and the
  // calculation unchanged) when the text does not compile.
  static bool Compile(core::DocRecord* document, const std::string& text, std::vector<uint8_t>* calculation,
                      uint8_t resultType = 1);
  // The record of a stored text and its code: the packed calculation a
  // stored step keeps (calc_packed_record.h), so that the options a Replace
  // step keeps carry it as every step calculation is carried.
  static std::vector<uint8_t> Record(const std::string& storedText, const std::vector<uint8_t>& code,
                                     uint8_t resultType = 1);
  // The parts of a record; empty when it holds none.
  static std::string StoredText(const std::vector<uint8_t>& calculation);
  static std::vector<uint8_t> Code(const std::vector<uint8_t>& calculation);
  // The formula as the document names its fields now.
  static std::string DisplayText(core::DocRecord* document, const std::vector<uint8_t>& calculation);
};

}  // namespace tabulo::replace
