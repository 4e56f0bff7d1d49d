// Documents and files as far as the shell needs them: opening a local
// database file into a free slot of the window table with a document window
// of kind 8, switching its mode, and closing it through its closing steps,
// which free its storage, window and slot.
#include "document_windows.h"

#include "browse_window.h"
#include "content_area.h"
#include "doc_window_paint.h"
#include "drag_and_drop.h"

#include "automation_server.h"

#include "doc_preferences_wiring.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "command_wiring.h"
#include "program_calc_environment.h"
#include "doc_window_drawing.h"
#include "document_address.h"
#include "document_seams.h"
#include "host_search_seam.h"
#include "documents_wiring.h"
#include "hosted_files_wiring.h"
#include "hosted_open_info.h"
#include "file_specs.h"
#include "file/database_file.h"
#include "file_type.h"
#include "full_screen_wiring.h"
#include "host_search.h"
#include "layout_mode.h"
#include "new_document_keys.h"
#include "ole_objects.h"
#include "open_dialogs_wiring.h"
#include "open_save_dialogs.h"
#include "open_document.h"
#include "referenced_files_wiring.h"
#include "restore_state.h"
#include "rules/date_stamps.h"
#include "rules/dependency_store.h"
#include "relations/relationships.h"
#include "script_list_models.h"
#include "locale_formats.h"
#include "password_check_wiring.h"
#include "file_sharing_dialog.h"
#include "plugin_view_setup_storage.h"
#include "preview_window.h"
#include "print_commands.h"
#include "doc_window_ops.h"
#include "event_log.h"
#include "spelling_wiring.h"
#include "main_frame_face.h"
#include "menu_bar_wiring.h"
#include "new_database_dialog.h"
#include "new_database_rules.h"
#include "app_preferences.h"
#include "node_cursor.h"
#include "records/record_core.h"
#include "stored_values.h"
#include "window_records.h"
#include "xevt.h"
#include "shell_state.h"
#include "sharing/change_notices.h"
#include "sharing/network_session.h"
#include "store_cursor.h"
#include "storage_facade.h"
#include "transport_loader.h"
#include "subsystem_seams.h"
#include "system_formats.h"
#include "validation_alerts.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {

shell::WindowRecordDefaults NewWindowRecordDefaults() {
  shell::WindowRecordDefaults defaults{};
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
    RECT client{};
    ::GetClientRect(main->m_hWndMDIClient, &client);
    defaults.clientRect = shell::XNRect{int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                                        int16_t(client.right)};
  }
  char measure[4] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
  defaults.measuresInUSUnits = measure[0] == '1';
  return defaults;
}

namespace {

OldFileConversionCalls& Conversion() {
  static OldFileConversionCalls calls;
  return calls;
}

constexpr int16_t kNoFreeSlotMessage = 10010;
constexpr uint32_t kViewNoLayout = 0x4000;
constexpr int kSmallestWindow = 60;  // a stored place smaller than this is not used
// The name a layout stored without one is listed under.
constexpr int16_t kDocumentTextsList = 1004, kUnnamedLayoutItem = 3;

// What stays open with a document beside its record: the file block the
// storage slot was opened with, and the parts of its stored window record
// that the window keeps as they were read (view bytes, default format,
// origin).
struct OpenDocument {
  std::unique_ptr<QVFS> spec;  // the engine keeps a pointer to it while the file is open
  std::unique_ptr<NetFileBlock> block;
  shell::StoredWindowRecord stored{};
  int16_t scratchSlot = 0;
  std::string scratchPath;
  // Set once the password check has let the open through: an open ended
  // before it (a cancelled password) closes leaving the file as it was.
  bool admitted = false;
  // The date, time and number conventions the file's values are read and
  // written with; the core's document points at it.
  TFileFormatRec language{};
  // The day and month names the file keeps (its own, or the system's it was
  // given), in the machine's order; calculations name days and months so.
  uint8_t dateNames[shell::kDateNameRecordSize] = {};
  uint8_t abbrevNames[shell::kAbbrevNameRecordSize] = {};
  // What this copy, holding the file, knows of it since the open: the
  // orderly-close value it found (-1: the file was not closed in order) and
  // its number of layouts.
  documents::OpenInfo openInfo;
  // A guest of a file another copy hosts: the session to that copy, lent
  // to every guest document of the same node, and where the file was found.
  bool guest = false;
  uint16_t session = 0;
  uint8_t nodeAddress[documents::kNodeAddressBytes] = {};
  std::string nodeName, zoneName;
};

// The open document kept in the record's views from its window's making to
// the close of its file; null outside that time.
OpenDocument* OpenDocumentOf(const shell::DocRecord* record) {
  return record != nullptr ? record->views.Find<OpenDocument>() : nullptr;
}

// Each open document, in the window table's order: visit(record, open).
template <class Visit>
void ForEachOpenDocument(Visit visit) {
  if (Shell() != nullptr && Shell()->windowTable) Shell()->windowTable->ForEachWithView<OpenDocument>(visit);
}

// A local file's document keeps its own keys in its file; a guest's in its
// scratch file.
bool IsLocal(const shell::DocRecord& record) { return record.fileSlot == record.ownSlot; }

std::vector<documents::GuestSessionUse> GuestSessionsInUse(const shell::DocRecord* except) {
  std::vector<documents::GuestSessionUse> uses;
  ForEachOpenDocument([&](const shell::DocRecord& record, const OpenDocument& open) {
    if (open.guest && &record != except) uses.push_back({open.nodeAddress, open.session});
  });
  return uses;
}

// The session to the copy at a node address: lent by a guest document of
// that node, else opened and introduced under this copy's user name.
uint16_t FindHostSession(const uint8_t* address, bool* opened) {
  return documents::FindHostSession(
      address, GuestSessionsInUse(nullptr),
      [](const uint8_t* node) {
        uint16_t session = 0;
        const int16_t error = core::sharing::HostConnect(node, Shell()->userName.c_str(), &session);
        LogEvent("host-session open %d %u", int(error), unsigned(session));
        return error == 0 ? session : uint16_t(0);
      },
      opened);
}

// Closes a session once no guest document (but `except`) uses it.
void ReleaseHostSession(const shell::DocRecord* except, uint16_t session) {
  if (!documents::HostSessionUnused(session, GuestSessionsInUse(except))) return;
  if (hosts::Transport().NS_CloseRemoteSession != nullptr) hosts::Transport().NS_CloseRemoteSession(session);
  LogEvent("host-session closed %u", unsigned(session));
}

}  // namespace

void ReleaseGuestHostSessions() {
  for (uint16_t session : documents::SessionsInUse(GuestSessionsInUse(nullptr))) {
    if (hosts::Transport().NS_CloseRemoteSession != nullptr) hosts::Transport().NS_CloseRemoteSession(session);
    LogEvent("host-session closed %u", unsigned(session));
  }
  // A document closed later has no session left to let go.
  ForEachOpenDocument([](shell::DocRecord&, OpenDocument& open) { open.session = 0; });
}

namespace {

// What a guest keeps of the hosted file in its scratch file: the document's
// settings and state (without the host's [2][21]), the field definitions,
// the layouts, the record lists, the dependency lists, [22] and the access
// area. The layouts are kept too, as their objects are large values, which
// only a local file serves; the record lists, as a guest's record sets walk
// the lists of its own file (the records themselves are fetched as they are
// read); the access area, as the password is checked against the copy.
void CopyGuestKeys(int16_t fileSlot, int16_t homeSlot) {
  for (uint8_t root : {2, 3, 4, 13, 14, 22, 23}) {
    const bool copied = core::StoreCopyTree(fileSlot, core::KeyOfByte(root), homeSlot, core::KeyOfByte(root), false);
    LogEvent("guest-copy %d %d", int(root), copied ? 1 : 0);
  }
  const uint8_t hostOnly[] = {4, 1, 2, 1, 21};
  core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(homeSlot, hostOnly)), homeSlot);
}

// Calculations name days and months as the file of their document keeps them.
const uint8_t* AdmittedDateNames(const core::DocRecord* document) {
  const uint8_t* names = nullptr;
  ForEachOpenDocument([&](const shell::DocRecord& record, const OpenDocument& open) {
    if (names == nullptr && &record.core == document && open.admitted) names = open.dateNames;
  });
  return names;
}
ProgramCalcEnvironment gCalcEnvironment(AdmittedDateNames);

