// The copy of the summary field keys into the work area.
#include "summary_field_copy.h"

#include "key_schema.h"
#include "layout_generation.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::assistant {
namespace {

// The by-type field list's entry of summary fields.
constexpr uint8_t kSummaryTypeList = 7;

}  // namespace

bool CopySummaryFieldIndex(core::FieldDocument* fields, int16_t rootSlot) {
  core::NodeCursor work(rootSlot, core::KeyOfByte(kWorkArea), core::NodeCursor::Missing::kCreate);
  if (!work.open()) return false;
  // Anew: nothing of an earlier assistant's list stays.
  if (IgnoreMissing(core::StoreDelete(work.slot(), core::KeyOfByte(kSummaryFieldsList))) != kEngineNoErr) return false;
  core::NodeCursor copy(work.slot(), core::KeyOfByte(kSummaryFieldsList), core::NodeCursor::Missing::kCreate);
  if (!copy.open()) return false;
  core::StoreKey typesKey, summaryKey, fieldKey;
  core::KeyJoin2(typesKey, core::KeyOfByte(3), core::KeyOfByte(2));
  core::KeyJoin2(summaryKey, typesKey, core::KeyOfByte(kSummaryTypeList));
  // An unchecked descent: the list is missing until a summary field is
  // defined, and its absence is no damage.
  core::NodeCursor summaries(fields->localSlot, summaryKey);
  if (!summaries.open()) return true;
  for (bool more = summaries.First(fieldKey); more; more = summaries.Next(fieldKey))
    if (core::StorePutKey(copy.slot(), fieldKey) != 0) return false;
  return true;
}

}  // namespace tabulo::assistant
