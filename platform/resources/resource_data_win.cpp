// Resource bytes of the Windows build: the framework's resource chain.
#include <wfc.h>

#include <vector>

#include "resource_data.h"

int16_t XFindResourceBytes(uint32_t typeCode, int16_t id, XResourceBytes* out) {
  char typeName[8];
  XResTypeToNResType(typeName, typeCode);
  ::SetLastError(0);
  DWORD size = 0;
  const void* data = GetResourcePtr(MAKEINTRESOURCEA(static_cast<uint16_t>(id)), typeName, nullptr, &size);
  if (data == nullptr) {
    DWORD error = ::GetLastError();
    return (error == 0 || (error >= 1812 && error <= 1815)) ? kXResNotFound : kXResFailed;
  }
  out->data = static_cast<const unsigned char*>(data);
  out->size = size;
  return kXResNoErr;
}

// The framework's resource chain finds the module holding the string.
bool XLoadStringBytes(uint32_t id, XCString& out) {
  CString text;
  if (!text.LoadString(id)) {
    out.Empty();
    return false;
  }
  out = XCString(text, text.GetLength());
  return true;
}

namespace {
BOOL CALLBACK CollectId(HMODULE, LPCSTR, LPSTR lpszName, LONG_PTR lParam) {
  if (IS_INTRESOURCE(lpszName))
    reinterpret_cast<std::vector<int16_t>*>(lParam)->push_back(
        static_cast<int16_t>(reinterpret_cast<ULONG_PTR>(lpszName)));
  return TRUE;
}
}  // namespace

std::vector<int16_t> XListResourceIds(uint32_t typeCode) {
  char typeName[8];
  XResTypeToNResType(typeName, typeCode);
  std::vector<int16_t> ids;
  EnumResNamesInAllModules(typeName, &CollectId, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}
