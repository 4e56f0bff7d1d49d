// The evaluator's view of no record at all: no field resolves, so only
// formulas that read no field give a value. Tools and hosts that evaluate
// such formulas take it as their field source.
#pragma once
#include "calc_field_source.h"

namespace tabulo::core {

class CalcNoRecordSource : public CalcFieldSource {
 public:
  explicit CalcNoRecordSource(const TFileFormatRec& format) : format_(format) {}
  const TFileFormatRec* DocumentFormats(const DocRecord*) override { return &format_; }
  void FieldRefFromKey(const uint8_t*, CalcFieldRef* ref) override { *ref = CalcFieldRef(); }
  bool IsRepetitionIndependent(const CalcFieldRef&) override { return false; }
  [[nodiscard]] int16_t GetFieldValue(CalcFieldRef&, CalcReadTarget, XHandle, DocRecord**) override {
    return kCalcReadNoRecord;
  }
  bool HasLaterRepetition(CalcFieldRef&, CalcReadTarget, uint16_t*) override { return false; }
  [[nodiscard]] int16_t BeginRelatedWalk(const CalcFieldRef&) override { return kCalcNoRelatedWalk; }
  bool NextRelatedRecord() override { return false; }
  void EndRelatedWalk() override {}
  int CompareContainers(DocRecord*, const uint8_t*, DocRecord*, const uint8_t*) override { return -1; }

 private:
  TFileFormatRec format_;
};

}  // namespace tabulo::core
