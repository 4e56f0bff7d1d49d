// Kept settings: [17][5][id][2][2] page setup, [6] find requests, [10]
// sort order, [11] import order (with the import setting [2][14]) and [12]
// export settings below a script's entry.
#include "kept_settings.h"

#include <algorithm>

#include "key_schema.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts_dialog {
namespace {

using namespace tabulo::core;

void ScriptSettingKey(const uint8_t* scriptId, KeptSetting setting, uint8_t* key) {
  KeyJoin3(key, KeyOfByte(17), KeyOfByte(5), scriptId);
  switch (setting) {
    case KeptSetting::kPageSetup:
      KeyAppend(key, KeyOfByte(2));
      KeyAppend(key, KeyOfByte(2));
      break;
    case KeptSetting::kImport: KeyAppend(key, KeyOfByte(11)); break;
    case KeptSetting::kFind: KeyAppend(key, KeyOfByte(6)); break;
    case KeptSetting::kExport: KeyAppend(key, KeyOfByte(12)); break;
    case KeptSetting::kSort: KeyAppend(key, KeyOfByte(10)); break;
  }
}

// The document's own copy: its slot and key; false where it keeps none.
bool DocumentSettingPlace(DocRecord* document, KeptSetting setting, int16_t* slot, const uint8_t** key) {
  switch (setting) {
    case KeptSetting::kFind: *slot = document->stateSlot; *key = KeyOfByte(6); return true;
    case KeptSetting::kSort: *slot = document->localSlot; *key = KeyOfByte(10); return true;
    case KeptSetting::kPageSetup: *slot = document->localSlot; *key = kPrintOptionsKey; return true;
    case KeptSetting::kImport: *slot = document->localSlot; *key = KeyOfByte(11); return true;
    default: return false;
  }
}

// The import setting (action, type, options, character set) goes with the
// import order: the document's [2][14] and the script's [17][5][id][2][14].
void ImportSettingKeys(const uint8_t* scriptId, uint8_t* documentKey, uint8_t* keptKey) {
  KeyJoin2(documentKey, KeyOfByte(2), KeyOfByte(14));
  KeyJoin3(keptKey, KeyOfByte(17), KeyOfByte(5), scriptId);
  KeyAppend(keptKey, KeyOfByte(2));
  KeyAppend(keptKey, KeyOfByte(14));
}

// The import setting copied in with the order (or dropped with it).
int16_t CopyImportSetting(DocRecord* document, const uint8_t* scriptId, bool drop) {
  StoreKey documentKey, kept;
  ImportSettingKeys(scriptId, documentKey, kept);
  if (drop) return IgnoreMissing(StoreDelete(document->mainSlot, kept));
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  if (!StoreGetData(document->localSlot, documentKey, bytes, &length))
    return IgnoreMissing(StoreDelete(document->mainSlot, kept));
  return StorePutData(document->mainSlot, kept, bytes, int32_t(length));
}

}  // namespace

bool KeptSettingsPlan::asks() const {
  return std::find(actions.begin(), actions.end(), KeptSettingAction::kAsk) != actions.end();
}

bool DocumentHasSetting(DocRecord* document, KeptSetting setting) {
  int16_t slot = 0;
  const uint8_t* key = nullptr;
  if (!DocumentSettingPlace(document, setting, &slot, &key)) return false;
  // Every file has the sort order's node and the find requests' list
  // [6][5]; a setting is held when they hold an entry (the print options
  // once File > Print Setup or Print stored them).
  StoreKey list, first;
  KeyCopy(list, key);
  if (setting == KeptSetting::kFind) KeyAppend(list, KeyOfByte(5));
  NodeCursor entries(slot, list);
  return entries.open() && entries.First(first);
}

bool ScriptKeepsSetting(DocRecord* document, const uint8_t* scriptId, KeptSetting setting) {
  StoreKey key;
  ScriptSettingKey(scriptId, setting, key);
  return StoreKeyExists(document->mainSlot, key);
}

int16_t KeepEmptySetting(DocRecord* document, const uint8_t* scriptId, KeptSetting setting) {
  StoreKey key;
  ScriptSettingKey(scriptId, setting, key);
  return StoreKeyExists(document->mainSlot, key) ? int16_t(0) : StorePutKey(document->mainSlot, key);
}

KeptSettingsPlan PlanKeptSettings(DocRecord* document, const uint8_t* scriptId, const KeptSettingUse& used) {
  KeptSettingsPlan plan;
  for (int n = 0; n < kKeptSettingCount; ++n) {
    const auto setting = KeptSetting(n);
    if (ScriptKeepsSetting(document, scriptId, setting))
      plan.actions[size_t(n)] = used[size_t(n)] ? KeptSettingAction::kAsk : KeptSettingAction::kDrop;
    else if (used[size_t(n)] && DocumentHasSetting(document, setting))
      plan.actions[size_t(n)] = KeptSettingAction::kCopyIn;
  }
  return plan;
}

int16_t ApplyKeptSettings(DocRecord* document, const uint8_t* scriptId, const KeptSettingsPlan& plan,
                          const std::array<bool, kKeptSettingCount>& replace) {
  for (int n = 0; n < kKeptSettingCount; ++n) {
    const auto setting = KeptSetting(n);
    StoreKey kept;
    ScriptSettingKey(scriptId, setting, kept);
    const KeptSettingAction action = plan.actions[size_t(n)];
    if (action == KeptSettingAction::kDrop) {
      if (int16_t error = IgnoreMissing(StoreDelete(document->mainSlot, kept))) return error;
      if (setting == KeptSetting::kImport)
        if (int16_t error = CopyImportSetting(document, scriptId, true)) return error;
    } else if (action == KeptSettingAction::kCopyIn || (action == KeptSettingAction::kAsk && replace[size_t(n)])) {
      int16_t slot = 0;
      const uint8_t* key = nullptr;
      if (!DocumentSettingPlace(document, setting, &slot, &key)) continue;
      if (!StoreCopyTree(slot, key, document->mainSlot, kept, false)) return kErrDamagedPath;
      if (setting == KeptSetting::kImport)
        if (int16_t error = CopyImportSetting(document, scriptId, false)) return error;
    }
  }
  return kEngineNoErr;
}

}  // namespace tabulo::scripts_dialog
