// Stores a file reference made of the given items only, as an earlier
// release's file leaves them, and gives its key; reads a reference's items
// back; shared by the reference tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "core/xcore.h"
#include "store_key.h"

namespace tabulo::documents {

inline void StoreRefItems(core::DocRecord* doc, const std::vector<std::pair<const char*, std::string>>& items,
                          uint8_t* key) {
  using namespace tabulo::core;
  ItemList list;
  ItemListClear(&list);
  for (const auto& item : items) {
    XHandle handle = _XNewHandle(XSize(item.second.size()));
    std::memcpy(*handle, item.second.data(), item.second.size());
    ASSERT_TRUE(ItemListAdd(&list, FourCharCode(item.first), handle, false));
  }
  StoreKey id;
  id[0] = 0;
  ASSERT_TRUE(CatalogPutItems(doc, kCatalogFileReferences, id, &list, CatalogStore::kReplace, ContentIndex::kNone));
  ItemListDispose(&list);
  std::memset(key, 0, 6);
  std::memcpy(key, id, size_t(id[0]) + 1);
}

// The characters of an item type, as `FourCharCode` took them.
inline std::string RefItemName(uint32_t type) {
  for (const char* name : {"FPTH", "SPAT", "RPTH", "SRPT", "NAME", "MARI", "WSPC", "ZONE"})
    if (core::FourCharCode(name) == type) return name;
  return "?";
}

// A reference's items in stored order, each as type=data.
inline std::vector<std::string> StoredRefItems(core::DocRecord* doc, const uint8_t* key) {
  using namespace tabulo::core;
  std::vector<std::string> items;
  ItemList list;
  if (!CatalogGetItems(doc, kCatalogFileReferences, key, &list)) return items;
  for (int i = 0; i < list.itemCount; ++i) {
    const uint32_t type = list.items[i].type;
    XHandle data = nullptr;
    int32_t length = 0;
    std::string text;
    if (CatalogGetObjectData(doc, kCatalogFileReferences, key, type, &data, &length)) {
      text.assign(*data, size_t(length));
      XDisposeHandle(data);
    }
    items.push_back(RefItemName(type) + "=" + text);
  }
  ItemListDispose(&list);
  return items;
}

}  // namespace tabulo::documents
