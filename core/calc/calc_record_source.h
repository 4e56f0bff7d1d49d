// The formula evaluator over the core's records: field reads of a formula go
// to the current record of a record set (or of a related set given by a
// script step) through GetFieldValue, and the result is written into a
// FieldValue. Installed as GetFieldValue's evaluation of unstored
// calculations, it makes a calculation that reads another one evaluate it
// inside its own field read.
//
// A calculation field keeps its byte code as a large value in its option
// record [6] (beside the formula's stored text in [5]).
#pragma once
#include <cstdint>

#include "calc_evaluator.h"
#include "records/record_set.h"
#include "values/field_value.h"

namespace tabulo::core {

// The formats a document's values are written in: its own, else the
// application's, else the United States conventions.
const TFileFormatRec* CalcDocumentFormats(const DocRecord* document);

class RecordSetFieldSource : public CalcFieldSource {
 public:
  // relatedSet: a set reached through a relationship whose current record a
  // field read through the same relationship uses; null otherwise.
  RecordSetFieldSource(RecordSet* set, RecordSet* relatedSet) : set_(set), relatedSet_(relatedSet) {}
  ~RecordSetFieldSource() override { EndRelatedWalk(); }
  RecordSetFieldSource(const RecordSetFieldSource&) = delete;
  RecordSetFieldSource& operator=(const RecordSetFieldSource&) = delete;

  const TFileFormatRec* DocumentFormats(const DocRecord* document) override;
  void FieldRefFromKey(const uint8_t* key, CalcFieldRef* ref) override;
  bool IsRepetitionIndependent(const CalcFieldRef& ref) override;
  [[nodiscard]] int16_t GetFieldValue(CalcFieldRef& ref, CalcReadTarget target, XHandle text,
                                      DocRecord** valueDocument) override;
  bool HasLaterRepetition(CalcFieldRef& ref, CalcReadTarget target, uint16_t* repetition) override;
  [[nodiscard]] int16_t BeginRelatedWalk(const CalcFieldRef& ref) override;
  bool NextRelatedRecord() override;
  void EndRelatedWalk() override;
  int CompareContainers(DocRecord* firstDocument, const uint8_t* firstId, DocRecord* secondDocument,
                        const uint8_t* secondId) override;

  // The record set the formula runs for (summaries read its found set).
  RecordSet* set() const { return set_; }

 private:
  // The set a read with the target goes to, and the reference made for it.
  RecordSet* TargetSet(CalcReadTarget target, FieldRef* reference);

  RecordSet* set_;
  RecordSet* relatedSet_;
  RecordSet* walk_ = nullptr;  // opened by BeginRelatedWalk
};

// Runs the code for the current record of `set`; the result field's data
// type shapes the result, its repetition is the one evaluated and its code
// set goes to computed texts; `environment` answers the status and design
// functions (null: their defaults). laterRepetition: on entry non-zero to ask
// whether a later repetition can have a value; on return 1 when one can.
void EvaluateFormula(RecordSet* set, RecordSet* relatedSet, const FieldRef* resultField, FieldValue* value,
                     CalcByteCode code, uint8_t* laterRepetition, bool alwaysEvaluate, bool ownDocumentFullAccess,
                     bool repeatingOnly,
                     CalcEnvironment* environment = nullptr);

// A calculation field's byte code, or null when it has none.
CalcByteCode GetFieldFormulaCode(DocRecord* document, const uint8_t* fieldKey);
// The engine's error when the code could not be stored.
[[nodiscard]] int16_t PutFieldFormulaCode(DocRecord* document, const uint8_t* fieldKey, const std::vector<uint8_t>& code);

// GetFieldValue's evaluation of an unstored calculation: 2 when too little
// stack is left (a circle of calculations ends here), -1 without formula,
// else 0 and the result.
[[nodiscard]] int16_t EvaluateUnstoredField(RecordSet* set, const FieldRef* reference, FieldValue* value,
                                            bool evaluationOption);

// Makes GetFieldValue evaluate unstored calculations with this evaluator.
void InstallCalcEvaluator();

}  // namespace tabulo::core
