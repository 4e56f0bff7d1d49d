// A guest that does not take an attention message, over a host and two
// guests in one process: the transport holds Bob's messages undelivered
// (as for a copy that stopped reading) and waits with the host's attention
// idle procedure until the session is closed or Bob reads again. Bob holds
// a host lock that Ann is refused. Checked, per the user's answer: past
// the attention time-out the question names Bob once; item 1 gives him
// up (his session goes at the next serve pass and Ann gets the lock); a
// Bob who reads again before that ends the question and keeps his session
// and lock; without the question's hooks, or when the question cannot be
// put up, he is given up at the time-out.
// Ann, who reads, gets the host's message whatever happens to Bob.
// The attention time-out comes from the network settings' low half: the
// question comes once that many ticks have passed, not before; a half of
// 0 or settings too short keep the default.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "two_guests_fixture.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::HexKey;

// Host-side sessions whose guest takes no attention message.
std::set<uint16_t>& Stopped() {
  static std::set<uint16_t> stopped;
  return stopped;
}

int16_t HeldSendAttn(uint16_t session, const uint8_t* message, int16_t length, TransportIdleProc idle,
                     void* idleData) {
  for (int step = 0; Stopped().count(session) && step < 100000; ++step) idle(idleData);
  if (Stopped().count(session)) return kErrCallFailed;
  return LoopbackTransport().NS_SendAttn(session, message, length, idle, idleData);
}

void ClosingSession(uint16_t session) {
  Stopped().erase(session);
  LoopbackTransport().NS_CloseSession(session);
}

const TransportEntryTable& HoldingTransport() {
  static const TransportEntryTable table = [] {
    TransportEntryTable copy = LoopbackTransport();
    copy.NS_SendAttn = HeldSendAttn;
    copy.NS_CloseSession = ClosingSession;
    return copy;
  }();
  return table;
}

enum class Answer { kGiveUp, kGuestReadsAgain, kNoQuestion, kQuestionNotShown };

// The question as the user sees it.
struct Question {
  std::vector<std::string> asked;
  int polls = 0, closed = 0;
  uint32_t askedAt = 0;
  Answer answer = Answer::kGiveUp;
  uint16_t bob = 0;
};
Question gQuestion;

void* Ask(const uint8_t* name) {
  gQuestion.askedAt = core::testing::gShellRecord.ticks;
  gQuestion.asked.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
  return gQuestion.answer == Answer::kQuestionNotShown ? nullptr : &gQuestion;
}
int16_t Poll(void*) {
  if (++gQuestion.polls < 3) return 0;
  if (gQuestion.answer == Answer::kGuestReadsAgain) {
    Stopped().erase(gQuestion.bob);
    return 0;
  }
  return kGiveUpGuestItem;
}
void Close(void*) { ++gQuestion.closed; }

class UnansweredGuest : public testing::TwoGuests {
 protected:
  const TransportEntryTable* Transport() override { return &HoldingTransport(); }
  void SetUp() override {
    TwoGuests::SetUp();
    gQuestion = Question{};
    Stopped().clear();
    RecordHostMessages();
    MakeDocument(&annDocument_, annSlot_, "Ann");
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
  }
  void TearDown() override {
    SetUnansweredGuestHooks({});
    SetNetworkDeadlines({});
    SetLockWaitLimits({nullptr, 3600});
    SetNetworkMessageProc(nullptr);
    Stopped().clear();
    TwoGuests::TearDown();
  }
};

