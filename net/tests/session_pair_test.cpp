// A guest's and a host's session layer joined by in-memory connections: a
// call of the largest size round-trips while the guest waits in its idle
// procedure, attentions flow both ways with pause and resume, and a guest
// that calls while its previous call is still under way loses the session.
// A guest that stopped (its layer no longer run: no reads, no keep-alives)
// is told apart from a running one by its silence alone.
#include <gtest/gtest.h>

#include "fake_socket_ops.h"
#include "packet.h"
#include "session_layer.h"

namespace tabulo::net {
namespace {

using testing::FakeClock;
using testing::FakeSocketOps;

constexpr SocketHandle kGuestSocket = 1;
constexpr SocketHandle kHostSocket = 2;

struct Pair {
  FakeClock clock;
  FakeSocketOps guestOps;
  FakeSocketOps hostOps;
  SessionLayer guest{&guestOps, &clock, SessionLayerConfig{}};
  SessionLayer host{&hostOps, &clock, SessionLayerConfig{}};
  uint16_t guestSession = 0;
  uint16_t hostSession = 0;
  int idleCalls = 0;
  int16_t innerResult = 0;

  Pair() {
    guestSession = guest.AddSession(kGuestSocket, SessionKind::kOutgoing)->number;
    hostSession = host.AddSession(kHostSocket, SessionKind::kFreshIncoming)->number;
  }
  // Carries what each side sent to the other in chunks of 1,000 bytes and
  // lets both read it.
  void Pump() {
    Carry(guestOps.connections[kGuestSocket].sent, hostOps, kHostSocket);
    Carry(hostOps.connections[kHostSocket].sent, guestOps, kGuestSocket);
    while (!hostOps.connections[kHostSocket].incoming.empty() && host.Find(hostSession)) host.ReadPackets(hostSession);
    while (!guestOps.connections[kGuestSocket].incoming.empty() && guest.Find(guestSession)) {
      guest.ReadPackets(guestSession);
    }
  }
  static void Carry(std::vector<uint8_t>& sent, FakeSocketOps& to, SocketHandle socket) {
    for (size_t at = 0; at < sent.size(); at += 1000) {
      to.Arrive(socket, std::vector<uint8_t>(sent.begin() + at, sent.begin() + std::min(sent.size(), at + 1000)));
    }
    sent.clear();
  }
};

Pair* gPair;
void Double(uint8_t* bytes, uint16_t* length) {
  for (uint16_t i = 0; i < *length; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] * 2);
}
void HostServes(intptr_t userData) {
  Pair* pair = reinterpret_cast<Pair*>(userData);
  ++pair->idleCalls;
  pair->Pump();
  // Asked on every idle pass, also before the call has come (answered as no
  // call then): the round trip's result is what the test checks.
  static_cast<void>(pair->host.CallReceived(pair->hostSession, Double));
  pair->Pump();
}

TEST(SessionPairTest, LargestCallRoundTripsThroughTheIdleProcedure) {
  Pair pair;
  gPair = &pair;
  std::vector<uint8_t> buffer(kMaxPayloadBytes);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i % 101);
  uint16_t length = kMaxPayloadBytes;
  ASSERT_EQ(pair.guest.CallRemote(pair.guestSession, buffer.data(), &length, HostServes,
                                  reinterpret_cast<intptr_t>(&pair)), 0);
  EXPECT_EQ(length, kMaxPayloadBytes);
  for (size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], static_cast<uint8_t>((i % 101) * 2)) << i;
  EXPECT_GT(pair.idleCalls, 0);
  EXPECT_EQ(pair.host.Find(pair.hostSession)->kind, SessionKind::kGuest);
  EXPECT_EQ(pair.host.Find(pair.hostSession)->held, 0);
}

std::vector<int> gAttentions;
void CountAttention(uint16_t, uint8_t* bytes, int16_t length) { gAttentions.push_back(bytes[0]); }
void PumpOnly(intptr_t userData) {
  Pair* pair = reinterpret_cast<Pair*>(userData);
  ++pair->idleCalls;
  pair->Pump();
  // The host takes its attentions once the guest has been made to wait.
  if (pair->guest.Find(pair->guestSession)->paused) {
    uint8_t buffer[kMaxAttentionBytes];
    pair->host.DeliverAttentions(buffer, sizeof buffer, CountAttention, nullptr, 0);
    pair->Pump();
  }
}

TEST(SessionPairTest, AttentionsPauseTheSenderPastTenAndResumeWhenDelivered) {
  Pair pair;
  gAttentions.clear();
  for (int i = 0; i < 14; ++i) {
    uint8_t message[1] = {static_cast<uint8_t>(i)};
    ASSERT_EQ(pair.guest.SendAttention(pair.guestSession, message, 1, PumpOnly, reinterpret_cast<intptr_t>(&pair)), 0);
    pair.Pump();
  }
  // The eleventh paused the guest; its next send waited until the host took
  // the eleven and resumed it.
  EXPECT_FALSE(pair.guest.Find(pair.guestSession)->paused);
  uint8_t buffer[kMaxAttentionBytes];
  pair.host.DeliverAttentions(buffer, sizeof buffer, CountAttention, nullptr, 0);
  ASSERT_EQ(gAttentions.size(), 14u);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(gAttentions[i], i);
  EXPECT_GT(pair.idleCalls, 0);
}

// Lets the reply arrive, then calls again before the waiting call took it.
void CallAgain(intptr_t userData) {
  Pair* pair = reinterpret_cast<Pair*>(userData);
  HostServes(userData);
  uint8_t buffer[4] = {1, 2, 3, 4};
  uint16_t length = 4;
  pair->innerResult = pair->guest.CallRemote(pair->guestSession, buffer, &length, nullptr, 0);
}

