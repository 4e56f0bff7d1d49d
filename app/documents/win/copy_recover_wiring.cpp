// Save a Copy As and Recover wired to the system's file dialogs, the progress
// windows and the alerts (copy_recover_wiring.h).
#include "copy_recover_wiring.h"

#include <afxwin.h>
#include <commdlg.h>

#include <cstring>
#include <memory>

#include "alert_wiring.h"
#include "referenced_files_wiring.h"
#include "document_windows.h"
#include "event_log.h"
#include "file_specs.h"
#include "hosted_files_wiring.h"
#include "os/os_file_layer.h"
#include "recovery_passes.h"
#include "save_copy.h"
#include "step_files.h"
#include "shell_state.h"
#include "storage_engine.h"
#include "storage_facade.h"
#include "string_kit.h"
#include "subsystem_seams.h"
#include "xevt.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

using documents::kCopyTextsList;

constexpr int16_t kCopyDialogTemplate = 24010, kCopyKindList = 1138, kFileNameField = 1152, kFileNameCombo = 1148;
constexpr int16_t kCopyProgressTemplate = 5038;
constexpr int kRecoveredPromptItem = 7, kRecoveredSuffixItem = 8;
constexpr int16_t kVersionTextsList = 1018;
constexpr int16_t kRecoveryReportAlert = 1029;
constexpr int kLayoutNameItem = 11, kFieldNameItem = 12;
// Codes of the shell's error function.
constexpr int16_t kUserCancelled = 1, kFileIsOpen = 800, kSameFile = 4001, kWrongVersion = 412;

// The kind chosen last, offered first the next time.
uint8_t gLastCopyKind = documents::kCopyCompacted;

std::string ListItem(int16_t list, int item) {
  unsigned char text[256] = {};
  XGetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string LoadText(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `path`'s name with the suffix item of string list 1017, made unique in its folder.
std::string ProposeName(const std::string& path, int suffixItem) {
  shell::FileNameVolume volume;
  volume.folder = FolderOf(path);
  DWORD longest = 0;
  std::string root = volume.folder.size() >= 3 ? volume.folder.substr(0, 3) : std::string();
  if (::GetVolumeInformationA(root.empty() ? nullptr : root.c_str(), nullptr, 0, nullptr, &longest, nullptr,
                              nullptr, 0))
    volume.maxComponentLength = int(longest);
  volume.exists = [](const std::string& candidate) {
    return ::GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  return volume.folder + shell::MakeUniqueFileName(NameOf(path), ListItem(kCopyTextsList, suffixItem), volume);
}

std::string DocumentPath(const shell::DocRecord& document) {
  QVFS spec;
  std::memcpy(&spec, document.fileSpec, sizeof spec);
  return documents::GetFileSpecPath(spec);
}

void ReportFileError(const std::string& path, int16_t error) {
  if (error == 0) return;
  Alerts().SetAlertFileAndNumber(NameOf(path), error);
  ShowErrorAlert(shell::OSErrorToMessage(error));
}

// What the save dialog's hook keeps while it runs.
struct CopyDialogState {
  std::string documentPath;
  std::string proposal;  // the name in force, as the file name field shows it
  uint8_t previousKind = 0;
};
CopyDialogState* gCopyDialog = nullptr;

UINT_PTR CALLBACK CopyDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  HWND list = ::GetDlgItem(dialog, kCopyKindList);
  if (message == WM_INITDIALOG) {
    for (int16_t text : documents::kCopyKindTexts)
      ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(text).c_str()));
    ::SendMessageA(list, CB_SETCURSEL, gLastCopyKind, 0);
    if (gCopyDialog != nullptr) gCopyDialog->previousKind = gLastCopyKind;
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kCopyKindList && HIWORD(wParam) == CBN_SELCHANGE &&
      gCopyDialog != nullptr) {
    LRESULT chosen = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (chosen < 0 || chosen >= documents::kCopyKindCount) return 0;
    gLastCopyKind = uint8_t(chosen);
    HWND standard = ::GetParent(dialog);
    char shown[MAX_PATH] = {};
    ::SendMessageA(standard, CDM_GETSPEC, sizeof shown, reinterpret_cast<LPARAM>(shown));
    if (documents::KindChangeProposesName(gCopyDialog->previousKind, gLastCopyKind) &&
        _stricmp(shown, NameOf(gCopyDialog->proposal).c_str()) == 0) {
      gCopyDialog->proposal = ProposeName(gCopyDialog->documentPath, documents::CopySuffixItem(gLastCopyKind));
      // The name field is an edit box in older dialogs, a combo box in newer ones.
      int field = ::GetDlgItem(standard, kFileNameField) != nullptr ? kFileNameField : kFileNameCombo;
      ::SendMessageA(standard, CDM_SETCONTROLTEXT, field,
                     reinterpret_cast<LPARAM>(NameOf(gCopyDialog->proposal).c_str()));
    }
    gCopyDialog->previousKind = gLastCopyKind;
  }
  return 0;
}

