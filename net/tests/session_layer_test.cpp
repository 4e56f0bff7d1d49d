// The packet reader and the host's side of sessions, driven through
// in-memory connections: lengths a peer may not announce, held calls and
// what arrives behind them, the guest limit, attentions with their pause,
// and keep-alive probes of a silent guest on a test clock.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_socket_ops.h"
#include "packet.h"
#include "session_layer.h"

namespace tabulo::net {
namespace {

using testing::FakeClock;
using testing::FakeSocketOps;
using testing::MakePacket;

// Drives the session layer without sockets or real time: tests queue bytes on a fake connection,
// let the layer read them, then look at the session record and the packets sent back. Sessions are
// held by number and looked up anew, since a read, a reply or a probe may close one and end its
// record. Time moves only when a test sets the clock or when yields are told to advance it.
class SessionLayerTest : public ::testing::Test {
 protected:
  SessionLayerTest() : layer(&ops, &clock, SessionLayerConfig{}) {}

  uint16_t Accept(SocketHandle socket) { return layer.AddSession(socket, SessionKind::kFreshIncoming)->number; }
  // Reads while the connection has bytes, as read events keep coming.
  bool Read(uint16_t number) {
    bool wakes = false;
    for (auto& [socket, connection] : ops.connections) {
      // The session is looked up before each read because the read before it may have closed it,
      // and the loop must then leave the remaining chunks alone.
      while (!connection.incoming.empty() && layer.Find(number) && layer.Find(number)->socket == socket) {
        // The read stands left of the or, so it runs even when an earlier one already returned
        // true.
        wakes = layer.ReadPackets(number) || wakes;
      }
    }
    return wakes;
  }

