// host and guest: the core is started again with the sharing side's network
// hooks and request procedure, as a program that shares files starts it.
//
// The transport: natively the loopback stand-in on 127.0.0.1 (the host
// listens on a free port and names it, the guest is given the port); in the
// Windows build the TCP/IP transport module from the "SYSTEM" folder beside
// the tool, loaded and driven as the program does it. There the host
// announces the file in its node status and names its own address; the
// guest is given a zone ("Local Hosts", a host's name or address), looks up
// its nodes and opens the file on the first whose status lists it.
//
// Guest steps:
//   lock:KEY            "locked KEY" or "in use by NAME"
//   unlock:KEY          releases the lock (its change reaches the other users)
//   put:KEY=VALUE       stores a value through the host; a refusal ends the run with
//                       "put KEY refused: TEXT (error N)" on stderr
//   get:KEY             "value KEY VALUE" or "missing KEY"
//   bigput:KEY=VALUE    stores a value of any length the large-value way, staged in the
//                       guest's scratch file and pushed to the host; a refusal ends the
//                       run with "bigput KEY refused: TEXT (error N)" on stderr
//   bigget:KEY          the large value pulled back: "value KEY VALUE" or "missing KEY"
//   info:N              the file's opening information (request 23; N 1: asked without a
//                       window): "info ORDERLY-CLOSE LAYOUTS" or "no info"
//   note:B              the access note of an open (request 22) with byte B (0 or 1): "noted B"
//   notice:ID           waits until a change notice for record ID arrives: "notice ID KIND"
//   layout:KEY          the position of layout KEY (request 37 to the host): "layout KEY number N
//                       key K", K (hex) the key the host used (a deleted one's neighbour)
//   layoutat:N          the layout at position N (request 38): "layoutat N number M key K"
//   layoutnotice:KEY    waits until another user's change of layout KEY is published (notice 9):
//                       "notice layout KEY 9"
//   newlayout:NAME      a new layout named NAME made by the host (request 30): "newlayout KEY"
//                       (its key in hex), or "newlayout refused CODE"
//   dellayout:KEY       layout KEY deleted by the host as Delete Layout asks (its data's lock in
//                       the second mode, request 31): "deleted KEY", or "alert 3410" for the
//                       file's only layout
//   layoutadded:0       waits until another user's new layout is told (notice 8):
//                       "notice layout KEY 8"
//   edit:KEY            holds layout KEY as a window editing it does (its editing lock):
//                       "editing KEY" or "in use by NAME"
//   endedit:KEY         lets it go unchanged: "ended KEY"
//   move:KEY:DH:DV      every object of layout KEY moved by (DH, DV) points as a guest's window
//                       moves them (a copy in the scratch file, the host's locks, published at
//                       the commit): "moved N counter C", or "alert 3401" while another user
//                       holds the layout
//   catalog:KEY         waits until a notice that the objects under the catalog KEY changed
//                       (another user's Done in a list dialog) arrives: "notice KEY 12"
//   pull:KEY:FILE       copies the sub-tree KEY into a new local FILE: "pulled KEY in N requests"
//   push:FILE:KEY:DEST  copies the sub-tree KEY of a local FILE to DEST on the host: "pushed ..."
//   signal:PATH         creates PATH (for steps of other processes to wait on)
//   await:PATH          serves and waits until PATH exists
//   copy:FILE           copies every top-level sub-tree of the shared file into a new local FILE:
//                       "copied N keys in M requests"
//   close:0             waits until the host asks its guests to close the file, then closes it
//                       (request 1): "asked to close by NAME"
//   message:0           waits until a message for the user arrives (another user's, or the
//                       host's): "message from NAME: TEXT"
//   find:FIELD:REQUEST  a find request on the field, run by the host over its index: the ids
//                       found (hex, in key order), then "result N" (as tqdb find FILE FIELD REQUEST)
//   lookup:HOW:FIELD:TEXT   the record holding TEXT in the field, HOW "exact", "lower" or "higher"
//                       (else the one with the nearest lower or higher value): "lookup HOW ID"
//                       or "lookup HOW none"
//   add:FIELD=TEXT      a new record with the text in the field, its id taken by the host and
//                       indexed there: "added ID"
//   fill:SEG:FIRST:N    stores N values under SEG/m for n from FIRST (hex), m = n x 9E3779B1 as
//                       4 bytes (spread over the sub-tree), the value m's bytes ten times:
//                       "stored KEY MS" as each is acknowledged, MS the machine's monotonic
//                       clock in milliseconds
//   deadline:TICKS      how long each later call waits for the host's reply (60 per second)
//   script:NAME         a new script NAME (in the Scripts menu, one Beep step) made through the
//                       host, then request 39: "script NAME steps 1"
//   steps:NAME:C,C...   the script's steps replaced by steps of those codes, then request 39:
//                       "steps NAME steps N"
//   scripts:N           waits until the N-th of the host's notices 11 arrived: "notice scripts 11",
//                       then the Scripts menu as tqdb menu prints it
//   run:NAME            the script performed as tqdb trace runs it ("step ..." lines)
//   users:0             request 54: "users N", the file's users as the host counts them
//   others:0            requests 52/0 until every name came: "others N", then "other NAME"
//                       for each name (control characters dropped)
//   permission:PASSWORD request 49 for the permission to ask the others to close the file,
//                       answered with the proof of PASSWORD when the host wants one:
//                       "permission allowed", "permission refused", "permission accepted",
//                       "permission wrong" or "permission unanswered"
//   replay:PASSWORD     as permission, then the same answer sent again: "permission ..." and
//                       "replay accepted" or "replay refused"
//   opens:PASSWORD      request 57, the host's check of an open password: "opens WORD" (the
//                       matched entry's privilege word, 4 hex digits), "opens refused",
//                       "opens no list" or "opens unanswered"
//   keys:0              the file's password list read through the host: "keys N blank B",
//                       N entries, B of them with all 32 bytes of the stored key zero
//   askclose:0          request 52/1: "asked N", N the other users the host asked
//   askmessage:DELAY:TEXT  request 52/3, the TEXT sent to the others first: "asked N"
//   calloff:0           request 52/2: "called off"
//   stored:TEXT         waits until the user's messages, kept in the program's message store,
//                       hold one whose text is TEXT; then the store as tqdb_peer_checks.h says
//   cursor:0            "cursor HHHH", the guest's cursor of the file on its host
//   getas:HHHH:KEY      a read of KEY on cursor HHHH (another guest's, say, or "mine"): "getas HHHH value
//                       HEX", "getas HHHH missing" or "getas HHHH refused"
//   connect:HOST:FILENAME  a session to a second host, nothing opened there (natively HOST is
//                       its port; under Windows a zone whose node lists FILENAME): "connected"
//   dates:0             the calculations on today's date computed again when the host says
//                       the file's stamp is another day's (request 41): "dates ERROR"
//   import:ARGUMENTS    Import Records into the shared file as tqdb import runs it, ARGUMENTS
//                       its words after FILE separated by blanks (SOURCE a local file, not a
//                       database file): its "alert ..." lines, then "records N" and the rest
//
// A guest whose host is lost stops at once: "the host is lost" with the
// network's error on stderr and a non-zero status, whatever the step; no
// value is reported missing or stored that the host did not answer.
//
// The host flushes as the program does, at idle and between its guests'
// requests (the engine's own idle writing, or every --flush-interval TICKS
// however busy the guests keep it) and prints "flushed MS" (the monotonic
// clock before the poll that flushed began) after each flush that
// completed: every value acknowledged before MS is on the disk. With TQDB_TRACE_SERVED=1
// each request it serves prints "served CODE result R blocks N": R the
// reply's first byte, N the storage blocks the work asked the cache for.
// KEY and ID are hex segments joined by '/', VALUE hex; FIELD a field's serial in hex.
#include "tqdb_sharing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sstream>
#include <vector>