// The window the file dialogs belong to: the active one, so that one run
// from a modal dialog (a script step's options) gives the activation back
// to it and leaves the windows under it disabled; else the main window.
HWND DialogOwner() {
  if (HWND active = ::GetActiveWindow(); active != nullptr) return active;
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : nullptr;
}

const char kDatabaseFilter[] = "Tabulo Pro Files (*.TQ5)\0*.TQ5\0";

// The system's open or save dialog over the main window, with the standard
// flags of each; `path` holds the proposal and gets the choice. A template
// adds controls under the standard ones, handled by the hook.
bool RunFileDialog(bool save, const std::string& title, std::string* path, const char* filter = kDatabaseFilter,
                   int16_t templateId = 0, LPOFNHOOKPROC hook = nullptr) {
  char file[MAX_PATH] = {};
  std::strncpy(file, path->c_str(), sizeof file - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = DialogOwner();
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (save) dialog.lpstrDefExt = "TQ5";
  if (templateId != 0) {
    dialog.hInstance = AfxFindResourceHandle(MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
    dialog.lpTemplateName = MAKEINTRESOURCEA(templateId);
    dialog.lpfnHook = hook;
    dialog.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  }
  if (!(save ? ::GetSaveFileNameA(&dialog) : ::GetOpenFileNameA(&dialog))) return false;
  *path = file;
  return true;
}

// The save dialog of a copy: the chosen path and kind; false when cancelled.
// It shows `shown`, or without one the name proposed for the kind.
bool AskCopyName(const std::string& documentPath, std::string* chosen, const std::string& shown = std::string()) {
  CopyDialogState state{documentPath,
                        shown.empty() ? ProposeName(documentPath, documents::CopySuffixItem(gLastCopyKind)) : shown, 0};
  *chosen = state.proposal;
  gCopyDialog = &state;
  bool chose = RunFileDialog(true, ListItem(kCopyTextsList, documents::kCopyTitleItem), chosen, kDatabaseFilter,
                             kCopyDialogTemplate, CopyDialogHook);
  gCopyDialog = nullptr;
  return chose;
}

// The engine's progress procedures drive the shell's progress windows.
const ProgressProcs& Procs() { return *tabulo::engine::EngineProgressProcs(); }

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Whether a copy of the document's file at `path` may go on for the room its
// drive has: alert 6928 asks when it looks too small.
bool RoomForCopy(const shell::DocRecord& document, const std::string& path) {
  documents::CopyRoomReader reader;
  reader.fileSize = [&](uint64_t* bytes) {
    OSHandle file = nullptr;
    uint32_t length = 0;
    core::StoreGetOSFile(document.fileSlot, &file);
    if (file == nullptr || OSGetEOF(file, &length) != kEngineNoErr) return false;
    *bytes = length;
    return true;
  };
  reader.driveFree = [&](uint64_t* freeSectors, uint32_t* bytesPerSector) {
    char full[MAX_PATH] = {};
    char* name = nullptr;
    if (::GetFullPathNameA(path.c_str(), sizeof full, full, &name) == 0 || name == nullptr) return false;
    *name = 0;  // the folder the copy goes into
    DWORD sectorsPerCluster = 0, sectorBytes = 0, freeClusters = 0, clusters = 0;
    if (!::GetDiskFreeSpaceA(full, &sectorsPerCluster, &sectorBytes, &freeClusters, &clusters)) return false;
    *freeSectors = uint64_t(freeClusters) * sectorsPerCluster;
    *bytesPerSector = sectorBytes;
    return true;
  };
  documents::CopyRoomCheck check =
      documents::CheckRoomForCopy(reader, Alerts().alertsSuppressed, ScriptErrors().scriptRunning, [] {
        shell::AlertRequest request;
        request.templateId = documents::kNoRoomAlert;
        request.kind = shell::kNoteAlert;
        request.defaultItem = documents::kNoRoomStopItem;
        request.cancelItem = documents::kNoRoomGoOnItem;
        return int16_t(AlertDialogs().Run(request));
      });
  if (check.scriptError != 0) ScriptErrors().lastError = check.scriptError;
  LogEvent("copy-room %s", check.goOn ? "go-on" : "stopped");
  return check.goOn;
}

// The copy itself, once the file's guests have closed it.
bool CopyAlone(shell::DocRecord* document, uint8_t kind, const std::string& path, QVFS& spec);

}  // namespace

std::string ProposeFileName(const std::string& path, int suffixItem) { return ProposeName(path, suffixItem); }

bool AskSaveFileName(const std::string& title, std::string* path) { return RunFileDialog(true, title, path); }

shell::DocRecord* OpenDocumentAt(const std::string& path) {
  ShellState* state = Shell();
  if (state == nullptr || !state->windowTable) return nullptr;
  shell::WindowTable& table = *state->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i) {
    if (table.WindowKindOf(i) != shell::kDocumentWindowKind) continue;
    shell::DocRecord& document = table.Slot(i);
    if (_stricmp(DocumentPath(document).c_str(), path.c_str()) == 0) return &document;
  }
  return nullptr;
}