bool Admitted(const shell::DocRecord& record) {
  const OpenDocument* open = OpenDocumentOf(&record);
  return open != nullptr && open->admitted;
}

// Node 2 of a file, the document's settings and state: 6 the window record
// with the document flags, 252 the usage figures.
const uint8_t kWindowRecordKey[] = {4, 1, 2, 1, 6};
const uint8_t kInfoRecordKey[] = {4, 1, 2, 1, 252};

shell::UsageEvent UsageEventOf(const shell::DocRecord& record, bool opening) {
  shell::UsageEvent event{};
  event.opening = opening;
  event.openedHere = true;
  event.noCount = !opening;
  event.now = XGetDateTime();
  event.openedAt = record.openState.openedAt;
  event.recordCount = record.recordCount;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ::GetVersionExA(&version);
  event.windowsVersion = uint16_t(version.dwMajorVersion << 8 | version.dwMinorVersion);
  event.platformIndex = shell::PlatformIndex(
      version.dwPlatformId == VER_PLATFORM_WIN32_NT ? shell::SystemKind::kNT : shell::SystemKind::kWin95,
      event.windowsVersion);
  return event;
}

// Applies one open or close to the file's usage figures.
void WriteUsageStatistics(shell::DocRecord& record, bool opening) {
  if (record.openState.readOnly) return;
  shell::DocInfoRecord info{};
  if (!shell::GetStoredInfoRecord(record.fileSlot, kInfoRecordKey, &info))
    shell::MakeNewInfoRecord(XGetDateTime(), &info);
  if (opening) {
    record.openState.openedAt = XGetDateTime();
    // The file's creation time stays as its figures hold it.
    record.openState.creationStamp[0] = record.openState.creationStamp[1] = info.longs[11];
  }
  shell::UpdateUsageFigures(UsageEventOf(record, opening), record.openState, &info);
  // Usage figures are kept for the user's information only: a refused write
  // (told by the engine's alert) leaves the last stored ones.
  if (shell::PutStoredInfoRecord(record.fileSlot, kInfoRecordKey, info) != kEngineNoErr)
    LogEvent("usage figures not stored");
}

// The window record to open the document with: the stored one, or the
// defaults of a new document.
shell::StoredWindowRecord ReadStoredWindowRecord(int16_t slot, bool* found) {
  shell::StoredWindowRecord stored{};
  *found = shell::GetStoredWindowRecord(slot, kWindowRecordKey, &stored);
  if (*found) return stored;
  shell::MakeDefaultWindowRecord(NewWindowRecordDefaults(), &stored);
  return stored;
}

void StoreWindowRecord(shell::DocRecord& record) {
  const OpenDocument* found = OpenDocumentOf(&record);
  HWND window = static_cast<HWND>(record.window);
  if (found == nullptr || window == nullptr) return;
  const shell::StoredWindowRecord& read = found->stored;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ::GetWindowPlacement(window, &placement);
  const RECT& r = placement.rcNormalPosition;
  shell::WindowPlacementState state{
      shell::XNRect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)},
      ::IsIconic(window) != FALSE, ::IsZoomed(window) != FALSE};
  // The rulers' settings as the window has them now; the rest as read.
  const uint16_t spacing = uint16_t(record.gridSpacing);
  const uint8_t defaultFormat[6] = {uint8_t(spacing >> 8), uint8_t(spacing),          record.rulerUnit,
                                    record.gridSpacingUnit, read.formatByte4, read.formatByte5};
  // The window shows no scrolled content yet: the origin stays as it was read.
  shell::DocRecord copy = record;
  copy.scrollOrigin = shell::XNPoint{read.scrollOrigin[0], read.scrollOrigin[1]};
  copy.docFlags &= ~kViewNoLayout;  // found again at each opening
  shell::StoredWindowRecord out{};
  shell::ReadWindowRecordOf(copy, state, read.viewBytes, defaultFormat, &out);
  // A window record the disk refused leaves the one stored before: the next
  // opening shows the window as it was then.
  if (shell::PutStoredWindowRecord(record.fileSlot, kWindowRecordKey, out) != kEngineNoErr)
    LogEvent("window record not stored");
}

uint32_t CountAllRecords(int16_t slot) {
  core::NodeCursor list(slot, core::kAllRecordsListKey);
  uint32_t count = 0;
  core::StoreKey id;
  for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ++count;
  return count;
}

void Alert(int16_t stringId, const std::string& fallback) {
  XCString text;
  std::string shown = XLoadString(text, stringId) ? std::string(text) : fallback;
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main ? main->m_hWnd : nullptr, shown.c_str(), "Tabulo Pro", MB_OK | MB_ICONEXCLAMATION);
}

const uint8_t kOrderlyCloseKey[] = {4, 1, 2, 1, 4};

void PutOrderlyCloseValue(int16_t slot) {
  const uint8_t zero[4] = {};
  // Without the mark the next opening checks the file as after a crash.
  if (core::StorePutData(slot, kOrderlyCloseKey, zero, 4) != 0) LogEvent("orderly close not marked");
}

void SetScratchFile(shell::DocRecord* record, int16_t slot, const std::string& path) {
  OpenDocument& open = record->views.Get<OpenDocument>();
  open.scratchSlot = slot;
  open.scratchPath = path;
}

std::string NameOf(const shell::DocRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.fileSpec + 1), record.fileSpec[0]);
}

// The file's name records, once the open may write into it: a file made
// without them keeps the names of the system it was first opened on.
void ReadNameRecords(shell::DocRecord& record, OpenDocument& open) {
  shell::ReadDocIntlFormats(record, SystemDateNames(), open.dateNames);
  std::memcpy(open.abbrevNames, SystemAbbrevNames(), sizeof open.abbrevNames);
  shell::ReadDocIntlFormatsExtra(record, open.language.indexLanguage, SystemFormatHead().language, SystemAbbrevNames(),
                                 open.abbrevNames);
  auto counted = [](const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); };
  LogEvent("name-records %s sunday [%s] january [%s] sun [%s]", NameOf(record).c_str(),
           counted(open.dateNames + 2).c_str(), counted(open.dateNames + 114).c_str(),
           counted(open.abbrevNames).c_str());
}

}  // namespace

void DocumentsStartUp() {
  Shell()->windowTable->MarkAllFree();
  core::SetDefaultCalcEnvironment(&gCalcEnvironment);
  PrepareTempFolder();
  LoadRecentFiles();
}

void ExitDocuments() {
  // A quit has closed the windows already; an exit without one (automation
  // ending the program) closes them here.
  CloseAllDocWindows();
  SaveRecentFiles();
  core::SetDefaultCalcEnvironment(nullptr);
}

