// The Define Fields dialog wired to the program's alerts and trace.
#include "define_fields_wiring.h"

#include "alert_wiring.h"
#include "command_wiring.h"
#include "define_fields_dlg.h"
#include "event_log.h"
#include "plugin_wiring.h"
#include "validation_alerts.h"

namespace tabulo::app {
namespace {

constexpr int16_t kPendingEditsAlert = 3501;

std::string FileDisplayName(const shell::DocRecord& doc) {
  std::string path(reinterpret_cast<const char*>(doc.fileSpec + 1), doc.fileSpec[0]);
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

fields_dialog::FieldEditorHost ProgramFieldEditorHost() {
  fields_dialog::FieldEditorHost host;
  host.alert = [](const std::string& field, int16_t* code, const std::string& other) {
    shell::ShowCalcErrorAlert(field, *code, other, ::GetKeyState(VK_SHIFT) < 0, AlertDialogs());
  };
  host.trace = [](const std::string& line) { LogEvent("%s", line.c_str()); };
  return host;
}

bool DefineFieldsCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return false;
  fields_dialog::FieldEditorHost editors = ProgramFieldEditorHost();
  fields_dialog::DefineFieldsHost host;
  host.alert = editors.alert;
  host.confirmPending = [](const std::string& field) {
    Alerts().SetAlertParamTexts("", field);
    return Alerts().AskConfirmAlert(kPendingEditsAlert);
  };
  host.trace = editors.trace;
  // The relationship pop-ups' define entry takes the path of the
  // Relationships command of the Define menu, for this window's document.
  host.defineRelationships = [doc](core::DocRecord*) {
    WindowsCommandSeams seams(nullptr);
    seams.Call(doc, {shell::Seam::RelationshipsDialog});
  };
  // The value-list pop-up's define command runs the Value Lists command of
  // the Define menu for this window's document, where that is offered.
  host.mayDefineValueLists = [doc](core::DocRecord*) { return MayDefineValueLists(doc); };
  host.defineValueLists = [doc](core::DocRecord*, uint8_t* closingKey) { DefineValueListsCommand(doc, closingKey); };
  host.plugInFunctions = [] {
    std::vector<fields_dialog::PlugInFunctions> offered;
    for (auto& [name, functions] : EnabledPlugInFunctions()) offered.push_back({name, functions});
    return offered;
  };
  if (!fields_dialog::RunDefineFields(&doc->core, FileDisplayName(*doc), host)) return false;
  if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, TRUE);
  return true;
}

}  // namespace tabulo::app
