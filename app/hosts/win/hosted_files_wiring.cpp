// The program's hosted files (hosted_files_wiring.h).
#include "hosted_files_wiring.h"

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "alert_wiring.h"
#include "announcement_alert.h"
#include "resource_texts.h"
#include "event_log.h"
#include "file_specs.h"
#include "guest_close.h"
#include "guest_countdown_dialog.h"
#include "hosted_files.h"
#include "hosted_open_info.h"
#include "hosted_layouts.h"
#include "shell_state.h"
#include "sharing/host_dispatch.h"
#include "sharing/host_state.h"
#include "transport_loader.h"
#include "windows_hosts.h"

namespace tabulo::app {
namespace {

// The name a layout stored without one is listed under.
constexpr int16_t kDocumentTextsList = 1004, kUnnamedLayoutItem = 3;

namespace sharing = core::sharing;

// Walks the host's linked list for the entry with the record's file slot. Null means that the file
// is not offered, which the functions below use as their test. The pointer must not be used after
// RemoveSharedFile.
sharing::SharedFile* SharedFileOf(const shell::DocRecord& record) {
  for (sharing::SharedFile* file = sharing::Host().files; file; file = file->next)
    if (file->fileSlot == record.fileSlot) return file;
  return nullptr;
}


// While the module opens its sockets or looks up this computer's address.
void AnnounceIdle(intptr_t) {
  // Taking WM_PAINT alone leaves posted clicks and keys in the queue until the module is done, so
  // the user cannot start a command in the middle of an announcement.
  MSG message;
  while (::PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageA(&message);
  ::Sleep(1);
}

// Whether the open document of this copy's own file in `slot` is hidden
// from the lists guests browse.
bool SlotHiddenFromLists(int16_t slot) {
  ShellState* state = Shell();
  if (state == nullptr || state->windowTable == nullptr) return false;
  shell::WindowTable& table = *state->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i) {
    if (table.WindowKindOf(i) != shell::kDocumentWindowKind) continue;
    const shell::DocRecord& record = table.Slot(i);
    // Both slots must match: a document that uses the file under another own slot does not decide,
    // just as OfferFileToGuests refuses such a document. With no match the file counts as not
    // hidden.
    if (record.fileSlot == slot && record.ownSlot == slot) return HiddenFromLists(record);
  }
  return false;
}

// The program's side of an announcement: its cursor stack, its open files
// and the loaded module.
class ProgramAnnouncement : public ::tabulo::hosts::AnnouncementHost {
 public:
  // Keeps a reference to the entry table, not a copy; the object is built for a single
  // AnnounceHostedFiles call.
  explicit ProgramAnnouncement(const hosts::TransportEntryTable& transport) : transport_(transport) {}
  void PushCursor(uint8_t kind) override {
    if (ShellState* state = Shell(); state != nullptr && state->cursors) state->cursors->PushCursor(kind);
  }
  void PopCursor() override {
    if (ShellState* state = Shell(); state != nullptr && state->cursors) state->cursors->PopCursor();
  }
  std::vector<uint8_t> NodeStatus() override { return documents::NodeStatusOfSharedFiles(SlotHiddenFromLists); }
  int16_t SetNodeStatus(const std::vector<uint8_t>& status) override {
    const int16_t result = transport_.NS_SetNodeStatus(status.data(), int32_t(status.size()), AnnounceIdle, 0);
    if (result != 0) LogEvent("announce-failed %d", int(result));
    return result;
  }
  uint32_t TickCount() override {
    const ShellState* state = Shell();
    return state != nullptr && state->tickHost ? state->tickHost->TickCount() : 0;
  }
  void ShowFailure(int16_t result) override {
    LogEvent("announce-alert %d", int(result));
    Alerts().AlertWithNumber(::tabulo::hosts::kAnnouncementFailedAlert, result);
  }

