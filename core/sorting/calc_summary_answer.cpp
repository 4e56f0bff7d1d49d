// The summary function read through the summary cache and scans of
// summary_values.cpp, in its level mode: level 0 is the whole found set, a
// sort level the group of the current record at that level.
#include "calc_summary_answer.h"

#include "calc/calc_record_source.h"
#include "summary_values.h"

namespace tabulo::core {

bool CalcSummaryValue(CalcFieldSource* source, const CalcFieldRef& summary, const CalcFieldRef* breakField,
                      std::string* value, DocRecord** valueDocument) {
  auto* records = dynamic_cast<RecordSetFieldSource*>(source);
  RecordSet* set = records != nullptr ? records->set() : nullptr;
  if (set == nullptr || set->document == nullptr || summary.document != set->document || summary.relationKey[0] != 0)
    return false;
  DocRecord* document = set->document;
  int16_t level = 0;
  if (breakField != nullptr) {
    if (!breakField->valid || breakField->document != document || breakField->relationKey[0] != 0) return false;
    level = SortLevelOfField(document, breakField->fieldKey);
    if (level < 1) return false;
  }
  // The break names the level; its kind is a sub-summary's.
  const SummaryBreak group{3, breakField != nullptr ? breakField->fieldKey : summary.fieldKey};
  SummaryRequest request;
  request.recordKey = set->currentKey;
  request.summaryFieldKey = summary.fieldKey;
  request.summaryBreak = &group;
  request.level = level;
  request.mode = kSummaryModeLevel;
  request.resultType = summary.dataType;
  request.listKey = set->listKey;
  if (set->parent != nullptr) request.listSlot = set->listSlot;
  uint8_t text[256] = {};
  ComputeSummary(document, request, text);
  value->assign(reinterpret_cast<const char*>(text + 1), text[0]);
  *valueDocument = document;
  return true;
}

}  // namespace tabulo::core
