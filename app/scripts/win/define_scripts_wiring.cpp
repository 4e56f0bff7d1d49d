// Scripts > Define Scripts in the running program: the dialogs get the
// program's alerts and trace, the names of what steps refer to, the
// window's layouts and scripts, and what a new script starts from; a
// script chosen with Perform runs once the dialog has closed.
#include <afxwin.h>

#include <algorithm>
#include <cstring>

#include "alert_wiring.h"
#include "browse_window.h"
#include "catalog/catalog.h"
#include "command_wiring.h"
#include "container_commands.h"
#include "container_movie_commands.h"
#include "copy_recover_wiring.h"
#include "core_export_source.h"
#include "export_records_command.h"
#include "open_document.h"
#include "relations/relationships.h"
#include "event_log.h"
#include "filter_module_loader.h"
#include "import_records_step.h"
#include "import_scripts_flow.h"
#include "import_step_file.h"
#include "open_save_dialogs.h"
#include "outside_step_services.h"
#include "param_alert.h"
#include "param_texts.h"
#include "progress.h"
#include "password_check_wiring.h"
#include "print_commands.h"
#include "layout_list.h"
#include "layout_records.h"
#include "layout_popup.h"
#include "script_dialogs.h"
#include "script_wiring.h"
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

constexpr int16_t kImportScriptsProgress = 2315;
constexpr uint16_t kDefineFieldsCommand = 0xC7D2;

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

constexpr int16_t kImportDoneAlert = 1016;
constexpr int kAllResolvedText = 2, kSomeUnresolvedText = 3;

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowImportAlert(int16_t code, const std::string& parameter) {
  LogEvent("scripts import alert %d", int(code));
  if (!parameter.empty()) Alerts().SetAlertParamTexts(parameter);
  ShowErrorAlert(code < 0 ? shell::OSErrorToMessage(code) : code);
}

// The final message, its text the one for whether some reference was left empty.
void ShowImportDone(bool unresolved) {
  LogEvent("scripts import done %s", unresolved ? "unresolved" : "resolved");
  const std::string text = scripts_dialog::WindowsLine(
      scripts_dialog::ListItem(scripts::kImportedNameList, unresolved ? kSomeUnresolvedText : kAllResolvedText));
  const std::string counted = std::string(1, char(std::min<size_t>(text.size(), 255))) + text.substr(0, 255);
  const std::string none(1, '\0');
  const auto* empty = reinterpret_cast<const unsigned char*>(none.data());
  AlertRunner alert;
  alert.SetParamTexts(empty, reinterpret_cast<const unsigned char*>(counted.data()), empty, empty);
  // A note: its one button needs no answer.
  (void)alert.Run(kImportDoneAlert, XAlertDialog::kNote);
}