  // The layer holds pointers to the sockets and the clock, so both are declared before it: they
  // are built first and destroyed last.
  FakeSocketOps ops;
  FakeClock clock;
  SessionLayer layer;
};

TEST_F(SessionLayerTest, LengthsOutsideTheHeaderAndTheLargestPacketCloseTheSession) {
  // Valid lengths run from 4, a bare header, to 4628. In the last case only the header has
  // arrived, so the session stays open and waits for the rest.
  struct Case { int announced; bool closes; } cases[] = {{0, true}, {3, true}, {4629, true}, {4, false}, {4628, false}};
  SocketHandle socket = 10;
  for (const Case& c : cases) {
    uint16_t number = Accept(++socket);
    // A call header announcing the length; its 4 bytes arrive.
    ops.Arrive(socket, MakePacket(kCallPacket, {}, c.announced));
    Read(number);
    EXPECT_EQ(layer.Find(number) == nullptr, c.closes) << "announced " << c.announced;
    EXPECT_EQ(ops.connections[socket].closed, c.closes) << "announced " << c.announced;
  }
}

TEST_F(SessionLayerTest, CallSplitOverReadsIsHeldOnlyWhenCompleteAndAKeepAliveBehindItCounts) {
  uint16_t number = Accept(20);
  std::vector<uint8_t> payload(3000);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> call = MakePacket(kCallPacket, payload);
  std::vector<uint8_t> keepAlive = MakePacket(kKeepAlivePacket, {});
  // The first chunk ends inside the header, after the length but before the type.
  ops.Arrive(20, std::vector<uint8_t>(call.begin(), call.begin() + 2));
  EXPECT_FALSE(Read(number));
  ops.Arrive(20, std::vector<uint8_t>(call.begin() + 2, call.begin() + 1500));
  EXPECT_FALSE(Read(number));
  // 1500 of 3004 bytes have come. The held length stays 0 until the call is whole, so a partial
  // call cannot be taken for a finished one.
  EXPECT_EQ(layer.Find(number)->held, 0);
  std::vector<uint8_t> rest(call.begin() + 1500, call.end());
  rest.insert(rest.end(), keepAlive.begin(), keepAlive.end());
  ops.Arrive(20, rest);
  clock.now = 5000;
  EXPECT_TRUE(Read(number));  // the rest of the call, then the keep-alive behind it
  NSSession* session = layer.Find(number);
  ASSERT_NE(session, nullptr);
  // The held length counts the header: 4 + 3000 = 3004. The keep-alive that came in the same chunk
  // is not part of it.
  EXPECT_EQ(session->held, call.size());
  // The first complete call is what turns a fresh connection into a guest.
  EXPECT_EQ(session->kind, SessionKind::kGuest);
  EXPECT_EQ(0, std::memcmp(session->large + 4, payload.data(), payload.size()));
  EXPECT_TRUE(ops.connections[20].incoming.empty());
  clock.now = 9000;
  ops.Arrive(20, keepAlive);
  EXPECT_FALSE(Read(number));  // read into the small buffer while the call is held
  // The held call stays untouched, yet the keep-alive renews the activity time, so a guest waiting
  // for its reply does not count as silent.
  EXPECT_EQ(layer.Find(number)->lastActivity, 9000u);
  EXPECT_EQ(layer.Find(number)->held, call.size());
  EXPECT_EQ(layer.GuestCount(), 1);
}

// A guest that stopped reading (its connection full, every send would
// block) keeps the host in its reply no longer than the silence a session
// may keep: the send gives up with the time-out error and the session is
// closed, so the host goes on serving the others.
TEST_F(SessionLayerTest, AReplyToAGuestThatStoppedReadingGivesUpAfterTheSilence) {
  uint16_t number = Accept(21);
  ops.Arrive(21, MakePacket(kCallPacket, {1, 2, 3, 4}));
  Read(number);
  ASSERT_NE(layer.Find(number)->held, 0);
  // Each blocked send uses up one count, so this many outlast the whole wait.
  ops.connections[21].wouldBlockSends = 1 << 30;
  ops.clock = &clock;
  // Yields are what move the clock during the wait. Without this step no time would pass and the
  // send would not reach its limit.
  ops.yieldMilliseconds = 1000;
  const uint32_t started = clock.now;
  EXPECT_EQ(layer.CallReceived(number, [](uint8_t*, uint16_t*) {}), kTimedOut);
  EXPECT_EQ(layer.Find(number), nullptr);
  EXPECT_TRUE(ops.connections[21].closed);
  const uint32_t waited = clock.now - started;
  // The wait ends at the first yield that takes it past the silence, so it overshoots by at most
  // one step of 1000 milliseconds.
  EXPECT_GT(waited, SessionLayerConfig{}.settings.silenceMilliseconds);
  EXPECT_LE(waited, SessionLayerConfig{}.settings.silenceMilliseconds + 1000);
}

TEST_F(SessionLayerTest, SecondCallWhileOneIsHeldClosesTheSessionButAnAttentionIsQueued) {
  uint16_t number = Accept(30);
  ops.Arrive(30, MakePacket(kCallPacket, {1, 2, 3}));
  EXPECT_TRUE(Read(number));
  ops.Arrive(30, MakePacket(kAttentionPacket, {9, 8}));
  EXPECT_TRUE(Read(number));
  // A held call does not stop other packets from being read: the attention is queued and the
  // session stays open.
  EXPECT_EQ(layer.QueuedAttentions(), 1u);
  ASSERT_NE(layer.Find(number), nullptr);
  ops.Arrive(30, MakePacket(kCallPacket, {4}));
  Read(number);
  EXPECT_EQ(layer.Find(number), nullptr);
  EXPECT_EQ(layer.GuestCount(), 0);
  // With the session gone the number is refused before the procedure is needed, so passing null
  // does no harm.
  EXPECT_EQ(layer.CallReceived(number, nullptr), kErrNoSession);
}

TEST_F(SessionLayerTest, TheTwentySixthGuestsFirstCallClosesItsConnection) {
  std::vector<uint16_t> numbers;
  for (int i = 0; i < 26; ++i) {
    numbers.push_back(Accept(100 + i));
    // The limit counts guests and not connections. All 26 are accepted, and the last is closed
    // only when its first call would make it a guest.
    ops.Arrive(100 + i, MakePacket(kCallPacket, {static_cast<uint8_t>(i)}));
    Read(numbers.back());
  }
  EXPECT_EQ(layer.GuestCount(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_NE(layer.Find(numbers[i]), nullptr) << i;
  EXPECT_EQ(layer.Find(numbers[25]), nullptr);
  EXPECT_TRUE(ops.connections[125].closed);
  // A closed guest frees its place.
  layer.CloseSessionRecord(numbers[0]);
  uint16_t late = Accept(200);
  ops.Arrive(200, MakePacket(kCallPacket, {1}));
  Read(late);
  EXPECT_NE(layer.Find(late), nullptr);
}

std::vector<uint8_t> gDelivered;
uint16_t gDeliveredFrom;
void RecordAttention(uint16_t session, uint8_t* bytes, int16_t length) {
  gDeliveredFrom = session;
  // An empty attention has no byte to read, so 0xFF is recorded for it and the delivery still
  // counts.
  gDelivered.push_back(length > 0 ? bytes[0] : 0xFF);
}

TEST_F(SessionLayerTest, TheEleventhAttentionPausesItsSenderOnceAndItsDeliveryResumes) {
  uint16_t number = Accept(40);
  // The threshold is 10, so the eleventh attention sends the pause. The four after it were already
  // under way and must be queued without a second pause.
  for (int i = 0; i < 15; ++i) ops.Arrive(40, MakePacket(kAttentionPacket, {static_cast<uint8_t>(i)}));
  for (int i = 0; i < 15; ++i) Read(number);
  auto sent = ops.TakeSentPackets(40);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kPauseAttentions);
  gDelivered.clear();
  uint8_t buffer[kMaxAttentionBytes];
  // Delivery keeps the order of arrival, and emptying the queue lets the paused sender go on with
  // a single resume packet.
  layer.DeliverAttentions(buffer, sizeof buffer, RecordAttention, nullptr, 0);
  ASSERT_EQ(gDelivered.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(gDelivered[i], i);
  EXPECT_EQ(gDeliveredFrom, number);
  sent = ops.TakeSentPackets(40);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kResumeAttentions);
}

TEST_F(SessionLayerTest, APeerSendingPastThePauseIsClosedAtAThousandQueued) {
  uint16_t number = Accept(50);
  // Exactly 1000 attentions may wait, and the one after them closes the session.
  for (int i = 0; i < kMaxQueuedAttentionsPerSession; ++i) {
    ops.Arrive(50, MakePacket(kAttentionPacket, {1}));
    Read(number);
  }
  ASSERT_NE(layer.Find(number), nullptr);
  ops.Arrive(50, MakePacket(kAttentionPacket, {1}));
  Read(number);
  EXPECT_EQ(layer.Find(number), nullptr);
  // Closing the session does not discard what it had queued; the refused attention is not added.
  EXPECT_EQ(layer.QueuedAttentions(), static_cast<size_t>(kMaxQueuedAttentionsPerSession));
}

// Turns 1 2 3 into 3 2 1 EE. The reply is built in the call's own buffer and its length passed
// back through the same pointer, so this also shows that a reply may be longer than its call.
void EchoReversed(uint8_t* bytes, uint16_t* length) {
  std::reverse(bytes, bytes + *length);
  bytes[*length] = 0xEE;
  *length = static_cast<uint16_t>(*length + 1);
}

TEST_F(SessionLayerTest, SilentGuestGetsTenKeepAlivesAfterTheSilenceAndTenMoreEachInterval) {
  uint16_t number = Accept(60);
  clock.now = 1000;
  ops.Arrive(60, MakePacket(kCallPacket, {1, 2, 3}));
  Read(number);
  EXPECT_EQ(layer.CallReceived(number, EchoReversed), 0);
  auto sent = ops.TakeSentPackets(60);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kReplyPacket);
  EXPECT_EQ(sent[0].second, (std::vector<uint8_t>{3, 2, 1, 0xEE}));
  // The guest was last heard at 1000. At 181000 the silence is exactly 180000 and not yet over; at
  // 181001 it is, and ten probes go out. The next ten are due a full 60000 later, at 241001, so
  // 241000 still sends none.
  struct Step { uint32_t at; size_t keepAlives; } steps[] = {
      {181000, 0}, {181001, 10}, {201000, 0}, {241000, 0}, {241001, 10}, {301001, 10}};
  for (const Step& step : steps) {
    clock.now = step.at;
    // No call is held at these times, so no reply goes out and the host's polling serves only to
    // check for silence.
    EXPECT_EQ(layer.CallReceived(number, EchoReversed), 0);
    sent = ops.TakeSentPackets(60);
    EXPECT_EQ(sent.size(), step.keepAlives) << "at " << step.at;
    for (auto& packet : sent) EXPECT_EQ(packet.first, kKeepAlivePacket);
  }
  // A probe that cannot be sent closes the silent guest.
  ops.connections[60].failSendsWith = 10054;
  // 70000 is more than the 60000 between probes, so this poll has to send one and meets the
  // failure.
  clock.now += 70000;
  EXPECT_EQ(layer.CallReceived(number, EchoReversed), kErrProbeFailed);
  EXPECT_EQ(layer.Find(number), nullptr);
}

TEST_F(SessionLayerTest, StatusRequestsAreAnsweredOnlyOnFreshConnectionsWhileAStatusIsSet) {
  uint16_t without = Accept(70);
  ops.Arrive(70, MakePacket(kStatusRequest, {}));
  Read(without);
  // With no status set, the request closes the connection and nothing is sent back.
  EXPECT_EQ(layer.Find(without), nullptr);
  EXPECT_TRUE(ops.TakeSentPackets(70).empty());

  const uint8_t status[] = {'a', 'b', 'c'};
  ASSERT_TRUE(layer.SetStatus(status, 3));
  uint16_t with = Accept(71);
  ops.Arrive(71, MakePacket(kStatusRequest, {}));
  Read(with);
  auto sent = ops.TakeSentPackets(71);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kStatusReply);
  EXPECT_EQ(sent[0].second, (std::vector<uint8_t>{'a', 'b', 'c'}));
  // The answer makes this a status session and not a guest. It is then no longer fresh, which is
  // why the second request closes it.
  EXPECT_EQ(layer.Find(with)->kind, SessionKind::kStatus);
  ops.Arrive(71, MakePacket(kStatusRequest, {}));
  Read(with);
  EXPECT_EQ(layer.Find(with), nullptr);
}

// A status longer than one packet holds is refused, and none is kept (a
// status request then closes as without one); clearing leaves none either.
TEST_F(SessionLayerTest, AStatusTooLongForAPacketIsRefusedAndNoneKept) {
  // The larger one is a byte too long: 4624 of payload and 4 of header fill the largest packet of
  // 4628.
  const std::vector<uint8_t> fits(size_t(kMaxPayloadBytes), 's'), over(size_t(kMaxPayloadBytes) + 1, 's');
  ASSERT_TRUE(layer.SetStatus(fits.data(), int(fits.size())));
  EXPECT_TRUE(layer.HasStatus());
  EXPECT_FALSE(layer.SetStatus(over.data(), int(over.size())));
  EXPECT_FALSE(layer.HasStatus()) << "the earlier status is not answered for the refused one";
  // A status is set again first, as the refusal left none for ClearStatus to remove.
  ASSERT_TRUE(layer.SetStatus(fits.data(), 3));
  layer.ClearStatus();
  EXPECT_FALSE(layer.HasStatus());
  uint16_t asking = Accept(75);
  ops.Arrive(75, MakePacket(kStatusRequest, {}));
  Read(asking);
  EXPECT_EQ(layer.Find(asking), nullptr);
  EXPECT_TRUE(ops.TakeSentPackets(75).empty());
}

TEST_F(SessionLayerTest, UnknownTypesAndRepliesOnIncomingSessionsClose) {
  // 7 is no packet type, a reply fits only a session on which this side made the call, and a
  // lookup request belongs in a datagram.
  uint8_t types[] = {7, kReplyPacket, kLookupRequest};
  SocketHandle socket = 80;
  for (uint8_t type : types) {
    uint16_t number = Accept(++socket);
    ops.Arrive(socket, MakePacket(type, {1}));
    Read(number);
    EXPECT_EQ(layer.Find(number), nullptr) << int(type);
  }
}

TEST_F(SessionLayerTest, SessionNumbersSkipZeroAndNumbersInUse) {
  uint16_t first = Accept(1);
  EXPECT_EQ(first, 1);
  // Run the counter round until it wraps past the session still open.
  for (int i = 0; i < 0xFFFF - 1; ++i) {
    // The 65534 rounds use up numbers 2 to 65535. Each session is closed at once, so only number 1
    // is still taken when the counter wraps.
    NSSession* session = layer.AddSession(2, SessionKind::kOutgoing);
    layer.CloseSessionRecord(session->number);
  }
  NSSession* wrapped = layer.AddSession(3, SessionKind::kOutgoing);
  EXPECT_EQ(wrapped->number, 2);  // 0 and 1 (still open) were skipped
  EXPECT_NE(layer.Find(first), nullptr);
}

TEST_F(SessionLayerTest, StopResumesPausedSendersAndClosesEverySession) {
  uint16_t number = Accept(90);
  // Eleven is the smallest count that pauses the sender, and so the smallest that leaves Stop
  // something to resume.
  for (int i = 0; i < 11; ++i) ops.Arrive(90, MakePacket(kAttentionPacket, {1}));
  for (int i = 0; i < 11; ++i) Read(number);
  // The pause packet is taken out here, so the check below sees only what Stop sends.
  ops.TakeSentPackets(90);
  layer.Stop();
  auto sent = ops.TakeSentPackets(90);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kResumeAttentions);
  EXPECT_TRUE(ops.connections[90].closed);
  // Stop empties the queue as well, whereas closing a single session leaves its attentions there.
  EXPECT_EQ(layer.QueuedAttentions(), 0u);
}

