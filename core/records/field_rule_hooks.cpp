// The field rules in force (see field_rule_hooks.h).
#include "records/field_rule_hooks.h"

namespace tabulo::core {
namespace {

const FieldRuleHooks* gRules = nullptr;

}  // namespace

void SetFieldRuleHooks(const FieldRuleHooks* hooks) { gRules = hooks; }
const FieldRuleHooks* CurrentFieldRuleHooks() { return gRules; }

}  // namespace tabulo::core
