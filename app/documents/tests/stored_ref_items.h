// Stores a file reference made of the given items only, as an earlier
// release's file leaves them, and gives its key; shared by the reference tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "core/xcore.h"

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

}  // namespace tabulo::documents