#include "close_permission_entries.h"
#include "other_users_requests.h"
#include "sharing/close_permission.h"
#include "sharing/open_password.h"
#include "password_list.h"
#include "core_assembly.h"
#include "editing/host_locks.h"
#include "hosted_files.h"
#include "hosted_open_info.h"
#include "hosted_layouts.h"
#include "layout_commands.h"
#include "layout_editing.h"
#include "layout_keys.h"
#include "layout_requests.h"
#include "tqdb_layout_edit.h"
#include "scripts_sharing.h"
#include "script_list_models.h"
#include "tqdb_scripts.h"
#include "indexes/index_lookups.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "os/os_file_layer.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "rules/date_stamps.h"
#include "node_cursor.h"
#include "values/record_cursors.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/host_state.h"
#include "sharing/network_session.h"
#include "sharing/record_notices.h"
#include "sharing/subtree_copy.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "hosted_big_values.h"
#include "store_key.h"
#include "cache/block_cache.h"
#include "storage_engine.h"
#include "tqdb_engine.h"
#include "tqdb_import.h"
#include "tqdb_peer_checks.h"
#ifndef _WIN32
#include "sharing/loopback_transport.h"
#endif
#ifdef _WIN32
#include "transport_loader.h"
#include "transport_sharing.h"
#endif

namespace tqdb {
namespace {

using namespace tabulo::core;
using namespace tabulo::core::sharing;

// Long enough for a step waiting on the program's window under load: a test
// may start a program and read its window by OCR between two steps, which
// takes minutes on two busy cores. The test's own time limit ends a hang.
constexpr auto kStepWait = std::chrono::seconds(240);
// The name a layout stored without one is listed under.
const char kUnnamedLayout[] = "Layout #";
const uint8_t kOrderlyCloseKey[] = {4, 1, 2, 1, 4};
constexpr auto kServePause = std::chrono::milliseconds(2);

// The machine-wide monotonic clock, comparable between processes.
long long MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int HostLost(int16_t error) { return Fail("the host is lost (network error " + std::to_string(error) + ")"); }

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

#ifdef _WIN32
namespace hosts = tabulo::app::hosts;
const char kModuleFile[] = "QVTCP32.NET";

// Between the module's attempts while it looks up nodes or asks a status.
void ListIdle(intptr_t) { hosts::PumpSharingMessages(1); }
#endif

// Waits a little for the network (for messages, under Windows; for a call
// or a new guest on the loopback's sockets).
void Pause() {
#ifdef _WIN32
  hosts::PumpSharingMessages(uint32_t(kServePause.count()));
#else
  LoopbackWaitForActivity(int(kServePause.count()));
#endif
}

// The transport's data folder (where the TCP/IP module keeps its hosts
// file) is `dataFolder`; false with the reason when the network does not start.
bool RestartWithSharing(const char* displayName, const std::string& dataFolder, std::string* failure) {
  StopEngine();
  static ShellServices shell = StandInShellServices();
  CoreServices services = ToolCoreServices(&shell);
  services.network = &SharingNetworkHooks();
  services.hostedRequests = SlotRequestProc;
  if (StartCore(services).error != 0) {
    *failure = "the core could not start";
    return false;
  }
  std::string outcome;
#ifdef _WIN32
  hosts::TransportLoaderHost host;
  host.dataFolder = dataFolder;
  hosts::SetTransportLoaderHost(host);
  hosts::SetTransportModule(kModuleFile);
  const TransportEntryTable* transport = &hosts::ModuleSharingTransport();
#else
  (void)dataFolder;
  const TransportEntryTable* transport = &LoopbackTransport();
#endif
  if (StartNetworkSession(transport, displayName, &outcome)) return true;
  *failure = "the network could not start: " + outcome;
  return false;
}

// The index work records for the command's life (a host's searches, a
// guest's index builds).
struct IndexWork {
  bool ready = InitIndexWorkRecords();
  ~IndexWork() { DisposeIndexWorkRecords(); }
};

// Stops the network session however the command ends: a transport module
// must be stopped and unloaded before the process goes.
struct NetworkSessionScope {
  ~NetworkSessionScope() { StopNetworkSession(); }
};

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool KeyFrom(const std::string& text, StoreKey key) {
  std::string bytes;
  // The text's key comes with its length byte.
  if (!PathFromHex(text, &bytes) || bytes.size() > 256) return false;
  memcpy(key, bytes.data(), bytes.size());
  return true;
}

// A file bound to a slot for the command's life.
// A local file a command opens. The engine keeps pointing at its block
// while it is open, so a command that gives up early still closes it here,
// before the block goes (a later close of every file would follow the
// pointer into a stack long gone).
struct LocalFile {
  QVFS spec{};
  NetFileBlock block{};
  int16_t slot = 0;
  bool open = false;
  LocalFile() = default;
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;
  ~LocalFile() {
    if (open) NoteCloseResult(Close());
  }
  bool Open(const std::string& path, bool create) {
    if (!SpecFromPath(path, &spec)) return false;
    StoreNewCursor(&slot);
    open = create ? StoreCreateFile(slot, &spec, &block) : StoreOpenFile(slot, &spec, &block, 0, 0);
    return open;
  }
  [[nodiscard]] int16_t Close() {
    open = false;
    return StoreCloseFile(slot);
  }
};

// Serves and waits until the condition holds or the step's time is up.
template <typename Condition>
bool ServeUntil(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + kStepWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PollNetwork(0);
    Pause();
  }
  return true;
}

// The notices of other kinds than records, as they arrived: type and data
// (length-prefixed).
std::vector<std::pair<uint8_t, std::string>>& OtherNotices() {
  static std::vector<std::pair<uint8_t, std::string>> notices;
  return notices;
}

bool KeepOtherNotice(DocRecord*, uint8_t type, const uint8_t* data) {
  OtherNotices().emplace_back(type, std::string(reinterpret_cast<const char*>(data), size_t(data[0]) + 1));
  return false;
}

// The messages for the user as they arrived: sender and text.
std::vector<std::pair<std::string, std::string>>& UserMessages() {
  static std::vector<std::pair<std::string, std::string>> messages;
  return messages;
}

// A length-prefixed text at `at` of what arrived, no further than that;
// false when it does not fit.
bool CountedAt(const uint8_t* bytes, size_t arrived, size_t at, std::string* text) {
  if (at >= arrived || at + 1 + bytes[at] > arrived) return false;
  text->assign(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]);
  return true;
}