bool AskStepCopyFile(const shell::DocRecord& document, const std::string& stepFile, uint8_t* kind,
                     std::string* path) {
  // The step's choice is its own: the command keeps offering its last kind.
  const uint8_t remembered = gLastCopyKind;
  gLastCopyKind = *kind < documents::kCopyKindCount ? *kind : uint8_t(documents::kCopyCompacted);
  const bool chose = AskCopyName(DocumentPath(document), path, stepFile);
  *kind = gLastCopyKind;
  gLastCopyKind = remembered;
  LogEvent("copy step file %s %s kind %d", chose ? "chosen" : "cancelled", chose ? path->c_str() : "-", int(*kind));
  return chose;
}

bool SaveACopyCommand(shell::DocRecord* document) {
  if (document == nullptr) return false;
  std::string documentPath = DocumentPath(*document), path;
  // A script step that names its file has the copy made there, of the
  // step's kind, without the dialog.
  if (LocalPathOfStepFile(true, &path)) {
    gLastCopyKind = ScriptErrors().stepCopyKind;
  } else if (!AskCopyName(documentPath, &path)) {
    ShowErrorAlert(kUserCancelled);
    return false;
  }
  uint8_t kind = gLastCopyKind;
  if (OpenDocumentAt(path) != nullptr || _stricmp(path.c_str(), documentPath.c_str()) == 0) {
    Alerts().SetAlertParamTexts(NameOf(path), "1");
    ShowErrorAlert(kFileIsOpen);
    return true;
  }
  QVFS spec;
  if (!documents::FileSpecFromPath(path, &spec)) {
    ReportFileError(path, kErrBadName);
    return true;
  }
  // The user agreed to replace an existing file in the dialog, or the step
  // names the copy it makes again.
  if (FileExists(path) && !::DeleteFileA(path.c_str())) {
    ReportFileError(path, kErrFileLocked);
    return true;
  }
  // The guests close the file first; it is put back as it was in every case.
  bool exclusive = false;
  if (!TakeFileFromGuests(*document, &exclusive)) {
    RestoreFileSharing(*document, exclusive);
    LogEvent("copy %d not-made guests-stayed", int(kind));
    return true;
  }
  const bool made = CopyAlone(document, kind, path, spec);
  RestoreFileSharing(*document, exclusive);
  return made;
}