TEST(SessionPairTest, ACallWhileAReplyIsHeldClosesTheSession) {
  Pair pair;
  uint8_t buffer[16] = {7};
  uint16_t length = 16;
  int16_t result = pair.guest.CallRemote(pair.guestSession, buffer, &length, CallAgain, reinterpret_cast<intptr_t>(&pair));
  EXPECT_EQ(pair.innerResult, kErrCallUnderWay);
  EXPECT_EQ(result, kErrNoSession);
  EXPECT_EQ(pair.guest.Find(pair.guestSession), nullptr);
}

TEST(SessionPairTest, OutgoingSessionsSendAKeepAliveAfterAMinuteOfSilence) {
  Pair pair;
  pair.clock.now = 1000 + 60000;
  pair.guest.SendDueKeepAlives();
  EXPECT_TRUE(pair.guestOps.TakeSentPackets(kGuestSocket).empty());
  pair.clock.now = 1000 + 60001;
  pair.guest.SendDueKeepAlives();
  auto sent = pair.guestOps.TakeSentPackets(kGuestSocket);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kKeepAlivePacket);
  pair.guestOps.connections[kGuestSocket].failSendsWith = 10054;
  pair.clock.now += 60001;
  pair.guest.SendDueKeepAlives();
  EXPECT_EQ(pair.guest.Find(pair.guestSession), nullptr);
}


// The host's attention to a guest, with the guest's copy running (its idle
// sends due keep-alives) or stopped (nothing of it runs) until the wait's
// idle pass `resumesAt`, and the host's user giving it up at pass `givenUpAt`
// (0: never). Each idle pass of the wait moves the clock one second on.
struct AttentionWait {
  Pair* pair;
  int passes = 0;
  int resumesAt = 0, givenUpAt = 0;
};
void WaitIdle(intptr_t userData) {
  AttentionWait& wait = *reinterpret_cast<AttentionWait*>(userData);
  ++wait.passes;
  wait.pair->clock.now += 1000;
  if (wait.passes == wait.givenUpAt) wait.pair->host.CloseSessionRecord(wait.pair->hostSession);
  if (wait.resumesAt != 0 && wait.passes >= wait.resumesAt) wait.pair->guest.SendDueKeepAlives();
  wait.pair->Pump();
}

// Checked: a guest heard within the silence a session may keep (180 s) gets
// the message at once, also one kept alive only by its keep-alives over
// four minutes; one unheard for longer makes the send wait in the idle
// procedure (where the host's user is asked): the wait ends with the
// message sent once the guest is heard again, with -20 when the host gives
// the guest up, and on its own after the silence once more with the
// time-out error and the session closed. Only the guest's own packets
// count: the host's earlier attention to the stopped guest does not.
TEST(SessionPairTest, AnAttentionWaitsForAGuestUnheardPastTheSilence) {
  const uint32_t silence = SessionLayerConfig{}.settings.silenceMilliseconds;
  struct Case {
    const char* name;
    uint32_t runningFor, stoppedFor;
    int resumesAt, givenUpAt;
    int16_t result;
    int passesAtLeast, passesAtMost;
  };
  const std::vector<Case> cases = {
      {"heard within the silence", 0, silence, 0, 0, 0, 0, 0},
      {"kept alive for four minutes", 240000, 1000, 0, 0, 0, 0, 0},
      {"stopped, then running again", 0, silence + 1, 5, 0, 0, 5, 5},
      {"stopped and given up", 0, silence + 1, 0, 20, kErrNoSession, 20, 20},
      {"stopped for good", 240000, silence + 1, 0, 0, kTimedOut, int(silence / 1000), int(silence / 1000) + 1},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Pair pair;
    // The guest's first call makes the host's side a guest session.
    std::vector<uint8_t> buffer(8, 3);
    uint16_t length = 8;
    ASSERT_EQ(pair.guest.CallRemote(pair.guestSession, buffer.data(), &length, HostServes,
                                    reinterpret_cast<intptr_t>(&pair)), 0);
    for (uint32_t ran = 0; ran < each.runningFor; ran += 1000) {
      pair.clock.now += 1000;
      pair.guest.SendDueKeepAlives();
      pair.Pump();
    }
    // Stopped: the host's message of a moment before lies unread.
    const uint8_t earlier[1] = {1};
    ASSERT_EQ(pair.host.SendAttention(pair.hostSession, earlier, 1, nullptr, 0), 0);
    pair.hostOps.connections[kHostSocket].sent.clear();
    pair.clock.now += each.stoppedFor;
    AttentionWait wait{&pair, 0, each.resumesAt, each.givenUpAt};
    const uint8_t message[1] = {42};
    const uint32_t started = pair.clock.now;
    EXPECT_EQ(pair.host.SendAttention(pair.hostSession, message, 1, WaitIdle, reinterpret_cast<intptr_t>(&wait)),
              each.result);
    EXPECT_GE(wait.passes, each.passesAtLeast);
    EXPECT_LE(wait.passes, each.passesAtMost);
    EXPECT_EQ(pair.host.Find(pair.hostSession) != nullptr, each.result == 0);
    const auto sent = pair.hostOps.TakeSentPackets(kHostSocket);
    EXPECT_EQ(sent.size(), each.result == 0 ? 1u : 0u);
    if (!sent.empty()) EXPECT_EQ(sent[0], (std::pair<uint8_t, std::vector<uint8_t>>{kAttentionPacket, {42}}));
    if (each.result == kTimedOut) EXPECT_GT(pair.clock.now - started, silence);
  }
}

}  // namespace
}  // namespace tabulo::net
