// The break field check of sub-summary parts.
#include "part_break_field.h"

#include "fields/field_area.h"
#include "values/field_ref.h"
#include "records/record_set.h"
#include "relations/relationships.h"

namespace tabulo::layout {

// Goes from the relationship to the document it leads to, then asks that document for the field's
// kind and type. Every failure on the way gives the same kBadBreakField, and a null relationship
// is passed on as an empty key.
int16_t CheckBreakField(core::DocRecord* document, const uint8_t* relationship, const uint8_t* fieldKey) {
  static const uint8_t kNoRelationship[1] = {0};
  core::DocRecord* related = nullptr;
  if (fieldKey == nullptr || fieldKey[0] == 0 ||
      !core::ResolveRelation(document, relationship ? relationship : kNoRelationship, true, &related) ||
      related == nullptr)
    return kBadBreakField;
  core::FieldDocument fields = core::FieldDocumentOf(related);
  // Both start at 0, so a lookup that leaves them alone is refused as an unknown kind.
  uint8_t kind = 0, type = 0;
  core::GetFieldTypeAndKind(&fields, fieldKey, &kind, &type);
  if (kind == 0 || kind == core::kSummaryField || kind == core::kGlobalField || type == core::kContainerType) return kBadBreakField;
  return 0;
}

}  // namespace tabulo::layout
