// The catalog entry cases written by core/testdata/make_catalog_entries.py:
// items with their data, the three counts, and the entry record python's
// struct packed for them.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/item_list.h"
#include "core/xcore.h"

namespace tabulo::core::testing {

// One line of the data file: three counts, then items written as type:data in hex, then "->" and
// the expected entry in hex.
struct CatalogEntryCase {
  uint32_t useCount = 0, layoutUseCount = 0, changeCount = 0;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> items;
  std::string entryHex;
};

// Takes two digits at a time; a single digit left at the end is ignored.
inline std::vector<uint8_t> BytesFromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::vector<CatalogEntryCase> ReadCatalogEntryCases() {
  std::vector<CatalogEntryCase> cases;
  std::ifstream in(TABULO_SOURCE_DIR "/core/testdata/catalog_entries.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    CatalogEntryCase c;
    words >> c.useCount >> c.layoutUseCount >> c.changeCount;
    std::string word;
    while (words >> word && word != "->") {
      size_t colon = word.find(':');
      std::vector<uint8_t> type = BytesFromHex(word.substr(0, colon));
      std::string data = word.substr(colon + 1);
      std::vector<uint8_t> bytes;
      // A long run is written as *count*byte, the count in decimal and the byte in hex: *300*41
      // gives 300 bytes of 0x41.
      if (!data.empty() && data[0] == '*') {
        size_t second = data.find('*', 1);
        bytes.assign(std::stoul(data.substr(1, second - 1)), uint8_t(std::stoul(data.substr(second + 1), nullptr, 16)));
      } else {
        bytes = BytesFromHex(data);
      }
      uint32_t code = 0;
      // The four type bytes are copied in memory order, so the type must have at least eight hex
      // digits.
      std::memcpy(&code, type.data(), 4);
      c.items.emplace_back(code, bytes);
    }
    words >> c.entryHex;
    cases.push_back(c);
  }
  return cases;
}

// An item list holding new handles with each item's data.
inline ItemList ItemListFor(const CatalogEntryCase& c) {
  // The list takes the new handles, and the caller gives them back with ItemListDispose. An empty
  // item still gets a handle, of size 0.
  ItemList list;
  ItemListClear(&list);
  for (const auto& [type, bytes] : c.items) {
    XHandle handle = _XNewHandle(XSize(bytes.size()));
    if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
    ItemListAdd(&list, type, handle, false);
  }
  return list;
}

}  // namespace tabulo::core::testing