// A file opened into `slot` gets its record in the window table entry
// `index` and its document window; null when the window cannot be made (the
// slot stays the caller's).
static shell::DocRecord* OpenIntoWindow(int index, int16_t slot, int16_t scratchSlot, std::unique_ptr<QVFS> specHeld,
                                        std::unique_ptr<NetFileBlock> block, const documents::RemoteFile* remote,
                                        uint16_t session, uint8_t mode) {
  const QVFS& spec = *specHeld;
  shell::WindowTable& table = *Shell()->windowTable;
  shell::DocRecord& record = table.Slot(index);
  record = shell::DocRecord();
  // The application's spelling settings until the file's own are read.
  shell::SetSpellingOf(&record, SpellingDefaults());
  // A guest's own keys, and the definitions it edits, are in its scratch file.
  const bool guest = remote != nullptr;
  const int16_t home = guest ? scratchSlot : slot;
  record.fileSlot = record.requestSlot = slot;
  record.ownSlot = record.writeSlot = home;
  record.cursor = uint16_t(slot);
  std::memcpy(record.fileSpec, &spec, sizeof spec);
  core::DocRecord& document = record.core;
  // The document's own keys are the file's. A file that cannot be written
  // keeps its private state and the core's work areas in its scratch file;
  // a writable one keeps them in itself, where the finishing of an
  // interrupted field change finds them.
  const bool readOnly = (block->flags & kFileReadOnly) != 0;
  document.mainSlot = slot;
  document.localSlot = document.cacheSlot = document.stateSlot = document.scratchSlot = home;
  if (!guest && readOnly && scratchSlot != 0) document.stateSlot = document.scratchSlot = scratchSlot;
  if (guest) CopyGuestKeys(slot, home);
  document.readOnly = readOnly;
  // The backup area is written once the password admitted the user: a
  // cancelled open leaves the file as it was, byte for byte.
  core::OpenDocRecordState(&document, false);
  document.totalCount = CountAllRecords(home);
  record.recordCount = int32_t(document.totalCount);
  record.foundCount = record.recordCount;
  OpenDocument& open = record.views.Get<OpenDocument>();
  record.openState.readOnly = readOnly;
  open.block = std::move(block);
  open.spec = std::move(specHeld);
  if (guest) {
    open.guest = true;
    open.session = session;
    std::memcpy(open.nodeAddress, remote->nodeAddress, sizeof open.nodeAddress);
    open.nodeName = remote->nodeName;
    open.zoneName = remote->zoneName;
  }
  bool placed = false;
  open.stored = ReadStoredWindowRecord(home, &placed);
  record.sortState = open.stored.sortState;
  record.docFlags = open.stored.docFlags & ~(shell::kDocWindowMinimized | shell::kDocWindowMaximized);
  shell::ReadRulerSettings(open.stored, &record);

  // Layouts are shown by layout mode and browse mode, which are still to
  // come: the window has none to show.
  record.docFlags |= kViewNoLayout;
  auto* frame = new QVDocFrameWnd(&record);
  auto* main = static_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  // A file opens where its window was last closed; a new one a step further
  // down and right than the window before, so the ones behind stay in reach.
  int step = 24 * (index % 10);
  RECT rect = {20 + step, 20 + step, 620 + step, 420 + step};
  const int16_t* r = open.stored.rect;  // top, left, bottom, right
  if (placed && r[3] - r[1] >= kSmallestWindow && r[2] - r[0] >= kSmallestWindow) {
    // A window stored outside the main window's client comes back into it.
    RECT area{};
    ::GetClientRect(main->m_hWndMDIClient, &area);
    documents::PlaceRect at = documents::PlacedWindowRect(
        documents::PlaceRect{r[0], r[1], r[2], r[3]},
        documents::PlaceRect{int(area.top), int(area.left), int(area.bottom), int(area.right)});
    rect = RECT{at.left, at.top, at.right, at.bottom};
  }
  // A file opened for another document is made hidden; the open shows it
  // minimised at its end.
  const bool forAnother = mode == documents::kOpenForDocument || mode == documents::kOpenInBackground;
  const DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | (forAnother ? 0 : WS_VISIBLE);
  // The MDI client makes even a hidden new child its active one: the window
  // that was active is given the activation back.
  const HWND previous =
      forAnother ? reinterpret_cast<HWND>(::SendMessageA(main->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
  if (!frame->Create(nullptr, NameOf(record).c_str(), style, rect, main)) {
    core::CloseDocRecordState(&document);
    table.FreeSlot(index);  // and the open document with the record's views
    return nullptr;
  }
  // A window closed maximised opens maximised.
  const bool maximized = !forAnother && placed && (open.stored.docFlags & shell::kDocWindowMaximized) != 0;
  if (maximized) ::SendMessageA(main->m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(frame->m_hWnd), 0);
  record.window = frame->m_hWnd;
  table.SetWindowKind(index, shell::kDocumentWindowKind);
  // A guest's document hears its host's notices: changes, requests to close, messages.
  if (guest) {
    core::sharing::AddNoticeDocument(&document);
    // Layouts another user changed reach the guest's windows.
    core::sharing::SetOtherNoticeProc(browse::BrowseLayoutNotice);
  }
  InstallDragHandlers(&record);  // without a drag manager the window takes no drops
  if (previous != nullptr && previous != frame->m_hWnd && ::IsWindowVisible(previous) &&
      reinterpret_cast<HWND>(::SendMessageA(main->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0)) != previous)
    ::SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(previous), 0);
  automation::AddDocumentObject(&record, documents::GetFileSpecPath(spec));
  browse::PlaceDocContent(&record);
  RECT client{};
  ::GetClientRect(frame->m_hWnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(frame->m_hWnd, &origin);
  LogEvent("open %s client %ld %ld %ld %ld place %ld %ld %ld %ld%s", NameOf(record).c_str(), origin.x, origin.y,
           client.right, client.bottom, rect.left, rect.top, rect.right, rect.bottom, maximized ? " maximized" : "");
  browse::InvalDocRect(&record);
  return &record;
}

namespace {

bool SamePath(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

std::string PathOf(const shell::DocRecord& record) {
  QVFS spec;
  std::memcpy(&spec, record.fileSpec, sizeof spec);
  return documents::GetFileSpecPath(spec);
}

}  // namespace

bool RecordedHostOfFile(const std::string& path, std::string* zone, std::string* name) {
  // The copy that holds the file names its zone, and its name for the file,
  // in the file's sharing block.
  const uint8_t* ownZone = hosts::DefaultZoneEntry();
  QVFS spec{};
  if (ownZone == nullptr || !documents::FileSpecFromPath(path, &spec)) return false;
  documents::HostedFile hosted;
  unsigned char version[256] = {};
  WindowsFileBytes bytes(path);
  if (!bytes.IsOpen() || LocalHBCheck(&spec, version) != kEngineNoErr ||
      !documents::CheckFileVersion(bytes, std::string(reinterpret_cast<const char*>(version + 1), version[0]),
                                   ownZone[33], &hosted))
    return false;
  *zone = hosted.zoneName;
  *name = hosted.fileName;
  return true;
}

bool HostOfGuestDocument(const shell::DocRecord& record, documents::RemoteFile* remote) {
  const OpenDocument* open = OpenDocumentOf(&record);
  if (open == nullptr || !open->guest) return false;
  *remote = documents::RemoteFile();
  remote->fileName = NameOf(record);
  remote->zoneName = open->zoneName;
  remote->nodeName = open->nodeName;
  std::memcpy(remote->nodeAddress, open->nodeAddress, sizeof remote->nodeAddress);
  return true;
}

std::vector<documents::OpenFileView> OpenFileViews() {
  std::vector<documents::OpenFileView> views;
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i) {
    if (table.WindowKindOf(i) != shell::kDocumentWindowKind) continue;
    const shell::DocRecord& record = table.Slot(i);
    documents::OpenFileView view;
    view.guest = HostOfGuestDocument(record, &view.remote);
    if (!view.guest) {
      view.path = PathOf(record);
      view.offered = FileOfferedToGuests(record);
    }
    views.push_back(std::move(view));
  }
  return views;
}

namespace {

// The open of a local file in this program: each step of the document code's
// order done on the window table, the storage slots and the frames.
class WindowsOpenHost : public documents::OpenHost {
 public:
  explicit WindowsOpenHost(const std::string& path) : fPath(path) {}
  // A file another copy hosts.
  explicit WindowsOpenHost(const documents::RemoteFile& remote) : fRemote(remote), fGuest(true) {}

  std::string DetectType() override {
    if (fGuest) return "QVPR";  // the host offers database files only
    WindowsFileBytes file(fPath);
    return documents::DetectFileType(documents::FileSpecName(Spec()), "TQ5", file.IsOpen() ? &file : nullptr, true);
  }
  int16_t CheckLocalFile() override {
    if (fGuest) return 0;
    WindowsFileBytes file(fPath);
    // A file that cannot be read is left to the open, which names the error.
    int16_t result = file.IsOpen() ? documents::CheckFileIntact(file) : 0;
    if (result != 0) Alerts().SetAlertParamTexts(documents::FileSpecName(Spec()));
    return result;
  }
  int16_t OpenDocFile(bool* alreadyOpen) override {
    if (fGuest) return OpenGuestFile(alreadyOpen);
    shell::WindowTable& table = *Shell()->windowTable;
    for (int i = 0; i < shell::kWindowSlotCount; ++i)
      if (table.WindowKindOf(i) == shell::kDocumentWindowKind && SamePath(PathOf(table.Slot(i)), fPath)) {
        record = &table.Slot(i);
        *alreadyOpen = true;
        return 0;
      }
    fIndex = table.FindFreeSlot();
    if (fIndex < 0) return documents::kOSTooManyWindows;
    if (!documents::FileSpecFromPath(fPath, &fSpec) || fSpec.nameLength == 0) return -37;
    fSpecHeld = std::make_unique<QVFS>(fSpec);
    fBlock = std::make_unique<NetFileBlock>();
    std::memset(fBlock.get(), 0, sizeof *fBlock);
    fCursor = std::make_unique<core::NodeCursor>();
    fSlot = fCursor->slot();
    // Read-write first; a file that cannot be written opens read-only. A
    // file of the release before last is read only through the engine's
    // read-only view of the old blocks, until it is converted.
    if (core::StoreOpenFile(fSlot, fSpecHeld.get(), fBlock.get(), 0, 0)) return 0;
    int16_t error = core::StoreLastResult;
    if (error != -49 && error != kErrUnknownFormat) {
      std::memset(fBlock.get(), 0, sizeof *fBlock);
      if (core::StoreOpenFile(fSlot, fSpecHeld.get(), fBlock.get(), 0, 1)) return 0;
      error = core::StoreLastResult;
    }
    fCursor.reset();
    return error != 0 ? error : -1;
  }
  bool FindFileHost() override {
    documents::RemoteFile remote;
    remote.fileName = documents::FileSpecName(fSpec);
    remote.zoneName = "*";
    remote.zoneFromFile = true;
    RecordedHostOfFile(fPath, &remote.zoneName, &remote.fileName);
    LogEvent("file-held %s zone %s", remote.fileName.c_str(), remote.zoneName.c_str());
    if (!documents::HostSearch().NetworkStarted() || !documents::HostSearch().FindFileHost(&remote, false)) return false;
    // The file is opened again, now as a guest of the copy that holds it.
    fRemote = remote;
    fGuest = true;
    return true;
  }
  void BringForward(uint8_t mode) override {
    if (mode == documents::kOpenForDocument || mode == documents::kOpenInBackground || record->window == nullptr) return;
    HWND window = static_cast<HWND>(record->window);
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
      if (::IsIconic(window)) ::SendMessageA(main->m_hWndMDIClient, WM_MDIRESTORE, WPARAM(window), 0);
      ::SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(window), 0);
    }
  }
  std::string ReadVersionText(bool* present) override { return documents::ReadVersionText(fSlot, present); }
  void SetAlertTexts(const std::string& versionText) override {
    fVersionText = versionText;
    Alerts().SetAlertParamTexts(documents::FileSpecName(fSpec), versionText, "", fRemote.nodeName);
  }
  bool IsGuest() override { return fGuest; }
  bool VerifyPasswordList() override { return documents::PasswordCheck().VerifyPasswordList(fSlot); }
  int16_t CreateScratchFile() override {
    int16_t result = app::CreateScratchFile(documents::FileSpecName(fSpec), &fScratchSlot, &fScratchPath);
    if (result != 0) Alerts().SetAlertParamTexts(fScratchPath, std::to_string(result));
    return result != 0 ? shell::OSErrorToMessage(result) : 0;
  }
  bool NewDocWindow(uint8_t mode) override {
    record = OpenIntoWindow(fIndex, fSlot, fScratchSlot, std::move(fSpecHeld), std::move(fBlock),
                            fGuest ? &fRemote : nullptr, fSession, mode);
    if (record == nullptr) return false;
    fCursor->Keep();  // freed by the closing step kFreeStorageCursor
    SetScratchFile(record, fScratchSlot, fScratchPath);
    return true;
  }
  uint32_t ReadStateFlags() override { return record->views.Get<OpenDocument>().stored.docFlags; }
  bool NetworkStarted() override { return Shell()->networkStarted; }
  bool OrderlyCloseKeyPresent() override { return core::StoreKeyExists(fSlot, kOrderlyCloseKey); }
  int16_t RunConsistencyCheck() override {
    return core::StoreVerifyFile(fSlot) ? 0 : shell::OSErrorToMessage(core::StoreLastResult);
  }
  bool ReadOnly() override { return record->openState.readOnly; }
  void RaiseVersionStamp(const std::string& readText) override { documents::RaiseVersionStamp(fSlot, readText); }
  uint32_t CheckPassword(const documents::OpenRequest& request) override {
    // A guest's password is checked by the host of its file.
    uint32_t granted = documents::PasswordCheck().CheckPasswordWithPrompt(
        fGuest ? record->ownSlot : fSlot, request.password, request.mode == documents::kOpenForPrinting ? 2 : 0,
        fGuest ? fSlot : int16_t(0), !request.addressPassword);
    LogEvent("privileges %s %04x", documents::FileSpecName(fSpec).c_str(), unsigned(granted));
    // The document's full-access flag and record rights follow the password.
    if (record != nullptr) record->core.privileges = passwords::RecordFlagsUnder(record->core.privileges, uint16_t(granted));
    return granted;
  }
  int16_t CheckFullScreenStart(bool plainMode, bool check, uint32_t privileges) override {
    return CheckFullScreenStartInProgram(record, plainMode, check, privileges);
  }
  int16_t Restore(uint8_t mode) override {
    OpenDocument& open = record->views.Get<OpenDocument>();
    const bool readOnly = record->openState.readOnly;
    const int16_t home = record->ownSlot;
    int16_t result =
        documents::ReadDocLanguage(home, fSlot, readOnly, *shell::FileFormatsOf(nullptr), &open.language);
    if (result != 0) return result;
    record->core.formats = &open.language;
    ReadDocSettingsAtOpening(record, home, readOnly);
    LoadDocumentSpellSettings(record, fGuest);
    if (fGuest) {
      // Request 23 goes to the copy that holds the file, which answers from
      // what it keeps of it.
      documents::AskOpenInfo(fSlot, false, &open.openInfo);
      LogEvent("open-info %s %d %d", documents::FileSpecName(fSpec).c_str(), int(open.openInfo.orderlyClose),
               int(open.openInfo.layoutCount));
      // The lists a file of this release lacks are made by the copy that
      // holds it, not by its guests: the guest takes the file as it is.
      open.admitted = true;
      ReadNameRecords(*record, open);
      LogEvent("guest-opened %s %s %s records %u", documents::FileSpecName(fSpec).c_str(), fRemote.nodeName.c_str(),
               fRemote.zoneName.c_str(), unsigned(record->core.totalCount));
      SyncGuestPlugInMarks();
      CheckDateCalculations();
      return 0;
    }
    // Request 23, answered here as this copy holds the file: the
    // orderly-close value is taken away while the file is open and put back
    // by its close, so a file without it was not closed in order.
    open.openInfo = documents::AnswerOpenInfoRequest(fSlot, false, !readOnly, -1,
                                                     ListItem(kDocumentTextsList, kUnnamedLayoutItem));
    LogEvent("open-info %s %d %d", documents::FileSpecName(fSpec).c_str(), int(open.openInfo.orderlyClose),
             int(open.openInfo.layoutCount));
    // The script lists and the dependency lists of this release: made or
    // rebuilt in a file that may be written; one that may not is refused
    // without them.
    if (!scripts_dialog::RestoreScriptLists(&record->core, !readOnly)) return documents::RestoreFailureResult(readOnly);
    switch (documents::CheckDependencyLists(fSlot, readOnly, open.openInfo.orderlyClose)) {
      case documents::DependencyLists::kRefused: return documents::kRestoreLacksKeys;
      case documents::DependencyLists::kRebuild: {
        const bool built = core::RebuildDependencyLists(&record->core);
        // Only lists rebuilt whole are marked as this release's: the others
        // are rebuilt again at the next opening.
        if (built && documents::MarkDependencyLists(fSlot) != 0) LogEvent("dependency-lists mark not stored");
        core::RefreshRelations(&record->core, true);
        LogEvent("dependency-lists rebuilt %s %d", documents::FileSpecName(fSpec).c_str(), built ? 1 : 0);
        break;
      }
      case documents::DependencyLists::kUsable: break;
    }
    // Nothing is written into the file before the password let the open through.
    open.admitted = true;
    ReadNameRecords(*record, open);
    // A disk that refuses the backup area's room (told by the engine's alert)
    // leaves it to the next opening; the document opens all the same.
    if (core::PrepareBackupArea(&record->core) != kEngineNoErr) LogEvent("backup area not prepared");
    if (!readOnly) CheckDateCalculations();
    WriteUsageStatistics(*record, true);
    // Put into sharing unless the file is kept to this copy (a file opened
    // to be printed is not offered).
    if (mode != documents::kOpenForPrinting && (open.stored.docFlags & shell::kDocExclusive) == 0)
      OfferFileToGuests(*record, open.openInfo);
    return 0;
  }
  // The calculations on today's date, computed again when the file's stamp
  // is another day's (a hosted file's host keeps the stamp): once the user
  // is let in, as they are record edits. A record another user holds stops
  // the walk (the next day's first opening tries again); the file opens.
  void CheckDateCalculations() {
    const int16_t failure = core::CheckTodaysDateStamp(&record->core);
    LogEvent("date-stamp %s %d", documents::FileSpecName(fSpec).c_str(), int(failure));
  }
  // The guest's working storage shows the plug-ins the hosted file is
  // marked for only to a password that may set up sharing.
  void SyncGuestPlugInMarks() {
    const bool maySetUpSharing = HoldsSharingPrivilege(*record);
    const int16_t failure = tabulo::hosts::SyncPlugInMarks(&record->core, true, maySetUpSharing);
    LogEvent("plug-in-marks %s %d %d", documents::FileSpecName(fSpec).c_str(), maySetUpSharing ? 1 : 0, int(failure));
    core::ShowStoreFailure(failure, record->core.localSlot);
  }
  void OpenCheckDialog() override {
    fDialogs.SetTexts(documents::FileSpecName(fSpec), fVersionText, record->openState.readOnly, "");
    fDialogs.OpenCheck();
  }
  void OpenProgressDialog(int16_t dialogId) override {
    fDialogs.SetTexts(documents::FileSpecName(fSpec), fVersionText, record->openState.readOnly, fRemote.nodeName);
    fDialogs.OpenProgress(dialogId);
    LogEvent("open-progress %d %s %s", int(dialogId), documents::FileSpecName(fSpec).c_str(), fRemote.nodeName.c_str());
  }
  void CloseOpenDialogs() override { fDialogs.CloseAll(); }
  void SendGuestAccessNote(uint8_t noteByte) override {
    if (!fGuest || core::InspectSlot(fSlot).sessionId == 0) return;
    documents::SendGuestAccessNote(fSlot, noteByte);
    LogEvent("guest-access-note %s %d", documents::FileSpecName(fSpec).c_str(), int(noteByte));
  }
  // Files of the two earlier releases are converted into a new file, which
  // the open then opens in their place.
  bool ConversionAvailable() override { return Conversion().convertFile != nullptr; }
  bool HasOverlongFieldNames() override {
    return Conversion().hasOverlongFieldNames && Conversion().hasOverlongFieldNames(fSlot);
  }
  std::string DisplayName() override { return documents::FileSpecName(fSpec); }
  int16_t ConvertOldFile(documents::VersionClass versionClass) override {
    QVFS spec = fSpec;
    int16_t result = Conversion().convertFile(&spec, versionClass);
    if (result != 0) return result;
    fPath = documents::GetFileSpecPath(spec);
    fSpec = spec;
    return 0;
  }
  void SetShared(bool shared) override {
    if (shared) record->docFlags |= shell::kDocShared;
  }
  int16_t ConvertOldContent(documents::VersionClass versionClass) override {
    if (!Conversion().convertContent) return 0;
    return Conversion().convertContent(&record->core, fSlot, documents::FileSpecName(fSpec), versionClass,
                                       (record->docFlags & shell::kDocShared) != 0);
  }
  void ShowWindow(uint8_t mode) override {
    // An ordinary open ends with its window in front, also when a dialog
    // that closed meanwhile gave the activation back to another window.
    if ((mode == documents::kOpenOrdinary || mode == documents::kOpenRemote) && record->window != nullptr)
      if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        ::SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(record->window), 0);
    // A file opened for another document comes into view minimised, behind
    // the window that asked for it (in full screen it stays hidden).
    if ((mode == documents::kOpenForDocument || mode == documents::kOpenInBackground) && record->window != nullptr &&
        !InFullScreen()) {
      ::ShowWindow(static_cast<HWND>(record->window), SW_SHOWMINNOACTIVE);
      LogEvent("opened-minimized %s iconic %d", NameOf(*record).c_str(),
               ::IsIconic(static_cast<HWND>(record->window)) ? 1 : 0);
    }
    browse::InvalDocRect(record);
    CheckDocFormats(record, false);
  }
  void AddRecentFile() override {
    // A file of another copy is remembered by its name and zone.
    app::AddRecentFile(fGuest ? fRemote.fileName + "::" + fRemote.zoneName : fPath);
  }
  void CloseSlot() override {
    app::DeleteScratchFile(fScratchSlot, fScratchPath);
    fScratchSlot = 0;
    // The host lets its side go; the open already failed and was reported,
    // so what the host answers to the close changes nothing.
    if (fGuest && fCursor) static_cast<void>(core::StoreCloseFile(fSlot));
    fCursor.reset();  // closes the file and frees its slot
    if (fGuest) ReleaseHostSession(nullptr, fSession);
  }
  void AbandonOpen() override {
    if (record != nullptr) CloseDocWindow(record, false);
    record = nullptr;
    // The alert that follows names the file.
    Alerts().SetAlertParamTexts(documents::FileSpecName(fSpec), fVersionText, "", "");
  }
  int16_t MessageOfOSError(int16_t error) override {
    if (error == documents::kOSTooManyWindows) return documents::kOpenTooManyFiles;
    Alerts().SetAlertFileAndNumber(documents::FileSpecName(fSpec), error);
    return shell::OSErrorToMessage(error);
  }

  shell::DocRecord* record = nullptr;

 private:
  QVFS& Spec() {
    if (fSpec.nameLength == 0) documents::FileSpecFromPath(fPath, &fSpec);
    return fSpec;
  }
  // The guest's open: the file found open among the guest documents of the
  // same node, else opened through the node's session.
  int16_t OpenGuestFile(bool* alreadyOpen) {
    shell::WindowTable& table = *Shell()->windowTable;
    shell::DocRecord* found = nullptr;
    ForEachOpenDocument([&](shell::DocRecord& open, const OpenDocument& kept) {
      if (found == nullptr && kept.guest &&
          std::memcmp(kept.nodeAddress, fRemote.nodeAddress, sizeof kept.nodeAddress) == 0 &&
          _stricmp(NameOf(open).c_str(), fRemote.fileName.c_str()) == 0)
        found = &open;
    });
    if (found != nullptr) {
      record = found;
      *alreadyOpen = true;
      return 0;
    }
    fIndex = table.FindFreeSlot();
    if (fIndex < 0) return documents::kOSTooManyWindows;
    fSpec = QVFS{};
    fSpec.nameLength = uint8_t(std::min<size_t>(fRemote.fileName.size(), documents::kHostedNameMax));
    std::memcpy(fSpec.name, fRemote.fileName.data(), fSpec.nameLength);
    if (fSpec.nameLength == 0) return -43;
    bool opened = false;
    fSession = FindHostSession(fRemote.nodeAddress, &opened);
    if (fSession == 0) return -43;  // no session: the file is not found
    fSpecHeld = std::make_unique<QVFS>(fSpec);
    fBlock = std::make_unique<NetFileBlock>();
    std::memset(fBlock.get(), 0, sizeof *fBlock);
    fCursor = std::make_unique<core::NodeCursor>();
    fSlot = fCursor->slot();
    if (core::StoreOpenFile(fSlot, fSpecHeld.get(), fBlock.get(), fSession, 0)) return 0;
    const int16_t error = core::StoreLastResult;
    LogEvent("guest-open-refused %s %d", fRemote.fileName.c_str(), int(error));
    fCursor.reset();
    ReleaseHostSession(nullptr, fSession);
    return error != 0 ? error : -43;
  }

  std::string fPath, fVersionText;
  documents::RemoteFile fRemote;
  bool fGuest = false;
  uint16_t fSession = 0;
  OpenDialogs fDialogs;
  QVFS fSpec{};
  int fIndex = -1;
  int16_t fSlot = 0, fScratchSlot = 0;
  std::string fScratchPath;
  std::unique_ptr<QVFS> fSpecHeld;
  std::unique_ptr<NetFileBlock> fBlock;
  std::unique_ptr<core::NodeCursor> fCursor;
};

}  // namespace

