// Windows shortcut resolution through the shell-link object: a ".lnk" path, or
// a missing path whose ".lnk" form exists, gives the shortcut's target.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>
#include <string>

#include "os/native_files.h"
#include "os/os_file_layer.h"

namespace {

// Answers a path with itself or with the target of a shortcut, which is read through COM. A ".lnk"
// path goes straight to the shortcut reader, an existing file or folder is its own answer, and a
// missing path is tried under its possible shortcut names. pathOut is written only after the
// length and folder checks, so a false answer leaves it untouched.
bool EndsWithLnk(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = char(tolower(static_cast<unsigned char>(c)));
  return tail == ".lnk";
}

bool ResolveLinkFile(void* ownerWindow, const std::string& link, std::string* target) {
  if (!tabulo::engine::NativeFileExists(link, nullptr)) return false;
  HRESULT initialised = CoInitialize(nullptr);
  bool resolved = false;
  IShellLinkA* shellLink = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&shellLink)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      wchar_t wide[MAX_PATH];
      MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
      if (SUCCEEDED(persist->Load(wide, STGM_READ)) &&
          SUCCEEDED(shellLink->Resolve(static_cast<HWND>(ownerWindow), SLR_ANY_MATCH | SLR_NO_UI))) {
        char found[MAX_PATH] = {0};
        WIN32_FIND_DATAA data;
        // GetPath can succeed without giving a path, as for a shortcut to something outside the
        // file system, so an empty result counts as unresolved.
        if (SUCCEEDED(shellLink->GetPath(found, MAX_PATH, &data, 0)) && found[0]) {
          *target = found;
          resolved = true;
        }
      }
      persist->Release();
    }
    shellLink->Release();
  }
  // Each successful CoInitialize, S_FALSE included, needs its own CoUninitialize; a failed one
  // must not be balanced. Both interfaces are released before this.
  if (SUCCEEDED(initialised)) CoUninitialize();
  return resolved;
}

}  // namespace

bool Resolve95Shortcut(void* ownerWindow, const char* path, char* pathOut, bool allowFolder) {
  std::string given(path);
  std::string target;
  bool found = false;
  bool viaLink = true;
  if (EndsWithLnk(given)) {
    found = ResolveLinkFile(ownerWindow, given, &target);
  } else if (tabulo::engine::NativeFileExists(given, nullptr) ||
             tabulo::engine::NativeFolderExists(given)) {
    target = given;
    found = true;
    viaLink = false;
  } else {
    // For a missing "C:\data\base.qvp" this tries "C:\data\base.lnk", then "C:\data\base.qvp.lnk".
    // A dot before the last separator belongs to a folder name and is not an extension.
    size_t dot = given.find_last_of('.');
    size_t separator = given.find_last_of('\\');
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
      found = ResolveLinkFile(ownerWindow, given.substr(0, dot) + ".lnk", &target);
    if (!found && given.size() + 4 <= size_t(kMaxEnginePath))
      found = ResolveLinkFile(ownerWindow, given + ".lnk", &target);
  }
  if (!found || target.empty() || target.size() > size_t(kMaxEnginePath)) return false;
  // The folder rule binds shortcut targets only; a folder given directly passes whatever
  // allowFolder says.
  if (viaLink && !allowFolder && tabulo::engine::NativeFolderExists(target)) return false;
  memcpy(pathOut, target.c_str(), target.size() + 1);
  return true;
}