namespace {

bool CopyAlone(shell::DocRecord* document, uint8_t kind, const std::string& path, QVFS& spec) {
  // A copy of the whole file needs its room; a clone starts from a new file.
  if (kind != documents::kCopyClone && !RoomForCopy(*document, path)) return true;
  ProgressHandle progress = nullptr;
  unsigned char name[256] = {};
  std::string shown = NameOf(path).substr(0, 255);
  name[0] = uint8_t(shown.size());
  std::memcpy(name + 1, shown.data(), shown.size());
  Procs().newProgress(&progress, true, kCopyProgressTemplate, 0, 100);
  Procs().setProgressParams(progress, name, nullptr, nullptr, nullptr);
  int32_t step = 0;
  documents::CopySource source{document->fileSlot, (document->docFlags & shell::kDocExclusive) != 0, XGetDateTime()};
  documents::CopyOutcome outcome =
      documents::MakeCopy(source, kind, &spec, [&] { return Procs().checkUserAbort(progress, ++step % 100); });
  Procs().disposeProgress(&progress);
  LogEvent("copy %d %s %s", int(kind), outcome.completed ? "made" : "not-made", shown.c_str());
  ReportFileError(path, outcome.error);
  return true;
}


// The progress window the rebuild opened, taken over by the passes.
class WindowProgress : public documents::RecoveryProgress {
 public:
  explicit WindowProgress(ProgressHandle handle) : fHandle(handle) {}
  void Step(documents::RecoveryStep step, int32_t range) override {
    fValue = 0;
    Procs().setProgressText(fHandle, 1, documents::kRecoveryStepTexts, int16_t(step));
    Procs().setProgressRange(fHandle, 0, range > 0 ? range : 1);
    LogEvent("recover-step %d %d", int(step), int(range));
  }
  bool GoOn() override { return Procs().checkUserAbort(fHandle, ++fValue); }

 private:
  ProgressHandle fHandle;
  int32_t fValue = 0;
};

bool AskDamagedFile(std::string* path) {
  static const char kAnyFileFilter[] = "Tabulo Pro Files (*.TQ5)\0*.TQ5\0All Files (*.*)\0*.*\0";
  for (;;) {
    path->clear();
    if (!RunFileDialog(false, ListItem(kCopyTextsList, 2), path, kAnyFileFilter)) return false;
    // An open document is not offered for recovery.
    if (OpenDocumentAt(*path) == nullptr) return true;
    Alerts().SetAlertParamTexts(NameOf(*path), "1");
    ShowErrorAlert(kFileIsOpen);
  }
}

// The recovered file's name: a step without dialog takes the proposal at
// once unless it names the damaged file or an open document, which the
// dialog then asks about.
bool AskRecoveredName(const std::string& damaged, std::string* path) {
  std::string proposal = ProposeName(damaged, kRecoveredSuffixItem);
  if (shell::StepWithoutDialog(ScriptErrors())) {
    switch (documents::StepProposalError(proposal, damaged, OpenDocumentAt(proposal) != nullptr)) {
      case 0: *path = proposal; return true;
      case documents::kRecoveredIsOpenDocument:
        Alerts().SetAlertParamTexts(NameOf(proposal));
        ShowErrorAlert(kFileIsOpen);
        break;
      default: ShowErrorAlert(kSameFile); break;
    }
  }
  for (;;) {
    *path = proposal;
    if (!RunFileDialog(true, ListItem(kCopyTextsList, kRecoveredPromptItem), path)) return false;
    if (_stricmp(path->c_str(), damaged.c_str()) == 0) {
      ShowErrorAlert(kSameFile);
      continue;
    }
    if (OpenDocumentAt(*path) != nullptr) {
      Alerts().SetAlertParamTexts(NameOf(*path));
      ShowErrorAlert(kFileIsOpen);
      continue;
    }
    return true;
  }
}

}  // namespace