bool DocumentAdmitted(const shell::DocRecord* doc) { return doc != nullptr && Admitted(*doc); }

namespace {

// The open's outcome shown: the record, or null after its alert. A silent
// open shows no alert for a missing file.
shell::DocRecord* ShowOpenOutcome(const documents::OpenOutcome& outcome, WindowsOpenHost& host,
                                  const std::string& path, bool silent = false) {
  if (silent && outcome.result == documents::kOpenNoFile) {
    LogEvent("missing-file-not-reported %s", path.c_str());
  } else if (outcome.result == documents::kOpenTooManyFiles) {
    // All 50 slots hold documents: nothing of them is touched.
    Alert(kNoFreeSlotMessage, "All document windows are in use.");
  } else if (!path.empty() &&
             (outcome.result == 100 || (outcome.result != 0 && outcome.result < 800 && outcome.result != 1))) {
    AlertOpenFailure(path);
  } else if (outcome.result != 0) {
    LogEvent("refused %d %s", int(outcome.result), path.c_str());
    ShowErrorAlert(outcome.result);
  }
  return outcome.result == 0 ? host.record : nullptr;
}

// The script the file's settings name for its opening, performed once its
// window is shown, unless the file was opened in the background or to be
// printed; its error shown.
void PerformOpeningScript(shell::DocRecord* record, uint8_t mode) {
  uint8_t key[8] = {};
  if (record == nullptr || mode == documents::kOpenInBackground || mode == documents::kOpenForPrinting ||
      !DocumentScriptKey(record, DocumentScript::kOpening, key))
    return;
  // The open may come before the program has a port of its own (a file
  // named on the command line): the menu bar the script's start rebuilds
  // measures its texts in the window's port.
  shell::PortSaver saver(PortStack());
  FocusDocWindow(record, kFocusWindow);
  const int16_t error = PerformScript(record, key, false);
  LogEvent("opening script %s performed %d", NameOf(*record).c_str(), int(error));
  if (error != 0) ShowErrorAlert(error);
}

}  // namespace