// Import in Define Scripts: the file chosen in the open dialog of database
// files and opened through the ordinary open (its password asked for),
// found among the windows first; a file opened for the import is closed
// again. Nothing is written to the source.
bool ImportScriptsInto(shell::DocRecord* window) {
  bool sourceLocked = false;
  std::string sourceName;
  scripts::ImportFlowHost flow;
  flow.chooseFile = [](std::string* path) {
    std::string type;
    bool newFile = false;
    return ChooseFileToOpen(path, &type, &newFile, 0x04, 0, std::string()) && !newFile;
  };
  flow.openSource = [&sourceName](const std::string& path, bool* wasOpen) -> core::DocRecord* {
    sourceName = FileNameOf(path);
    LogEvent("scripts import source %s", sourceName.c_str());
    if (shell::DocRecord* open = OpenWindowOfPath(path)) {
      *wasOpen = true;
      return &open->core;
    }
    // Opened as a file another document uses: shown minimised, the
    // window of the dialog keeps the activation.
    shell::DocRecord* opened = OpenDocumentFile(path, nullptr, std::string(), 2);
    return opened != nullptr ? &opened->core : nullptr;
  };
  flow.mayImport = [](core::DocRecord* source) {
    passwords::PasswordDocument* access = DocumentPasswords(source->mainSlot);
    return access == nullptr || (access->current.privileges & passwords::kScriptsPrivilege) != 0;
  };
  flow.lockSource = [&sourceLocked](core::DocRecord* source, std::string* holder) {
    if (scripts_dialog::LockScriptList(source, &sourceLocked)) return true;
    const uint8_t* name = core::sharing::LockHolderName();
    if (name != nullptr) *holder = PascalText(name);
    return false;
  };
  flow.unlockSource = [&sourceLocked](core::DocRecord* source) {
    scripts_dialog::UnlockScriptList(source, sourceLocked);
  };
  flow.chooseScripts = [&sourceName](core::DocRecord* source, std::vector<ScriptKey>* chosen) {
    return scripts_dialog::RunImportScriptsDialog(source, sourceName,
                                                  [](const std::string& line) { LogEvent("%s", line.c_str()); },
                                                  chosen) == IDOK;
  };
  flow.import = [window, &sourceName](core::DocRecord* source, const std::vector<ScriptKey>& chosen) {
    // The progress window (2315, ^0 the source) comes up for a long import;
    // its Cancel, or Escape, stops it after the script being imported.
    unsigned char name[256] = {uint8_t(std::min<size_t>(sourceName.size(), 255))};
    std::memcpy(name + 1, sourceName.data(), name[0]);
    SetDialogParamTexts(name, nullptr, nullptr, nullptr);
    shell::Progress& progress = ProgressWindows();
    shell::ProgressRecord* record = nullptr;
    progress.NewProgress(&record, true, kImportScriptsProgress, 0, int32_t(chosen.size()));
    const scripts::ScriptImport outcome = scripts::ImportScripts(
        source, &window->core, chosen, scripts_dialog::ListItem(scripts::kImportedNameList, 1),
        [&](size_t done, size_t total) {
          const bool goOn = progress.CheckUserAbort(record, int32_t(done));
          LogEvent("scripts import progress %d of %d%s", int(done), int(total), goOn ? "" : " cancelled");
          return goOn;
        });
    progress.DisposeProgress(&record);
    for (const ScriptKey& id : outcome.made)
      LogEvent("scripts imported \"%s\"", scripts_dialog::ScriptName(&window->core, id.data()).c_str());
    return outcome;
  };
  flow.closeSource = [](core::DocRecord* source) {
    if (shell::DocRecord* record = DocumentWindowOf(source)) CloseDocWindowChecked(record);
  };
  flow.alert = ShowImportAlert;
  flow.finalMessage = ShowImportDone;
  return scripts::RunScriptImport(&window->core, flow);
}

// The file a Perform Script step's script may lie in, found open or opened
// in the background without a dialog; the reference it is looked up by is
// held only while it is (the step stores its own once OK is clicked).
scripts_dialog::ExternalFile OpenExternalScriptFile(shell::DocRecord* window, const std::string& path) {
  scripts_dialog::ExternalFile file;
  core::DocRecord* document = &window->core;
  uint8_t key[256] = {};
  std::string name;
  if (!core::StoreFileReference(document, path, key) || key[0] == 0) return file;
  if (core::ResolveFileReference(document, key, &name)) {
    constexpr uint8_t kOpenOptions = documents::kOptionKnownDatabase | documents::kOptionSilent;
    file.document = OpenReferencedInBackground(document, key, name, kOpenOptions, true);
    if (file.document != nullptr && !ReferencedFileHost(document, key, &file.host)) file.host.clear();
  }
  // The use counted when the reference was read: a release that fails leaves one use too many, never a lost reference.
  (void)core::CatalogRelease(document, core::kCatalogFileReferences, key, true);
  LogEvent("external script file [%s] %s host [%s]", name.c_str(), file.document != nullptr ? "open" : "not found",
           file.host.c_str());
  return file;
}

