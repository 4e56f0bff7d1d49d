// The open and save dialogs of database files (open_save_dialogs.h).
#include "open_save_dialogs.h"

#include "alert_wiring.h"
#include "document_windows.h"
#include "documents_wiring.h"
#include "event_log.h"
#include "file_specs.h"
#include "file_type.h"
#include "hosts_dialog.h"
#include "import_file_choice.h"
#include "import_type_list.h"
#include "network_wiring.h"
#include "shell_state.h"
#include "open_dialog_rules.h"
#include "open_document.h"
#include "subsystem_seams.h"
#include "wfc.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

const char kDatabaseFilter[] = "Tabulo Pro Files (*.TQ5)\0*.TQ5\0All Files (*.*)\0*.*\0";
constexpr int16_t kOpenDialogTemplate = 24008, kHostsButton = 1034, kNetworkFailedAlert = 4000;

// The type pop-up's filters: the import file types of the resource library,
// then the filter modules', listed anew for each dialog (which is modal) and
// kept until the next, as the last entry chosen is.
struct TypeFilters {
  std::string text;
  std::vector<exchange::FilterTypeEntry> modules;
};
TypeFilters& CurrentTypeFilters() {
  static TypeFilters filters;
  return filters;
}
const char* ImportFilters() {
  TypeFilters& filters = CurrentTypeFilters();
  filters.text = exchange::ImportFilterText(&filters.modules);
  return filters.text.size() > 1 ? filters.text.c_str() : kDatabaseFilter;
}

// The last type chosen in the pop-up; the program's own type at first.
int gCurrentTypeIndex = documents::kOwnTypeIndex;

DWORD OpenFlagsOf(int16_t kind) {
  DWORD flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST;
  if (kind == documents::kOpenOrCreateDialogKind)
    flags = (flags & ~DWORD(OFN_FILEMUSTEXIST)) | OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT;
  return flags;
}

bool FileExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

COpenMgrGetDlg::COpenMgrGetDlg(int16_t kind, const std::string& title, int* typeIndex)
    : CFileDialog(TRUE, "TQ5", nullptr, OpenFlagsOf(kind),
                  typeIndex != nullptr ? ImportFilters() : kDatabaseFilter),
      fTitle(title),
      fTypeIndex(typeIndex) {
  if (!fTitle.empty()) m_ofn.lpstrTitle = fTitle.c_str();
  if (fTypeIndex != nullptr) m_ofn.nFilterIndex = DWORD(*fTypeIndex < 1 ? 1 : *fTypeIndex);
  // The Hosts button below the system's controls.
  if (HINSTANCE resources = AfxFindResourceHandle(MAKEINTRESOURCEA(kOpenDialogTemplate), RT_DIALOG)) {
    m_ofn.hInstance = resources;
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(kOpenDialogTemplate);
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
  }
}

namespace {

// The windows the Hosts button shows (the hosts dialog, an alert) run over
// the program's window, which they enable again when they end: the open
// dialog stays disabled under them, and afterwards the program's window is
// disabled under the open dialog once more and the open dialog active.
class OverOpenDialog {
 public:
  explicit OverOpenDialog(HWND explorer) : fExplorer(explorer) {
    if (fExplorer != nullptr) ::EnableWindow(fExplorer, FALSE);
  }
  ~OverOpenDialog() {
    if (fExplorer != nullptr) ::EnableWindow(fExplorer, TRUE);
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->m_hWnd != nullptr) ::EnableWindow(main->m_hWnd, FALSE);
    if (fExplorer != nullptr) ::SetActiveWindow(fExplorer);
  }

 private:
  HWND fExplorer;
};

}  // namespace

