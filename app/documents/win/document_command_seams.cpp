// The document commands the dispatcher reaches: see the header.
#include "document_command_seams.h"

#include <afxwin.h>

#include "alert_wiring.h"
#include "referenced_files_wiring.h"
#include "browse_window.h"
#include "command_wiring.h"
#include "copy_recover_wiring.h"
#include "core_new_database.h"
#include "doc_preferences_wiring.h"
#include "document_windows.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "export_records_command.h"
#include "import_records_command.h"
#include "new_database_dialog.h"
#include "new_database_rules.h"
#include "open_document.h"
#include "open_save_dialogs.h"
#include "password_check_wiring.h"
#include "subsystem_seams.h"
#include "test_hooks.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

// The export's alerts, its new database files and its trace for the tests.
class ProgramExportHost : public exchange::ExportCommandHost {
 public:
  void Alert(int16_t code, const std::string& parameter0) override {
    Alerts().SetAlertParamTexts(parameter0);
    ShowErrorAlert(code);
  }
  void Trace(const std::string& line) override { LogEvent("%s", line.c_str()); }
  bool Ask(int16_t code) override { return Alerts().AskErrorAlert(code); }
  uint32_t StepPause() override {
    TestHooks* hooks = ProgramTestHooks();
    return hooks != nullptr ? hooks->ExportStepPause() : 0;
  }
  // A new document at the chosen name, opened in a window that closes when
  // the export is over; a failed export deletes it. A file the new one
  // replaces is moved aside until the export succeeded and put back when it
  // failed, so that a failed export never costs the user that file.
  std::unique_ptr<exchange::NewDatabaseTarget> NewDatabase(const std::string& path, core::DocRecord* source) override {
    if (RefuseOpenFile(path)) return nullptr;
    const std::string aside = path + "~replaced";
    const bool replaces = ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (replaces) {
      ::DeleteFileA(aside.c_str());
      if (!::MoveFileExA(path.c_str(), aside.c_str(), 0)) {
        Alerts().SetAlertParamTexts(path);
        ShowErrorAlert(shell::OSErrorToMessage(int32_t(::GetLastError())));
        return nullptr;
      }
    }
    auto finish = [path, aside, replaces](bool keep) {
      if (!keep) ::DeleteFileA(path.c_str());
      if (replaces && keep) ::DeleteFileA(aside.c_str());
      if (replaces && !keep) ::MoveFileExA(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    };
    shell::DocRecord* document = CreateNewDocument(path, false);
    if (document == nullptr) {
      finish(false);
      return nullptr;
    }
    LogEvent("export-new-document %s", path.c_str());
    return std::make_unique<exchange::CoreNewDatabase>(&document->core, source, [document, finish](bool keep) {
      CloseDocWindowAsAsked(document);
      finish(keep);
    });
  }
};

constexpr uint8_t kBackgroundOpen = 1;  // hidden, then shown minimised without the activation

// The import's: the export's, Define Fields from the mapping dialog,
// reached through the dispatcher like the menu's command, and database
// files as sources: the window that holds the file, or the file opened in a
// window kept in the background (its password asked as any open asks it),
// which the import closes again.
class ProgramImportHost : public exchange::ImportCommandHost {
 public:
  void Alert(int16_t code, const std::string& parameter0) override { export_.Alert(code, parameter0); }
  void Trace(const std::string& line) override { export_.Trace(line); }
  bool Ask(int16_t code) override { return export_.Ask(code); }
  bool DefineFields(shell::DocRecord* document) override {
    return CallCommandSeam(document, SeamCall{Seam::DefineFieldsDialog}) == 0;
  }
  core::DocRecord* OpenSourceDocument(const std::string& path, uint16_t* privileges, bool* wasOpen) override {
    shell::DocRecord* record = WindowOpenOnPath(path);
    *wasOpen = record != nullptr;
    if (record == nullptr) record = OpenDocumentWindow(path, nullptr, std::string(), kBackgroundOpen);
    if (record == nullptr) return nullptr;
    // A document the check has not let through grants nothing.
    const passwords::PasswordDocument* access = WindowPasswords(record);
    *privileges = access != nullptr ? access->current.privileges : 0;
    LogEvent("import-source %s %s %04x", path.c_str(), *wasOpen ? "open" : "opened", unsigned(*privileges));
    return &record->core;
  }
  void CloseSourceDocument(core::DocRecord* document) override {
    if (shell::DocRecord* record = WindowOfDocument(document)) CloseDocWindowAsAsked(record);
  }