 private:
  const hosts::TransportEntryTable& transport_;
};

// The node status with every file shared now, hidden ones marked, or none
// when no file is; announcing the first one makes the module listen for
// guests. 0 or the module's error, kept for the sharing dialog.
int16_t AnnounceHostedFiles() {
  const hosts::TransportEntryTable& transport = hosts::Transport();
  // Returns before lastAnnouncement is touched, so LastAnnouncement still gives the outcome of the
  // try before.
  if (transport.NS_SetNodeStatus == nullptr) return -1;
  ShellState* state = Shell();
  ProgramAnnouncement announcement(transport);
  // Takes the place of the state's lastAnnouncementAlert when there is no state or no tick host;
  // being local, it carries nothing over to the next call.
  uint32_t noAlertKept = 0;
  const int16_t result = ::tabulo::hosts::AnnounceSharedFiles(
      announcement, state != nullptr && state->tickHost ? state->lastAnnouncementAlert : noAlertKept);
  if (state != nullptr) state->lastAnnouncement = result;
  return result;
}

bool NetworkRunning() {
  ShellState* state = Shell();
  return state != nullptr && state->networkStarted;
}

// Announcing and the sharing block, for taking a file out of sharing.
documents::SharingNeighbours NeighboursOf(shell::DocRecord& record, sharing::SharedFile& file) {
  // The second callback captures the record and the shared file by reference, so the result may be
  // used only while both exist. The callers build it anew for each core call.
  documents::SharingNeighbours neighbours;
  neighbours.announce = [] {
    if (NetworkRunning()) AnnounceHostedFiles();
  };
  neighbours.writeHostRecord = [&record, &file](bool offered) {
    if (record.openState.readOnly) return;
    // A null name with a null zone clears the block; otherwise the file is entered under its
    // shared name and this node's zone entry.
    documents::WriteSharingBlock(record.fileSlot, offered ? file.name : nullptr,
                                 offered ? hosts::DefaultZoneEntry() : nullptr);
  };
  return neighbours;
}

}  // namespace

bool HiddenFromLists(const shell::DocRecord& record) { return (record.docFlags & shell::kDocShared) != 0; }

// Changes the flag only. SlotHiddenFromLists reads it while a node status is put together, so
// guests see the change with the next announcement.
void SetHiddenFromLists(shell::DocRecord& record, bool hidden) {
  if (hidden)
    record.docFlags |= shell::kDocShared;
  else
    record.docFlags &= ~uint32_t(shell::kDocShared);
}

void ForgetAnnouncementAlert() {
  if (ShellState* state = Shell()) state->lastAnnouncementAlert = 0;
}

// Without a shell state the answer is 0 too, so 0 alone does not prove that an announcement was
// made.
int16_t LastAnnouncement() {
  const ShellState* state = Shell();
  return state != nullptr ? state->lastAnnouncement : 0;
}

// One shared slot, built empty on first use; an empty std::function must not be called, hence the
// test before the call in StartServingGuests.
ScriptsRequestService& ScriptsRequests() {
  static ScriptsRequestService service;
  return service;
}

void SetScriptsRequestService(ScriptsRequestService service) { ScriptsRequests() = std::move(service); }

// The handlers are tried in order and the first to answer true ends the request; the open
// information comes last and its answer is the result. The scripts' service is looked up for each
// request, so it may be installed after this call.
void StartServingGuests() {
  sharing::SetHostWorkService([](sharing::ServedRequest& served, sharing::SharedFile& file) {
    documents::GuestAccessNote note;
    if (documents::ServeGuestAccessNote(served, &note)) {
      LogEvent("guest-access-note-served %.*s %s %d", int(file.name[0]), reinterpret_cast<const char*>(file.name + 1),
               note.guest.c_str(), int(note.noteByte));
      return true;
    }
    if (layout::ServeLayoutRequest(served, file)) {
      LogEvent("layout-request-served %d length %d", int(served.code), int(*served.length));
      return true;
    }
    if (ScriptsRequests() && ScriptsRequests()(served, file)) {
      LogEvent("scripts-changed-served length %d", int(*served.length));
      return true;
    }
    return documents::ServeOpenInfoRequest(served, file, ListItem(kDocumentTextsList, kUnnamedLayoutItem));
  });
}

// Refuses when the network is not running, when the file is not this copy's own, and when it is
// already offered, so false does not always mean that guests cannot reach it. The entry must be in
// the host's list before the announcement, because the node status is built from the shared files.
bool OfferFileToGuests(shell::DocRecord& record, const documents::OpenInfo& info) {
  if (!NetworkRunning() || record.fileSlot != record.ownSlot || SharedFileOf(record) != nullptr) return false;
  const std::string name = FileNameOf(record);
  // A counted name of at most 31 characters fills the 32 bytes exactly: a name of 40 characters is
  // stored with length 31 and its last nine dropped.
  uint8_t counted[32] = {uint8_t(name.size() > 31 ? 31 : name.size())};
  std::memcpy(counted + 1, name.data(), counted[0]);
  sharing::SharedFile* file = sharing::AddSharedFile(record.fileSlot, counted, true);
  // Kept before the announcement, since a guest may ask for it as soon as the file is announced.
  documents::KeepOpenInfo(file, info);
  const int16_t announced = AnnounceHostedFiles();
  if (announced != 0) {
    // Nobody can reach it: it stays this copy's alone.
    sharing::RemoveSharedFile(file);
    LogEvent("hosting-refused %s %d", name.c_str(), int(announced));
    return false;
  }
  // The node's zone entry names its address once the module listens.
  const bool written = record.openState.readOnly ||
                       documents::WriteSharingBlock(record.fileSlot, counted, hosts::DefaultZoneEntry());
  // A sharing block that could not be written shows only as 0 in the log; the file stays offered.
  // A read-only file skips the write and logs 1.
  LogEvent("hosting %s %d", name.c_str(), written ? 1 : 0);
  return true;
}

void WithdrawFileFromGuests(shell::DocRecord& record) {
  sharing::SharedFile* file = SharedFileOf(record);
  if (file == nullptr) return;
  // Counted before the removal, after which the entry can no longer be asked.
  const uint32_t users = sharing::UserCount(file);
  sharing::RemoveSharedFile(file);
  if (!record.openState.readOnly) documents::WriteSharingBlock(record.fileSlot, nullptr, nullptr);
  // Announced after the removal, so that the new node status leaves the file out. With the network
  // stopped there is nothing to announce and 0 is logged.
  const int16_t announced = NetworkRunning() ? AnnounceHostedFiles() : 0;
  LogEvent("hosting-ended %s %u %d", FileNameOf(record).c_str(), unsigned(users - 1), int(announced));
}

bool FileOfferedToGuests(const shell::DocRecord& record) { return SharedFileOf(record) != nullptr; }

// Only the flag changes: the entry stays in the host's list, so FileOfferedToGuests still answers
// true, and nothing is announced here.
void ClearInSharing(shell::DocRecord& record) {
  if (sharing::SharedFile* file = SharedFileOf(record)) file->shared = false;
}

uint32_t GuestCountOf(const shell::DocRecord& record) {
  // The host's own use is counted among the file's users.
  const sharing::SharedFile* file = SharedFileOf(record);
  const uint32_t users = file != nullptr ? sharing::UserCount(file) : 0;
  // Three users are two guests. Both 0 and 1 give 0, which keeps the unsigned subtraction from
  // wrapping round.
  return users > 1 ? users - 1 : 0;
}

// Pairs with RestoreFileSharing, which is to be given the value left in `wasExclusive`. A file
// that is not offered reports true there, and like one already exclusive it succeeds without the
// countdown.
bool TakeFileFromGuests(shell::DocRecord& record, bool* wasExclusive) {
  sharing::SharedFile* file = SharedFileOf(record);
  *wasExclusive = file == nullptr || documents::IsFileExclusive(*file);
  if (file == nullptr || *wasExclusive) return true;
  const bool alone = documents::AskGuestsToCloseFile(*file, ProgramGuestCountdown(), NeighboursOf(record, *file));
  LogEvent("guests-closed %s %d", FileNameOf(record).c_str(), alone ? 1 : 0);
  return alone;
}

// A file that is no longer in the host's list is left alone, which also covers one that was not
// offered when TakeFileFromGuests ran.
void RestoreFileSharing(shell::DocRecord& record, bool exclusive) {
  sharing::SharedFile* file = SharedFileOf(record);
  if (file == nullptr) return;
  documents::SetFileExclusive(*file, exclusive, ProgramGuestCountdown(), NeighboursOf(record, *file));
  LogEvent("sharing-restored %s %d", FileNameOf(record).c_str(), exclusive ? 0 : 1);
}

}  // namespace tabulo::app