shell::DocRecord* OpenDocumentWindow(const std::string& path, int16_t* result, const std::string& password,
                                     uint8_t mode, uint8_t options) {
  documents::OpenRequest request;
  request.password = password;
  request.mode = mode;
  request.options = options;
  WindowsOpenHost host(path);
  const documents::OpenOutcome outcome = documents::OpenDocumentFile(host, request);
  if (result != nullptr) *result = outcome.result;
  shell::DocRecord* opened = ShowOpenOutcome(outcome, host, path, (options & documents::kOptionSilent) != 0);
  PerformOpeningScript(opened, mode);
  return opened;
}

shell::DocRecord* OpenRemoteDocumentFile(const documents::RemoteFile& remote, const std::string& password,
                                         int16_t* result, uint8_t mode, uint8_t options) {
  documents::OpenRequest request;
  request.options = options | documents::kOptionKnownDatabase;
  request.mode = mode;
  // A password of a document address serves this open only.
  request.password = password;
  request.addressPassword = !password.empty();
  WindowsOpenHost host(remote);
  LogEvent("guest-open %s %s %s", remote.fileName.c_str(), remote.nodeName.c_str(), remote.zoneName.c_str());
  const documents::OpenOutcome outcome = documents::OpenDocumentFile(host, request);
  if (result != nullptr) *result = outcome.result;
  shell::DocRecord* opened = ShowOpenOutcome(outcome, host, std::string());
  PerformOpeningScript(opened, mode);
  return opened;
}

