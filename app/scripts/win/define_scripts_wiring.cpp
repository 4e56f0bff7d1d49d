// Scripts > Define Scripts in the running program: the dialogs get the
// program's alerts and trace, the names of what steps refer to, the
// window's layouts and scripts, and what a new script starts from; a
// script chosen with Perform runs once the dialog has closed.
#include <afxwin.h>

#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "event_log.h"
#include "layout_list.h"
#include "layout_popup.h"
#include "script_dialogs.h"
#include "sharing/guest_locks.h"
#include "step_line_names.h"
#include "step_resources.h"
#include "storage_facade.h"
#include "store_key.h"
#include "stored_steps.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using scripts_dialog::ScriptKey;

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::vector<std::string> WindowLayoutNames(shell::DocRecord* window) {
  std::vector<std::string> names;
  if (const layout::LayoutNameList* list = browse::BrowseLayoutList(window, browse::DefaultLayoutName()))
    for (const layout::LayoutListItem& item : list->items) names.push_back(item.name);
  return names;
}

scripts_dialog::StepLineNames LineNames(shell::DocRecord* window) {
  return scripts::DocumentStepLineNames(&window->core, WindowLayoutNames(window));
}

scripts_dialog::PanelContext PanelContextOf(shell::DocRecord* window) {
  scripts_dialog::PanelContext context;
  core::DocRecord* document = &window->core;
  for (int n = 1;; ++n) {
    scripts::ScriptId id{};
    if (!scripts::GetScriptByPosition(document, n, false, &id)) break;
    context.scriptIds.push_back(id);
    context.scriptNames.push_back(scripts_dialog::ScriptName(document, id.data()));
  }
  context.layoutNames = WindowLayoutNames(window);
  return context;
}

scripts_dialog::NewScriptContext NewScriptContextOf(shell::DocRecord* window) {
  scripts_dialog::NewScriptContext context;
  core::DocRecord* document = &window->core;
  const layout::LayoutNameList* list = browse::BrowseLayoutList(window, browse::DefaultLayoutName());
  const int current = browse::BrowseCurrentLayoutIndex(window);
  if (list != nullptr && current >= 0 && size_t(current) < list->items.size())
    context.layoutName = list->items[size_t(current)].name;
  context.hasFindRequests = scripts_dialog::DocumentHasSetting(document, scripts_dialog::KeptSetting::kFind);
  context.showsFoundSet = document->foundCount < document->totalCount;
  context.hasSortOrder = scripts_dialog::DocumentHasSetting(document, scripts_dialog::KeptSetting::kSort);
  return context;
}

}  // namespace

bool DefineScriptsCommand(shell::DocRecord* window) {
  if (window == nullptr) return false;
  char title[256] = {};
  if (window->window != nullptr) ::GetWindowTextA(static_cast<HWND>(window->window), title, sizeof title);
  scripts_dialog::ScriptDialogHost host;
  host.alert = [](int16_t code, const std::string& parameter) {
    Alerts().SetAlertParamTexts(parameter);
    LogEvent("scripts alert %d", int(code));
    if (code == scripts_dialog::kDeleteScriptsAlert) return Alerts().AskErrorAlert(code) ? 1 : 2;
    ShowErrorAlert(code);
    return 1;
  };
  host.trace = [](const std::string& line) { LogEvent("%s", line.c_str()); };
  host.lineNames = [window] { return LineNames(window); };
  host.panelContext = [window] { return PanelContextOf(window); };
  host.newScriptContext = [window] { return NewScriptContextOf(window); };
  host.keepSettings = [window](const ScriptKey& id, bool newScript, const scripts_dialog::KeptSettingSteps& steps) {
    return scripts_dialog::RunStoredSettingsDialog(&window->core, id, newScript, steps,
                                                   [](int16_t error) { ShowErrorAlert(error); });
  };
  host.haltScript = [] { HaltScript(); };
  host.lockHolder = [] {
    const uint8_t* holder = core::sharing::LockHolderName();
    return holder != nullptr ? PascalText(holder) : std::string();
  };
  ScriptKey performed{};
  const int result = scripts_dialog::RunScriptListDialog(&window->core, title, host, &performed);
  if (result == scripts_dialog::kPerformResult && performed[0] != 0) {
    LogEvent("script performed from Define Scripts \"%s\"",
             scripts_dialog::ScriptName(&window->core, performed.data()).c_str());
    return PerformScript(window, performed.data(), true) == 0;
  }
  return true;
}

}  // namespace tabulo::app
