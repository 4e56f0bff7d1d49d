// What both value list tests read back: one stored item of a value list as
// its bytes, "missing" when it is not there.
#pragma once
#include <string>

#include "catalog/catalog.h"
#include "core/xcore.h"

namespace tabulo::valuelists {

inline std::string StoredItem(core::DocRecord* document, const uint8_t* key, const char* type) {
  XHandle data = nullptr;
  int32_t length = 0;
  if (!core::CatalogGetObjectData(document, core::kCatalogValueLists, key, core::FourCharCode(type), &data, &length))
    return "missing";
  std::string bytes(reinterpret_cast<const char*>(*data), size_t(length));
  XDisposeHandle(data);
  return bytes;
}

}  // namespace tabulo::valuelists
