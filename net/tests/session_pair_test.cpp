// A guest's and a host's session layer joined by in-memory connections: a
// call of the largest size round-trips while the guest waits in its idle
// procedure, attentions flow both ways with pause and resume, and a guest
// that calls while its previous call is still under way loses the session.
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

}  // namespace
}  // namespace tabulo::net
