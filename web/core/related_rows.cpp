// Values for a related row of the record being stored. With a row number
// the value goes into that related row; without one it goes into a new
// related row, made once per relationship in a store pass, so that every
// value the request gives for that relationship lands in the same row. The
// new row is given the master record's match value and is reached again by
// its own key (a sorted relationship need not place it last).
#include <algorithm>
#include <string>

#include "database_actions.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

std::string RelationOf(const FieldRef& reference) {
  return std::string(reinterpret_cast<const char*>(reference.relationship + 1), reference.relationship[0]);
}

}  // namespace

int16_t DatabaseActions::CreateRelatedRow(HostDocument* document, HostRecordSet* master, HostRecordSet* related,
                                          const FieldRef& reference, std::vector<uint8_t>* rowKey) {
  HostDocument* relatedDocument = nullptr;
  uint8_t matchHere[kHostKeyBytes] = {0};
  uint8_t matchRelated[kHostKeyBytes] = {0};
  uint16_t options = 0;
  const int16_t found =
      host_.LookupRelation(document, reference.relationship, &relatedDocument, matchHere, matchRelated, &options);
  if (found != kWebNoError) return found;
  // A user could not add a row to a portal of this relationship; a request
  // may not either.
  if (!(options & kRelationAllowsCreation)) return kActionNotModifiable;
  FieldRef masterMatch, relatedMatch;
  if (!relatedDocument || !host_.FieldRefFromKey(document, matchHere, &masterMatch) ||
      !host_.FieldRefFromKey(relatedDocument, matchRelated, &relatedMatch))
    return kActionNoReference;
  std::string matchValue;
  HostValueBuffer* buffer = host_.NewValueBuffer();
  const int16_t read = host_.GetFieldValueTranslated(master, masterMatch, buffer);
  if (read == kWebNoError) host_.ReadValueBytes(buffer, &matchValue);
  host_.DisposeValueBuffer(buffer);
  if (read != kWebNoError) return read;
  if (const int16_t made = host_.RecordSetCommit(related, false, true)) return made;
  uint8_t key[kHostKeyBytes] = {0};
  host_.RecordSetGetCurrentKey(related, key);
  rowKey->assign(key, key + key[0] + 1);
  return host_.SetFieldText(related, relatedMatch, matchValue);
}

int16_t DatabaseActions::StoreRelatedValue(HostDocument* document, HostRecordSet* set, const FieldRef& reference,
                                           const CharBuffer& first, int repetition) {
  const std::string relation = RelationOf(reference);
  auto created = std::find_if(createdRows_.begin(), createdRows_.end(),
                              [&](const CreatedRow& row) { return row.relation == relation; });
  if (repetition <= 0 && created == createdRows_.end() && first.IsEmpty()) return kWebNoError;
  HostRecordSet* related = nullptr;
  // Opened without a current record (101) whenever there is a set; with
  // none the row cannot be reached, and the value is refused, not dropped.
  const int16_t opened = host_.OpenRelatedRecordSet(set, reference.relationship, 0, &related);
  if (!related) return opened != kWebNoError ? opened : int16_t(kActionNoReference);
  int16_t status = kWebNoError;
  bool atRow = false;
  if (repetition > 0) {
    atRow = host_.RecordSetGoToIndex(related, repetition);
  } else if (created == createdRows_.end()) {
    std::vector<uint8_t> key;
    status = CreateRelatedRow(document, set, related, reference, &key);
    if (status == kWebNoError) createdRows_.push_back({relation, key});
    atRow = status == kWebNoError;  // the new row is current
  } else {
    atRow = host_.RecordSetGoToKey(related, created->key.data());
  }
  if (status == kWebNoError) status = atRow ? StoreOneValue(related, reference, first) : int16_t(kActionNoReference);
  host_.CloseRecordSet(&related);
  return status;
}

}  // namespace tabulo::web
