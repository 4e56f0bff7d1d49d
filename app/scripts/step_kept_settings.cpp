#include "step_kept_settings.h"

#include "key_schema.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts {

using namespace tabulo::core;

bool RestoreKeptFindRequests(DocRecord* scriptDocument, const ScriptId& id, DocRecord* target) {
  StoreKey kept;
  KeyJoin3(kept, KeyOfByte(17), KeyOfByte(5), id.data());
  KeyAppend(kept, KeyOfByte(6));
  if (IgnoreMissing(StoreDelete(target->stateSlot, KeyOfByte(6))) != kEngineNoErr) return false;
  return StoreCopyTree(scriptDocument->mainSlot, kept, target->stateSlot, KeyOfByte(6), false);
}

}  // namespace tabulo::scripts
