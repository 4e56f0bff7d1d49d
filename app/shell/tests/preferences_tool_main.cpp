// Reads and writes the application's preferences in the registry the way
// the program does, for tests that set and check the values with
// `wine reg`. The resource library beside this program names every section
// and value. Commands:
//   read                      prints the record, the count and the plug-in list
//   apply PAGES NAME=VALUE... builds the model over all six groups, changes
//                             the working values named (flags, flush, recent,
//                             cache, user, module, disabled, palette), marks
//                             PAGES (a number) changed and applies
//   install SECTION           writes the default section named by string SECTION
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_preferences.h"
#include "registry_defaults.h"
#include "registry_preference_store.h"
#include "xregistry.h"
#include "xresource.h"

using namespace tabulo::shell;

namespace {

// Records what putting the preferences into effect would do.
class PrintedEffects : public PreferenceEffects {
 public:
  uint32_t PaletteChoice() override { return 0; }
  void SetPaletteToUse(uint32_t choice) override { std::printf("palette %u\n", choice); }
  void SetFlushTicks(int32_t ticks) override { std::printf("flush ticks %d\n", ticks); }
  int32_t PlugInCount() override { return 0; }
  bool PlugInEnabled(int32_t) override { return false; }
};

std::string Pascal(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

void SetPascal(uint8_t* field, const char* text) {
  size_t length = std::strlen(text) < 31 ? std::strlen(text) : 31;
  field[0] = uint8_t(length);
  std::memcpy(field + 1, text, length);
}

bool LoadRoot(XRegistry& registry) {
  XCString parts[3];
  for (int i = 0; i < 3; ++i)
    if (!XLoadString(parts[i], 24110u + uint32_t(i))) return false;
  registry.SetRoot(parts[0], parts[1], parts[2]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char folder[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, folder, MAX_PATH);
  std::string path(folder, length);
  path = path.substr(0, path.find_last_of('\\') + 1) + "QVRSRC.DLL";
  HMODULE resources = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (resources == nullptr) return 2;
  AfxSetResourceHandle(resources);
  XRegistry registry;
  if (argc < 2 || !LoadRoot(registry)) return 2;
  RegistryPreferenceStore store(registry);
  std::string command = argv[1];
  AppPreferences preferences;
  int16_t recent = 0;
  ReadGeneralPreferences(store, 0, &preferences, &recent, nullptr);
  if (command == "read") {
    std::optional<std::string> disabled;
    ReadGeneralPreferences(store, 8, nullptr, nullptr, &disabled);
    std::printf("flags 0x%04X\nflush %u\nrecent %d\ncache %u\nuser %s\nmodule %s\ndisabled %s\nlocation %d\n",
                unsigned(preferences.flags), unsigned(preferences.flushInterval), recent,
                unsigned(preferences.cacheSizeKB), Pascal(preferences.userName).c_str(),
                Pascal(preferences.networkModule).c_str(), disabled->c_str(), ReadCurrentDialingLocation(store));
    return 0;
  }
  if (command == "apply" && argc >= 3) {
    PrintedEffects effects;
    AppPreferencesModel model(store, effects);
    model.Build(preferences, recent, 0x3F, nullptr);
    for (int i = 3; i < argc; ++i) {
      std::string argument = argv[i];
      size_t equals = argument.find('=');
      std::string name = argument.substr(0, equals), value = argument.substr(equals + 1);
      long number = std::strtol(value.c_str(), nullptr, 0);
      if (name == "flags") model.working.flags = uint16_t(number);
      else if (name == "flush") model.working.flushInterval = uint8_t(number);
      else if (name == "recent") model.workingRecent = int16_t(number);
      else if (name == "cache") model.working.cacheSizeKB = uint16_t(number);
      else if (name == "user") SetPascal(model.working.userName, value.c_str());
      else if (name == "module") SetPascal(model.working.networkModule, value.c_str());
      else if (name == "disabled") model.disabledPlugIns = value;
      else if (name == "palette") model.paletteChoice = uint32_t(number);
      else return 2;
    }
    model.dirty = uint32_t(std::strtoul(argv[2], nullptr, 0));
    return model.Apply();
  }
  if (command == "install" && argc == 3) {
    XCString section;
    if (!XLoadString(section, uint32_t(std::atoi(argv[2])))) return 2;
    char buffer[kRegistrySectionBufferSize];
    bool result = InstallRegistryDefaults(registry, section, buffer);
    std::printf("%s %d\n", static_cast<const char*>(section), result ? 1 : 0);
    return 0;
  }
  return 2;
}
