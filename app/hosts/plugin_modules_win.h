// Plug-in modules as Windows loads them: "*.QVX" files found with
// FindFirstFileA, loaded with LoadLibraryA, their strings read with
// LoadStringA and mapped to the host character set; and the list of
// switched-off plug-ins from the application's registry key.
#pragma once
#include <optional>
#include <string>

#include "plugin_host.h"

namespace tabulo::hosts {

class WindowsPlugInModules : public PlugInModules {
 public:
  std::vector<std::string> FindModules(const std::string& folder) override;
  void* Load(const std::string& path) override;
  QVExternCallProcPtr EntryPoint(void* module) override;
  std::string ModuleString(void* module, int number) override;
  void Free(void* module) override;
};

// HKCU "Software\Tabulo\Tabulo Pro\5.0\Plug-Ins", value "Disabled" (a
// string of 4-character ids); nothing when the value is missing.
std::optional<std::string> ReadDisabledPlugInsFromRegistry();

// The program's folder followed by "SYSTEM\".
std::string PlugInFolderBesideProgram();

}  // namespace tabulo::hosts
