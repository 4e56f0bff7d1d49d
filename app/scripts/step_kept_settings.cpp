/*
 * Puts settings kept below a script's entry in place of a document's own. Both restore functions
 * build the source key with KeptSettingKey and hand it to ReplaceWithKept. That deletes the target
 * node before copying, so a failed copy does not bring the old settings back.
 */
#include "step_kept_settings.h"

#include "key_schema.h"
#include "records/record_set.h"
#include "script_engine.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts {

using namespace tabulo::core;

namespace {

// Each tail byte becomes a segment of its own: {2, 2} gives [17][5][id][2][2].
void KeptSettingKey(const ScriptId& id, std::initializer_list<uint8_t> tail, uint8_t* key) {
  KeyJoin3(key, KeyOfByte(17), KeyOfByte(5), id.data());
  for (uint8_t segment : tail) KeyAppend(key, KeyOfByte(segment));
}

// The document's node emptied, then the script's copy put in its place.
int16_t ReplaceWithKept(int16_t scriptSlot, const uint8_t* kept, int16_t slot, const uint8_t* node) {
  // A document that has no such node yet is no failure; another error stops here, before the copy.
  if (const int16_t error = IgnoreMissing(StoreDelete(slot, node))) return error;
  return StoreCopyTreeStatus(scriptSlot, kept, slot, node, false);
}

}  // namespace

bool RestoreKeptFindRequests(DocRecord* scriptDocument, const ScriptId& id, DocRecord* target) {
  StoreKey kept;
  KeptSettingKey(id, {6}, kept);
  return ReplaceWithKept(scriptDocument->mainSlot, kept, target->stateSlot, KeyOfByte(6)) == kEngineNoErr;
}

int16_t RestoreKeptPrintOptions(DocRecord* scriptDocument, const ScriptId& id, uint32_t stepFlags, DocRecord* target,
                                bool* restored) {
  *restored = false;
  StoreKey kept;
  KeptSettingKey(id, {2, 2}, kept);
  // The kept node is looked up before anything is deleted; otherwise a script that keeps none
  // would cost the document its own options.
  if (!(stepFlags & kStepKeptSettings) || scriptDocument == nullptr || !StoreKeyExists(scriptDocument->mainSlot, kept))
    return kEngineNoErr;
  const int16_t error = ReplaceWithKept(scriptDocument->mainSlot, kept, target->localSlot, kPrintOptionsKey);
  *restored = error == kEngineNoErr;
  return error;
}

}  // namespace tabulo::scripts
