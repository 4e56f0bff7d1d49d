// The relationships in force (see record_relations.h) and the answers of a
// program without relationships.
#include "records/record_relations.h"
#include "core_service_setters.h"

#include "records/record_set_codes.h"

namespace tabulo::core {
namespace {

Relationships* gRelationships = nullptr;

}  // namespace

int16_t Relationships::LookupRelation(DocRecord*, const uint8_t*, DocRecord** related, uint8_t*, uint8_t*,
                                      uint16_t*) {
  *related = nullptr;
  return kRecordUnknownRelation;
}

int16_t Relationships::BuildRelatedList(RecordSet*, const uint8_t*, const uint8_t*, uint8_t*) {
  return kRecordNoRelated;
}

void SetRelationships(Relationships* relationships) { gRelationships = relationships; }
Relationships* CurrentRelationships() { return gRelationships; }

}  // namespace tabulo::core
