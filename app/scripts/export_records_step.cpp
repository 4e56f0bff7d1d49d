/*
 * Turns a stored Export Records step into the options, file, type, field order and format setting
 * an export runs with. ReadExportStep first takes the target's current setting as the fallback,
 * then lets ReadStepFileAndType read the step's own record, and goes to the script's kept settings
 * only when the restore flag is set. Kept settings come from the document that holds the script,
 * the fallback from the document being exported; the two need not be the same. A code other than 0
 * may leave the output partly filled.
 */
#include "export_records_step.h"

#include "core_export_source.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "script_engine.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;

constexpr uint8_t kScriptsArea = 17, kEntries = 5, kExportRoot = 12, kExportOrderNode = 1, kSettingsRoot = 2,
                  kExportSettingNode = 15;
constexpr int16_t kFileMissing = 100;
constexpr uint16_t kStepExportOptions =
    exchange::kExportScriptFileSpecified | exchange::kExportScriptWithoutDialog | exchange::kExportScriptRestoreOrder;

// Builds [17][5][id][root][node]; the export order, for one, lies at [17][5][id][12][1].
void KeptPath(const ScriptId& id, uint8_t root, uint8_t node, StoreKey path) {
  KeyJoin3(path, KeyOfByte(kScriptsArea), KeyOfByte(kEntries), id.data());
  KeyAppend(path, KeyOfByte(root));
  KeyAppend(path, KeyOfByte(node));
}

// The kept export order in key order; false when an entry is no packed
// field reference.
bool ReadKeptOrder(DocRecord* document, const ScriptId& id, std::vector<std::string>* order) {
  StoreKey path, key;
  KeptPath(id, kExportRoot, kExportOrderNode, path);
  NodeCursor entries(document->mainSlot, path);
  if (!entries.open()) return true;  // the script keeps no order
  uint8_t value[kMaxStoreData];
  uint16_t length = 0;
  StoreSeekFirst(entries.slot());
  while (StoreNextData(entries.slot(), key, value, &length)) {
    std::string packed(reinterpret_cast<const char*>(value), length);
    exchange::PackedFieldRef parts;
    // Entries before the bad one stay in `order`, so the caller must go by the result.
    if (!exchange::SplitPackedFieldRef(packed, &parts)) return false;
    order->push_back(std::move(packed));
  }
  return true;
}

}  // namespace

// The type is set before the file is looked at, and `path` is left alone unless the step names a
// file.
int16_t ReadStepFileAndType(const ScriptStep& step, uint32_t lastType, const StepFileResolver& resolve,
                            std::string* path, uint32_t* type) {
  // The type kept in the option block at 6 (no option flag moves it to 22).
  const uint8_t* block = step.record.data() + 6;
  // Byte 0 is the record's length; below 6 the record ends before the block. Otherwise four
  // characters are read high byte first: 54 45 58 54 gives 0x54455854.
  if (step.record[0] < 6 || block[0] == 0) {
    *type = lastType;
  } else if (block[0] == 4) {
    *type = uint32_t(block[1]) << 24 | uint32_t(block[2]) << 16 | uint32_t(block[3]) << 8 | block[4];
  } else {
    return kStepDamaged;
  }
  if (!(step.flags() & kStepOtherFile)) return 0;
  const uint8_t* reference = step.record.data() + 22;
  if (reference[0] == 0 || reference[0] > 5) return kStepDamaged;
  // An empty resolver counts as a file not found.
  return resolve && resolve(reference, path) ? 0 : kFileMissing;
}

int16_t ReadExportStep(DocRecord* scriptDocument, const ScriptId& id, const ScriptStep& step, DocRecord* target,
                       const StepFileResolver& resolve, exchange::ExportScriptStep* out) {
  *out = exchange::ExportScriptStep{};
  const uint32_t flags = step.flags();
  // Other step flags are dropped: 0x41 leaves 0x40.
  out->options = uint16_t(flags & kStepExportOptions);
  const exchange::ExportFormatSetting current = exchange::GetExportFormatSetting(target);
  if (const int16_t code = ReadStepFileAndType(step, current.code, resolve, &out->storedPath, &out->storedType))
    return code;
  out->storedSetting = current;
  if (!(flags & exchange::kExportScriptRestoreOrder)) return 0;
  if (!ReadKeptOrder(scriptDocument, id, &out->storedOrder)) return kStepDamaged;
  StoreKey path;
  KeptPath(id, kSettingsRoot, kExportSettingNode, path);
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  if (StoreGetData(scriptDocument->mainSlot, path, bytes, &length)) {
    // The first byte counts the bytes after it, 6 of the 7.
    if (length != exchange::kExportFormatSettingSize || bytes[0] != 6) return kStepDamaged;
    out->storedSetting = exchange::UnpackExportFormatSetting(bytes, length);
  }
  return 0;
}

}  // namespace tabulo::scripts