TEST_F(UnansweredGuest, TheHostsUserDecidesWhetherAStoppedGuestIsGivenUp) {
  struct Case {
    Answer answer;
    size_t questions, closed;
    bool bobKept;
  };
  const std::vector<Case> cases = {
      {Answer::kGiveUp, 1, 1, false},
      {Answer::kGuestReadsAgain, 1, 1, true},
      {Answer::kNoQuestion, 0, 0, false},
      {Answer::kQuestionNotShown, 1, 0, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(int(each.answer));
    TearDown();
    SetUp();
    const HexKey key("020109");
    SetLockWaitLimits({nullptr, 30});
    ASSERT_TRUE(HostLockKey(bobSlot_, key, 2));
    EXPECT_FALSE(HostLockKey(annSlot_, key, 2));
    gQuestion.answer = each.answer;
    gQuestion.bob = HostSessionOf("Bob");
    ASSERT_NE(gQuestion.bob, 0);
    Stopped().insert(gQuestion.bob);
    if (each.answer != Answer::kNoQuestion) SetUnansweredGuestHooks({Ask, Poll, Close});
    SetNetworkDeadlines({60 * 60, 100});
    const uint8_t text[] = "\x05Hello";
    SendHostMessage(hostSlot_, text);
    for (int i = 0; i < 4; ++i) PollNetwork(kKeepHostMessages);
    EXPECT_EQ(gQuestion.asked, std::vector<std::string>(each.questions, "Bob"));
    EXPECT_EQ(gQuestion.closed, int(each.closed));
    EXPECT_EQ(gQuestion.polls, each.answer == Answer::kGiveUp || each.answer == Answer::kGuestReadsAgain ? 3 : 0);
    EXPECT_EQ(HostMessagesOn(annSession_), 1);
    EXPECT_EQ(HostMessagesOn(bobSession_), each.bobKept ? 1 : 0);
    EXPECT_EQ(FindGuestSession(gQuestion.bob) != nullptr, each.bobKept);
    EXPECT_EQ(HostLockKey(annSlot_, key, 2), !each.bobKept);
    EXPECT_NE(HostSessionOf("Ann"), 0);
  }
}

// The settings as the resource library keeps them: one 32-bit number in the
// machine's order, the attention time-out its low half.
std::vector<uint8_t> Settings(uint16_t attention, uint16_t slice) {
  const uint32_t both = uint32_t(slice) << 16 | attention;
  std::vector<uint8_t> bytes(sizeof both);
  memcpy(bytes.data(), &both, sizeof both);
  return bytes;
}

TEST_F(UnansweredGuest, TheNetworkSettingsSayWhenTheHostsUserIsAsked) {
  for (uint16_t attention : {uint16_t(100), uint16_t(400)}) {
    SCOPED_TRACE(attention);
    TearDown();
    SetUp();
    gQuestion.bob = HostSessionOf("Bob");
    Stopped().insert(gQuestion.bob);
    SetUnansweredGuestHooks({Ask, Poll, Close});
    const std::vector<uint8_t> settings = Settings(attention, 30);
    SetNetworkDeadlines(DeadlinesWithSettings({}, settings.data(), settings.size()));
    const uint32_t sent = core::testing::gShellRecord.ticks;
    const uint8_t text[] = "\x05Hello";
    SendHostMessage(hostSlot_, text);
    ASSERT_EQ(gQuestion.asked, std::vector<std::string>{"Bob"});
    // The clock moves on every reading: a few readings past the time-out.
    EXPECT_GT(gQuestion.askedAt - sent, attention);
    EXPECT_LT(gQuestion.askedAt - sent, attention + 20u);
  }
}

TEST(NetworkSettings, AHalfOfZeroOrTooFewBytesKeepTheDeadlines) {
  const NetworkDeadlines defaults{};
  const std::vector<uint8_t> set = Settings(300, 0), zero = Settings(0, 30);
  EXPECT_EQ(DeadlinesWithSettings(defaults, set.data(), set.size()).attentionTicks, 300u);
  EXPECT_EQ(DeadlinesWithSettings(defaults, set.data(), set.size()).callTicks, defaults.callTicks);
  EXPECT_EQ(DeadlinesWithSettings(defaults, zero.data(), zero.size()).attentionTicks, defaults.attentionTicks);
  EXPECT_EQ(DeadlinesWithSettings(defaults, set.data(), 3).attentionTicks, defaults.attentionTicks);
  EXPECT_EQ(DeadlinesWithSettings(defaults, nullptr, 4).attentionTicks, defaults.attentionTicks);
}

}  // namespace
}  // namespace tabulo::core::sharing