BOOL COpenMgrGetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kHostsButton || HIWORD(wParam) != BN_CLICKED) return CFileDialog::OnCommand(wParam, lParam);
  HWND explorer = GetExplorerWindow();
  // The network is started for the button when it is not running.
  if (!Shell()->networkStarted) {
    std::string failure;
    CWnd* main = AfxGetMainWnd();
    if (!StartProgramNetwork(main != nullptr ? main->m_hWnd : nullptr, false, &failure)) {
      // ^0 what the transport said, ^1 this copy's node name.
      shell::AlertRequest request;
      request.templateId = kNetworkFailedAlert;
      request.kind = shell::kStopAlert;
      request.params[0] = failure;
      request.params[1] = Shell()->userName;
      OverOpenDialog over(explorer);
      AlertDialogs().Run(request);
      return TRUE;
    }
  }
  documents::RemoteFile chosen;
  bool picked = false;
  {
    OverOpenDialog over(explorer);
    picked = RunHostsDialog(&chosen, chooseNode, hideMarked);
  }
  if (!picked) return TRUE;
  remote = chosen;
  remoteChosen = true;
  // The explorer dialog ends as cancelled; the caller finds the remote file.
  ::PostMessageA(explorer != nullptr ? explorer : m_hWnd, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

INT_PTR COpenMgrGetDlg::DoModal() {
  INT_PTR answer = CFileDialog::DoModal();
  // The pop-up's choice stays for the next run, also after a cancel.
  if (fTypeIndex != nullptr) *fTypeIndex = int(m_ofn.nFilterIndex);
  return answer;
}

COpenMgrPutDlg::COpenMgrPutDlg(const std::string& prompt, const std::string& defaultName)
    : CFileDialog(FALSE, "TQ5", defaultName.empty() ? nullptr : defaultName.c_str(),
                  OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                  "Tabulo Pro Files (*.TQ5)\0*.TQ5\0"),
      fPrompt(prompt) {
  if (!fPrompt.empty()) m_ofn.lpstrTitle = fPrompt.c_str();
}

bool ChooseFileToOpen(std::string* path, std::string* type, bool* newFile, uint8_t options, uint32_t promptId,
                      const std::string& parameter, documents::RemoteFile* remote) {
  *newFile = false;
  if ((options & documents::kChooseHostsFirst) && Shell()->networkStarted && remote != nullptr) {
    *type = "QVPR";
    path->clear();
    return RunHostsDialog(remote, (options & documents::kChooseNodeRows) != 0,
                          (options & documents::kChooseHideMarkedFiles) != 0);
  }
  std::string prompt;
  if (promptId != 0) {
    XCString text;
    if (XLoadString(text, promptId)) prompt = documents::PromptWithParameter(std::string(text), parameter);
  }
  int16_t kind = documents::OpenDialogKindOf(options);
  const bool otherTypes = (options & documents::kChooseOtherTypes) != 0;
  if (*type == "ODBC") *type = "ALL ";
  if (otherTypes && !type->empty()) gCurrentTypeIndex = documents::ImportIndexFromType(*type);
  COpenMgrGetDlg dialog(kind, prompt, otherTypes ? &gCurrentTypeIndex : nullptr);
  dialog.chooseNode = (options & documents::kChooseNodeRows) != 0;
  dialog.hideMarked = (options & documents::kChooseHideMarkedFiles) != 0;
  bool ok = dialog.DoModal() == IDOK;
  if (!ok && dialog.remoteChosen && remote != nullptr) {
    // A file another copy offers, chosen in the hosts dialog.
    *remote = dialog.remote;
    *type = "QVPR";
    path->clear();
    LogEvent("open-dialog-remote %s %s", remote->fileName.c_str(), remote->nodeName.c_str());
    return true;
  }
  std::string chosenPath = ok ? dialog.ChosenPath() : std::string();
  const bool exists = ok && FileExists(chosenPath);
  documents::ChosenFile chosen = documents::ChosenFileOf(ok, kind, exists);
  LogEvent("open-dialog-chosen %d %s type %d", chosen.chosen ? 1 : 0, chosenPath.c_str(),
           otherTypes ? gCurrentTypeIndex : documents::kOwnTypeIndex);
  if (!chosen.chosen) return false;
  documents::ChosenType chosenType{"QVPR", false};
  if (otherTypes) {
    std::string detected = "QVPR";
    if (exists) {
      WindowsFileBytes file(chosenPath);
      QVFS spec{};
      documents::FileSpecFromPath(chosenPath, &spec);
      detected = documents::DetectFileType(documents::FileSpecName(spec), "TQ5", file.IsOpen() ? &file : nullptr, true);
    }
    chosenType = documents::ChosenTypeOf(gCurrentTypeIndex, exists, detected);
    // An entry after the built-in types is a filter module's.
    if (gCurrentTypeIndex > exchange::kBuiltInImportEntries)
      chosenType = documents::ChosenType{
          exchange::FileTypeText(exchange::ImportTypeFromIndex(gCurrentTypeIndex, CurrentTypeFilters().modules)), true};
  }
  if (chosenType.convert && !(options & documents::kChooseForeignAsIs)) {
    LogEvent("open-dialog-foreign %s %s", chosenType.type.c_str(), chosenPath.c_str());
    if (!ConvertForeignFileToDatabase(chosenPath, chosenType.type, chosenType.anyFile, path)) return false;
    *type = "QVPR";
    *newFile = false;
    return true;
  }
  *type = chosenType.type;
  *newFile = chosen.newFile;
  *path = chosenPath;
  return true;
}

bool ChooseAndOpenFile(uint8_t mode) {
  std::string path, type = "QVPR";
  bool newFile = false;
  documents::RemoteFile remote;
  if (!ChooseFileToOpen(&path, &type, &newFile, documents::OpenCommandOptions(mode), 0, std::string(), &remote))
    return false;
  // A file another copy offers opens as a guest of that copy.
  if (path.empty() && !remote.fileName.empty()) return OpenRemoteDocumentFile(remote) != nullptr;
  return OpenDocumentWindow(path) != nullptr;
}

}  // namespace tabulo::app