bool FileNameNodeOffers(const uint8_t* address, std::string* name) {
  bool opened = false;
  const uint16_t session = FindHostSession(address, &opened);
  if (session == 0) return false;
  uint8_t offered[32] = {};
  const bool answered = core::sharing::AskOfferedFileName(session, offered);
  if (opened) ReleaseHostSession(nullptr, session);
  if (answered) name->assign(reinterpret_cast<const char*>(offered + 1), offered[0]);
  LogEvent("node-file-name %d %s", answered ? 1 : 0, answered ? name->c_str() : "");
  return answered;
}

namespace {

shell::DocRecord* ShellRecordOf(const core::DocRecord* document) {
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind && &table.Slot(i).core == document) return &table.Slot(i);
  return nullptr;
}

std::vector<core::DocRecord*> ProgramOpenDocuments() {
  std::vector<core::DocRecord*> documents;
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind) documents.push_back(&table.Slot(i).core);
  return documents;
}

// A file name a relationship stores stands for the file of that name beside
// the file that names it.
std::string PathBeside(core::DocRecord* document, const std::string& fileName) {
  shell::DocRecord* from = ShellRecordOf(document);
  if (from == nullptr || fileName.find_first_of("\\/:") != std::string::npos) return fileName;
  const std::string own = PathOf(*from);
  const size_t slash = own.find_last_of("\\/");
  return slash == std::string::npos ? fileName : own.substr(0, slash + 1) + fileName;
}

// The first document window whose path, or with `byName` file name, is
// `text` (letter case ignored).
shell::DocRecord* OpenWindowWith(const std::string& text, bool byName) {
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind &&
        SamePath(byName ? NameOf(table.Slot(i)) : PathOf(table.Slot(i)), text))
      return &table.Slot(i);
  return nullptr;
}

shell::DocRecord* OpenWindowOf(const std::string& path) { return OpenWindowWith(path, false); }

// The core opens the files relationships and value lists name in the
// background when they are not open; other references are looked for
// among the open windows only.
const core::DocumentFiles kProgramDocumentFiles = {ProgramOpenDocuments, FindReferencedWindow,
                                                   StoreProgramFileReference, FindOrOpenRelatedFile,
                                                   BackgroundOpenOfReference};

}  // namespace

shell::DocRecord* WindowOfDocument(const core::DocRecord* document) { return ShellRecordOf(document); }
std::string PathOfDocWindow(const shell::DocRecord& record) { return PathOf(record); }
shell::DocRecord* WindowOpenOnPath(const std::string& path) { return OpenWindowOf(path); }

shell::DocRecord* OpenWindowNamed(const std::string& fileName) { return OpenWindowWith(fileName, true); }

shell::DocRecord* OpenReferencedDocument(core::DocRecord* from, const std::string& path) {
  const std::string full = PathBeside(from, path);
  if (shell::DocRecord* open = OpenWindowOf(full)) return open;
  // The window of the file that names it stays in front.
  shell::DocRecord* front = ShellRecordOf(from);
  shell::DocRecord* opened = OpenDocumentWindow(full);
  if (opened != nullptr) LogEvent("referenced-file-opened %s", NameOf(*opened).c_str());
  if (opened != nullptr && front != nullptr && front->window != nullptr)
    ::BringWindowToTop(static_cast<HWND>(front->window));
  return opened;
}

const core::DocumentFiles& ProgramDocumentFiles() { return kProgramDocumentFiles; }