// A step's other file chosen as its code calls for: Save a Copy's save
// dialog with the kind of copy, the export's save dialog opening on the
// step's kept format (the document's last export format while it keeps
// none), the open dialog of the code's type for the others (the import
// step's goes to ChooseImportStepFile), the Insert Picture dialog with its
// store-reference choice (an error of its filter list shown there) and
// the Insert Movie dialog.
bool ChooseStepFile(shell::DocRecord* window, const scripts_dialog::StepFileRequest& request,
                    scripts_dialog::StepFileAnswer* answer) {
  using scripts_dialog::StepFileDialog;
  constexpr uint32_t kDatabaseType = 0x51565052;  // 'QVPR'
  switch (request.choice.dialog) {
    case StepFileDialog::kExport: {
      exchange::FileTypeCode format =
          request.keptType != 0 ? request.keptType : exchange::GetExportFormatSetting(&window->core).code;
      if (!exchange::RunExportSaveDialog(&format, &answer->path, [](const std::string& line) { LogEvent("%s", line.c_str()); }))
        return false;
      answer->fileType = format;
      return true;
    }
    case StepFileDialog::kSaveACopy: {
      uint8_t kind = request.copyKind;
      if (!AskStepCopyFile(*window, request.current, &kind, &answer->path)) return false;
      answer->copyKind = kind;
      return true;
    }
    case StepFileDialog::kInsertPicture:
      return browse::RunInsertPictureDialog(&answer->path, &answer->storeReference) == 0;
    case StepFileDialog::kMovie: return browse::RunInsertMovieDialog(&answer->path);
    case StepFileDialog::kOpen: {
      std::string type = request.choice.fileType == kDatabaseType ? "QVPR" : std::string();
      bool newFile = false;
      answer->path = request.current;
      return ChooseFileToOpen(&answer->path, &type, &newFile, request.choice.optionSet, 0, std::string()) &&
             !newFile;
    }
    default: LogEvent("script step file dialog %d not offered", int(request.choice.dialog)); return false;
  }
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
                                                   [](int16_t error) { ShowErrorAlert(error); },
                                                   [](const std::string& line) { LogEvent("%s", line.c_str()); });
  };
  host.haltScript = [] { HaltScript(); };
  host.lockHolder = [] {
    const uint8_t* holder = core::sharing::LockHolderName();
    return holder != nullptr ? PascalText(holder) : std::string();
  };
  host.importScripts = [window] { return ImportScriptsInto(window); };
  host.printScripts = [window](const ScriptKey& id) { return browse::PrintCommand(window, 1, id.data()) != 1; };
  host.mailSystem = [] {
    switch (ProgramOutsideSteps().ChosenMailSystem()) {
      case scripts::MailSystem::kSimpleMapi: return 1;
      case scripts::MailSystem::kOther: return 2;
      default: return 0;
    }
  };
  host.addressBook = MapiAddressBook;
  host.openExternalFile = [window](const std::string& path) { return OpenExternalScriptFile(window, path); };
  // The import step's filter module profile, from its options dialog to
  // the script's store (or the editor's close).
  exchange::ConnProfileHolder stepProfile(
      [](exchange::FileTypeCode type) { return exchange::LoadFilterModule(type); });
  host.chooseStepFile = [window, &stepProfile](const ScriptKey& id, const scripts_dialog::StepFileRequest& request,
                                               scripts_dialog::StepFileAnswer* answer) {
    if (request.choice.dialog == scripts_dialog::StepFileDialog::kImport)
      return ChooseImportStepFile(&window->core, id, request, answer, stepProfile,
                                  [](const std::string& line) { LogEvent("%s", line.c_str()); });
    return ChooseStepFile(window, request, answer);
  };
  host.storeStepOptions = [window, &stepProfile](const ScriptKey& id) -> int16_t {
    if (stepProfile.profile() == nullptr) return 0;
    stepProfile.SetStepKey(std::string(reinterpret_cast<const char*>(id.data()), size_t(id[0]) + 1));
    const int16_t error = stepProfile.SaveStepProfile(&window->core);
    LogEvent("script editor stored the step profile error %d", int(error));
    return error;
  };
  host.releaseStepOptions = [&stepProfile] { stepProfile.Release(); };
  // Define Fields where the File menu's command would run, through it.
  host.defineFields.allowed = [window] { return CommandEnabledFor(window, kDefineFieldsCommand); };
  host.defineFields.define = [window] { CallCommandSeam(window, shell::SeamCall{shell::Seam::DefineFieldsDialog}); };
  ScriptKey performed{};
  const int result = scripts_dialog::RunScriptListDialog(&window->core, title, host, &performed);
  if (result == scripts_dialog::kPerformResult && performed[0] != 0) {
    LogEvent("script performed from Define Scripts \"%s\"",
             scripts_dialog::ScriptName(&window->core, performed.data()).c_str());
    return PerformScript(window, performed.data(), true) == 0;
  }
  return true;
}

bool DefineButtonStepDialog(shell::DocRecord* window, layout::LayoutObjectRecord* marker, bool shapes, bool* square) {
  if (window == nullptr || marker == nullptr || square == nullptr) return false;
  scripts_dialog::ButtonMarkerStep step;
  step.step = marker->tail.group.buttonStep;
  step.options = marker->tail.group.buttonOptions;
  std::memcpy(step.key, marker->styleKey, sizeof step.key);
  const int result = scripts_dialog::RunButtonDefinitionDialog(
      &window->core, PanelContextOf(window), &step, shapes, square,
      [](const std::string& line) { LogEvent("%s", line.c_str()); });
  if (result != 1) return false;
  marker->tail.group.buttonStep = step.step;
  marker->tail.group.buttonOptions = step.options;
  std::memcpy(marker->styleKey, step.key, sizeof step.key);
  return true;
}

}  // namespace tabulo::app