void RecoverCommand() {
  std::string damagedPath, newPath;
  // A script step that names the damaged file asks no dialog for it.
  const bool named = LocalPathOfStepFile(false, &damagedPath);
  if ((!named && !AskDamagedFile(&damagedPath)) || !AskRecoveredName(damagedPath, &newPath)) {
    ShowErrorAlert(kUserCancelled);
    return;
  }
  QVFS damaged, rebuilt;
  if (!documents::FileSpecFromPath(damagedPath, &damaged) || !documents::FileSpecFromPath(newPath, &rebuilt)) {
    ReportFileError(newPath, kErrBadName);
    return;
  }
  // The user agreed to replace an existing file in the dialog.
  if (FileExists(newPath) && !::DeleteFileA(newPath.c_str())) {
    ReportFileError(newPath, kErrFileLocked);
    return;
  }
  ProgressHandle progress = nullptr;
  documents::RecoveryDefaults texts{ListItem(kVersionTextsList, 1),
                                    ListItem(documents::kRecoveryStepTexts, kLayoutNameItem),
                                    ListItem(documents::kRecoveryStepTexts, kFieldNameItem),
                                    ListItem(kCopyTextsList, kRecoveredSuffixItem), 0, NewWindowRecordDefaults()};
  documents::RecoveryOutcome outcome =
      documents::RecoverDamagedFile(&damaged, &rebuilt, texts, &progress, [](ProgressHandle handle) {
        return std::unique_ptr<documents::RecoveryProgress>(new WindowProgress(handle));
      });
  const int16_t result = outcome.result;
  const documents::RecoveryReport& report = outcome.report;
  LogEvent("recover-rebuild %d %d", int(result), int(report.blocks));
  if (progress != nullptr) Procs().disposeProgress(&progress);
  if (outcome.stopped()) {
    // A stop leaves nothing behind and reports nothing.
    LogEvent("recover-stopped");
    if (result == documents::kRebuildStopped) ShowErrorAlert(kUserCancelled);
    return;
  }
  if (result == 0) {
    LogEvent("recover-report %d %d %d %d", int(report.blocks), int(report.recordEntriesDeleted),
             int(report.fieldValuesDeleted), int(report.fieldsRepaired));
    // A step performed without dialog ends without the report.
    if (shell::StepWithoutDialog(ScriptErrors())) return;
    shell::AlertRequest request;
    request.templateId = kRecoveryReportAlert;
    request.kind = shell::kNoteAlert;
    request.params = {std::to_string(report.blocks), std::to_string(report.recordEntriesDeleted),
                      std::to_string(report.fieldValuesDeleted), std::to_string(report.fieldsRepaired)};
    AlertDialogs().Run(request);
    return;
  }
  if (result == -2) {
    Alerts().SetAlertParamTexts(NameOf(damagedPath), ListItem(kVersionTextsList, 1));
    ShowErrorAlert(kWrongVersion);
    return;
  }
  bool ofDamaged = result == -1 || result == kErrFileNotFound || result == -49 || result == kErrFileBusy;
  ReportFileError(ofDamaged ? damagedPath : newPath, result);
}

}  // namespace tabulo::app
