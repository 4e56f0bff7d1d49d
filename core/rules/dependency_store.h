// The dependency lists as the document keeps them: under [14][trigger] of
// its local slot one entry per dependent, keyed by a 16-bit sequence number
// (the order of processing), holding the kind byte and the dependent's key
// (a field key, or for kind 4 a relationship key). Triggers are field keys
// and the one-byte keys [0] (record creation), [252] (record modification),
// [253] (calculations using the current date) and [255] (every calculation
// and lookup); [14][254][field key] marks a calculation whose value does not
// repeat; [14][251][relationship][field] lists the fields that follow a
// field of a related file; [14][0xFF01] holds the summaries and the fields
// following them. The lists are built from the field definitions
// and relationships whenever field definitions change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc_dependency_lists.h"
#include "records/record_set.h"

namespace tabulo::core {

enum : uint8_t {
  kCreationTrigger = 0,
  kModificationTrigger = 252,
  kRelatedFieldLists = 251,
  kRepetitionIndependentList = 254,
};
constexpr uint16_t kSummaryDependentsList = 0xFF01;

// Rebuilds [14] from the document's fields and relationships and refreshes
// the document's record state flags; false when the formulas make a circle
// (the lists are then left empty). Stored calculations that cannot keep a
// value (they read related, global or summary fields) become unstored.
bool RebuildDependencyLists(DocRecord* document);
// The document's fields (in key order) and relationships as the lists are
// built from them.
void DescribeDependencies(DocRecord* document, std::vector<CalcDependencyField>* fields,
                          std::vector<CalcDependencyRelationship>* relationships);

struct StoredDependent {
  uint8_t kind;
  std::string key;  // length byte first
};
// The list of a trigger key (a field key or KeyOfByte(code)), in order.
std::vector<StoredDependent> ReadDependents(DocRecord* document, const uint8_t* triggerKey);
// The fields of the document whose values follow a field of a related
// file (the calculations and summaries reading it through the
// relationship, and the fields depending on those), kept under
// [14][251][relationship][field][dependent] with the dependent's storage
// kind as value; [14][251][relationship][255] lists every field reached
// through the relationship.
struct RelatedDependent {
  uint8_t storageKind;
  std::string key;  // length byte first
};
std::vector<RelatedDependent> ReadRelatedDependents(DocRecord* document, const uint8_t* relationKey,
                                                    const uint8_t* fieldKey);
// The summary fields and every field depending on one, kept as keys under
// [14][0xFF01] (a number segment), in key order.
std::vector<std::string> ReadSummaryDependents(DocRecord* document);
// Whether a change of the field `changedKey` reaches the field `fieldKey`
// through a lookup over the relationship: the changed field's list holds
// the field, and the field is a lookup over that relationship or a
// calculation that such a lookup's list holds.
bool LookupReachesField(DocRecord* document, const uint8_t* relationKey, const uint8_t* changedKey,
                        const uint8_t* fieldKey);
// The recalculation list of a change, [14][250]: the entries of the
// calculation list [255] (numbers kept, so in the order of recomputation;
// relationships and unstored calculations left out) for each changed field
// (keys with their length byte) and every field that follows one, and with
// includeIndependent every repetition-independent calculation. True when
// the list is not empty.
bool BuildRecalcList(DocRecord* document, const std::vector<std::string>& changedFields, bool includeIndependent);
std::vector<StoredDependent> ReadRecalcList(DocRecord* document);
// Deletes the recalculation list, then the related record lists no open
// set uses.
void ClearRecalcList(DocRecord* document);
// Whether the lists name related fields at all: lists built by an older
// release do not, and a related change may then reach any calculation.
bool HasRelatedFieldLists(DocRecord* document);

// Checks of a definition before it is stored, over the document's fields
// and relationships as they are with the one field changed (summaries
// counted with the fields they read). A document whose lists already make a
// circle without the change passes: the change is not what makes it.
//
// Whether the field may look up through the relationship: false when the
// relationship's match field follows the field itself, directly or through
// other lookups and calculations.
bool CheckLookupCycle(DocRecord* document, const uint8_t* fieldKey, const uint8_t* relationKey);
// Whether this file's match field of the relationship may not change from
// `oldMatch` to `newMatch`: true when the lookups and calculations stored
// with the relationship would then make the new match field follow itself
// (it is looked up through the relationship, or calculated from a field
// that is). False for an unchanged field or a relationship not stored yet.
bool RelationMatchChangeBlocked(DocRecord* document, const uint8_t* relationKey, const uint8_t* oldMatch,
                                const uint8_t* newMatch);
// Whether the summary field, summarising `summarised` and reading the
// second value key (a field of this file or, with a relationship part, of a
// related one; null or empty for none), would depend on itself.
bool SummaryDependsOnItself(DocRecord* document, const uint8_t* summaryKey, const uint8_t* summarised,
                            const uint8_t* secondValueKey);

}  // namespace tabulo::core
