// The record rule services over the core's commit checks and find run.
#include "plugin_record_rule_services.h"

#include <cstring>

#include "fields/field_area.h"
#include "find/find_requests.h"
#include "records/record_set.h"
#include "rules/value_validation.h"
#include "values/field_ref.h"

namespace tabulo::hosts {
namespace {

// Passes a plug-in's calls on to the core's commit checks and find run. For the checks, a report
// on the stack carries the plug-in's procedure and name buffer through the handler's untyped
// context to `OnCheckFailure`, which the core calls back with a failed field. The report lives
// only as long as that call.
struct CheckReport {
  PlugInCheckFailureProc onFailure;
  uint8_t* fieldName;
};

void OnCheckFailure(const core::FieldRef* reference, int16_t* code, void* context) {
  CheckReport* report = static_cast<CheckReport*>(context);
  // The answer replaces the core's code in place; without a procedure the code stands and the name
  // is still filled in.
  if (report->onFailure) *code = report->onFailure(reference, *code);
  // An accepted or reverted value is no longer a failure, so its field must not be named.
  if (*code == 0 || *code == core::kRevertField || !report->fieldName) return;
  core::FieldDocument fields = core::FieldDocumentOf(reference->document);
  if (!core::GetFieldName(&fields, reference->fieldKey, report->fieldName)) report->fieldName[0] = 0;
}

}  // namespace

int16_t QV_SERVICE_CALL RecordSetProcessPending(core::RecordSet* set, uint8_t* fieldName,
                                                PlugInCheckFailureProc onFailure) {
  // Cleared before anything can return, so a record that passes leaves an empty name.
  if (fieldName) fieldName[0] = 0;
  if (!set) return 0;
  CheckReport report{onFailure, fieldName};
  core::FieldErrorHandler handler;
  handler.callback = &OnCheckFailure;
  handler.context = &report;
  return core::ValidateRecordAtCommit(set, handler);
}

int16_t QV_SERVICE_CALL RunFindRequestsService(core::DocRecord* document, int16_t slot, const uint8_t* requestsKey,
                                               const uint8_t* resultListKey) {
  if (!document || !requestsKey || !resultListKey || resultListKey[0] == 0) return core::kFindRunFailed;
  return core::RunFindRequests(document, slot, requestsKey, resultListKey);
}

}  // namespace tabulo::hosts
