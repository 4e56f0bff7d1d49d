// A guest whose copy stopped, over the session layer the transport modules
// run on: the sharing core's host and its guests Ann and Bob in one process,
// their connections in memory, the layer's clock the core's ticks. A stopped
// copy does nothing: its side of the connection is not read and it sends
// nothing, not even the keep-alives a running copy sends when silent. Bob
// holds a host lock that Ann is refused.
// Checked: while Bob runs, silent but for his keep-alives, the host's message
// reaches him without a question; once he has been stopped for longer than
// the silence limit, the host's message waits for him: past the attention
// time-out (the network settings' 100 ticks, not long after) the host's user
// is asked about him by name, once; item 1 gives him
// up (his session closed, Ann gets his lock at the next serve pass); a Bob
// who runs again before the answer takes the message, the question ends and
// he keeps his session and lock. Ann gets the message whatever Bob does.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_socket_ops.h"
#include "session_layer.h"
#include "sharing/guest_locks.h"
#include "two_guests_fixture.h"

namespace tabulo::net {
namespace {

using core::sharing::AttentionHandler;
using core::sharing::CallHandler;
using core::sharing::SessionOpenedHandler;
using core::sharing::TransportEntryTable;
using core::sharing::TransportIdleProc;
using core::testing::gShellRecord;

constexpr uint32_t kKeepAliveMs = 1000, kSilenceMs = 6000;

// The core's clock (60 ticks a second) read without moving it.
class TickClock : public SessionClock {
 public:
  uint32_t NowMilliseconds() override { return uint32_t(uint64_t(gShellRecord.ticks) * 1000 / 60); }
};

// One process's transport: the session layer over connections in memory,
// each socket paired with its peer's.
struct Wire {
  testing::FakeSocketOps ops;
  TickClock clock;
  SessionLayer layer{&ops, &clock, Config()};
  std::map<SocketHandle, SocketHandle> peer;
  std::set<SocketHandle> stopped;  // the sides of copies that do not run
  SocketHandle next = 100;
  static SessionLayerConfig Config() {
    SessionLayerConfig config;
    config.settings.keepAliveMilliseconds = kKeepAliveMs;
    config.settings.silenceMilliseconds = kSilenceMs;
    return config;
  }
  // What a running side sent reaches its peer; a stopped side sends nothing.
  void Pump() {
    for (auto& [socket, connection] : ops.connections) {
      if (connection.sent.empty()) continue;
      if (!stopped.count(socket)) ops.Arrive(peer[socket], connection.sent);
      connection.sent.clear();
    }
    std::vector<uint16_t> readable;
    for (NSSession* session = layer.Head(); session != nullptr; session = session->next)
      if (!stopped.count(session->socket) && !ops.connections[session->socket].incoming.empty())
        readable.push_back(session->number);
    for (uint16_t number : readable)
      while (layer.Find(number) && !ops.connections[layer.Find(number)->socket].incoming.empty())
        layer.ReadPackets(number);
  }
};
Wire* gWire = nullptr;

// The core's procedures behind the layer's, which carry no data of their own.
struct IdleCall {
  TransportIdleProc idle;
  void* data;
};
void CallCoreIdle(intptr_t data) {
  const IdleCall& call = *reinterpret_cast<IdleCall*>(data);
  if (call.idle) call.idle(call.data);
}
AttentionHandler gAttention = nullptr;
void DeliverToCore(uint16_t session, uint8_t* bytes, int16_t length) {
  if (gAttention) gAttention(session, bytes, length);
}
CallHandler gCall = nullptr;
uint16_t gCallSession = 0;
void ServeForCore(uint8_t* bytes, uint16_t* length) {
  int16_t served = int16_t(*length);
  gCall(gCallSession, bytes, &served);
  *length = uint16_t(served < 0 ? 0 : served);
}

int16_t Init(uint8_t*) { return 1; }
void Stop() { gWire->layer.Stop(); }
int16_t OpenRemote(const uint8_t*, uint16_t* session, TransportIdleProc, void*) {
  const SocketHandle guestSide = gWire->next++, hostSide = gWire->next++;
  gWire->peer[guestSide] = hostSide;
  gWire->peer[hostSide] = guestSide;
  NSSession* outgoing = gWire->layer.AddSession(guestSide, SessionKind::kOutgoing);
  if (outgoing == nullptr || gWire->layer.AddSession(hostSide, SessionKind::kFreshIncoming) == nullptr) return -1;
  *session = outgoing->number;
  return 0;
}
int16_t CallRemote(uint16_t session, uint8_t* buffer, int16_t* length, TransportIdleProc idle, void* data) {
  IdleCall call{idle, data};
  uint16_t size = uint16_t(*length);
  const int16_t error = gWire->layer.CallRemote(session, buffer, &size, CallCoreIdle, reinterpret_cast<intptr_t>(&call));
  *length = int16_t(size);
  return error;
}
void AttnReceived(uint8_t* buffer, int16_t size, AttentionHandler handler, TransportIdleProc idle, void* data) {
  IdleCall call{idle, data};
  gAttention = handler;
  gWire->layer.DeliverAttentions(buffer, size, DeliverToCore, CallCoreIdle, reinterpret_cast<intptr_t>(&call));
}
int16_t SendAttn(uint16_t session, const uint8_t* message, int16_t length, TransportIdleProc idle, void* data) {
  IdleCall call{idle, data};
  return gWire->layer.SendAttention(session, message, length, CallCoreIdle, reinterpret_cast<intptr_t>(&call));
}
void OpenSessionReceived(SessionOpenedHandler handler) { gWire->layer.ReportOpenedSession(handler); }
int16_t CallSessionReceived(uint16_t session, CallHandler handler) {
  gCall = handler;
  gCallSession = session;
  return gWire->layer.CallReceived(session, ServeForCore);
}
void CloseSession(uint16_t session) {
  // The peer finds the connection closed at its next read.
  if (NSSession* record = gWire->layer.Find(session)) gWire->ops.connections[gWire->peer[record->socket]].peerClosed = true;
  gWire->layer.CloseSessionRecord(session);
}
void Idle() {
  gWire->Pump();
  gWire->layer.SendDueKeepAlives();
  gWire->Pump();
}
void Version(uint8_t* buffer) {
  buffer[0] = 4;
  memcpy(buffer + 1, "Wire", 4);
}
const TransportEntryTable kWireTransport{Init,    Stop,         OpenRemote, CallRemote, AttnReceived, SendAttn,
                                         OpenSessionReceived, CallSessionReceived, CloseSession, Idle, Version};

enum class Answer { kGiveUp, kBobRunsAgain };
struct Question {
  std::vector<std::string> asked;
  int polls = 0, closed = 0;
  uint32_t askedAt = 0;
  Answer answer = Answer::kGiveUp;
  SocketHandle bobSide = kNoSocket;
};
Question gQuestion;
void* Ask(const uint8_t* name) {
  gQuestion.askedAt = gShellRecord.ticks;
  gQuestion.asked.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
  return &gQuestion;
}
int16_t Poll(void*) {
  if (++gQuestion.polls < 3) return 0;
  if (gQuestion.answer == Answer::kBobRunsAgain) {
    gWire->stopped.erase(gQuestion.bobSide);
    return 0;
  }
  return core::sharing::kGiveUpGuestItem;
}
void Close(void*) { ++gQuestion.closed; }

class StoppedGuest : public core::sharing::testing::TwoGuests {
 protected:
  const TransportEntryTable* Transport() override { return &kWireTransport; }
  void SetUp() override {
    wire_ = std::make_unique<Wire>();
    gWire = wire_.get();
    gQuestion = Question{};
    TwoGuests::SetUp();
    RecordHostMessages();
    MakeDocument(&annDocument_, annSlot_, "Ann");
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
  }
  void TearDown() override {
    core::sharing::SetUnansweredGuestHooks({});
    core::sharing::SetNetworkDeadlines({});
    core::sharing::SetLockWaitLimits({nullptr, 3600});
    core::sharing::SetNetworkMessageProc(nullptr);
    TwoGuests::TearDown();
    gWire = nullptr;
    wire_.reset();
  }
  // The serve passes and keep-alives of `seconds` of the process's running.
  static void Run(int seconds) {
    for (int i = 0; i < seconds * 4; ++i) {
      gShellRecord.ticks += 15;
      core::sharing::PollNetwork(0);
    }
  }
  std::unique_ptr<Wire> wire_;
};

TEST_F(StoppedGuest, TheHostsUserIsAskedOnlyAboutAGuestUnheardPastTheSilence) {
  struct Case {
    const char* name;
    bool stopped;
    Answer answer;
    size_t questions;
    bool bobKept;
  };
  const std::vector<Case> cases = {
      {"running", false, Answer::kGiveUp, 0, true},
      {"stopped, given up", true, Answer::kGiveUp, 1, false},
      {"stopped, then running again", true, Answer::kBobRunsAgain, 1, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    TearDown();
    SetUp();
    const core::testing::HexKey key("020109");
    core::sharing::SetLockWaitLimits({nullptr, 30});
    ASSERT_TRUE(core::sharing::HostLockKey(bobSlot_, key, 2));
    EXPECT_FALSE(core::sharing::HostLockKey(annSlot_, key, 2));
    const NSSession* bob = gWire->layer.Find(bobSession_);
    ASSERT_NE(bob, nullptr);
    gQuestion.bobSide = bob->socket;
    gQuestion.answer = each.answer;
    if (each.stopped) gWire->stopped.insert(gQuestion.bobSide);
    core::sharing::SetUnansweredGuestHooks({Ask, Poll, Close});
    core::sharing::SetNetworkDeadlines({60 * 60, 100});
    // Longer than the silence limit with nothing to say but keep-alives.
    Run(int(kSilenceMs / 1000) + 2);
    ASSERT_NE(HostSessionOf("Bob"), 0);
    const uint8_t text[] = "\x05Hello";
    const uint32_t sent = gShellRecord.ticks;
    core::sharing::SendHostMessage(hostSlot_, text);
    Run(2);
    // Not before the attention time-out (100 ticks), nor long after it.
    if (each.questions != 0) EXPECT_GT(gQuestion.askedAt - sent, 100u);
    if (each.questions != 0) EXPECT_LT(gQuestion.askedAt - sent, 130u);
    EXPECT_EQ(gQuestion.asked, std::vector<std::string>(each.questions, "Bob"));
    EXPECT_EQ(gQuestion.closed, int(each.questions));
    EXPECT_EQ(HostMessagesOn(annSession_), 1);
    EXPECT_EQ(HostMessagesOn(bobSession_), each.bobKept ? 1 : 0);
    EXPECT_EQ(HostSessionOf("Bob") != 0, each.bobKept);
    EXPECT_EQ(core::sharing::HostLockKey(annSlot_, key, 2), !each.bobKept);
    EXPECT_NE(HostSessionOf("Ann"), 0);
  }
}

}  // namespace
}  // namespace tabulo::net
