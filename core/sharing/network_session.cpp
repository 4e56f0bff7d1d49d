// Start, stop and polling of the network side; the guest's sending path.
#include "sharing/network_session.h"

#include <cstring>
#include <map>
#include <vector>

#include "sharing/change_notices.h"
#include "sharing/host_dispatch.h"
#include "sharing/host_state.h"
#include "sharing/host_user_locks.h"
#include "sharing/request_codec.h"
#include "sharing/subtree_copy.h"
#include "shell_services.h"
#include "storage_engine.h"
#include "store_cursor.h"

namespace tabulo::core::sharing {
namespace {

const TransportEntryTable* gTransport = nullptr;
bool gRequestRefused = false;
int gServedCalls = 0;
// Passes of one poll while calls keep coming (the serve slice).
constexpr int kPassesPerPoll = 32;
NetworkDeadlines gDeadlines;
// Guest side: the sessions whose call failed, with the error it failed with.
std::map<uint16_t, int16_t> gFailedSessions;

uint32_t Ticks() { return Shell().tickCount(); }

// The wait of one call or attention message: the caller's own idle
// procedure runs as before; past the deadline the session is closed in the
// transport, whose wait then finds it gone and returns.
struct DeadlineWait {
  uint16_t session;
  uint32_t startTick;
  uint32_t limitTicks;
  TransportIdleProc idle;
  void* idleData;
  bool expired;
  bool asked = false;        // the host's user was asked about an unanswered guest
  void* question = nullptr;  // the question, while it shows
};
UnansweredGuestHooks gUnanswered;

bool Expire(DeadlineWait& wait) {
  if (wait.expired) return true;
  if (Ticks() - wait.startTick <= wait.limitTicks) return false;
  wait.expired = true;
  if (gTransport) gTransport->NS_CloseSession(wait.session);
  return true;
}

void DeadlineIdle(void* data) {
  DeadlineWait& wait = *static_cast<DeadlineWait*>(data);
  if (wait.expired) return;
  if (wait.idle) wait.idle(wait.idleData);
  Expire(wait);
}

// While the host waits for a guest to take an attention message it serves
// no requests (the message must reach the guest before anything else it
// would be told), so the wait is bounded: a guest that stopped reading is
// given up rather than keeping every other guest waiting.
void AttentionIdle(void* data) {
  DeadlineWait& wait = *static_cast<DeadlineWait*>(data);
  if (wait.expired) return;
  {
    ServeBlock block;
    PollNetwork(kKeepHostMessages);
  }
  const UnansweredGuestHooks& hooks = gUnanswered;
  if (!hooks.ask || !hooks.poll || !hooks.close) {
    Expire(wait);
    return;
  }
  if (Ticks() - wait.startTick <= wait.limitTicks) return;
  if (!wait.asked) {
    static const uint8_t kNoName[1] = {0};
    const GuestSession* guest = FindGuestSession(wait.session);
    wait.asked = true;
    wait.question = hooks.ask(guest ? guest->name : kNoName);
    // A question that could not be put up gives the guest up as without one.
    if (wait.question) return;
  }
  if (wait.question && hooks.poll(wait.question) != kGiveUpGuestItem) return;
  // The session's record goes at the next serve pass, which finds the
  // transport's session gone: the notices being sent still walk the list.
  wait.expired = true;
  if (gTransport) gTransport->NS_CloseSession(wait.session);
}

void SessionOpened(uint16_t session) { AddGuestSession(session); }

void ServeCall(uint16_t sessionId, uint8_t* buffer, int16_t* length) {
  GuestSession* session = FindGuestSession(sessionId);
  if (!session) {
    gRequestRefused = true;
    *length = 0;
    return;
  }
  Host().currentGuestId = sessionId;
  Host().currentSession = session;
  bool served = HostDispatch(&session->firstEntry, buffer, length);
  Host().currentGuestId = 0;
  Host().currentSession = nullptr;
  Host().currentEntry = nullptr;
  if (!served) {
    gRequestRefused = true;
    *length = 0;
  }
  ++gServedCalls;
}

void NetworkIdleHook() { PollNetwork(0); }
// The engine has stopped and closed every file: the network side lets go of
// what it kept without touching storage slots.
void UnloadHook() {
  if (!gTransport) return;
  ClearHostState(SlotRelease::kLeaveSlots);
  gTransport->NS_NetworkStop();
  gTransport = nullptr;
}
// The core's copies that reach a hosted slot: a pull from the host or a push to it.
bool CopyHostedTreeHook(int16_t source, const uint8_t* sourceKey, int16_t destination, const uint8_t* destinationKey,
                        bool keepMissingAsBareKey) {
  if (KindOfSlot(source) != kSlotHosted && KindOfSlot(destination) != kSlotHosted) return false;
  return CopyKeyAs(destination, source, sourceKey, destinationKey, keepMissingAsBareKey ? kCopyDescendCreate : 0);
}
const NetworkHooks kHooks{NetworkIdleHook, UnloadHook, CopyHostedTreeHook};

}  // namespace

bool StartNetworkSession(const TransportEntryTable* transport, const char* displayName, std::string* outcome) {
  ServeBlockCount = 1;
  // The transport may leave a name or a failure text of up to 255 characters.
  uint8_t name[kTransportNameBytes] = {0};
  size_t length = strlen(displayName);
  if (length > kHostNameBytes - 1) length = kHostNameBytes - 1;
  name[0] = uint8_t(length);
  memcpy(name + 1, displayName, length);
  gTransport = transport;
  bool started = transport && transport->NS_NetworkInit(name);
  if (outcome) outcome->assign(reinterpret_cast<const char*>(name + 1), name[0]);
  if (!started) {
    gTransport = nullptr;
    return false;
  }
  ServeBlockCount = 0;
  ClearHostState();
  if (name[0] > kHostNameBytes - 1) name[0] = kHostNameBytes - 1;
  memcpy(Host().hostDisplayName, name, size_t(name[0]) + 1);
  ClearHostMessagesWaiting();
  SetNetworkRunning(true);
  return true;
}

void StopNetworkSession() {
  gFailedSessions.clear();
  if (!gTransport) return;
  ClearHostState();
  gTransport->NS_NetworkStop();
  gTransport = nullptr;
  SetNetworkRunning(false);
  ServeBlockCount = 1;
}

const TransportEntryTable* CurrentTransport() { return gTransport; }
void SetNetworkDeadlines(const NetworkDeadlines& deadlines) { gDeadlines = deadlines; }
void SetUnansweredGuestHooks(const UnansweredGuestHooks& hooks) { gUnanswered = hooks; }
const NetworkDeadlines& CurrentNetworkDeadlines() { return gDeadlines; }

NetworkDeadlines DeadlinesWithSettings(NetworkDeadlines deadlines, const uint8_t* settings, size_t size) {
  if (settings == nullptr || size < 4) return deadlines;
  uint32_t both = 0;
  memcpy(&both, settings, sizeof both);
  if (const uint32_t attention = both & 0xFFFF) deadlines.attentionTicks = attention;
  return deadlines;
}

int16_t SessionFailure(uint16_t session) {
  auto found = gFailedSessions.find(session);
  return found == gFailedSessions.end() ? 0 : found->second;
}
const NetworkHooks& SharingNetworkHooks() { return kHooks; }

namespace {

// Takes attention messages and new sessions, then serves passes over the
// sessions while calls keep coming; a session whose call failed or was
// refused is closed. Answers the calls served.
int ServePasses() {
  int served = 0;
  ServeBlock block;
  uint8_t attention[kAttentionBytes];
  gTransport->NS_AttnReceived(attention, kAttentionBytes, OnAttention, nullptr, nullptr);
  gTransport->NS_OpenSessionReceived(SessionOpened);
  for (int pass = 0; pass < kPassesPerPoll; ++pass) {
    gServedCalls = 0;
    std::vector<uint16_t> ids;
    for (GuestSession* session = Host().sessions; session; session = session->next) ids.push_back(session->sessionId);
    for (uint16_t id : ids) {
      gRequestRefused = false;
      if (gTransport->NS_CallSessionReceived(id, ServeCall) != 0 || gRequestRefused) {
        CloseGuestSession(id);
        break;
      }
    }
    gTransport->NS_NetworkIdle();
    served += gServedCalls;
    if (gServedCalls == 0) break;
  }
  return served;
}

}  // namespace

void PollNetwork(uint8_t flags) {
  if (!gTransport) return;
  gTransport->NS_NetworkIdle();
  if (ServeBlockCount != 0) return;
  // Guests that write without pause leave the host no idle moment: the
  // storage's periodic flush runs between their requests as well, so what
  // was acknowledged is on the disk within the flush interval whatever the
  // load. Outside the serve block: no engine write is under way here.
  if (ServePasses() > 0) StoreIdleFlush();
  if (!(flags & kKeepHostMessages)) ShowWaitingHostMessages();
}

void CloseGuestSession(uint16_t sessionId) {
  if (GuestSession* session = FindGuestSession(sessionId)) RemoveGuestSession(session);
  if (gTransport) gTransport->NS_CloseSession(sessionId);
}

void CallIdle(void*) { PollNetwork(0); }

int16_t CallHost(uint16_t session, RequestBuffer* buffer, TransportIdleProc idle, void* idleData) {
  if (!gTransport) return kErrCallFailed;
  // A host that was lost once is not asked again: the call fails as the
  // first one did, without waiting on the transport.
  if (int16_t failed = SessionFailure(session)) return failed;
  DeadlineWait wait{session, Ticks(), gDeadlines.callTicks, idle, idleData, false};
  int16_t error = gTransport->NS_CallRemoteSession(session, buffer->bytes, &buffer->length, DeadlineIdle, &wait);
  if (wait.expired) error = kErrCallFailed;
  if (error != 0) {
    gFailedSessions[session] = error;
    return error;
  }
  // Attention messages that came in meanwhile.
  uint8_t attention[kAttentionBytes];
  gTransport->NS_AttnReceived(attention, kAttentionBytes, OnAttention, nullptr, nullptr);
  return 0;
}

int16_t SendAttention(uint16_t session, const uint8_t* message, int16_t length) {
  if (!gTransport) return kErrCallFailed;
  DeadlineWait wait{session, Ticks(), gDeadlines.attentionTicks, nullptr, nullptr, false};
  int16_t error = gTransport->NS_SendAttn(session, message, length, AttentionIdle, &wait);
  if (wait.question) gUnanswered.close(wait.question);
  return wait.expired ? kErrCallFailed : error;
}

int16_t HostConnect(const uint8_t* nodeAddress, const char* userName, uint16_t* session) {
  *session = 0;
  if (!gTransport) return StoreLastResult = kErrConnectFailed;
  int16_t error = gTransport->NS_OpenRemoteSession(nodeAddress, session, CallIdle, nullptr);
  if (error != 0) {
    *session = 0;
    return StoreLastResult = error == kErrNoHost ? kErrNoHost : kErrConnectFailed;
  }
  gFailedSessions.erase(*session);  // a new session under the number of one that failed
  uint8_t user[33], label[40], version[256];
  size_t length = strlen(userName) > 32 ? 32 : strlen(userName);
  user[0] = uint8_t(length);
  memcpy(user + 1, userName, length);
  static const char kLabel[] = "Tabulo (N)";
  label[0] = uint8_t(sizeof kLabel - 1);
  memcpy(label + 1, kLabel, sizeof kLabel - 1);
  gTransport->NS_NetworkVersion(version);
  RequestBuffer buffer;
  BuildIntroduction(&buffer, user, label, version);
  if (CallHost(*session, &buffer, CallIdle, nullptr) != 0) {
    gTransport->NS_CloseSession(*session);
    *session = 0;
    return StoreLastResult = kErrNoHost;
  }
  return 0;
}

bool AskOfferedFileName(uint16_t session, uint8_t* name) {
  name[0] = 0;
  RequestBuffer buffer;
  BeginRequest(&buffer, kNoRemoteCursor, kOfferedFileName);
  const uint8_t body[4] = {0, 0, 0, 0};
  AppendBytes(&buffer, body, 4);
  if (CallHost(session, &buffer, CallIdle, nullptr) != 0) return false;
  // The reply is the host's: a status byte 0, then the name within what arrived.
  if (buffer.length < 2 || buffer.bytes[0] != 0) return false;
  const int length = buffer.bytes[1];
  if (length == 0 || length > 31 || length + 2 > buffer.length) return false;
  memcpy(name, buffer.bytes + 1, size_t(length) + 1);
  return true;
}

void SendRequest(int16_t slot, RequestBuffer* buffer) {
  StoreSlot entry = InspectSlot(slot);
  if (entry.kind == kSlotLocal) {
    PutHostCursor(buffer->bytes, uint16_t(slot));
    if (!HostDispatch(&Host().hostEntries, buffer->bytes, &buffer->length)) buffer->length = 0;
    return;
  }
  if (entry.kind != kSlotHosted || entry.sessionId == 0) {
    buffer->length = 0;
    return;
  }
  PutWord(buffer->bytes, entry.cursorId);
  uint8_t code = buffer->bytes[2];
  int16_t error = CallHost(entry.sessionId, buffer, CallIdle, nullptr);
  if (error == 0) return;
  StoreLastResult = error;
  if (MakeFailureReply(code, buffer->bytes, &buffer->length)) MarkSessionCutOff(error, slot);
}

HostedReply SlotRequestProc(const HostedRequest& request) {
  if (IsOwnUserLockRequest(request)) return OwnUserLockRequest(request);
  RequestBuffer buffer;
  if (!EncodeSlotRequest(request, &buffer)) return HostedReply{};
  int16_t error = CallHost(request.sessionId, &buffer, CallIdle, nullptr);
  // A read that found nothing because the host is gone is not "missing": the
  // caller finds the network's error where a local read leaves a disk's.
  if (error != 0) StoreLastResult = error;
  if (error != 0 && MakeFailureReply(request.code, buffer.bytes, &buffer.length))
    MarkSessionCutOff(error, request.slot);
  HostedReply reply = DecodeSlotReply(request.code, buffer);
  // A write the host never received is not stored (a field option request
  // may store the field's next serial value; a path's made-up cursor must
  // not read as a path made).
  // Nor is a lock the host never granted held.
  bool write = request.code == kPutValue || request.code == kPutKey || request.code == kFieldOption ||
               request.code == kMakePath || request.code == kDeleteKey || request.code == kLockObject;
  if (write && error != 0 && reply.result == 0) reply.result = error;
  if (request.code == kLockObject && !reply.bytes.empty()) KeepLockHolderName(reply.bytes);
  return reply;
}

}  // namespace tabulo::core::sharing
