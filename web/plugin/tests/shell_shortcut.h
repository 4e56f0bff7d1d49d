// A shortcut file made as the shell makes them (IShellLinkA saved through
// IPersistFile), for the tests that follow shortcuts. COM must be started.
#pragma once
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <string>

namespace tabulo::web::testing {

inline bool MakeShellShortcut(const std::string& link, const std::string& target) {
  IShellLinkA* shell_link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shell_link))))
    return false;
  IPersistFile* file = nullptr;
  wchar_t wide[MAX_PATH];
  const bool made = ::MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH) != 0 &&
                    SUCCEEDED(shell_link->SetPath(target.c_str())) &&
                    SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                    SUCCEEDED(file->Save(wide, TRUE));
  if (file) file->Release();
  shell_link->Release();
  return made;
}

}  // namespace tabulo::web::testing
