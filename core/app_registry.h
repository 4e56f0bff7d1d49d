// The application's settings as the registry reader of the foundation
// classes gives them: integers under the application's key, the default kept
// when a value is missing. Windows reads HKEY_CURRENT_USER
// "Software\Tabulo\Tabulo Pro\5.0"; elsewhere a settings file of sections
// and "name=value" lines stands in (TABULO_SETTINGS names it, else
// "$HOME/.config/tabulo/settings.ini"), and missing files give the defaults.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::core {

extern const char kAppRegistryKey[];  // "Software\\Tabulo\\Tabulo Pro\\5.0"

class AppRegistry {
 public:
  virtual ~AppRegistry() = default;
  // False (value untouched) when the section or value is missing or not a number.
  virtual bool ReadInteger(const std::string& section, const std::string& name, int64_t* value) = 0;
};

// The reader for this platform.
AppRegistry& PlatformAppRegistry();
// The reader the core was started with; the platform's when none is installed.
AppRegistry& CurrentAppRegistry();

// XRegistry::Read: the value, or the default when it cannot be read.
int64_t RegistryReadInt(const std::string& section, const std::string& name, int64_t fallback);

// The settings file form: "[Section]" lines open a section, "name=value"
// lines give values; blank lines and lines starting with ';' are skipped.
class SettingsFileRegistry : public AppRegistry {
 public:
  explicit SettingsFileRegistry(std::string path) : path_(std::move(path)) {}
  bool ReadInteger(const std::string& section, const std::string& name, int64_t* value) override;

 private:
  std::string path_;
};

}  // namespace tabulo::core
