// Packing leaf entries into transfer buffers and replaying them.
#include "transfer/transfer_stream.h"

#include <cstring>

#include "file/cursor_table.h"
#include "keys/key_operations.h"
#include "tree/entry_codec.h"
#include "tree/keyed_tree.h"

using namespace tabulo::engine;

namespace {

void StopAt(CursorSlot* slot, int32_t block, int pos) {
  slot->lastBlock = block;
  slot->lastPos = int16_t(pos);
  slot->lastNextPos = int16_t(pos);
  slot->lastKind = kLastNone;
  slot->lastKey[0] = 0;
}

// The next leaf after `block` when the chain is intact, else null.
CacheBuffer* NextLeaf(NetFileBlock* file, CacheBuffer* block) {
  int32_t number = block->blockNumber;
  if (block->nextBlock <= 1) return nullptr;
  CacheBuffer* next = ReadBlock(file, block->nextBlock);
  if (!next || next->level != 0 || next->prevBlock != number) return nullptr;
  return next;
}

// Decodes one entry of a stream at buffer[at], reading no further than end.
bool DecodeStreamEntry(const uint8_t* buffer, int at, int end, Entry* entry, const uint8_t** value) {
  CacheBuffer view = {};
  view.data = const_cast<uint8_t*>(buffer + at - 1);
  int available = end - at;
  view.bytesUsed = int16_t(available < kBlockDataSize ? available : kBlockDataSize);
  if (!DecodeEntry(&view, 1, entry)) return false;
  *value = view.data + entry->valuePos;
  return true;
}

// Appends a segment to a length-prefixed path; false when it would not fit.
bool AppendSegment(uint8_t* path, const uint8_t* key, int length) {
  if (path[0] + 1 + length > kMaxPathBytes) return false;
  path[path[0] + 1] = uint8_t(length);
  memcpy(path + path[0] + 2, key, size_t(length));
  path[0] = uint8_t(path[0] + 1 + length);
  return true;
}

void DropLastSegment(uint8_t* path) {
  int last = 1;
  for (int at = 1; at <= path[0]; at += path[at] + 1) last = at;
  path[0] = uint8_t(last - 1);
}

}  // namespace

void LocalPack(uint8_t* buffer, int16_t* fill, int16_t capacity, int16_t* depth, int16_t cursor) {
  CursorSlot* slot = Slot(cursor);
  if (!slot || slot->slotState < kSlotAttached || !slot->file || *fill < 0) return;
  NetFileBlock* file = slot->file;
  if (*depth == 0) *depth = 1;
  CacheBuffer* block = ReadBlock(file, slot->lastBlock);
  int pos = slot->lastPos;
  for (int32_t budget = BlockCountOf(file); block && block->level == 0 && budget >= 0; --budget) {
    int runStart = pos, run = 0;
    while (pos <= block->bytesUsed) {
      Entry entry;
      if (!DecodeEntry(block, pos, &entry)) break;
      int size = entry.next - entry.pos;
      if (*fill + run + size > capacity) {
        memcpy(buffer + *fill, block->data + runStart, size_t(run));
        *fill = int16_t(*fill + run);
        StopAt(slot, block->blockNumber, pos);
        return;
      }
      *depth = int16_t(*depth + (entry.kind == kEntrySubTree ? 1 : entry.kind == kEntryEnd ? -1 : 0));
      run += size;
      pos = entry.next;
      if (*depth == 0) break;
    }
    memcpy(buffer + *fill, block->data + runStart, size_t(run));
    *fill = int16_t(*fill + run);
    StopAt(slot, block->blockNumber, pos);
    if (*depth == 0 || pos <= block->bytesUsed) return;  // complete, or a damaged entry
    block = NextLeaf(file, block);
    if (block) pos = block->firstEntryPos;
  }
}

