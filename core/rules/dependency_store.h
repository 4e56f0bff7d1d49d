// The dependency lists as the document keeps them: under [14][trigger] of
// its local slot one entry per dependent, keyed by a 16-bit sequence number
// (the order of processing), holding the kind byte and the dependent's key
// (a field key, or for kind 4 a relationship key). Triggers are field keys
// and the one-byte keys [0] (record creation), [252] (record modification),
// [253] (calculations using the current date) and [255] (every calculation
// and lookup); [14][254][field key] marks a calculation whose value does not
// repeat. The lists are built from the field definitions and relationships
// whenever field definitions change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::core {

enum : uint8_t {
  kCreationTrigger = 0,
  kModificationTrigger = 252,
  kRepetitionIndependentList = 254,
};

// Rebuilds [14] from the document's fields and relationships and refreshes
// the document's record state flags; false when the formulas make a circle
// (the lists are then left empty).
bool RebuildDependencyLists(DocRecord* document);

struct StoredDependent {
  uint8_t kind;
  std::string key;  // length byte first
};
// The list of a trigger key (a field key or KeyOfByte(code)), in order.
std::vector<StoredDependent> ReadDependents(DocRecord* document, const uint8_t* triggerKey);

}  // namespace tabulo::core
