// The registry reader in force and the settings-file reader.
#include "app_registry.h"
#include "core_service_setters.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace tabulo::core {

// Integer settings are read through whichever reader is in force: an installed one, or the
// platform's own when none is set. Callers go through RegistryReadInt, so a failed lookup of any
// kind ends in their fallback value. The settings-file reader scans its text file line by line,
// tracking the current section.
const char kAppRegistryKey[] = "Software\\Tabulo\\Tabulo Pro\\5.0";

namespace {

AppRegistry* gRegistry = nullptr;

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole text must be a decimal number that fits 64 bits: "12" gives 12, while "12x" and
// "99999999999999999999" fail. errno is cleared first because strtoll sets it on overflow but
// never resets it.
bool ParseInteger(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  *value = parsed;
  return true;
}

}  // namespace

AppRegistry& CurrentAppRegistry() { return gRegistry ? *gRegistry : PlatformAppRegistry(); }
// The pointer is kept, not owned, so the reader must outlive its use; null brings back the
// platform's reader.
void SetAppRegistry(AppRegistry* registry) { gRegistry = registry; }

int64_t RegistryReadInt(const std::string& section, const std::string& name, int64_t fallback) {
  int64_t value = fallback;
  if (!CurrentAppRegistry().ReadInteger(section, name, &value)) return fallback;
  return value;
}

bool SettingsFileRegistry::ReadInteger(const std::string& section, const std::string& name, int64_t* value) {
  // Opened afresh on every call, so an edited file takes effect at the next read.
  std::ifstream file(path_);
  if (!file) return false;
  std::string line, current;
  while (std::getline(file, line)) {
    std::string text = Trimmed(line);
    if (text.empty() || text[0] == ';') continue;
    if (text[0] == '[') {
      // A header without its closing bracket leaves the section name empty, so the lines below it
      // don't count toward the previous section.
      current = text.back() == ']' ? Trimmed(text.substr(1, text.size() - 2)) : "";
      continue;
    }
    size_t equals = text.find('=');
    if (current != section || equals == std::string::npos || Trimmed(text.substr(0, equals)) != name) continue;
    // The first line with the name decides: if its value is no number the read fails, and later
    // duplicates are not tried.
    return ParseInteger(Trimmed(text.substr(equals + 1)), value);
  }
  return false;
}

}  // namespace tabulo::core