 private:
  ProgramExportHost export_;
};

// The save dialog's prompt for the new file of a conversion.
constexpr int16_t kNewFileTextsList = 1017, kNewFilePromptItem = 1;

// A foreign file's conversion: the import's alerts and trace, the new
// file's name asked in the save dialog, the file made as a new file is.
class ProgramForeignFileHost : public exchange::ForeignFileHost {
 public:
  void Alert(int16_t code, const std::string& parameter0) override { export_.Alert(code, parameter0); }
  void Trace(const std::string& line) override { export_.Trace(line); }
  bool Ask(int16_t code) override { return export_.Ask(code); }
  bool AskNewDatabaseName(std::string* path) override {
    unsigned char prompt[256] = {};
    XGetIndString(prompt, kNewFileTextsList, kNewFilePromptItem);
    COpenMgrPutDlg dialog(std::string(reinterpret_cast<char*>(prompt + 1), prompt[0]), *path);
    if (dialog.DoModal() != IDOK) return false;
    *path = dialog.ChosenPath();
    return !path->empty();
  }
  bool CreateDatabaseFile(const std::string& path) override { return CreateNewDatabaseFile(path, false); }

 private:
  ProgramExportHost export_;
};

int32_t DocPreferencesSheet(shell::DocRecord* given, const SeamCall&) {
  RunDocPreferencesCommand(CommandTarget(given));
  return 0;
}

// The given window, else the active one, is asked to close as its close box
// would. A step that names its file (a 1) closes that file's window, and
// none when the file is not open: never the file the script runs in.
int32_t CloseWindowChecked(shell::DocRecord* given, const SeamCall& call) {
  if (call.a != 0) {
    std::string path;
    shell::DocRecord* named = LocalPathOfStepFile(false, &path) ? WindowOpenOnPath(path) : nullptr;
    LogEvent("close-step file %s %s", path.empty() ? "-" : path.c_str(), named != nullptr ? "open" : "not open");
    if (named == nullptr || named->window == nullptr) return 0;
    given = named;
  }
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CWnd* frame = given != nullptr && given->window != nullptr ? CWnd::FromHandle(static_cast<HWND>(given->window))
                : main != nullptr                            ? main->MDIGetActive()
                                                             : nullptr;
  if (frame != nullptr) frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
  return 0;
}

int32_t NewDocument(shell::DocRecord*, const SeamCall& call) {
  // The new-database dialog first, unless the user asked for new files at
  // once or there is no template to offer.
  if (call.a == 0 && RunNewDatabaseDialog(false) != documents::kNoTemplateCategories) return 0;
  return CreateNewDocument(std::string(), true, true) != nullptr ? 0 : 1;
}

int32_t SaveACopy(shell::DocRecord* given, const SeamCall&) { return SaveACopyCommand(CommandTarget(given)) ? 0 : 1; }
int32_t RecoverFile(shell::DocRecord*, const SeamCall&) {
  RecoverCommand();
  return 0;
}
// A recent file's command reaches the list only while the preference lists it.
int32_t OpenRecent(shell::DocRecord*, const SeamCall& call) {
  return RecentFilesListed() && OpenRecentFile(int(call.a)) ? 0 : 1;
}
// a 1: the open-remote command.
int32_t OpenFile(shell::DocRecord*, const SeamCall& call) {
  return ChooseAndOpenFile(call.a != 0 ? documents::kOpenRemote : documents::kOpenOrdinary) ? 0 : 1;
}
int32_t WindowMode(shell::DocRecord* given, const SeamCall& call) {
  return ChangeDocWindowMode(CommandTarget(given), uint8_t(call.a)) ? 0 : 1;
}

int32_t ExportRecords(shell::DocRecord* given, const SeamCall&) {
  ProgramExportHost host;
  return exchange::ExportRecordsCommand(CommandTarget(given), host, RunningExportStep()) ? 1 : 0;
}

int32_t ImportRecords(shell::DocRecord* given, const SeamCall&) {
  // The window shows the found set the import leaves, from its first record.
  ProgramImportHost host;
  shell::DocRecord* target = CommandTarget(given);
  bool ran = false;
  const auto import = [&](core::RecordSet*) { return ran = exchange::ImportRecordsCommand(target, host, RunningImportStep()); };
  if (!browse::BrowseReorderRecords(target, import) && !ran) import(nullptr);
  return ran ? 1 : 0;
}

}  // namespace

bool ConvertForeignFileToDatabase(const std::string& path, const std::string& type, bool anyFile,
                                  std::string* database) {
  if (type.size() != 4) return false;
  ProgramForeignFileHost host;
  return exchange::ConvertForeignFile(path, exchange::MakeFileTypeCode({type[0], type[1], type[2], type[3], 0}),
                                      anyFile, host, database);
}

bool RegisterDocumentCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::DocPreferencesSheet, DocPreferencesSheet},
      {Seam::CloseDocWindowChecked, CloseWindowChecked},
      {Seam::NewDocumentCommand, NewDocument},
      {Seam::SaveACopy, SaveACopy},
      {Seam::RecoverFileCommand, RecoverFile},
      {Seam::OpenRecentFile, OpenRecent},
      {Seam::OpenFileDialog, OpenFile},
      {Seam::SetDocWindowMode, WindowMode},
      {Seam::ExportRecordsCommand, ExportRecords},
      {Seam::ImportRecordsCommand, ImportRecords},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void DocumentMenuFacts(shell::DocRecord*, shell::MenuFacts& facts) {
  facts.systemFormatsItemAdded = FormatsMenuItemAdded();
}

}  // namespace tabulo::app
