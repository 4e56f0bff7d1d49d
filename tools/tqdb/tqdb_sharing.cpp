// host and guest: the core is started again with the sharing side's network
// hooks and request procedure, as a program that shares files starts it.
//
// Guest steps:
//   lock:KEY            "locked KEY" or "in use by NAME"
//   unlock:KEY          releases the lock (its change reaches the other users)
//   put:KEY=VALUE       stores a value through the host
//   get:KEY             "value KEY VALUE" or "missing KEY"
//   notice:ID           waits until a change notice for record ID arrives: "notice ID KIND"
//   pull:KEY:FILE       copies the sub-tree KEY into a new local FILE: "pulled KEY in N requests"
//   push:FILE:KEY:DEST  copies the sub-tree KEY of a local FILE to DEST on the host: "pushed ..."
//   signal:PATH         creates PATH (for steps of other processes to wait on)
//   await:PATH          serves and waits until PATH exists
// KEY and ID are hex segments joined by '/', VALUE hex.
#include "tqdb_sharing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>

#include "core_assembly.h"
#include "key_schema.h"
#include "records/record_core.h"
#include "records/record_set.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "sharing/host_state.h"
#include "sharing/loopback_transport.h"
#include "sharing/network_session.h"
#include "sharing/record_notices.h"
#include "sharing/subtree_copy.h"
#include "shell_services.h"
#include "storage_facade.h"
#include "store_key.h"
#include "tqdb_engine.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using namespace tabulo::core::sharing;

constexpr auto kStepWait = std::chrono::seconds(20);
constexpr auto kServePause = std::chrono::milliseconds(2);

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool RestartWithSharing(const char* displayName) {
  StopEngine();
  static ShellServices shell = StandInShellServices();
  CoreServices services = ToolCoreServices(&shell);
  services.network = &SharingNetworkHooks();
  services.hostedRequests = SlotRequestProc;
  if (StartCore(services).error != 0) return false;
  return StartNetworkSession(&LoopbackTransport(), displayName);
}

bool KeyFrom(const std::string& text, StoreKey key) {
  std::string bytes;
  // The text's key comes with its length byte.
  if (!PathFromHex(text, &bytes) || bytes.size() > 256) return false;
  memcpy(key, bytes.data(), bytes.size());
  return true;
}

// A file bound to a slot for the command's life.
struct LocalFile {
  QVFS spec{};
  NetFileBlock block{};
  int16_t slot = 0;
  bool Open(const std::string& path, bool create) {
    if (!SpecFromPath(path, &spec)) return false;
    StoreNewCursor(&slot);
    return create ? StoreCreateFile(slot, &spec, &block) : StoreOpenFile(slot, &spec, &block, 0, 0);
  }
};

// Serves and waits until the condition holds or the step's time is up.
template <typename Condition>
bool ServeUntil(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + kStepWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PollNetwork(0);
    std::this_thread::sleep_for(kServePause);
  }
  return true;
}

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
      StorePutData(slot_, key, value.data(), int32_t(value.size()));
    } else if (verb == "get" && KeyFrom(rest, key)) {
      uint8_t value[1024];
      uint16_t length = 0;
      if (StoreGetData(slot_, key, value, &length)) std::printf("value %s %s\n", rest.c_str(), ToHex(value, length).c_str());
      else std::printf("missing %s\n", rest.c_str());
    } else if (verb == "notice" && KeyFrom(rest, key)) {
      return AwaitNotice(rest, key);
    } else if (verb == "pull" || verb == "push") {
      return Transfer(verb, rest);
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

 private:
  int AwaitNotice(const std::string& text, const uint8_t* id) {
    StoreKey queued;
    KeyJoin2(queued, kChangeNoticesKey, id);
    uint8_t value[4] = {0};
    if (!ServeUntil([&] { return StoreGet(document_->scratchSlot, queued, value); }))
      return Fail("no notice for " + text);
    std::printf("notice %s %d\n", text.c_str(), value[1]);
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
    StoreCloseFile(local.slot);
    StoreFreeCursor(local.slot);
    std::fflush(stdout);
    return 0;
  }

  int16_t slot_;
  DocRecord* document_;
};

}  // namespace

int HostFile(const std::string& path, const std::string& portFile) {
  if (!RestartWithSharing("Host")) return Fail("the network could not start");
  LocalFile file;
  if (!file.Open(path, false)) return Fail("cannot open " + path);
  uint8_t name[32];
  name[0] = file.spec.nameLength > 31 ? 31 : file.spec.nameLength;
  memcpy(name + 1, file.spec.name, name[0]);
  AddSharedFile(file.slot, name, true);
  uint16_t port = LoopbackListen(0);
  if (port == 0) return Fail("cannot listen");
  {
    std::ofstream out(portFile + ".new");
    out << port << "\n";
  }
  std::rename((portFile + ".new").c_str(), portFile.c_str());
  while (Exists(portFile)) {
    PollNetwork(0);
    std::this_thread::sleep_for(kServePause);
  }
  StopNetworkSession();
  StoreCloseFile(file.slot);
  return 0;
}

int RunGuest(const std::vector<std::string>& arguments) {
  if (arguments.size() < 4) return Fail("guest PORT USER FILENAME WORKDIR STEP...");
  if (!RestartWithSharing(arguments[1].c_str())) return Fail("the network could not start");
  uint8_t address[kNodeAddressBytes];
  LoopbackNodeAddress(uint16_t(std::stoi(arguments[0])), address);
  uint16_t session = 0;
  if (HostConnect(address, arguments[1].c_str(), &session) != 0) return Fail("no host on port " + arguments[0]);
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
  GuestRun run(slot, &document);
  int status = 0;
  for (size_t i = 4; i < arguments.size() && status == 0; ++i) status = run.Step(arguments[i]);
  RemoveNoticeDocument(&document);
  StoreCloseFile(slot);
  StoreCloseFile(scratch.slot);
  StopNetworkSession();
  return status;
}

}  // namespace tqdb