// The messages for the user (types 7, 13, 14): the sender's name, then for
// a message its text. Each is kept as the other notices are, a message's
// text besides.
bool KeepUserMessage(DocRecord* document, uint16_t session, uint8_t type, const uint8_t* text, int16_t arrived) {
  peer::KeepInStore(document, session, type, text, arrived);
  const size_t have = arrived > 0 ? size_t(arrived) : 0;
  std::string sender, message;
  if (!CountedAt(text, have, 0, &sender)) return false;
  if (type == kNoticeHostMessage) {
    if (!CountedAt(text, have, sender.size() + 1, &message)) return false;
    UserMessages().emplace_back(sender, message);
  }
  const std::string counted = std::string(1, char(sender.size())) + sender;
  return KeepOtherNotice(document, type, reinterpret_cast<const uint8_t*>(counted.data()));
}

#ifdef _WIN32
bool FindHost(const std::string& zone, const std::string& fileName, uint8_t* address);
#endif

class GuestRun {
 public:
  GuestRun(int16_t slot, DocRecord* document) : slot_(slot), document_(document) {}

  int Step(const std::string& step) {
    size_t colon = step.find(':');
    if (colon == std::string::npos) return Fail("bad step " + step);
    std::string verb = step.substr(0, colon), rest = step.substr(colon + 1);
    StoreKey key;
    if (verb == "lock" && KeyFrom(rest, key)) {
      if (HostLockObject(slot_, key, 2)) std::printf("locked %s\n", rest.c_str());
      else std::printf("in use by %.*s\n", LockHolderName()[0], reinterpret_cast<const char*>(LockHolderName() + 1));
    } else if (verb == "unlock" && KeyFrom(rest, key)) {
      HostUnlockObject(slot_, key);
    } else if (verb == "put") {
      size_t equals = rest.find('=');
      std::string value;
      if (equals == std::string::npos || !KeyFrom(rest.substr(0, equals), key) ||
          !FromHex(rest.substr(equals + 1), &value))
        return Fail("bad step " + step);
      if (int16_t error = StorePutData(slot_, key, value.data(), int32_t(value.size()))) {
        if (Lost()) return HostLost(Lost());
        return Fail("put " + rest.substr(0, equals) + " refused: " + ErrorText(error));
      }
    } else if (verb == "bigput") {
      return BigPut(step, rest);
    } else if (verb == "bigget" && KeyFrom(rest, key)) {
      return BigGet(rest, key);
    } else if (verb == "info" && (rest == "0" || rest == "1")) {
      tabulo::documents::OpenInfo info;
      if (tabulo::documents::AskOpenInfo(slot_, rest == "1", &info))
        std::printf("info %d %d\n", int(info.orderlyClose), int(info.layoutCount));
      else std::printf("no info\n");
    } else if (verb == "note" && (rest == "0" || rest == "1")) {
      tabulo::documents::SendGuestAccessNote(slot_, uint8_t(rest[0] - '0'));
      std::printf("noted %s\n", rest.c_str());
    } else if (verb == "get" && KeyFrom(rest, key)) {
      uint8_t value[1024];
      uint16_t length = 0;
      if (StoreGetData(slot_, key, value, &length)) std::printf("value %s %s\n", rest.c_str(), ToHex(value, length).c_str());
      else if (Lost()) return HostLost(Lost());
      else std::printf("missing %s\n", rest.c_str());
    } else if (verb == "notice" && KeyFrom(rest, key)) {
      return AwaitNotice(rest, key);
    } else if (verb == "catalog" && KeyFrom(rest, key)) {
      return AwaitCatalogNotice(rest, key);
    } else if (verb == "layout" && KeyFrom(rest, key) && key[0] <= 5) {
      uint8_t used[8] = {};
      std::memcpy(used, key, key[0] + 1u);
      const int16_t number = tabulo::layout::GetLayoutNumberByKey(slot_, used);
      std::printf("layout %s number %d key %s\n", rest.c_str(), int(number), ToHex(used + 1, used[0]).c_str());
    } else if (verb == "layoutat") {
      int16_t number = int16_t(std::atoi(rest.c_str()));
      uint8_t found[8] = {};
      tabulo::layout::GetLayoutKeyByNumber(slot_, &number, found);
      std::printf("layoutat %s number %d key %s\n", rest.c_str(), int(number), ToHex(found + 1, found[0]).c_str());
    } else if (verb == "layoutnotice" && KeyFrom(rest, key)) {
      return AwaitLayoutNotice(rest, key);
    } else if (verb == "newlayout" && !rest.empty()) {
      uint8_t made[8] = {};
      const int16_t code = tabulo::layout::RequestNewLayout(slot_, rest, made);
      if (code != 0) std::printf("newlayout refused %d\n", int(code));
      else std::printf("newlayout %s\n", ToHex(made + 1, made[0]).c_str());
      if (code == 0) madeLayouts_.insert(std::string(reinterpret_cast<const char*>(made), size_t(made[0]) + 1));
    } else if (verb == "dellayout" && KeyFrom(rest, key) && key[0] <= 5) {
      return DeleteLayout(rest, key);
    } else if (verb == "layoutadded" && rest == "0") {
      return AwaitAddedLayout();
    } else if ((verb == "edit" || verb == "endedit") && KeyFrom(rest, key) && key[0] <= 5) {
      const bool start = verb == "edit";
      const int16_t answer = tabulo::layout::RequestLayoutLock(
          slot_, start ? tabulo::layout::kLockLayoutRequest : tabulo::layout::kUnlockLayoutRequest, key);
      if (!start) std::printf("ended %s\n", rest.c_str());
      else if (answer == 0) std::printf("editing %s\n", rest.c_str());
      else std::printf("in use by %.*s\n", LockHolderName()[0], reinterpret_cast<const char*>(LockHolderName() + 1));
    } else if (verb == "move") {
      return GuestMoveLayout(slot_, document_->scratchSlot, rest);
    } else if (verb == "script" || verb == "steps" || verb == "scripts" || verb == "run") {
      return Scripts(verb, rest);
    } else if (verb == "copy") {
      return CopyWhole(rest);
    } else if (verb == "close") {
      return CloseWhenAsked();
    } else if (verb == "message") {
      return MessageWhenSent();
    } else if (verb == "find" || verb == "lookup" || verb == "add") {
      return Search(verb, rest);
    } else if (verb == "pull" || verb == "push") {
      return Transfer(verb, rest);
    } else if (verb == "fill") {
      return Fill(rest);
    } else if (verb == "import") {
      return Import(rest);
    } else if (verb == "dates") {
      return Dates();
    } else if (verb == "users" || verb == "others" || verb == "permission" || verb == "replay" ||
               verb == "askclose" || verb == "askmessage" || verb == "calloff" || verb == "opens" ||
               verb == "keys") {
      return OtherUsers(verb, rest);
    } else if (verb == "deadline") {
      NetworkDeadlines deadlines = CurrentNetworkDeadlines();
      deadlines.callTicks = uint32_t(std::strtoul(rest.c_str(), nullptr, 10));
      SetNetworkDeadlines(deadlines);
    } else if (verb == "stored") {
      if (!ServeUntil([&] { return peer::HasStoredText(rest); })) return Fail("no message " + rest + " stored");
      peer::PrintStore();
    } else if (verb == "cursor") {
      peer::PrintCursor(slot_);
    } else if (verb == "getas") {
      return peer::GetAsCursor(slot_, rest);
    } else if (verb == "connect") {
      return ConnectElsewhere(rest);
    } else if (verb == "signal") {
      std::ofstream(rest).put('\n');
    } else if (verb == "await") {
      if (!ServeUntil([&] { return Exists(rest); })) return Fail("no " + rest + " in time");
    } else {
      return Fail("bad step " + step);
    }
    std::fflush(stdout);
    return 0;
  }

