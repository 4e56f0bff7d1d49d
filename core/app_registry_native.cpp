// The settings file that stands in for the registry outside Windows.
#include <cstdlib>

#include "app_registry.h"

namespace tabulo::core {

AppRegistry& PlatformAppRegistry() {
  static SettingsFileRegistry registry([] {
    if (const char* path = std::getenv("TABULO_SETTINGS")) return std::string(path);
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/tabulo/settings.ini";
  }());
  return registry;
}

}  // namespace tabulo::core
