// The paragraph scrap's layout and its byte order. The scrap is in machine
// order in memory and big-endian when stored: the 16-bit entry count, the
// 16-bit total of tab stops, then per entry a 32-bit start, a 28-byte
// sub-style (six 32-bit values, two 16-bit ones), a 16-bit tab count t and t
// 12-byte tab specs (four 16-bit values, one 32-bit one). Both the styled text
// engine (clipboard and stored styled text) and the database core (field
// values) turn scraps between the two orders, so the walk lives here, once.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kParaScrapHeaderSize = 4;
constexpr int kParaEntryFixedSize = 34;
constexpr int kTabSpecSize = 12;
constexpr int kSubParaStyleSize = 28;
constexpr int kParaScrapMaxTabs = 20;

// Walks the entries of a paragraph scrap of `size` bytes holding
// `entryCount` entries, reading each tab count (at an offset) through
// `tabCountAt`; false when an entry or its tabs pass the end or a tab count
// is negative or above kParaScrapMaxTabs. `tabTotal` receives the sum.
template <class TabCountReader>
bool CheckParaScrapEntries(size_t size, int entryCount, TabCountReader tabCountAt, int* tabTotal) {
  size_t offset = kParaScrapHeaderSize;
  *tabTotal = 0;
  for (int i = 0; i < entryCount; ++i) {
    if (offset + kParaEntryFixedSize > size) return false;
    int tabs = tabCountAt(offset + 32);
    if (tabs < 0 || tabs > kParaScrapMaxTabs) return false;
    offset += kParaEntryFixedSize + size_t(tabs) * kTabSpecSize;
    if (offset > size) return false;
    *tabTotal += tabs;
  }
  return true;
}

// Swaps a paragraph scrap between machine order and the stored big-endian
// form in place; false (and the bytes untouched) when the counts do not fit.
bool SwapParaScrap(uint8_t* bytes, size_t size, bool toMachine);