 bool closed() const { return closed_; }
  // The error the host's session failed with, 0 while it answers.
  int16_t Lost() const { return SessionFailure(InspectSlot(slot_).sessionId); }

 private:
  // The document as the program opens a guest's: the definitions, lists
  // and state copied into the scratch file (the host's own [2][21] left
  // out), its record state opened there; records are fetched from the host.
  int Import(const std::string& rest) {
    std::istringstream words(rest);
    std::vector<std::string> arguments;
    for (std::string word; words >> word;) arguments.push_back(word);
    return WithDocument([&](DocRecord* document) { return ImportIntoDocument(document, "", nullptr, arguments); });
  }

  // The date stamp checked through the host (request 41) as the program's
  // open checks it, the calculations on today's date computed again when due:
  // "dates N" (the first error, or 0).
  int Dates() {
    return WithDocument([](DocRecord* document) {
      std::printf("dates %d\n", int(CheckTodaysDateStamp(document)));
      return 0;
    });
  }

  // `work` on the file opened as a document, the way the program's guest
  // holds it: the definitions in the scratch file, the records at the host.
  template <typename Work>
  int WithDocument(Work work) {
    for (uint8_t root : {2, 3, 4, 13, 14, 22, 23})
      if (!StoreCopyTree(slot_, KeyOfByte(root), document_->scratchSlot, KeyOfByte(root), false))
        return Lost() ? HostLost(Lost()) : Fail("the definitions were not copied from the host");
    const uint8_t hostOnly[] = {4, 1, 2, 1, 21};
    if (int16_t error = IgnoreMissing(StoreDelete(document_->scratchSlot, hostOnly)))
      return Fail(std::string("the host's own state stays: ") + EngineErrorText(error));
    DocRecord& document = *document_;
    document.localSlot = document.stateSlot = document.scratchSlot;
    OpenDocRecordState(&document, false);
    document.totalCount = 0;
    {
      NodeCursor all(document.localSlot, kAllRecordsListKey);
      StoreKey id;
      for (bool more = all.open() && all.First(id); more; more = all.Next(id)) ++document.totalCount;
    }
    const int status = work(&document);
    while (document.firstRecordSet) {
      RecordSet* set = document.firstRecordSet;
      CloseRecordSet(&set);
    }
    CloseDocRecordState(&document);
    std::fflush(stdout);
    return status;
  }

  // SEG:FIRST:N, each value put and acknowledged in turn.
  int Fill(const std::string& rest) {
    std::string segment;
    const size_t first = rest.find(':'), second = rest.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos || !FromHex(rest.substr(0, first), &segment) ||
        segment.empty() || segment.size() > 8)
      return Fail("bad fill " + rest);
    const unsigned long from = std::strtoul(rest.substr(first + 1, second - first - 1).c_str(), nullptr, 16);
    const unsigned long count = std::strtoul(rest.substr(second + 1).c_str(), nullptr, 16);
    for (unsigned long n = from; n < from + count; ++n) {
      uint8_t key[32] = {0};
      size_t at = 0;
      key[at++] = 0;  // the whole key's length, below
      key[at++] = uint8_t(segment.size());
      memcpy(key + at, segment.data(), segment.size());
      at += segment.size();
      key[at++] = 4;
      const uint32_t m = uint32_t(n) * 0x9E3779B1u;
      const uint8_t number[4] = {uint8_t(m >> 24), uint8_t(m >> 16), uint8_t(m >> 8), uint8_t(m)};
      memcpy(key + at, number, 4);
      at += 4;
      key[0] = uint8_t(at - 1);
      uint8_t value[40];
      for (size_t i = 0; i < sizeof value; ++i) value[i] = number[i % 4];
      if (int16_t error = StorePutData(slot_, key, value, int32_t(sizeof value))) {
        if (Lost()) return HostLost(Lost());
        return Fail("fill refused at " + ToHex(number, 4) + ": " + EngineErrorText(error));
      }
      std::printf("stored %s/%s %lld\n", ToHex(reinterpret_cast<const uint8_t*>(segment.data()), segment.size()).c_str(),
                  ToHex(number, 4).c_str(), MonotonicMilliseconds());
    }
    std::fflush(stdout);
    return 0;
  }

  // The requests of a guest that wants the file to itself, as the program's
  // other-users dialog sends them.
  int OtherUsers(const std::string& verb, const std::string& rest) {
    namespace others = tabulo::app::hosts;
    if (verb == "users") {
      std::printf("users %d\n", int(others::RequestUserCount(slot_)));
    } else if (verb == "others") {
      const others::OtherUsersList list = others::ListOtherUsers(slot_);
      std::printf("others %d\n", int(list.count));
      for (const std::string& name : list.names) std::printf("other %s\n", name.c_str());
    } else if (verb == "permission" || verb == "replay") {
      RequestBuffer challenge;
      const uint8_t answer = others::RequestClosePermission(slot_, &challenge);
      if (answer != kClosePasswordNeeded) {
        std::printf("permission %s\n", answer == kCloseAllowed   ? "allowed"
                                        : answer == kCloseRefused ? "refused"
                                                                  : "unanswered");
      } else {
        std::printf("permission %s\n", others::AnswerClosePermission(slot_, challenge, rest) ? "accepted" : "wrong");
        if (verb == "replay")
          std::printf("replay %s\n", others::AnswerClosePermission(slot_, challenge, rest) ? "accepted" : "refused");
      }
    } else if (verb == "opens") {
      tabulo::core::StoreKey entry;
      uint16_t word = 0;
      switch (AskHostWhichEntryOpens(slot_, others::CloseKeyOf(rest), entry, &word)) {
        case HostPasswordCheck::kMatched: {
          const uint8_t bytes[2] = {uint8_t(word >> 8), uint8_t(word)};
          std::printf("opens %s\n", ToHex(bytes, 2).c_str());
          break;
        }
        case HostPasswordCheck::kNoMatch: std::printf("opens refused\n"); break;
        case HostPasswordCheck::kNoList: std::printf("opens no list\n"); break;
        default: std::printf("opens unanswered\n"); break;
      }
    } else if (verb == "keys") {
      int count = 0, blank = 0;
      for (const tabulo::passwords::OwnedKey& key : tabulo::passwords::PasswordKeys(slot_)) {
        tabulo::passwords::PasswordEntry entry;
        if (!tabulo::passwords::ReadPasswordEntry(slot_, key.get(), &entry)) continue;
        ++count;
        bool zero = true;
        for (int i = 0; i < tabulo::passwords::kHashBytes; ++i)
          zero = zero && entry.bytes[tabulo::passwords::kHashOffset + i] == 0;
        blank += zero;
      }
      std::printf("keys %d blank %d\n", count, blank);
    } else if (verb == "askclose") {
      std::printf("asked %d\n", int(others::RequestAskAllToClose(slot_)));
    } else if (verb == "askmessage") {
      const size_t colon = rest.find(':');
      if (colon == std::string::npos) return Fail("bad askmessage " + rest);
      const unsigned long delay = std::strtoul(rest.substr(0, colon).c_str(), nullptr, 10);
      if (delay > 0xFFFF) return Fail("bad delay " + rest.substr(0, colon));
      std::printf("asked %d\n", int(others::RequestAskWithMessage(slot_, uint16_t(delay), rest.substr(colon + 1))));
    } else {
      others::RequestCallOff(slot_);
      std::printf("called off\n");
    }
    if (Lost()) return HostLost(Lost());
    std::fflush(stdout);
    return 0;
  }

  // A session to a second host, kept to the end of the run.
  int ConnectElsewhere(const std::string& rest) {
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) return Fail("bad connect " + rest);
    uint8_t address[kNodeAddressBytes] = {0};
