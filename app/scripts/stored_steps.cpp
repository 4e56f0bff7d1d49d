/*
 * Reads a script's steps and items, and the Scripts menu index, from a document's main store.
 * StepAfter walks the steps node and has ReadStoredStep rebuild and check each record it returns;
 * StepItemKey then gives the key with which FindStepItem fetches the step's item. The menu index
 * and the order list work together: the first gives a position, the second the script id at that
 * position. Each walk opens its own cursor and must seek to the first entry before reading on.
 */
#include "stored_steps.h"

#include <cstring>

#include "key_schema.h"
#include "node_cursor.h"
#include "records/record_set.h"
#include "storage_facade.h"
#include "store_key.h"
#include "step_table.h"

namespace tabulo::scripts {
namespace {

using namespace tabulo::core;

constexpr uint8_t kScriptsArea = 17, kMenuIndex = 1, kOrderList = 3, kEntries = 5, kStepsKey = 5, kItemsKey = 7;
constexpr uint32_t kFileReference = 0x08, kRecordChoice = 0x02, kAttached = 0x4000,
                   kBlockFlags = 0x85C017;

void StepsPath(uint8_t* path, const ScriptId& id) {
  KeyJoin3(path, KeyOfByte(kScriptsArea), KeyOfByte(kEntries), id.data());
  KeyAppend(path, KeyOfByte(kStepsKey));
}

}  // namespace

// As the step's length is set when it is stored: a step that keeps its
// option block at 22 (0x10001) without a file, a choice or an item (Go to
// Field naming its field) ends with the block at 6, and its block at 22
// reads empty.
bool StepHasSecondBlock(uint32_t flags) {
  // kAttached is itself one of kBlockFlags, so 0x4000 alone gives true. 0x10001 meets the mask but
  // has none of 0x4000, 0x08 and 0x02, so it gives false.
  return ((flags & kBlockFlags) && (flags & kAttached)) || (flags & (kFileReference | kRecordChoice));
}

int16_t ReadStoredStep(const uint8_t* data, size_t size, ScriptStep* step) {
  *step = ScriptStep{};
  // The stored value is the record without its length byte: the entry's
  // length is the record's length.
  if (size > 0) step->record[1] = data[0];
  // Five bytes are the least a step can have: its code and four flag bytes. The code was stored
  // just above, so even a damaged step shows which one it was.
  if (size < 5 || size > 254) return kStepDamaged;
  uint8_t* record = step->record.data();
  record[0] = uint8_t(size);
  std::memcpy(record + 1, data, size);
  const size_t length = size;
  // The flags are stored high byte first: 00 01 00 01 reads as 0x10001.
  const uint32_t flags = uint32_t(record[2]) << 24 | uint32_t(record[3]) << 16 | uint32_t(record[4]) << 8 | record[5];
  // Every block present must lie inside the record: the option block at 6
  // when the record reaches it, the second block at 22 when the flags call
  // for one (the block at 6 then ends before it).
  bool sound = length < 6 || 6 + size_t(record[6]) <= length;
  // The length is tested first, so byte 22 is read only when the record reaches it. The block at 6
  // may hold 15 bytes at most: 6 + 15 = 21, the last byte before the second block.
  if (sound && StepHasSecondBlock(flags))
    sound = length >= 22 && 22 + size_t(record[22]) <= length && 6 + size_t(record[6]) <= 21;
  if (!sound) {
    *step = ScriptStep{};
    step->record[1] = data[0];
    return kStepDamaged;
  }
  step->SetFlags(flags);
  // An unknown code is reported only after the record and flags are filled in, so the caller can
  // still use them.
  if (record[1] < 1 || record[1] > kStepCodeCount) return kStepNoHandler;
  return 0;
}

int32_t StepKeyNumber(const uint8_t* key) {
  // A step's key is one segment of two bytes, high byte first: 3, 2, 1, 4 is step 260. Other keys
  // give -1, which lies below all step numbers.
  if (key[0] != 3 || key[1] != 2) return -1;
  return int32_t(key[2]) << 8 | key[3];
}

const uint8_t* StepItemKey(ScriptStep& step) {
  const uint8_t code = step.code();
  // These two codes have their item's key in the second block. The pointer leads into the step's
  // own record, so it must not be used after the step is gone or refilled.
  if (code == 68 || code == 72) return step.record.data() + 22;
  return step.OptionBlock();
}

bool StoredScriptSteps::ScriptExists(DocRecord* document, const ScriptId& id) {
  if (document == nullptr) return false;
  return scripts_dialog::ScriptExists(document, id.data());
}

// True means a step was found, even a damaged one; `check` tells its state. Numbers may have gaps,
// since the first one above `after` is taken, which relies on the store giving keys in ascending
// order. With -1 the search starts at the first step.
bool StoredScriptSteps::StepAfter(DocRecord* document, const ScriptId& id, int32_t after, int32_t* number,
                                  ScriptStep* step, int16_t* check) {
  if (document == nullptr) return false;
  StoreKey path, key;
  StepsPath(path, id);
  NodeCursor steps(document->mainSlot, path);
  if (!steps.open()) return false;
  uint8_t value[kMaxStoreData];
  uint16_t length = 0;
  StoreSeekFirst(steps.slot());
  while (StoreNextData(steps.slot(), key, value, &length)) {
    const int32_t n = StepKeyNumber(key);
    if (n <= after) continue;  // other keys than step numbers are skipped too
    *number = n;
    *check = ReadStoredStep(value, length, step);
    return true;
  }
  return false;
}

int32_t StoredScriptSteps::StepBefore(DocRecord* document, const ScriptId& id, int32_t number) {
  StoreKey path, key;
  StepsPath(path, id);
  NodeCursor steps(document->mainSlot, path);
  if (!steps.open()) return -1;
  int32_t before = -1;
  StoreSeekFirst(steps.slot());
  while (StoreNextKey(steps.slot(), key)) {
    const int32_t n = StepKeyNumber(key);
    // Ascending order lets the walk stop here. Keys that are not step numbers give -1, so they
    // neither end it nor become the result.
    if (n >= number) break;
    if (n >= 0) before = n;
  }
  return before;
}

bool StoredScriptSteps::FindStepItem(DocRecord* document, const ScriptId& id, const uint8_t* itemKey,
                                     std::string* item) {
  // The key comes out of a step's record, so its form is checked before it is joined to the path.
  if (itemKey[0] == 0 || !KeyIsWellFormed(itemKey)) return false;
  StoreKey path;
  KeyJoin3(path, KeyOfByte(kScriptsArea), KeyOfByte(kEntries), id.data());
  KeyAppend(path, KeyOfByte(kItemsKey));
  if (!KeyAppend(path, itemKey)) return false;
  XHandle handle = nullptr;
  int32_t length = 0;
  // An item of length 0 counts as found. The bytes are copied out before the handle is disposed
  // of, and `item` is unchanged when nothing is found.
  const bool found = StoreBigGet(document->mainSlot, path, &handle, &length) == 0 && handle != nullptr && length >= 0;
  if (found) item->assign(*handle, size_t(length));
  XDisposeHandle(handle);
  return found;
}

std::vector<ScriptMenuEntry> ReadScriptMenuIndex(DocRecord* document) {
  std::vector<ScriptMenuEntry> entries;
  StoreKey path, number;
  KeyJoin2(path, KeyOfByte(kScriptsArea), KeyOfByte(kMenuIndex));
  NodeCursor index(document->mainSlot, path);
  if (!index.open()) return entries;
  uint8_t value[kMaxStoreData];
  StoreSeekFirst(index.slot());
  // The low bit of an entry's number becomes its flag; it is the same bit by which
  // GetScriptByPosition passes over entries unless all are wanted.
  while (StoreNext(index.slot(), number, value))
    entries.push_back({std::string(reinterpret_cast<const char*>(value + 1), value[0]), (KeyToNumber(number) & 1) != 0});
  return entries;
}

// `n` counts from 1, and `id` is written only on success.
bool GetScriptByPosition(DocRecord* document, int n, bool all, ScriptId* id) {
  StoreKey path, number;
  KeyJoin2(path, KeyOfByte(kScriptsArea), KeyOfByte(kMenuIndex));
  int position = -1;
  {
    NodeCursor index(document->mainSlot, path);
    if (!index.open()) return false;
    StoreSeekFirst(index.slot());
    int counted = 0;
    while (StoreNextKey(index.slot(), number)) {
      const uint16_t entry = KeyToNumber(number);
      if (!all && (entry & 1) == 0) continue;
      if (++counted == n) {
        // An entry's number is twice its position plus the flag bit, so 6 and 7 both mean position
        // 3. With entries 2, 5 and 7, n = 1 gives position 2 when only flagged ones count, and
        // position 1 when all do.
        position = entry / 2;
        break;
      }
    }
  }
  if (position < 0) return false;
  KeyJoin2(path, KeyOfByte(kScriptsArea), KeyOfByte(kOrderList));
  KeyAppend(path, KeyFromNumber(number, uint16_t(position)));
  uint8_t value[kMaxStoreData] = {};
  // The stored value must be a well-formed key of 1 to 6 bytes after its length byte before it is
  // turned into a script id.
  if (!StoreGet(document->mainSlot, path, value) || value[0] == 0 || value[0] > 6 || !KeyIsWellFormed(value)) return false;
  *id = scripts_dialog::ToScriptKey(value);
  return true;
}

}  // namespace tabulo::scripts
