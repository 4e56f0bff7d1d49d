// Resource bytes of the native build: the generated tables, newest first.
#include "native_resources.h"
#include "resource_data.h"

// Answers resource and string lookups by a linear walk of the tables, first to next, so the first
// match hides later ones with the same key. Listing ids instead gathers from every table and keeps
// duplicates. Found resources point into the tables' own bytes, while strings are copied into the
// caller's object.
int16_t XFindResourceBytes(uint32_t typeCode, int16_t id, XResourceBytes* out) {
  for (XNativeResourceTable* table = XFirstNativeResourceTable(); table; table = XNextNativeResourceTable(table)) {
    for (size_t i = 0; i < table->resourceCount; ++i) {
      const XNativeResource& resource = table->resources[i];
      if (resource.type == typeCode && resource.id == id) {
        out->data = resource.data;
        out->size = resource.size;
        return kXResNoErr;
      }
    }
  }
  // The caller's out is left as it was.
  return kXResNotFound;
}

bool XLoadStringBytes(uint32_t id, XCString& out) {
  for (XNativeResourceTable* table = XFirstNativeResourceTable(); table; table = XNextNativeResourceTable(table)) {
    for (size_t i = 0; i < table->stringCount; ++i) {
      // An empty string counts as missing, and the search goes on, so a later table may still
      // supply text for the id.
      if (table->strings[i].id == id && table->strings[i].length > 0) {
        out = XCString(table->strings[i].text, static_cast<int>(table->strings[i].length));
        return true;
      }
    }
  }
  out.Empty();
  return false;
}

std::vector<int16_t> XListResourceIds(uint32_t typeCode) {
  std::vector<int16_t> ids;
  for (XNativeResourceTable* table = XFirstNativeResourceTable(); table; table = XNextNativeResourceTable(table))
    for (size_t i = 0; i < table->resourceCount; ++i)
      if (table->resources[i].type == typeCode) ids.push_back(static_cast<int16_t>(table->resources[i].id));
  return ids;
}