#ifdef _WIN32
    if (!FindHost(rest.substr(0, colon), rest.substr(colon + 1), address)) return Fail("no host " + rest);
#else
    LoopbackNodeAddress(uint16_t(std::stoi(rest.substr(0, colon))), address);
#endif
    uint16_t session = 0;
    if (HostConnect(address, "Peer", &session) != 0) return Fail("no host at " + rest);
    std::printf("connected\n");
    std::fflush(stdout);
    return 0;
  }

  // A message for the user, printed as it came (controls as they are).
  int MessageWhenSent() {
    if (!ServeUntil([] { return !UserMessages().empty(); })) return Fail("no message came");
    const auto& [sender, text] = UserMessages().front();
    std::printf("message from %s: %s\n", sender.c_str(), text.c_str());
    std::fflush(stdout);
    return 0;
  }

  // The host's request to close (a notice of type 7 with its name), then
  // the guest's close of the file.
  int CloseWhenAsked() {
    std::string host;
    auto asked = [&] {
      for (const auto& notice : OtherNotices())
        if (notice.first == kNoticeCloseFile) {
          host = notice.second.substr(1);
          return true;
        }
      return false;
    };
    if (!ServeUntil(asked)) return Fail("the host did not ask to close the file");
    RequestBuffer buffer{};
    buffer.bytes[2] = kCloseHostedFile;
    buffer.length = 4;
    SendRequest(slot_, &buffer);
    closed_ = true;
    std::printf("asked to close by %s\n", host.c_str());
    std::fflush(stdout);
    return 0;
  }

  // FIELD:TEXT (find, add with '=') or HOW:FIELD:TEXT (lookup).
  int Search(const std::string& verb, const std::string& rest) {
    std::string how, field = rest;
    if (verb == "lookup") {
      const size_t colon = rest.find(':');
      if (colon == std::string::npos) return Fail("bad lookup " + rest);
      how = rest.substr(0, colon);
      field = rest.substr(colon + 1);
    }
    const size_t split = field.find(verb == "add" ? '=' : ':');
    std::string serial;
    if (split == std::string::npos || !FromHex(field.substr(0, split), &serial) || serial.empty() || serial.size() > 8)
      return Fail("bad step " + verb + ":" + rest);
    const std::string text = field.substr(split + 1);
    if (text.size() > 255) return Fail("a text longer than 255 bytes");
    uint8_t fieldKey[10] = {uint8_t(serial.size() + 1), uint8_t(serial.size())};
    memcpy(fieldKey + 2, serial.data(), serial.size());
    uint8_t counted[256] = {uint8_t(text.size())};
    memcpy(counted + 1, text.data(), text.size());
    if (verb == "add") return AddRecord(fieldKey, counted);
    if (verb == "lookup") {
      const uint8_t flags = how == "lower" ? kLookupNearestLower : how == "higher" ? kLookupNearestHigher : 0;
      if (how != "exact" && flags == 0) return Fail("bad lookup " + how);
      StoreKey id;
      if (StoreLookupMatch(slot_, counted, fieldKey, flags, document_->scratchSlot, id) == 0)
        std::printf("lookup %s %s\n", how.c_str(), ToHex(id + 2, id[1]).c_str());
      else
        std::printf("lookup %s none\n", how.c_str());
      std::fflush(stdout);
      return 0;
    }
    uint8_t result = kFindCannot;
    {
      NodeCursor list = OpenTempResultList(nullptr, document_->scratchSlot);
      if (!list.open()) return Fail("no result list");
      result = StoreFindOrMatch(slot_, kRunFindRequest, fieldKey, counted, nullptr, list.slot(), nullptr);
      StoreKey id;
      if (list.First(id)) {
        do std::printf("%s\n", ToHex(id + 2, id[1]).c_str());
        while (list.Next(id));
      }
    }
    StoreKey listKey;
    TempResultListKey(nullptr, listKey);
    if (int16_t error = IgnoreMissing(StoreDelete(document_->scratchSlot, listKey)))
      return Fail("result list not removed: " + std::string(EngineErrorText(error)));
    std::printf("result %d\n", result);
    std::fflush(stdout);
    return 0;
  }

  // A new record: its id from the host, its text stored there and indexed
  // by the host.
  int AddRecord(const uint8_t* fieldKey, const uint8_t* text) {
    StoreKey id, dataKey, valueKey;
    if (!HostNewRecordId(document_, id)) return Fail("no new record id");
    RecordDataKey(id, dataKey);
    HostUnlockObject(document_, dataKey);
    if (!KeyJoin2(valueKey, dataKey, fieldKey)) return Fail("no value key");
    if (int16_t error = StorePutData(slot_, valueKey, text + 1, text[0]))
      return Fail(std::string("the value was refused: ") + EngineErrorText(error));
    if (!StoreInvertRecord(slot_, id, false)) return Fail("the host did not index the record");
    std::printf("added %s\n", ToHex(id + 2, id[1]).c_str());
    std::fflush(stdout);
    return 0;
  }

  // Every top-level sub-tree of the shared file into a new local FILE.
  int CopyWhole(const std::string& path) {
    std::vector<std::vector<uint8_t>> keys;
    StoreKey key;
    StoreSeekFirst(slot_);
    while (StoreNextKey(slot_, key)) keys.emplace_back(key, key + key[0] + 1);
    LocalFile local;
    if (!local.Open(path, true)) return Fail("cannot create " + path);
    int requests = 0;
    for (const std::vector<uint8_t>& top : keys) {
      if (!CopyKeyAs(local.slot, slot_, top.data(), top.data(), 0)) return Fail("copy failed at " + ToHex(top.data() + 1, top[0]));
      requests += LastTransferRequests();
    }
    const int16_t closed = local.Close();
    StoreFreeCursor(local.slot);
    if (closed) return Fail("cannot close " + path + ": " + ErrorText(closed));
    std::printf("copied %zu keys in %d requests\n", keys.size(), requests);
    std::fflush(stdout);
    return 0;
  }

  int BigPut(const std::string& step, const std::string& rest) {
    StoreKey key;
    size_t equals = rest.find('=');
    std::string value;
    if (equals == std::string::npos || !KeyFrom(rest.substr(0, equals), key) ||
        !FromHex(rest.substr(equals + 1), &value))
      return Fail("bad step " + step);
    XHandle handle = _XNewHandle(int32_t(value.size()));
    if (!value.empty()) std::memcpy(*handle, value.data(), value.size());
    const int16_t error =
        StoreBigPutThrough(slot_, document_->scratchSlot, key, handle, int32_t(value.size()));
    XDisposeHandle(handle);
    if (error == kEngineNoErr) return 0;
    if (Lost()) return HostLost(Lost());
    return Fail("bigput " + rest.substr(0, equals) + " refused: " + ErrorText(error));
  }

  int BigGet(const std::string& text, const uint8_t* key) {
    XHandle handle = _XNewHandle(0);
    int32_t length = 0;
    const bool found = StoreBigGetThrough(slot_, document_->scratchSlot, key, &handle, &length) == kEngineNoErr;
    if (found) std::printf("value %s %s\n", text.c_str(), ToHex(reinterpret_cast<uint8_t*>(*handle), size_t(length)).c_str());
    XDisposeHandle(handle);
    if (found) return 0;
    if (Lost()) return HostLost(Lost());
    std::printf("missing %s\n", text.c_str());
    return 0;
  }

  int AwaitNotice(const std::string& text, const uint8_t* id) {
    StoreKey queued;
    KeyJoin2(queued, kChangeNoticesKey, id);
    uint8_t value[4] = {0};
    if (!ServeUntil([&] { return StoreGet(document_->scratchSlot, queued, value); }))
      return Fail("no notice for " + text);
    std::printf("notice %s %d\n", text.c_str(), value[1]);
    return 0;
  }

  // Another user's published change of the layout (notice 9).
  int AwaitLayoutNotice(const std::string& text, const uint8_t* key) {
    const std::string wanted(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
    auto arrived = [&] {
      for (const auto& notice : OtherNotices())
        if (notice.first == kNoticeLayoutUnlocked && notice.second == wanted) return true;
      return false;
    };
    if (!ServeUntil(arrived)) return Fail("no layout notice for " + text);
    std::printf("notice layout %s %d\n", text.c_str(), int(kNoticeLayoutUnlocked));
    std::fflush(stdout);
    return 0;
  }

  int AwaitAddedLayout() {
    std::string added;
    auto arrived = [&] {
      for (const auto& notice : OtherNotices())
        if (notice.first == kNoticeObjectAdded) return !(added = notice.second).empty();
      return false;
    };
    if (!ServeUntil(arrived)) return Fail("no new layout told");
    std::printf("notice layout %s %d\n", ToHex(reinterpret_cast<const uint8_t*>(added.data()) + 1,
                                              uint8_t(added[0])).c_str(), int(kNoticeObjectAdded));
    std::fflush(stdout);
    return 0;
  }

  // As Delete Layout does it from a window editing the layout: the editing
  // lock (held since its making for a layout this user made), the data's
  // lock taken over in the second mode, then request 31.
  int DeleteLayout(const std::string& text, const uint8_t* key) {
    constexpr uint8_t kDeleteLockKind = 2;
    StoreKey dataKey;
    if (!tabulo::layout::LayoutDataKey(key, dataKey)) return Fail("not a layout key " + text);
    const std::string bytes(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
    if (madeLayouts_.count(bytes) == 0 &&
        tabulo::layout::RequestLayoutLock(slot_, tabulo::layout::kLockLayoutRequest, key) != 0)
      return Fail("in use: " + text);
    if (!tabulo::core::sharing::HostLockKeyAlt(slot_, dataKey, kDeleteLockKind)) return Fail("no lock on " + text);
    const tabulo::layout::LayoutDeletion deletion = tabulo::layout::RequestDeleteLayout(slot_, key);
    if (deletion == tabulo::layout::LayoutDeletion::kDeleted) std::printf("deleted %s\n", text.c_str());
    else if (deletion == tabulo::layout::LayoutDeletion::kLastLayout) std::printf("alert %d\n", int(tabulo::layout::kLastLayoutNotDeleted));
    else return Fail("delete " + text + " failed");
    std::fflush(stdout);
    return 0;
  }

  int AwaitCatalogNotice(const std::string& text, const uint8_t* key) {
    const std::string wanted(reinterpret_cast<const char*>(key), size_t(key[0]) + 1);
    auto arrived = [&] {
      for (const auto& notice : OtherNotices())
        if (notice.first == kNoticeCatalog && notice.second == wanted) return true;
      return false;
    };
    if (!ServeUntil(arrived)) return Fail("no catalog notice for " + text);
    std::printf("notice %s %d\n", text.c_str(), int(kNoticeCatalog));
    return 0;
  }

  // Scripts through the host: a new one (one Beep step) or new steps for
  // one, each told to the other users with request 39; the Scripts menu
  // once the host's notice 11 arrived; a run of a script as tqdb trace
  // lists it.
  int Scripts(const std::string& verb, const std::string& rest) {
    using tabulo::scripts_dialog::ScriptKey;
    if (verb == "scripts") {
      const long wanted = std::strtol(rest.c_str(), nullptr, 10);
      auto arrived = [&] {
        long count = 0;
        for (const auto& notice : OtherNotices()) count += notice.first == kNoticeScripts;
        return count >= wanted;
      };
      if (!ServeUntil(arrived)) return Fail("no scripts notice");
      std::printf("notice scripts %d\n", int(kNoticeScripts));
      PrintScriptsMenu(document_);
      return 0;
    }
    if (verb == "run") return TraceDocumentScript(document_, "", {rest});
    const size_t colon = rest.find(':');
    const std::string name = verb == "script" ? rest : rest.substr(0, colon);
    ScriptKey id{};
    std::vector<uint8_t> codes = {93};
    if (verb == "script") {
      if (int16_t error = tabulo::scripts_dialog::CreateScript(document_, name, true, &id))
        return Fail(std::string("the script was not made: ") + EngineErrorText(error));
    } else {
      if (colon == std::string::npos || !ScriptIdNamed(document_, name, &id)) return Fail("no script " + name);
      codes.clear();
      std::istringstream list(rest.substr(colon + 1));
      for (std::string code; std::getline(list, code, ',');) codes.push_back(uint8_t(std::atoi(code.c_str())));
    }
    tabulo::scripts_dialog::CStepListDataSpec steps(document_);
    for (uint8_t code : codes) {
      tabulo::scripts_dialog::ScriptStep step;
      step.record[0] = 5;
      step.record[1] = code;
      if (!steps.InsertRow(steps.RowCount(), "", step)) return Fail("no room for the steps");
    }
    if (int16_t error = steps.SaveSteps(id.data(), true))
      return Fail(std::string("the steps were not stored: ") + EngineErrorText(error));
    if (!tabulo::scripts::SendScriptsChanged(slot_)) return Lost() ? HostLost(Lost()) : Fail("the host refused 39");
    std::printf("%s %s steps %zu\n", verb.c_str(), name.c_str(), codes.size());
    return 0;
  }

  int Transfer(const std::string& verb, const std::string& rest) {
    size_t first = rest.find(':');
    StoreKey key, destination;
    LocalFile local;
    if (verb == "pull") {
      if (first == std::string::npos || !KeyFrom(rest.substr(0, first), key)) return Fail("bad pull " + rest);
      if (!local.Open(rest.substr(first + 1), true)) return Fail("cannot create " + rest.substr(first + 1));
      if (!CopyKeyAs(local.slot, slot_, key, key, 0)) return Fail("pull failed");
      std::printf("pulled %s in %d requests\n", rest.substr(0, first).c_str(), LastTransferRequests());
    } else {
      size_t second = rest.find(':', first + 1);
      if (first == std::string::npos || second == std::string::npos ||
          !KeyFrom(rest.substr(first + 1, second - first - 1), key) || !KeyFrom(rest.substr(second + 1), destination))
        return Fail("bad push " + rest);
      if (!local.Open(rest.substr(0, first), false)) return Fail("cannot open " + rest.substr(0, first));
      if (!CopyKeyAs(slot_, local.slot, key, destination, 0)) return Fail("push failed");
      std::printf("pushed in %d requests\n", LastTransferRequests());
    }
    const int16_t closed = local.Close();
    StoreFreeCursor(local.slot);
    if (closed) return Fail("cannot close " + rest.substr(0, first) + ": " + ErrorText(closed));
    std::fflush(stdout);
    return 0;
  }

  int16_t slot_;
  DocRecord* document_;
  // The layouts this user made in the run: their editing lock is held since.
  std::set<std::string> madeLayouts_;
  bool closed_ = false;
};

#ifdef _WIN32
bool StatusListsFile(const uint8_t* status, uint16_t length, const std::string& fileName) {
  tabulo::documents::NodeWithFiles node;
  tabulo::documents::ParseNodeStatus(status, length, &node);
  for (const tabulo::documents::HostedFileEntry& file : node.files)
    if (file.name == fileName) return true;
  return false;
}

// The first node of `zone` whose status lists `fileName`: its address,
// printing "host NAME"; false when no node does.
bool FindHost(const std::string& zone, const std::string& fileName, uint8_t* address) {
  const hosts::TransportEntryTable& module = hosts::Transport();
  if (module.NS_GetNodeList == nullptr || module.NS_GetNodeStatus == nullptr) return false;
  uint8_t zoneName[256];
  zoneName[0] = uint8_t(zone.size() > 255 ? 255 : zone.size());
  memcpy(zoneName + 1, zone.data(), zoneName[0]);
  uint8_t* nodes = module.NS_GetNodeList(zoneName, ListIdle, 0);
  if (nodes == nullptr) return false;
  uint16_t count = 0;
  memcpy(&count, nodes, 2);
  bool found = false;
  for (uint16_t i = 0; i < count && !found; ++i) {
    const uint8_t* entry = nodes + 2 + i * tabulo::net::kNodeEntryBytes;
    uint16_t length = 0;
    uint8_t* status = module.NS_GetNodeStatus(&length, entry, ListIdle, 0);
    if (StatusListsFile(status, length, fileName)) {
      memcpy(address, entry, kNodeAddressBytes);
      std::printf("host %.*s\n", entry[36], reinterpret_cast<const char*>(entry + 37));
      found = true;
    }
    module.NS_FreeNodeStatus(status);
  }
  module.NS_FreeNodeList(nodes);
  return found;
}
#endif

// What the host's user says to the file's guests, written into SAYFILE,
// line by line: "close" asks them to close the file (kind 7), an
// "attention:" line sends raw bytes as tqdb_peer_checks.h says, any other
// text is sent as a message (kind 13). The file goes once it is said.
void SayLine(int16_t slot, std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (peer::SayAttention(line)) return;
  if (line == "close") {
    AskGuestsToClose(slot);
    std::printf("asked-to-close\n");
  } else {
    uint8_t text[256];
    text[0] = uint8_t(line.size() > 255 ? 255 : line.size());
    memcpy(text + 1, line.data(), text[0]);
    SendHostMessage(slot, text);
    std::printf("sent-message %s\n", line.c_str());
  }
  std::fflush(stdout);
}

void SayToGuests(int16_t slot, const std::string& sayFile) {
  if (!Exists(sayFile)) return;
  std::string text;
  {
    std::ifstream in(sayFile, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A shell's `echo ... >FILE` makes the file empty before it writes: taken
  // then, the lines would be lost with the file.
  if (text.empty() || text.back() != '\n') return;
  std::remove(sayFile.c_str());
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) SayLine(slot, line);
}

}  // namespace

int HostFile(const std::string& path, const std::string& portFile, uint32_t flushIntervalTicks) {
  std::string failure;
  NetworkSessionScope network;
  if (!RestartWithSharing("Host", FolderOf(portFile), &failure)) return Fail(failure);
  // The host searches and indexes for its guests with its own work record.
  IndexWork indexWork;
  if (!indexWork.ready) return Fail("no index work records");
  LocalFile file;
  if (!file.Open(path, false)) return Fail("cannot open " + path);
  uint8_t name[32];
  name[0] = file.spec.nameLength > 31 ? 31 : file.spec.nameLength;
  memcpy(name + 1, file.spec.name, name[0]);
  SharedFile* shared = AddSharedFile(file.slot, name, true);
  // A guest asking the others to close the file is let by the file's
  // password list, as the program's host lets it.
  tabulo::app::hosts::InstallClosePermission();
  // The holder's own open takes the file's opening information, as the
  // program's does: the orderly-close value is away while the file is
  // hosted, answered to guests from memory, and put back at the end.
  tabulo::documents::KeepOpenInfo(
      shared, tabulo::documents::AnswerOpenInfoRequest(file.slot, false, true, -1, kUnnamedLayout));
  const int32_t orderlyClose = shared->orderlyClose;
  // Each request served, with the blocks it asked the cache for, when asked.
  if (const char* traced = std::getenv("TQDB_TRACE_SERVED"); traced != nullptr && traced[0] == '1')
    SetServedRequestObserver([](uint8_t code, uint8_t replyByte, int64_t blocksAsked) {
      std::printf("served %d result %d blocks %lld\n", int(code), int(replyByte), static_cast<long long>(blocksAsked));
      std::fflush(stdout);
    });
  SetHostWorkService([](ServedRequest& served, SharedFile& sharedFile) {
    tabulo::documents::GuestAccessNote note;
    if (tabulo::documents::ServeGuestAccessNote(served, &note)) {
      std::printf("access-note %.*s %s %d\n", int(sharedFile.name[0]),
                  reinterpret_cast<const char*>(sharedFile.name + 1), note.guest.c_str(), int(note.noteByte));
      std::fflush(stdout);
      return true;
    }
    if (tabulo::layout::ServeLayoutRequest(served, sharedFile)) {
      std::printf("layout-request %d length %d\n", int(served.code), int(*served.length));
      std::fflush(stdout);
      return true;
    }
    if (tabulo::scripts::ServeScriptsChanged(served, sharedFile)) {
      std::printf("scripts-changed length %d\n", int(*served.length));
      std::fflush(stdout);
      return true;
    }
    return tabulo::documents::ServeOpenInfoRequest(served, sharedFile, kUnnamedLayout);
  });
#ifdef _WIN32
  // Announcing the file makes the node visible: the module starts listening.
  std::vector<uint8_t> status = tabulo::documents::NodeStatusOfSharedFiles();
  int16_t announced = hosts::Transport().NS_SetNodeStatus(status.data(), int32_t(status.size()), ListIdle, 0);
  if (announced != 0) return Fail("cannot announce the file (" + std::to_string(announced) + ")");
  const uint8_t* zone = hosts::DefaultZoneEntry();  // the node's own address once it listens
  std::string named(reinterpret_cast<const char*>(zone + 1), zone[0]);
  if (!tabulo::documents::WriteSharingBlock(file.slot, name, zone)) return Fail("cannot write the sharing block");
#else
  uint16_t port = LoopbackListen(0);
  if (port == 0) return Fail("cannot listen");
  std::string named = std::to_string(port);
#endif
  {
    std::ofstream out(portFile + ".new");
    out << named << "\n";
  }
  std::rename((portFile + ".new").c_str(), portFile.c_str());
  SetFlushInterval(flushIntervalTicks);
  int64_t flushes = tabulo::engine::GetCacheFigures().completedFlushes;
  while (Exists(portFile)) {
    // What was served before this moment is in every flush that completes
    // from here: between the guests' requests once the interval has passed
    // (inside the poll), or in the idle work after it.
    const long long before = MonotonicMilliseconds();
    PollNetwork(0);
    SayToGuests(file.slot, portFile + ".say");
    StoreIdleFlush();
    const int64_t now = tabulo::engine::GetCacheFigures().completedFlushes;
    if (now != flushes) {
      flushes = now;
      std::printf("flushed %lld\n", before);
      std::fflush(stdout);
    }
    Pause();
  }
  StopNetworkSession();
  SetHostWorkService(nullptr);
  SetServedRequestObserver(nullptr);
#ifdef _WIN32
  tabulo::documents::WriteSharingBlock(file.slot, nullptr, nullptr);  // no longer shared
#endif
  if (orderlyClose != -1) {
    const uint8_t value[4] = {uint8_t(uint32_t(orderlyClose) >> 24), uint8_t(uint32_t(orderlyClose) >> 16),
                              uint8_t(uint32_t(orderlyClose) >> 8), uint8_t(orderlyClose)};
    if (int16_t error = StorePutData(file.slot, kOrderlyCloseKey, value, 4)) {
      NoteCloseResult(file.Close());
      return Fail(std::string("cannot mark the orderly close: ") + EngineErrorText(error));
    }
  }
  if (int16_t closed = file.Close()) return Fail("the hosted file could not be closed: " + ErrorText(closed));
  return 0;
}

int RunGuest(const std::vector<std::string>& arguments) {
  if (arguments.size() < 4) return Fail("guest HOST USER FILENAME WORKDIR STEP...");
  std::string failure;
  NetworkSessionScope network;
  if (!RestartWithSharing(arguments[1].c_str(), arguments[3], &failure)) return Fail(failure);
  IndexWork indexWork;
  if (!indexWork.ready) return Fail("no index work records");
  uint8_t address[kNodeAddressBytes] = {0};
#ifdef _WIN32
  if (!FindHost(arguments[0], arguments[2], address)) return Fail("no host of " + arguments[2] + " in " + arguments[0]);
#else
  LoopbackNodeAddress(uint16_t(std::stoi(arguments[0])), address);
#endif
  uint16_t session = 0;
  if (HostConnect(address, arguments[1].c_str(), &session) != 0) return Fail("no host at " + arguments[0]);
  QVFS spec{};
  NetFileBlock block{};
  if (!SpecFromPath(arguments[2], &spec)) return Fail("bad file name " + arguments[2]);
  int16_t slot = 0;
  StoreNewCursor(&slot);
  if (!StoreOpenFile(slot, &spec, &block, session, 0))
    return Fail("the host refused " + arguments[2] + " (" + std::to_string(StoreLastResult) + ")");
  LocalFile scratch;
  if (!scratch.Open(arguments[3] + "/" + arguments[1] + "-scratch.TQ5", true)) return Fail("no scratch file");
  DocRecord document;
  document.mainSlot = slot;
  document.scratchSlot = document.cacheSlot = scratch.slot;
  AddNoticeDocument(&document);
  SetOtherNoticeProc(KeepOtherNotice);
  SetNetworkMessageProc(KeepUserMessage);
  peer::WatchDocument(&document, slot);
  GuestRun run(slot, &document);
  int status = 0;
  for (size_t i = 4; i < arguments.size() && status == 0; ++i) {
    status = run.Step(arguments[i]);
    // Whatever a step made of a failed call, a lost host ends the guest.
    if (status == 0 && run.Lost()) status = HostLost(run.Lost());
  }
  SetOtherNoticeProc(nullptr);
  SetNetworkMessageProc(nullptr);
  RemoveNoticeDocument(&document);
  // The host writes the guest's last work at its close and answers what it
  // could not write.
  if (!run.closed()) {
    const int16_t closed = StoreCloseFile(slot);
    if (closed && status == 0) status = Fail("the close was refused: " + ErrorText(closed));
  }
  NoteCloseResult(scratch.Close());
  StopNetworkSession();
  return status;
}

}  // namespace tqdb