namespace {

// The closing and mode-switch steps performed on the running program. Steps
// of subsystems still to come (scripts, sharing, layouts, OLE, plug-ins)
// are only traced.
class WindowsDocSteps : public shell::DocWindowHost {
 public:
  explicit WindowsDocSteps(uint8_t oldMode = 0) : fOldMode(oldMode) {}
  int Do(shell::DocStep step, shell::DocRecord& record) override {
    LogEvent("step %s %s", NameOf(record).c_str(), shell::DocStepName(step));
    switch (step) {
      case shell::DocStep::kLeaveMode:
        if (!ExitActiveField(true, true)) return 0;
        if (record.mode == shell::kLayoutMode) {
          CommitLayoutChanges(&record);
          // Layout mode scrolls by the window's origin (a drag past its
          // edge), as preview does (LeavePreview resets it); the other
          // modes scroll inside their own displays.
          record.scrollOrigin = shell::XNPoint{0, 0};
          record.focusKind = kFocusNone;
        }
        if (record.mode == shell::kPreviewMode) browse::LeavePreview(&record);
        return 1;
      case shell::DocStep::kEnterMode:
        if (record.mode == shell::kPreviewMode) browse::EnterPreview(&record);
        return 1;
      case shell::DocStep::kPerformClosingScript: {
        // The close waits for the script; the periodic work finishes it.
        uint8_t key[8] = {};
        fScriptError =
            DocumentScriptKey(&record, DocumentScript::kClosing, key) ? PerformScript(&record, key, false) : 0;
        LogEvent("closing script %s performed %d", NameOf(record).c_str(), int(fScriptError));
        return fScriptError;
      }
      case shell::DocStep::kShowScriptError: ShowErrorAlert(fScriptError); return 1;
      case shell::DocStep::kSetQuitPending: Shell()->periodicWork->quitPending = true; return 1;
      case shell::DocStep::kClearQuitPending: Shell()->periodicWork->quitPending = false; return 1;
      case shell::DocStep::kAskGuestsToClose: {
        // The file's guests are asked to close it first (the countdown);
        // when they stay (the user cancelled) the window stays, the file
        // offered to them again.
        if (GuestCountOf(record) == 0) return 1;
        bool wasExclusive = false;
        return TakeFileFromGuests(record, &wasExclusive) ? 1 : 0;
      }
      case shell::DocStep::kTakeOutOfSharing: WithdrawFileFromGuests(record); return 1;
      case shell::DocStep::kPutBackIntoSharing: OfferAgainToGuests(&record); return 1;
      // The state and the figures of a file are written by the copy that holds it.
      case shell::DocStep::kWriteUsageStatistics:
        if (Admitted(record) && IsLocal(record)) WriteUsageStatistics(record, false);
        return 1;
      case shell::DocStep::kStoreWindowRecord:
        if (Admitted(record) && IsLocal(record)) StoreWindowRecord(record);
        return 1;
      case shell::DocStep::kRebuildMenuBar:
        RebuildMenuBar(&record, 0);
        return 1;
      case shell::DocStep::kInvalDocRect: browse::InvalDocRect(&record); return 1;
      case shell::DocStep::kInvalContentRect:
        record.contentInvalid = 0;
        browse::InvalDocRect(&record);
        return 1;
      case shell::DocStep::kPaintWindow:
        if (WindowPtr window = WindowOfDoc(&record)) UpdateDocWindow(window, false);
        return 1;
      case shell::DocStep::kCloseLayout:
        // The layout's changes go back to the file; the layout shown last is
        // what the file opens with next time.
        CommitLayoutChanges(&record);
        ForgetLayoutModeWindow(&record);
        browse::CloseBrowseLayout(&record, !record.openState.readOnly && Admitted(record));
        browse::ForgetDocumentPrinter(&record);
        return 1;
      case shell::DocStep::kReleaseRecordSets:
        browse::LetGoOfBrowseRecords(&record);
        while (record.core.firstRecordSet) {
          core::RecordSet* set = record.core.firstRecordSet;
          core::CloseRecordSet(&set);
        }
        return 1;
      case shell::DocStep::kFreeStorageCursor: {
        core::CloseDocRecordState(&record.core);
        // Closed in order: the next open skips the consistency check.
        if (!record.openState.readOnly && Admitted(record) && IsLocal(record)) PutOrderlyCloseValue(record.fileSlot);
        const OpenDocument* open = OpenDocumentOf(&record);
        std::string scratchPath = open != nullptr ? open->scratchPath : std::string();
        int16_t scratchSlot = open != nullptr ? open->scratchSlot : 0;
        CloseDocFile(record);
        DeleteScratchFile(scratchSlot, scratchPath);
        // The relationships of other files that reached this one forget it:
        // their next use opens the file again rather than reading the closed
        // document.
        core::UnloadRelationTable(&record.core);
        return 1;
      }
      case shell::DocStep::kDropDragTracking: RemoveDragHandlers(&record); return 1;
      case shell::DocStep::kFreeWindowResources: FreeWindow(record); return 1;
      case shell::DocStep::kFinishBackgroundRecords:
        // No background record work is kept yet: there is nothing left to finish.
        record.deferredWork &= uint8_t(~shell::kWorkBackgroundRecords);
        return 1;
      default: return 1;
    }
  }
  bool ScriptRunning() override { return app::ScriptRunning(); }
  bool ScriptPaused() override { return app::ScriptPaused(); }
  bool HasClosingScript(const shell::DocRecord& record) override {
    uint8_t key[8] = {};
    return DocumentScriptKey(&record, DocumentScript::kClosing, key);
  }
  bool OpenedHere(const shell::DocRecord&) override { return true; }
  bool WindowGone(const shell::DocRecord& record) override { return record.window == nullptr; }

