/*
 * Gathers what an import needs from a stored Import Records step: masked options, file and type,
 * the filter profile, and on request the kept column order and type setting. File and type go
 * through the reader the export step uses too, with the target's current type as fallback. All
 * kept values are read from the script's document, each under a key that KeptKey builds anew in
 * the same buffer.
 */
#include "import_records_step.h"

#include "core_import_target.h"
#include "key_schema.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;

constexpr uint8_t kScriptsArea = 17, kEntries = 5, kImportOrderNode = 11, kSettingsRoot = 2,
                  kImportSettingNode = 14, kProfileNode = 21;
constexpr uint16_t kStepImportOptions = exchange::kImportScriptFileSpecified |
                                        exchange::kImportScriptWithoutDialog | exchange::kImportScriptRestoreOrder;

// [17][5][id] followed by the given segments.
void KeptKey(const ScriptId& id, std::initializer_list<uint8_t> segments, StoreKey key) {
  KeyJoin3(key, KeyOfByte(kScriptsArea), KeyOfByte(kEntries), id.data());
  // Segments are appended in the order given, so {2, 14} ends as [17][5][id][2][14].
  for (uint8_t segment : segments) KeyAppend(key, KeyOfByte(segment));
}

// A value kept under `key`; empty when there is none.
std::string KeptValue(DocRecord* document, const StoreKey key) {
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  // A missing value and one of no length look the same to the caller.
  if (!StoreGetData(document->mainSlot, key, bytes, &length)) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

}  // namespace

int16_t ReadImportStep(DocRecord* scriptDocument, const ScriptId& id, const ScriptStep& step, DocRecord* target,
                       const StepFileResolver& resolve, exchange::ImportScriptStep* out) {
  *out = exchange::ImportScriptStep{};
  out->options = uint16_t(step.flags() & kStepImportOptions);
  const exchange::ImportTypeSetting current = exchange::GetImportTypeSetting(target);
  if (const int16_t code = ReadStepFileAndType(step, current.code, resolve, &out->storedPath, &out->storedType))
    return code;
  StoreKey key;
  // The step's own profile goes with it whatever it restores.
  KeptKey(id, {kSettingsRoot, kProfileNode}, key);
  // Must stay ahead of the return below, or a step that restores nothing would lose its profile.
  out->keptProfile = KeptValue(scriptDocument, key);
  if (!out->restoresOrder()) return 0;
  KeptKey(id, {kImportOrderNode}, key);
  out->keptOrder = exchange::ReadImportOrderAt(scriptDocument->mainSlot, key);
  KeptKey(id, {kSettingsRoot, kImportSettingNode}, key);
  const std::string setting = KeptValue(scriptDocument, key);
  // With nothing kept, `settingKept` stays false and the target's setting is not copied in, unlike
  // in the export step.
  if (!setting.empty()) {
    // The size is compared first, so the unpacking gets a value of exactly the expected length.
    if (setting.size() != exchange::kImportTypeSettingSize || uint8_t(setting[0]) != 7) return kStepDamaged;
    out->settingKept = true;
    out->keptSetting =
        exchange::UnpackImportTypeSetting(reinterpret_cast<const uint8_t*>(setting.data()), setting.size());
  }
  return 0;
}

}  // namespace tabulo::scripts
