// The Define Fields dialog wired to the program's alerts and trace.
#include "define_fields_wiring.h"

#include <cstring>

#include "alert_wiring.h"
#include "app_preferences.h"
#include "browse_window.h"
#include "command_wiring.h"
#include "define_fields_dlg.h"
#include "definition_command_seams.h"
#include "doc_fonts.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "field_change_list.h"
#include "field_definition_sharing_wiring.h"
#include "group_access.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "layout_mode.h"
#include "layout_object_store.h"
#include "os/engine_errors.h"
#include "password_check_wiring.h"
#include "plugin_wiring.h"
#include "port_canvas.h"
#include "text_format.h"
#include "field_index_builder.h"
#include "usage_index.h"
#include "validation_alerts.h"
#include "window_style_measure.h"
#include "values/field_ref.h"

namespace tabulo::app {
namespace {

constexpr int16_t kPendingEditsAlert = 3501;

std::string FileDisplayName(const shell::DocRecord& doc) {
  std::string path(reinterpret_cast<const char*>(doc.fileSpec + 1), doc.fileSpec[0]);
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The fields made after `lastBefore` appended with their labels below the
// body's objects of the window's current layout, when its user may change
// it here: a password without the layout privilege or with less than full
// access to the layout, and a layout kept by another copy's host, are left
// alone.
void AppendDefinedFields(shell::DocRecord* doc, const uint8_t* lastBefore) {
  browse::BrowseSources sources{};
  if (!browse::BrowseSourcesOf(doc, &sources) || sources.layout->id < 0) {
    LogEvent("define fields layout left alone: none loaded");
    return;
  }
  layout::WindowLayout& current = *sources.layout;
  if (current.layoutSlot != current.fileSlot) {
    LogEvent("define fields layout left alone: kept by the host (slots %d %d)", current.layoutSlot, current.fileSlot);
    return;
  }
  if (passwords::PasswordDocument* access = WindowPasswords(doc)) {
    const uint8_t layoutAccess = passwords::GetLayoutAccess(access, current.key);
    if (!(access->current.privileges & passwords::kChangeLayoutsPrivilege) || layoutAccess != passwords::kFullAccess) {
      LogEvent("define fields layout left alone: privileges %04X access %d", access->current.privileges, layoutAccess);
      return;
    }
  }
  core::FieldDocument fields = core::FieldDocumentOf(&doc->core);
  LogEvent("define fields appending to layout %d", current.number);
  layout::DefaultFormats formats;
  layout::FillBuiltInDefaultFormats(&formats);
  // Labels measure in the window's own port.
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas, app::DocFontMap(doc));
  assistant::GenerationWindow generation = assistant::GenerationWindowOf(
      &current, &fields, doc->core.mainSlot, shell::CurrentTextFormat().standardSizes, &measure, &formats);
  assistant::GenerateNewLayout(&generation, assistant::kAppendFields, lastBefore);
  const bool written = assistant::CommitGeneratedLayout(&generation);
  LogEvent("define fields appended to layout %d: %s", current.number, written ? "written" : "refused");
  // Loaded again, so that the parts' measures follow the new objects.
  uint8_t key[8] = {};
  std::memcpy(key, current.key, current.key[0] + 1u);
  layout::UnloadWindowLayout(&current);
  current.key[0] = 0;
  layout::SwitchToLayout(&current, key);
}

// Every layout of the file after the run's definition changes (fields
// deleted, renamed, retyped, given fewer repetitions). The window's own
// layout is written back first and loaded again afterwards, so that it
// shows what the file now holds. A guest's layouts are its host's to change.
void FollowFieldChanges(shell::DocRecord* doc, const std::vector<layout::FieldState>& before) {
  const std::vector<layout::FieldChange> changes = layout::FieldChangesSince(before, &doc->core);
  if (changes.empty()) return;
  if (doc->fileSlot != doc->ownSlot) {
    LogEvent("define fields layouts left alone: kept by the host");
    return;
  }
  CommitLayoutChanges(doc);
  browse::BrowseSources sources{};
  layout::WindowLayout* current = browse::BrowseSourcesOf(doc, &sources) ? sources.layout : nullptr;
  uint8_t key[8] = {};
  const bool loaded = current != nullptr && current->id >= 0;
  if (loaded) {
    std::memcpy(key, current->key, current->key[0] + 1u);
    layout::UnloadWindowLayout(current);
    current->key[0] = 0;
  }
  // Layout mode's selection named objects that may be gone.
  ForgetLayoutModeWindow(doc);
  layout::FieldChangeCounts counts;
  // Renamed labels grow to fit their names as the window draws them.
  WindowStyleMeasure measure(doc);
  int16_t error = layout::UpdateLayoutsForFieldChanges(doc->core.mainSlot, changes, &counts, &measure);
  if (error == 0 && !browse::EnsureFieldIndexes(doc->core.mainSlot)) error = kErrWriteFailed;
  LogEvent("define fields layouts changed %d fields removed %d labels removed %d groups removed %d texts renamed %d "
           "fields retyped %d fields cut %d layouts left %d error %d labels widened %d",
           counts.layoutsChanged, counts.fieldsRemoved, counts.labelsRemoved, counts.groupsRemoved,
           counts.textsRenamed, counts.fieldsRetyped, counts.fieldsCut, counts.layoutsLeft, error,
           counts.labelsWidened);
  if (loaded) layout::SwitchToLayout(current, key);
  if (error != 0) ShowErrorAlert(error);
}

}  // namespace

fields_dialog::FieldEditorHost ProgramFieldEditorHost() {
  fields_dialog::FieldEditorHost host;
  host.alert = [](const std::string& field, int16_t* code, const std::string& other) {
    // A negative code is the engine's error of a write the disk refused.
    if (*code < 0) {
      ShowErrorAlert(shell::OSErrorToMessage(*code));
      return;
    }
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
  host.defineRelationships = [doc](core::DocRecord*) { CallCommandSeam(doc, {shell::Seam::RelationshipsDialog}); };
  // The value-list pop-up's define command runs the Value Lists command of
  // the Define menu for this window's document, where that is offered.
  host.mayDefineValueLists = [doc](core::DocRecord*) { return MayDefineValueLists(doc); };
  host.defineValueLists = [doc](core::DocRecord*, uint8_t* closingKey) { DefineValueListsCommand(doc, closingKey); };
  host.plugInFunctions = [] {
    std::vector<fields_dialog::PlugInFunctions> offered;
    for (auto& [name, functions] : EnabledPlugInFunctions()) offered.push_back({name, functions});
    return offered;
  };
  // The run needs the file to itself as its sharing allows; its end gives
  // the sharing back.
  FieldDefinitionSharing sharing;
  host.beforeRun = [doc, &sharing] { return BeginSharedFieldDefinition(*doc, &sharing); };
  host.afterRun = [doc, &sharing] { EndSharedFieldDefinition(*doc, sharing); };
  core::FieldDocument fields = core::FieldDocumentOf(&doc->core);
  core::StoreKey lastBefore = {};
  const bool hadFields = assistant::LastFieldId(&fields, lastBefore);
  if (!hadFields) std::memcpy(lastBefore, core::kSerialCounterKey, sizeof core::kSerialCounterKey);
  const std::vector<layout::FieldState> before = layout::TakeFieldStates(&doc->core);
  if (!fields_dialog::RunDefineFields(&doc->core, FileDisplayName(*doc), host)) return false;
  FollowFieldChanges(doc, before);
  // Fields were added when the last field id grew.
  core::StoreKey lastAfter = {};
  const bool grown = assistant::LastFieldId(&fields, lastAfter) && !core::KeyCompare(lastAfter, lastBefore);
  LogEvent("define fields last field id %s", grown ? "grew" : "kept");
  // New fields go onto the window's layout when the user's preference
  // (or a new file's first definition) says so.
  const bool place = (shell::gAppPreferences.flags & shell::kAppPrefAddFieldsToLayout) != 0;
  if (grown && place) AppendDefinedFields(doc, lastBefore);
  else if (grown) LogEvent("define fields layout left alone: preference off");
  if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, TRUE);
  return true;
}

}  // namespace tabulo::app
