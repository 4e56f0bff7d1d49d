// Where resource bytes come from: the modules of the framework's resource
// chain in the Windows build, the generated resource tables in the native
// build. Everything above this seam (string lists, map resources, the
// resource reference) is the same in both.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/xcore.h"
#include "core/xstring.h"

enum XResErr : int16_t { kXResNoErr = 0, kXResFailed = 1, kXResNotFound = 2 };

struct XResourceBytes {
  const unsigned char* data = nullptr;  // in place, read-only, valid while the module is loaded
  uint32_t size = 0;
};

// Finds a resource of the type and id; returns 0 or an XResErr.
int16_t XFindResourceBytes(uint32_t typeCode, int16_t id, XResourceBytes* out);
// Loads string `id` of the string tables; false when missing or empty.
bool XLoadStringBytes(uint32_t id, XCString& out);
// The ids of every resource of the type in all resource modules, in module
// order (a module's ids in its own order).
std::vector<int16_t> XListResourceIds(uint32_t typeCode);

#ifdef _WIN32
// The bytes of resource `id` of the named type in one module (a module handle),
// also where the system's own search misses the type; null when missing.
const void* XFindModuleResourceBytes(void* module, const char* typeName, uint16_t id, uint32_t* size);
#endif
