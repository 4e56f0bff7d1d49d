// The calculation of a "calculated result" replace, behind one seam so the
// Specify Calculation dialog's own record can take its place: the replace
// asks it to edit the calculation bytes of the options and to evaluate them
// for each record.
//
// Until that dialog is in, the bytes are this record:
//   0  4  length of the formula text, big-endian
//   4  n  the formula text as typed (Macintosh character set)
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

// The formula record above: compiling a typed text for a document and
// evaluating the byte code. Specify is left to a subclass with a window.
class FormulaReplaceCalculation : public ReplaceCalculation {
 public:
  bool Specify(core::DocRecord*, std::vector<uint8_t>*, uint8_t) override { return false; }
  int16_t Evaluate(core::RecordSet* set, const std::vector<uint8_t>& calculation, const core::FieldRef* field,
                   core::FieldValue* value) override;
  // The record of a formula text compiled for the document; false (and the
  // calculation unchanged) when the text does not compile.
  static bool Compile(core::DocRecord* document, const std::string& text, std::vector<uint8_t>* calculation);
  // The formula text of a record; empty when there is none.
  static std::string FormulaText(const std::vector<uint8_t>& calculation);
};

}  // namespace tabulo::replace
