// The record relations in force (see record_relations.h).
#include "records/record_relations.h"

namespace tabulo::core {
namespace {

RecordRelations* gRelations = nullptr;

}  // namespace

void SetRecordRelations(RecordRelations* relations) { gRelations = relations; }
RecordRelations* CurrentRecordRelations() { return gRelations; }

}  // namespace tabulo::core
