// The record relations in force (see record_relations.h).
#include "records/record_relations.h"
#include "core_service_setters.h"

namespace tabulo::core {
namespace {

RecordRelations* gRelations = nullptr;

}  // namespace

void SetRecordRelations(RecordRelations* relations) { gRelations = relations; }
RecordRelations* CurrentRecordRelations() { return gRelations; }

}  // namespace tabulo::core