 private:
  static void FreeWindow(shell::DocRecord& record) {
    browse::ForgetBrowseWindow(&record);
    ForgetDocRecord(&record);
    if (record.automationKey != 0) {
      automation::RemoveDocumentObject(&record, PathOf(record));
      record.automationKey = 0;
    }
    HWND window = static_cast<HWND>(record.window);
    if (window == nullptr) return;
    CloseWindowOleContainer(&record);
    if (WindowPtr emulated = XMLWindow::GetWindowPtr(window)) {
      XMLWindow::SetVisible(emulated, 0);
      XMLWindow::SetWindowKind(emulated, 0);
    }
    if (auto* frame = dynamic_cast<QVDocFrameWnd*>(CWnd::FromHandlePermanent(window))) frame->Forget();
    record.window = nullptr;
    ::SendMessageA(::GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  }
  uint8_t fOldMode;
  int16_t fScriptError = 0;
};

}  // namespace

namespace {
// Closes under way (nested: a close may close other windows).
int gClosingWindows = 0;
struct ClosingWindows {
  ClosingWindows() { ++gClosingWindows; }
  ~ClosingWindows() { --gClosingWindows; }
};
}  // namespace

bool DocumentWindowsClosing() { return gClosingWindows > 0 || Shell()->quitting; }

bool CloseDocWindow(shell::DocRecord* record, bool quit) {
  shell::WindowTable& table = *Shell()->windowTable;
  int index = table.IndexOf(record);
  if (index < 0 || record->fileSlot == shell::kFreeSlotMark) return true;
  WindowsDocSteps steps;
  const ClosingWindows closing;
  const std::string name = NameOf(*record);
  if (!shell::CloseDocWindowSteps(*record, quit, steps)) return false;
  table.FreeSlot(index);
  LogEvent("document-closed %s", name.c_str());
  return true;
}

bool CloseDocWindowIfAllowed(shell::DocRecord* record) {
  constexpr uint16_t kCloseCommand = 0xE102;
  if (!CommandEnabledFor(record, kCloseCommand)) {
    LogEvent("close %s refused: the close command is disabled", NameOf(*record).c_str());
    return false;
  }
  WindowsDocSteps steps(record->mode);
  if (!steps.Do(shell::DocStep::kLeaveMode, *record)) {
    record->deferredWork &= uint8_t(~shell::kWorkCloseRequested);
    return false;
  }
  if (CloseDocWindow(record, false)) return true;
  steps.Do(shell::DocStep::kEnterMode, *record);
  return false;
}

void CloseDocWindowAsAsked(shell::DocRecord* record) {
  bool closed = CloseDocWindowIfAllowed(record);
  LogEvent("closed %d", closed ? 1 : 0);
  if (!Shell()->quitting) PostMenuBarRebuild();
}

bool ChangeDocWindowMode(shell::DocRecord* record, uint8_t mode) {
  if (record == nullptr) return false;
  WindowsDocSteps steps(record->mode);
  return shell::SetDocWindowMode(*record, mode, steps);
}

namespace {

constexpr int16_t kFormatsAlert = 2123, kQuestionTexts = 1049;
constexpr int kFormatsQuestion = 12;

shell::FormatChoiceState gFormatChoice;

// The formats a document's values are written and read with: its own,
// or the system's while it uses them.
void PointFormatsInUse(shell::DocRecord& record) {
  OpenDocument* found = OpenDocumentOf(&record);
  if (found == nullptr) return;
  const bool system = (record.docFlags & shell::kDocUseSystemFormats) != 0;
  record.core.formats = system ? &SystemFormatRecord() : &found->language;
  record.core.storedFormats = system ? &found->language : nullptr;
}

class ProgramFormatChoice : public shell::FormatChoiceHost {
 public:
  void AddFormatsMenuItem() override { LogEvent("formats differ: menu item %d", 50201); }
  int AskAboutFormats(const shell::DocRecord& record) override {
    shell::AlertRequest request;
    request.templateId = kFormatsAlert;
    request.kind = shell::kCautionAlert;
    request.params[0] = AlertDialogs().ListItem(kQuestionTexts, kFormatsQuestion);
    request.params[1] = shell::CutWithEllipsis(NameOf(record), 30);
    int answer = AlertDialogs().Run(request);
    LogEvent("formats asked %s answer %d", NameOf(record).c_str(), answer);
    return answer;
  }
  bool MayAsk(const shell::DocRecord& record, bool force) override {
    if (ScriptRunning() || Alerts().alertsSuppressed) return false;
    return force || (record.window != nullptr && ::IsWindowVisible(static_cast<HWND>(record.window)));
  }
  void InvalidateContent(shell::DocRecord& record) override {
    PointFormatsInUse(record);
    LogEvent("formats in use %s %s", NameOf(record).c_str(),
             (record.docFlags & shell::kDocUseSystemFormats) != 0 ? "system" : "own");
    browse::InvalDocRect(&record);
  }
};

}  // namespace

bool CheckDocFormats(shell::DocRecord* record, bool force) {
  const OpenDocument* found = OpenDocumentOf(record);
  if (found == nullptr) return false;
  ProgramFormatChoice host;
  bool system = shell::CheckDocFormats(*record, SystemFormatHead(), shell::FormatHeadOfRecord(found->language),
                                       force, gFormatChoice, host);
  PointFormatsInUse(*record);
  return system;
}

void RebuildAllFormats() {
  BuildSystemFormats();
  ForEachOpenDocument([](shell::DocRecord& record, const OpenDocument& open) {
    if (open.admitted) CheckDocFormats(&record, false);
  });
}

bool FormatsMenuItemAdded() { return gFormatChoice.menuItemAdded; }

bool SetUseSystemFormats(shell::DocRecord* record, int32_t choice) {
  if (OpenDocumentOf(record) == nullptr) return false;
  ProgramFormatChoice host;
  return shell::SetUseSystemFormats(*record, choice < 0, choice > 0, host);
}

bool OfferAgainToGuests(shell::DocRecord* record) {
  // Offered again with what this copy knows of the file since its open.
  const OpenDocument* open = OpenDocumentOf(record);
  return open != nullptr && IsLocal(*record) && OfferFileToGuests(*record, open->openInfo);
}

bool ChangeDocExclusive(shell::DocRecord* record, bool toggle, bool exclusive) {
  if (record == nullptr) return false;
  WindowsDocSteps steps(record->mode);
  return shell::SetDocExclusive(*record, toggle, exclusive, steps);
}

void CloseDocFile(shell::DocRecord& record) {
  // A running script neither acts on nor returns to a closed document.
  ForgetDocumentInScripts(&record);
  // Guests lose the file before the slot they share goes.
  WithdrawFileFromGuests(record);
  core::sharing::RemoveNoticeDocument(&record.core);
  const OpenDocument* open = OpenDocumentOf(&record);
  const uint16_t session = open != nullptr && open->guest ? open->session : 0;
  // A guest's close is sent to the host, which lets its side of the file go.
  // The file's last writes reach the disk at its close: one refused there is
  // shown, and the document closes all the same.
  if (int16_t closed = core::StoreCloseFile(record.fileSlot)) {
    Alerts().SetAlertFileAndNumber(NameOf(record), closed);
    ShowErrorAlert(shell::OSErrorToMessage(closed));
  }
  core::StoreFreeCursor(record.fileSlot);
  ForgetDocumentPasswords(&record);
  ForgetReferencedFiles(record);
  record.core.formats = nullptr;  // they go with the open document's record below
  record.core.storedFormats = nullptr;
  record.views.Drop<OpenDocument>();
  // The last guest document of a node closes the session to it.
  if (session != 0) ReleaseHostSession(&record, session);
}

bool CloseAllDocWindows() {
  const ClosingWindows closing;
  // Front to back; a window another window owns goes with its owner. Each
  // close may close or open other windows, so the walk starts again.
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  for (bool closedOne = true; closedOne;) {
    closedOne = false;
    HWND client = main != nullptr ? main->m_hWndMDIClient : nullptr;
    for (HWND child = client != nullptr ? ::GetWindow(client, GW_CHILD) : nullptr; child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      shell::DocRecord* record = ::GetWindow(child, GW_OWNER) == nullptr ? RecordOfDocFrame(child) : nullptr;
      if (record == nullptr) continue;
      if (!CloseDocWindow(record, true)) return false;
      closedOne = true;
      break;
    }
  }
  // Documents whose window is gone or was never made are closed too.
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind && !CloseDocWindow(&table.Slot(i), true)) return false;
  HaltScript();
  Shell()->quitting = true;
  return true;
}

shell::DocRecord* RecordOfDocFrame(HWND frame) {
  if (auto* document = dynamic_cast<QVDocFrameWnd*>(CWnd::FromHandlePermanent(frame))) return document->Record();
  return nullptr;
}

shell::DocRecord* ActiveDocRecord() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (main == nullptr) return nullptr;
  CMDIChildWnd* active = main->MDIGetActive();
  return active != nullptr ? RecordOfDocFrame(active->m_hWnd) : nullptr;
}

namespace {

// A start without a file: the new-database dialog, unless the user asked
// not to see it or there are no templates to offer. The program then waits
// on its empty frame, where File > New and File > Open are at hand, rather
// than putting the open dialog in front of every such start.
void OpenAtStartup() {
  CWnd* main = AfxGetMainWnd();
  if (main != nullptr && ::IsIconic(main->m_hWnd)) return;
  if (shell::gAppPreferences.flags & shell::kAppPrefSkipNewDatabaseDialog) {
    LogEvent("startup-dialog skipped");
    return;
  }
  if (RunNewDatabaseDialog(true) == documents::kNoTemplateCategories) LogEvent("startup-dialog no-templates");
}

}  // namespace

void OpenStartupDocuments(const char* commandLine) {
  // Each argument that names a file is opened; quotes group a name with blanks.
  std::string line = commandLine != nullptr ? commandLine : "";
  bool anyFile = false;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    std::string argument;
    if (line[at] == '"') {
      size_t end = line.find('"', at + 1);
      argument = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      at = end == std::string::npos ? line.size() : end + 1;
    } else {
      size_t end = line.find(' ', at);
      argument = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? line.size() : end;
    }
    if (argument.empty() || argument[0] == '/' || argument[0] == '-') continue;
    documents::DocumentAddress address;
    if (documents::ParseDocumentAddress(argument, &address)) {
      anyFile = true;
      // A file of another copy: opened only when its host is found. The
      // password of the address serves this open alone and is then dropped.
      documents::RemoteFile remote;
      remote.fileName = address.fileName;
      remote.zoneName = address.host;
      if (!documents::HostSearch().NetworkStarted() || !documents::HostSearch().FindFileHost(&remote, false))
        LogEvent("address not found %s", address.fileName.c_str());
      else
        OpenRemoteDocumentFile(remote, address.password);
      break;
    }
    anyFile = true;
    if (documents::IsNeverOpenedAtStartup(argument)) continue;
    OpenDocumentWindow(argument);
  }
  if (!anyFile) OpenAtStartup();
}

void SetOldFileConversionCalls(const OldFileConversionCalls& calls) { Conversion() = calls; }

DocumentWindowCalls DocumentWindowAnswers() {
  DocumentWindowCalls calls;
  calls.recordOfWindow = RecordOfDocFrame;
  calls.guestHost = HostOfGuestDocument;
  calls.askNodeForFileName = FileNameNodeOffers;
  calls.resolveStoredReferencePath = StoredReferencePath;
  calls.putBackIntoSharing = OfferAgainToGuests;
  calls.takeFromGuests = TakeFileFromGuests;
  calls.restoreSharing = RestoreFileSharing;
  calls.releaseAllHostSessions = ReleaseGuestHostSessions;
  calls.windowOf = WindowOfDocument;
  calls.filePath = PathOfDocWindow;
  calls.windowOfPath = WindowOpenOnPath;
  calls.closeChecked = CloseDocWindowAsAsked;
  calls.setMode = ChangeDocWindowMode;
  calls.setExclusive = ChangeDocExclusive;
  calls.front = ActiveDocRecord;
  calls.openFile = OpenDocumentWindow;
  calls.stepFilePath = LocalPathOfStepFile;
  calls.referencedFileHost = HostOfReferencedFile;
  calls.openReferencedInBackground = BackgroundOpenOfReference;
  return calls;
}

}  // namespace tabulo::app