namespace {

// One summary entry: the key with the first value byte as a 1-byte value, or
// the bare key when the entry has no value.
int EncodeSummaryEntry(const uint8_t* key, const uint8_t* value, uint8_t* out) {
  int keyLength = key[1];
  if (value[0] == 0) return EncodeBareKey(key + 2, keyLength, out);
  return EncodeValueEntry(key + 2, keyLength, value + 1, 1, out);
}

struct SummaryEntry {
  bool present = false;
  uint8_t key[80];
  uint8_t value[260];
};

// A and B of the sub-tree the work cursor stands in.
void FindSummaryEntries(int16_t work, SummaryEntry* a, SummaryEntry* b) {
  a->present = LocalNext(work, a->key, a->value, nullptr);
  b->present = false;
  if (!a->present || a->value[0] == 0) return;
  SummaryEntry next;
  while (LocalNext(work, next.key, next.value, nullptr)) {
    *b = next;
    b->present = true;
    if (next.value[0] == 0 || next.value[1] != a->value[1]) return;
  }
}

}  // namespace

void LocalPackIndex(uint8_t* buffer, int16_t* fill, int16_t capacity, int16_t* depth, int16_t cursor) {
  if (*depth == 0) *depth = 1;
  int16_t saved = 0, work = 0;
  LocalGetNewId(&saved);
  LocalGetNewId(&work);
  if (!saved || !work) {
    if (saved) LocalFreeId(saved);
    if (work) LocalFreeId(work);
    return;
  }
  for (;;) {
    LocalCopyPtr(cursor, saved);
    uint8_t key[80], value[260];
    if (!LocalNext(cursor, key, value, nullptr)) {
      if (*fill + 1 <= capacity) {
        buffer[(*fill)++] = kEndMarker;
        *depth = 0;
      }
      break;
    }
    SummaryEntry a, b;
    if (value[0] == 0 && value[1] == 2) {
      LocalSetPtr(cursor, work);
      FindSummaryEntries(work, &a, &b);
    }
    int need = key[0] + (a.present ? a.key[0] : 0) + (b.present ? b.key[0] : 0) + 6;
    if (*fill + need > capacity) {
      LocalCopyPtr(saved, cursor);
      break;
    }
    uint8_t* out = buffer + *fill;
    int at = EncodeEmptySubTree(key + 2, key[1], out) - 1;
    if (a.present) at += EncodeSummaryEntry(a.key, a.value, out + at);
    if (b.present) at += EncodeSummaryEntry(b.key, b.value, out + at);
    out[at++] = kEndMarker;
    *fill = int16_t(*fill + at);
  }
  LocalFreeId(saved);
  LocalFreeId(work);
}

uint8_t LocalUnpack(const uint8_t* buffer, int16_t start, int16_t end, uint8_t* path, int16_t cursor,
                    EngineErr* error) {
  uint8_t full[260];
  if (error) *error = kEngineNoErr;
  for (int at = start; at < end;) {
    Entry entry;
    const uint8_t* value = nullptr;
    if (!DecodeStreamEntry(buffer, at, end, &entry, &value)) return 0;
    at = at + (entry.next - 1);
    if (entry.kind == kEntryEnd) {
      if (path[0] == 0) return 1;
      DropLastSegment(path);
      continue;
    }
    if (entry.keyLength == 0) continue;  // not reachable by key operations
    EngineErr put = kEngineNoErr;
    memcpy(full, path, size_t(path[0]) + 1);
    if (!AppendSegment(full, entry.key, entry.keyLength)) return 0;
    if (entry.kind == kEntrySubTree) {
      memcpy(path, full, size_t(full[0]) + 1);
      full[full[0] + 1] = 0;  // an empty segment asks for a sub-tree
      full[0] = uint8_t(full[0] + 1);
      put = LocalPut(cursor, full, nullptr, nullptr);
    } else {
      int32_t length = entry.hasValue ? entry.valueLength : 0;
      static const uint8_t kNoValue = 0;
      put = LocalPut(cursor, full, entry.hasValue ? value : &kNoValue, &length);
    }
    // What the stream holds after a refused entry is not replayed: the copy
    // is answered as failed rather than taken for whole.
    if (put != kEngineNoErr) {
      if (error) *error = put;
      return 0;
    }
  }
  return 0;
}
