// Resource bytes of the Windows build: the framework's resource chain.
#include <wfc.h>

#include <cstring>
#include <vector>

#include "resource_data.h"

namespace {

// The system finds a module's resource type by a binary search over names
// compared in upper case, while the linker orders the names case-blind
// ("VRB_" before "VRBX"), so such a search can miss a type that is there.
// A type it misses is looked for entry by entry in the module's resource
// directory. A module loaded as a data file (its handle's low bit set) is
// mapped as the file lies, its addresses translated through its sections.
const void* ScanModule(HMODULE module, const char* typeName, WORD id, DWORD* size) {
  const bool flat = (reinterpret_cast<ULONG_PTR>(module) & 1) != 0;
  // The two low bits of a module handle are flags, not address. A handle of 0x10001 gives base
  // 0x10000 and flat; 0x10002 gives the same base but counts as mapped like an image, so its
  // addresses need no translation.
  const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(module) & ~ULONG_PTR(3));
  if (base == nullptr) return nullptr;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
  if (directory.VirtualAddress == 0) return nullptr;
  // Turns an image-relative address into a pointer. In a flat module, a section at 0x3000 whose
  // raw data starts at file offset 0x1200 puts address 0x3010 at offset 0x1210. An address outside
  // the raw data of every section gives null.
  auto at = [&](DWORD rva) -> const BYTE* {
    if (!flat) return base + rva;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD s = 0; s < nt->FileHeader.NumberOfSections; ++s, ++section)
      if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->SizeOfRawData)
        return base + section->PointerToRawData + (rva - section->VirtualAddress);
    return nullptr;
  };
  const BYTE* root = at(directory.VirtualAddress);
  if (root == nullptr) return nullptr;
  // The entries follow their directory header directly, named ones first and numbered ones after,
  // so one loop over the summed count covers both.
  auto entriesOf = [](const BYTE* at, int* count) {
    const auto* header = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(at);
    *count = header->NumberOfNamedEntries + header->NumberOfIdEntries;
    return reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY_ENTRY*>(header + 1);
  };
  const size_t nameLength = std::strlen(typeName);
  int typeCount = 0;
  const IMAGE_RESOURCE_DIRECTORY_ENTRY* types = entriesOf(root, &typeCount);
  for (int t = 0; t < typeCount; ++t) {
    // Types are matched by name here, so types known by number are passed over.
    if (!types[t].NameIsString || !types[t].DataIsDirectory) continue;
    const auto* name = reinterpret_cast<const IMAGE_RESOURCE_DIR_STRING_U*>(root + types[t].NameOffset);
    // The stored name has a length and no terminator, so the lengths must agree before the
    // characters are compared. The comparison is exact, case included.
    if (name->Length != nameLength) continue;
    bool same = true;
    for (size_t c = 0; c < nameLength && same; ++c) same = name->NameString[c] == WCHAR(uint8_t(typeName[c]));
    if (!same) continue;
    int idCount = 0;
    // The tree has three levels: type, id, language. Offsets within it count from the root of the
    // resource directory, not from the entry that holds them.
    const IMAGE_RESOURCE_DIRECTORY_ENTRY* ids = entriesOf(root + types[t].OffsetToDirectory, &idCount);
    for (int n = 0; n < idCount; ++n) {
      if (ids[n].NameIsString || ids[n].Id != id || !ids[n].DataIsDirectory) continue;
      int languageCount = 0;
      const IMAGE_RESOURCE_DIRECTORY_ENTRY* languages = entriesOf(root + ids[n].OffsetToDirectory, &languageCount);
      // The first language listed is taken, with no regard to the user's language. An id without a
      // data entry ends the search of this module.
      if (languageCount < 1 || languages[0].DataIsDirectory) return nullptr;
      const auto* data = reinterpret_cast<const IMAGE_RESOURCE_DATA_ENTRY*>(root + languages[0].OffsetToData);
      *size = data->Size;
      // Unlike the offsets above, this one is relative to the image, so it goes through the
      // section translation.
      return at(data->OffsetToData);
    }
  }
  return nullptr;
}

// Looks in the current resource module first, then in the extension libraries in list order, and
// stops at the first hit. Size is written only when the type and id are found.
const void* ScanResourceChain(const char* typeName, WORD id, DWORD* size) {
  if (const void* found = ScanModule(AfxGetResourceHandle(), typeName, id, size)) return found;
  for (CDynLinkLibrary* library = AfxGetModuleState()->m_libraryList; library != nullptr; library = library->m_pNextDLL)
    if (library->m_hResource != nullptr)
      if (const void* found = ScanModule(library->m_hResource, typeName, id, size)) return found;
  return nullptr;
}

}  // namespace

const void* XFindModuleResourceBytes(void* module, const char* typeName, uint16_t id, uint32_t* size) {
  HMODULE hModule = static_cast<HMODULE>(module);
  // The system's search goes first; the directory scan runs only when it misses. If both miss, the
  // size comes back as 0 with the null pointer.
  if (HRSRC hResource = ::FindResourceA(hModule, MAKEINTRESOURCEA(id), typeName)) {
    *size = ::SizeofResource(hModule, hResource);
    return ::LockResource(::LoadResource(hModule, hResource));
  }
  DWORD found = 0;
  const void* data = ScanModule(hModule, typeName, id, &found);
  *size = found;
  return data;
}

int16_t XFindResourceBytes(uint32_t typeCode, int16_t id, XResourceBytes* out) {
  char typeName[8];
  XResTypeToNResType(typeName, typeCode);
  ::SetLastError(0);
  DWORD size = 0;
  // A negative id is searched by its 16-bit pattern, -1 as 65535; CollectId turns such a number
  // back into the negative id.
  const void* data = GetResourcePtr(MAKEINTRESOURCEA(static_cast<uint16_t>(id)), typeName, nullptr, &size);
  if (data == nullptr) data = ScanResourceChain(typeName, static_cast<WORD>(id), &size);
  if (data == nullptr) {
    // The last error was cleared before the search, so a code left by an earlier call is not taken
    // for a failure of this one.
    DWORD error = ::GetLastError();
    // Codes 1812 to 1815 are the system's for missing resource data, type, name or language. They
    // and no error at all mean not found; any other code is reported as a failure.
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
// For a numbered resource the name pointer is the number itself, not an address to read. Resources
// with text names have no id and are skipped. Returning TRUE keeps the enumeration going.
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
  // The address of the vector travels as the callback's parameter, and CollectId appends to it.
  EnumResNamesInAllModules(typeName, &CollectId, reinterpret_cast<LONG_PTR>(&ids));
  return ids;
}
