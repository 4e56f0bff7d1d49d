// The nesting of referenced opens (referenced_open_nesting.h).
#include "referenced_open_nesting.h"

namespace tabulo::documents {

// Only a true result raises the depth, so only that one is paired with `Leave`: after a refused
// fourth open, `Leave` would free a place still in use.
bool ReferencedOpenNesting::Enter(const std::string& name, bool remember, const NestedOpenRefusal& refusal) {
  if (depth_ < kReferencedOpenNestingLimit) {
    ++depth_;
    return true;
  }
  if (remember && refusal.rememberNotFound) refusal.rememberNotFound(name);
  if (refusal.alert) refusal.alert(kNestedOpensAlert, name);
  return false;
}

void ReferencedOpenNesting::Leave() {
  if (depth_ > 0) --depth_;
}

}  // namespace tabulo::documents
