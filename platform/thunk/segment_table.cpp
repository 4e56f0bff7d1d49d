// Selector bookkeeping of the stand-in thunk services (see segment_table.h).
// Selectors are local-descriptor-table selectors of privilege 3, as the
// kernel's would be: index << 3 | 4 | 3.
#include "segment_table.h"

#include <mutex>

namespace thunk_services {
namespace {

// Keeps one flat address per selector in a fixed array and turns slots into 16:16 addresses and
// back. Mapping, unmapping and lookup share the one table and hold its lock, while the slot
// arithmetic touches no shared state. A null base marks a free slot, which is why MapFlat answers
// null before it searches. Mapping an address twice takes two selectors, each to be unmapped.
constexpr DWORD kSelectorCount = 1024;
constexpr DWORD kFirstIndex = 0x200;

struct Table {
  std::mutex lock;
  const void* base[kSelectorCount] = {};
};

Table& TheTable() {
  static Table table;
  return table;
}

// Slot 0 gives 0x200 << 3 | 7 = 0x1007 and slot 1023 gives 0x2FFF, so every selector fits in 16
// bits.
DWORD SelectorOf(DWORD slot) { return ((kFirstIndex + slot) << 3) | 7; }

// The slot of a mapped address, or kSelectorCount.
DWORD SlotOf(DWORD segmented) {
  const DWORD selector = segmented >> 16;
  if ((segmented & 0xFFFF) != 0 || (selector & 7) != 7) return kSelectorCount;
  const DWORD index = selector >> 3;
  if (index < kFirstIndex || index >= kFirstIndex + kSelectorCount) return kSelectorCount;
  return index - kFirstIndex;
}

}  // namespace

DWORD MapFlat(const void* flat) {
  if (flat == nullptr) return 0;
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (DWORD slot = 0; slot < kSelectorCount; ++slot) {
    if (table.base[slot] == nullptr) {
      table.base[slot] = flat;
      return SelectorOf(slot) << 16;
    }
  }
  return 0;
}

bool Unmap(DWORD segmented) {
  const DWORD slot = SlotOf(segmented);
  if (slot == kSelectorCount) return false;
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  if (table.base[slot] == nullptr) return false;
  table.base[slot] = nullptr;
  return true;
}

const void* FlatAddress(DWORD segmented) {
  const DWORD slot = SlotOf(segmented);
  if (slot == kSelectorCount) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.base[slot];
}

DWORD MappingCount() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.lock);
  DWORD count = 0;
  for (const void* base : table.base) count += base != nullptr ? 1 : 0;
  return count;
}

}  // namespace thunk_services
