// What the preferences sheet changes in the running program: the menus
// follow the new record, the document is redrawn, alerts go through the
// program's alert function. Plug-ins are not loaded in this program yet, so
// the Plug-ins page lists none.
#include "preferences_wiring.h"

#include "alert_wiring.h"
#include "app_preferences_sheet.h"
#include "doc_window_drawing.h"
#include "menu_bar_wiring.h"
#include "registry_preference_store.h"
#include "subsystem_seams.h"
#include "xapp.h"
#include "xpalettes.h"

namespace tabulo::app {
namespace {

class ProgramPreferencesHost : public shell::PreferencesSheetHost {
 public:
  uint32_t PaletteChoice() override {
    XColorPalette* palette = XColorPalette::GetGlobalColorPalette();
    return palette != nullptr ? uint32_t(palette->GetPaletteToUse()) : 1;
  }
  void SetPaletteToUse(uint32_t choice) override {
    if (XColorPalette* palette = XColorPalette::GetGlobalColorPalette()) palette->SetPaletteToUse(int32_t(choice));
  }
  void SetFlushTicks(int32_t) override {}  // the engine keeps idle-time writing until the network layer sets it
  int32_t PlugInCount() override { return 0; }
  bool PlugInEnabled(int32_t) override { return false; }
  int32_t CurrentCacheSizeKB() override { return shell::gAppPreferences.cacheSizeKB; }
  bool EnablePlugIn(int32_t, bool) override { return false; }
  std::string PlugInName(int32_t) override { return {}; }
  std::string PlugInIdentifier(int32_t) override { return {}; }
  void PreferencesReplaced(uint16_t) override { RebuildMenuBar(FrontDocument(), 0); }
  void RedrawDocument(void* document) override { InvalDocRect(static_cast<shell::DocRecord*>(document)); }
  bool ScriptRunning() override { return app::ScriptRunning(); }
  void ShowErrorAlert(int16_t code) override { app::ShowErrorAlert(code); }
  void ShowPlugInRefused(const std::string& name) override {
    Alerts().SetAlertParamTexts(name);
    app::ShowErrorAlert(1760);
  }
};

}  // namespace

void RunAppPreferencesCommand(shell::DocRecord* doc) {
  XRegistry* registry = XGetAppRegistry();
  if (registry == nullptr) return;
  shell::RegistryPreferenceStore store(*registry);
  ProgramPreferencesHost host;
  shell::RunAppPreferences(store, host, doc);
}

}  // namespace tabulo::app
