// Scripts > Define Scripts in the running program: the dialogs get the
// program's alerts and trace, the names of what steps refer to, the
// window's layouts and scripts, and what a new script starts from; a
// script chosen with Perform runs once the dialog has closed.
#include <afxwin.h>

#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "calc_formula_record.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "layout_list.h"
#include "layout_popup.h"
#include "relations/relationships.h"
#include "script_dialogs.h"
#include "sharing/guest_locks.h"
#include "step_calc.h"
#include "step_resources.h"
#include "storage_facade.h"
#include "store_key.h"
#include "stored_steps.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using scripts_dialog::ScriptKey;

std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

scripts_dialog::StepLineNames LineNames(shell::DocRecord* window) {
  core::DocRecord* document = &window->core;
  scripts_dialog::StepLineNames names;
  names.field = [document](const uint8_t* valueKey, std::string* name, int* repetition) {
    uint8_t relationship[256] = {}, fieldKey[256] = {}, text[256] = {};
    uint16_t number = 1;
    if (!core::SplitFieldValueKey(valueKey, relationship, fieldKey, &number) ||
        !core::GetQualifiedFieldName(document, relationship[0] ? relationship : nullptr, fieldKey, text)) {
      *name = scripts_dialog::ListItem(scripts_dialog::kOptionTextList, scripts_dialog::kUnknownItem);
      return false;
    }
    *name = PascalText(text);
    *repetition = number;
    return true;
  };
  names.script = [document](const uint8_t* id, std::string* name) {
    const std::vector<scripts::ScriptMenuEntry> index = scripts::ReadScriptMenuIndex(document);
    if (!scripts_dialog::ScriptExists(document, id)) return false;
    *name = scripts_dialog::ScriptName(document, id);
    return true;
  };
  names.layout = [window](const std::string& stored, std::string* name) {
    const layout::LayoutNameList* list = browse::BrowseLayoutList(window, browse::DefaultLayoutName());
    if (list == nullptr) return false;
    for (const layout::LayoutListItem& item : list->items)
      if (item.name == stored) {
        *name = item.name;
        return true;
      }
    return false;
  };
  names.relationship = [document](const uint8_t* key) {
    uint8_t name[256] = {};
    return key[0] > 0 && core::GetRelationName(document, key, name) ? PascalText(name) : std::string();
  };
  names.formula = [document](const std::string& packed, std::string* text) {
    scripts::StepCalc calc;
    if (!scripts::UnpackStepCalc(packed, &calc)) return false;
    *text = fields_dialog::FormulaDisplayText(document, calc.text, calc.code);
    return true;
  };
  names.file = [document](const scripts_dialog::ScriptStep& step, std::string* name, std::string*) {
    const uint8_t* key = step.record.data() + 22;
    return key[0] > 0 && core::ResolveFileReference(document, key, name);
  };
  return names;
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
  if (const layout::LayoutNameList* list = browse::BrowseLayoutList(window, browse::DefaultLayoutName()))
    for (const layout::LayoutListItem& item : list->items) context.layoutNames.push_back(item.name);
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