TEST_F(SessionLayerTest, MessageConnectionsRefuseKeepAlivesAndStatusRequestsWithoutTheIdentText) {
  SessionLayerConfig config;
  config.flavour = SessionFlavour::kMessage;
  // Matches the 534-byte first part of the call further down.
  config.sendChunkBytes = 534;
  layer.SetConfig(config);
  const uint8_t status[] = {5};
  ASSERT_TRUE(layer.SetStatus(status, 1));
  uint16_t keepAlive = Accept(300);
  ops.Arrive(300, MakePacket(kKeepAlivePacket, {}));
  Read(keepAlive);
  // The same packet on a stream connection counts as activity; here it ends the session.
  EXPECT_EQ(layer.Find(keepAlive), nullptr);
  uint16_t bare = Accept(301);
  ops.Arrive(301, MakePacket(kStatusRequest, {}));
  Read(bare);
  EXPECT_EQ(layer.Find(bare), nullptr);
  EXPECT_TRUE(ops.TakeSentPackets(301).empty());
  uint16_t identified = Accept(302);
  // The identification includes its zero byte, so the request carries 11 bytes of payload.
  std::vector<uint8_t> ident(kIdentText, kIdentText + kIdentBytes);
  ops.Arrive(302, MakePacket(kStatusRequest, ident));
  Read(identified);
  auto sent = ops.TakeSentPackets(302);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kStatusReply);
  // A call in two messages is held when its second part has come.
  uint16_t guest = Accept(303);
  std::vector<uint8_t> call = MakePacket(kCallPacket, std::vector<uint8_t>(1000, 3));
  ops.Arrive(303, std::vector<uint8_t>(call.begin(), call.begin() + 534));
  // The first 534 of 1004 bytes already make the read return true, although no call is held yet. A
  // partial call on a stream connection returns false.
  EXPECT_TRUE(Read(guest));
  EXPECT_EQ(layer.Find(guest)->held, 0);
  ops.Arrive(303, std::vector<uint8_t>(call.begin() + 534, call.end()));
  EXPECT_TRUE(Read(guest));
  EXPECT_EQ(layer.Find(guest)->held, call.size());
  // While it is held, a message that is not one whole packet closes.
  ops.Arrive(303, std::vector<uint8_t>{0, 8, kAttentionPacket, 0, 1});
  // The header announces 8 bytes but the message has 5. Parts are joined for a large call, but not
  // for what arrives while one is held.
  Read(guest);
  EXPECT_EQ(layer.Find(guest), nullptr);
}

}  // namespace
}  // namespace tabulo::net
