// Files, the temporary folder and recent files for the document code
// (documents_wiring.h).
#include "documents_wiring.h"

#include <afxwin.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "content_area.h"
#include "document_windows.h"
#include "os/engine_errors.h"
#include "core/calendar.h"
#include "alert_wiring.h"
#include "app_preferences.h"
#include "command_wiring.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "document_seams.h"
#include "host_search_seam.h"
#include "file_specs.h"
#include "new_document_keys.h"
#include "shell_state.h"
#include "xevt.h"
#include "key_schema.h"
#include "layout_requests.h"
#include "new_document_content.h"
#include "open_save_dialogs.h"
#include "scratch_files.h"
#include "storage_facade.h"
#include "subsystem_seams.h"
#include "xapp.h"
#include "xregistry.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kPreferencesSection = 24072, kTempFolderValue = 10015;
constexpr int16_t kRecentPrefixString = 2062, kRecentSectionString = 2077, kNewFilePromptList = 1017;
constexpr int16_t kDocumentTextsList = 1004, kLayoutNameItem = 3;
constexpr int16_t kOSFileNotFound = -43;

std::string LoadText(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

std::string gTempFolder;

// The scratch databases open now, by slot, with the file block each was made with.
struct ScratchFile {
  QVFS spec{};
  NetFileBlock block{};
};
std::vector<std::pair<int16_t, std::unique_ptr<ScratchFile>>> gScratchFiles;

class WindowsTempFolder : public documents::TempFolderSystem, public documents::TempFolderProbe {
 public:
  std::vector<std::string> TmpFiles(const std::string& folder) override {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA((folder + "*.TMP").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
  }
  bool OpensAsDatabaseExclusively(const std::string& path) override {
    // Held with no sharing at all: a file another copy has open is refused here.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(held);
    WindowsFileBytes file(path);
    return file.IsOpen() && documents::CheckFileIntact(file) == 0;
  }
  bool Delete(const std::string& path) override { return ::DeleteFileA(path.c_str()) != FALSE; }
  bool IsFolder(const std::string& path) override {
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool CanCreateMarker(const std::string& folder) override {
    std::string marker = folder + documents::kTempFolderMarker;
    HANDLE file = ::CreateFileA(marker.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    ::DeleteFileA(marker.c_str());
    return true;
  }
};

std::string AppDataFolder() {
  char path[MAX_PATH] = {};
  DWORD length = ::GetEnvironmentVariableA("APPDATA", path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string("C:\\");
}

class RegistryRecentStore : public documents::RecentFilesStore {
 public:
  explicit RegistryRecentStore(std::string section) : fSection(std::move(section)) {}
  std::string Read(const std::string& name) override {
    XCString text;
    XRegistry* registry = XGetAppRegistry();
    if (registry == nullptr || !registry->Read(fSection.c_str(), name.c_str(), text, "")) return std::string();
    return std::string(text);
  }
  void Write(const std::string& name, const std::string& text) override {
    if (XRegistry* registry = XGetAppRegistry()) registry->Write(fSection.c_str(), name.c_str(), text.c_str());
  }

 private:
  std::string fSection;
};

class WindowsRecentSystem : public documents::RecentFilesSystem {
 public:
  std::string CurrentFolder() override {
    char folder[MAX_PATH + 1] = {};
    DWORD length = ::GetCurrentDirectoryA(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string();
  }
  std::string FileTitle(const std::string& path) override {
    char title[256] = {};
    return ::GetFileTitleA(path.c_str(), title, sizeof title) == 0 ? std::string(title) : std::string();
  }
};

}  // namespace

WindowsFileBytes::WindowsFileBytes(const std::string& path)
    : fHandle(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}

WindowsFileBytes::~WindowsFileBytes() {
  if (IsOpen()) ::CloseHandle(fHandle);
}

bool WindowsFileBytes::Length(uint64_t* length) {
  LARGE_INTEGER size{};
  if (!IsOpen() || !::GetFileSizeEx(fHandle, &size)) return false;
  *length = uint64_t(size.QuadPart);
  return true;
}

int64_t WindowsFileBytes::Read(uint64_t offset, uint8_t* bytes, uint32_t count) {
  if (!IsOpen()) return -1;
  OVERLAPPED at{};
  at.Offset = DWORD(offset);
  at.OffsetHigh = DWORD(offset >> 32);
  DWORD read = 0;
  if (!::ReadFile(fHandle, bytes, count, &read, &at)) return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return int64_t(read);
}

void PrepareTempFolder() {
  XCString configured;
  if (XRegistry* registry = XGetAppRegistry())
    registry->Read(LoadText(kPreferencesSection).c_str(), LoadText(kTempFolderValue).c_str(), configured, "");
  char systemTemp[256] = {};
  DWORD length = ::GetTempPathA(sizeof systemTemp, systemTemp);
  WindowsTempFolder folder;
  gTempFolder = documents::ChooseTempFolder(std::string(configured),
                                            length < sizeof systemTemp ? std::string(systemTemp, length) : "",
                                            AppDataFolder(), folder);
  documents::RemoveStaleScratchFiles(gTempFolder, folder);
}

const std::string& TempFolder() { return gTempFolder; }

int16_t CreateScratchFile(const std::string& documentName, int16_t* slot, std::string* path) {
  auto scratch = std::make_unique<ScratchFile>();
  core::StoreNewCursor(slot);
  for (int counter = 0; counter < documents::kScratchNameTries; ++counter) {
    std::string name = documents::ScratchFileName(documentName, counter);
    std::string candidate = gTempFolder + name;
    // Only a name no file has yet: a scratch file of another copy stays untouched.
    if (::GetFileAttributesA(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (!documents::FileSpecFromPath(candidate, &scratch->spec)) break;
    if (!core::StoreCreateFile(*slot, &scratch->spec, &scratch->block)) continue;
    // A scratch file without its first keys would fail every later write:
    // it goes, and the open fails as on a full disk.
    if (int16_t error = core::WriteNewFileRootKeys(*slot)) {
      static_cast<void>(core::StoreCloseFile(*slot));  // the file is deleted: nothing of it is kept
      ::DeleteFileA(candidate.c_str());
      core::StoreFreeCursor(*slot);
      *slot = 0;
      return shell::OSErrorToMessage(error);
    }
    *path = candidate;
    gScratchFiles.emplace_back(*slot, std::move(scratch));
    return 0;
  }
  core::StoreFreeCursor(*slot);
  *slot = 0;
  return 5;  // the folder refused every name
}

void DeleteScratchFile(int16_t slot, const std::string& path) {
  if (slot == 0) return;
  static_cast<void>(core::StoreCloseFile(slot));  // the scratch file is deleted: nothing of it is kept
  core::StoreFreeCursor(slot);
  ::DeleteFileA(path.c_str());
  for (auto it = gScratchFiles.begin(); it != gScratchFiles.end(); ++it)
    if (it->first == slot) {
      gScratchFiles.erase(it);
      break;
    }
}

documents::RecentFiles& RecentFileList() {
  static documents::RecentFiles list(LoadText(kRecentPrefixString));
  return list;
}

void LoadRecentFiles() {
  RegistryRecentStore store(LoadText(kRecentSectionString));
  RecentFileList().Load(store);
  RecentFileList().menuOutOfDate = true;
}

void SaveRecentFiles() {
  RegistryRecentStore store(LoadText(kRecentSectionString));
  RecentFileList().Save(store);
}

void AddRecentFile(const std::string& path) {
  QVFS spec;
  if (!documents::FileSpecFromPath(path, &spec)) return;
  RecentFileList().AddLocal(documents::FileSpecFolder(spec), documents::FileSpecName(spec));
}

namespace {

bool IsRecentFileCommand(UINT id) {
  return id >= documents::kFirstRecentFileCommand && id <= documents::kLastRecentFileCommand;
}

// The entries the preference lets the menus show (at most the nine kept).
int RecentFilesShown() {
  return std::clamp(int(shell::gRecentFilesShown), 0, documents::kRecentFileCount);
}

}  // namespace

int UpdateRecentFilesMenu(HMENU fileMenu) {
  // The old items go first, from the last upwards down to the list's first,
  // then the separator that followed them. Only the File menu's own items:
  // a submenu in it (Open Recent) holds the same commands.
  int removedAt = -1;
  for (int i = ::GetMenuItemCount(fileMenu) - 1; i >= 0; --i) {
    const UINT id = ::GetMenuItemID(fileMenu, i);
    if (!IsRecentFileCommand(id)) continue;
    ::DeleteMenu(fileMenu, UINT(i), MF_BYPOSITION);
    removedAt = i;
    if (id == documents::kFirstRecentFileCommand) break;
  }
  if (removedAt >= 0) {
    MENUITEMINFOA info{sizeof info, MIIM_FTYPE};
    if (::GetMenuItemInfoA(fileMenu, UINT(removedAt), TRUE, &info) && (info.fType & MFT_SEPARATOR))
      ::DeleteMenu(fileMenu, UINT(removedAt), MF_BYPOSITION);
  }
  int exitAt = -1;
  const int count = ::GetMenuItemCount(fileMenu);
  for (int i = 0; i < count; ++i)
    if (::GetMenuItemID(fileMenu, i) == 0xE141) exitAt = i;
  RecentFileList().menuOutOfDate = false;
  if (exitAt < 0) return 0;
  const int inserted = InsertRecentFileItems(fileMenu, exitAt);
  if (inserted > 0) ::InsertMenuA(fileMenu, UINT(exitAt + inserted), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  return inserted;
}

int FillRecentFilesSubmenu(HMENU submenu) {
  // The resource's placeholder item, or the list of an earlier fill.
  for (int i = ::GetMenuItemCount(submenu) - 1; i >= 0; --i) ::DeleteMenu(submenu, UINT(i), MF_BYPOSITION);
  return InsertRecentFileItems(submenu, 0);
}

int InsertRecentFileItems(HMENU menu, int position) {
  if (!RecentFilesListed()) return 0;
  WindowsRecentSystem system;
  std::vector<std::string> texts = RecentFileList().MenuTexts(system, RecentFilesShown());
  for (size_t n = 0; n < texts.size(); ++n)
    ::InsertMenuA(menu, UINT(position + int(n)), MF_BYPOSITION | MF_STRING, documents::kFirstRecentFileCommand + n,
                  texts[n].c_str());
  return int(texts.size());
}

bool AskNewFileName(std::string* path) {
  COpenMgrPutDlg dialog(ListItem(kNewFilePromptList, 1), std::string());
  if (dialog.DoModal() != IDOK) return false;
  *path = dialog.ChosenPath();
  return true;
}

bool RefuseOpenFile(const std::string& path) {
  QVFS spec;
  if (!documents::FileSpecFromPath(path, &spec)) return false;
  std::string name = documents::FileSpecName(spec);
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind &&
        _stricmp(reinterpret_cast<const char*>(table.Slot(i).fileSpec + 1), name.c_str()) == 0) {
      QVFS open;
      std::memcpy(&open, table.Slot(i).fileSpec, sizeof open);
      if (_stricmp(documents::GetFileSpecPath(open).c_str(), path.c_str()) != 0) continue;
      Alerts().SetAlertFileAndNumber(name, 1);
      ShowErrorAlert(shell::OSErrorToMessage(1));
      return true;
    }
  return false;
}

bool CreateNewDatabaseFile(const std::string& path, bool firstLayout) {
  auto spec = std::make_unique<QVFS>();
  if (!documents::FileSpecFromPath(path, spec.get())) return false;
  std::string name = documents::FileSpecName(*spec);
  // A file that is open now is not replaced.
  if (RefuseOpenFile(path)) return false;
  NetFileBlock block{};
  int16_t slot = 0;
  core::StoreNewCursor(&slot);
  if (!core::StoreCreateFile(slot, spec.get(), &block)) {
    int16_t error = core::StoreLastResult;
    core::StoreFreeCursor(slot);
    Alerts().SetAlertFileAndNumber(name, error);
    ShowErrorAlert(shell::OSErrorToMessage(error));
    return false;
  }
  const calendar::LocalTime now = calendar::LocalNow();
  // A new file the disk refused any of its first keys goes as one that
  // could not be closed: it is deleted and the alert tells why.
  int16_t listed = documents::WriteInitialKeys(slot);
  if (listed == 0)
    listed = documents::WriteNewDocumentKeys(
        slot, documents::NewDocumentFacts{XGetDateTime(), int16_t(now.year), int16_t(now.month), int16_t(now.day)});
  if (listed == 0) listed = documents::PasswordCheck().CreateEmptyPasswordList(slot);
  // The file opens on its one blank layout; a file the layout could not be
  // written into goes as one that could not be closed.
  const bool laidOut = !firstLayout || documents::GenerateFirstLayout(
      slot, documents::DefaultLayoutName(ListItem(kDocumentTextsList, kLayoutNameItem), layout::CountLayouts(slot)));
  int16_t closed = core::StoreCloseFile(slot);
  if (closed == 0 && listed != 0) closed = listed;
  if (closed == 0 && !laidOut) closed = kErrWriteFailed;
  core::StoreFreeCursor(slot);
  if (closed != 0) {
    ::DeleteFileA(path.c_str());
    Alerts().SetAlertFileAndNumber(name, closed);
    ShowErrorAlert(shell::OSErrorToMessage(closed));
    return false;
  }
  return true;
}

shell::DocRecord* CreateNewDocument(const std::string& given, bool firstRecord, bool runDefineFields) {
  std::string path = given;
  if (path.empty() && !AskNewFileName(&path)) return nullptr;
  if (!CreateNewDatabaseFile(path, true)) return nullptr;
  shell::DocRecord* document = OpenDocumentWindow(path);
  // A file made to enter data in starts with its fields: Define Fields runs
  // on the shown window, its new fields going onto the first layout whatever
  // the user's preference for later definitions.
  if (document != nullptr && runDefineFields) {
    const uint16_t preferences = shell::gAppPreferences.flags;
    shell::gAppPreferences.flags |= shell::kAppPrefAddFieldsToLayout;
    if (document->window != nullptr) ::UpdateWindow(static_cast<HWND>(document->window));
    const int32_t defined = CallCommandSeam(document, shell::SeamCall{shell::Seam::DefineFieldsDialog});
    shell::gAppPreferences.flags = preferences;
    LogEvent("new-document define fields %d", int(defined));
    // The shown window's own New Record, so the record is the current one.
    if (firstRecord) CallCommandSeam(document, shell::SeamCall{shell::Seam::NewOrDuplicateRecord, 0, 0});
    return document;
  }
  // A new file shows record 1 of 1, ready for entry.
  if (document != nullptr && firstRecord && documents::CreateFirstRecord(&document->core) == 0) {
    document->recordCount = document->foundCount = int32_t(document->core.totalCount);
    browse::InvalDocRect(document);
  }
  return document;
}

bool RecentFilesListed() { return (shell::gAppPreferences.flags & shell::kAppPrefRecentFiles) != 0; }

bool OpenRecentFile(int number) {
  if (number < 1 || number > documents::kRecentFileCount) return false;
  std::string entry = RecentFileList().Entry(number);
  if (entry.empty()) return false;
  if (documents::RecentFiles::IsRemote(entry)) {
    // A file of another copy: its name and zone, the copy looked for anew.
    const size_t split = entry.find("::");
    documents::RemoteFile remote;
    remote.fileName = entry.substr(0, split);
    remote.zoneName = entry.substr(split + 2);
    if (documents::HostSearch().NetworkStarted() && documents::HostSearch().FindFileHost(&remote, false))
      return OpenRemoteDocumentFile(remote) != nullptr;
    Alerts().SetAlertFileAndNumber(remote.fileName, kOSFileNotFound);
    ShowErrorAlert(shell::OSErrorToMessage(kOSFileNotFound));
    return false;
  }
  return OpenDocumentWindow(entry) != nullptr;
}

}  // namespace tabulo::app
