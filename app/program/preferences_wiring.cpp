// What the preferences sheet changes in the running program: the menus
// follow the new record, the document is redrawn, the flush interval is
// handed to the storage, alerts go through the
// program's alert function, and the Plug-ins page lists, switches and
// configures the plug-ins the program loaded.
#include "preferences_wiring.h"

#include "alert_wiring.h"
#include "app_preferences_sheet.h"
#include "content_area.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "main_frame.h"
#include "menu_bar_wiring.h"
#include "plugin_wiring.h"
#include "registry_preference_store.h"
#include "storage_engine.h"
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
  // The new interval reaches the storage at once: the idle work and a host's
  // serving loop flush by it from now on (0: the engine's own idle writing).
  void SetFlushTicks(int32_t ticks) override {
    core::SetFlushInterval(ticks > 0 ? uint32_t(ticks) : 0);
    LogEvent("flush-interval %u", unsigned(core::FlushInterval()));
  }
  int32_t PlugInCount() override { return int32_t(Records().size()); }
  bool PlugInEnabled(int32_t index) override { return Record(index) && Record(index)->enabled; }
  int32_t CurrentCacheSizeKB() override { return shell::gAppPreferences.cacheSizeKB; }
  bool EnablePlugIn(int32_t index, bool enable) override {
    return Record(index) && ProgramPlugInHost().EnablePlugIn(size_t(index), enable);
  }
  std::string PlugInName(int32_t index) override { return Record(index) ? Record(index)->name : std::string(); }
  std::string PlugInIdentifier(int32_t index) override { return Record(index) ? Record(index)->Id() : std::string(); }
  std::string PlugInDescription(int32_t index) override {
    return Record(index) ? PlugInString(size_t(index), kPlugInDescriptionString) : std::string();
  }
  bool PlugInConfigurable(int32_t index) override { return Record(index) && Record(index)->configurable; }
  // Selector 5, with the document the sheet was opened for.
  void ConfigurePlugIn(int32_t index, void* document) override {
    if (!Record(index)) return;
    shell::DocRecord* doc = static_cast<shell::DocRecord*>(document);
    ProgramPlugInHost().ConfigurePlugIn(Record(index), true, doc ? intptr_t(&doc->core) : 0);
  }
  // The menu bar is rebuilt with or without the recent files.
  void PreferencesReplaced(uint16_t previous) override {
    RebuildMenuBar(FrontDocument(), 0);
    auto* frame = dynamic_cast<CQVMainFrame*>(AfxGetMainWnd());
    if (frame != nullptr && ((previous ^ shell::gAppPreferences.flags) & shell::kAppPrefRecentFiles) != 0)
      frame->RecentFilesPreferenceChanged();
  }
  void RedrawDocument(void* document) override { browse::InvalDocRect(static_cast<shell::DocRecord*>(document)); }
  bool ScriptRunning() override { return app::ScriptRunning(); }
  void ShowErrorAlert(int16_t code) override { app::ShowErrorAlert(code); }
  void ShowPlugInRefused(const std::string& name) override {
    Alerts().SetAlertParamTexts(name);
    app::ShowErrorAlert(1760);
  }

 private:
  static constexpr int kPlugInDescriptionString = 129;
  static std::vector<hosts::PlugInRecord>& Records() { return ProgramPlugInHost().records(); }
  static hosts::PlugInRecord* Record(int32_t index) {
    return index >= 0 && size_t(index) < Records().size() ? &Records()[size_t(index)] : nullptr;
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
