// The messages a host sends its guests, from the host's call to the guest's
// dialog, over a host and two guests (Ann, Bob) in one process: the core
// hands them to the message store, the network poll shows its dialog (a
// scripted stand-in that steps it as the view's timer does), and the end of
// a close request's countdown marks both guests' documents for closing.
// Checked: the dialog each message shows (2560 for a message, 2558 for a
// request to close), the texts it gets (the list's templates with the
// host's name, a plain message with its sender), the countdown's seconds,
// a close request replacing a shown message's dialog, and what a hostile
// peer sends: a request to close from a session that does not host the
// document closes nothing, a message with control characters and "%0"
// shows cleaned and unexpanded, one whose length overruns what arrived
// shows nothing. A document cut off from its host gets its close mark too.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "network_message_flow.h"
#include "sharing/request_buffer.h"
#include "two_guests_fixture.h"

namespace tabulo::app::hosts {
namespace {

namespace sharing = core::sharing;
using core::DocRecord;

const std::vector<std::string> kTemplates = {"", "%0 closes its files. ", "%0 asks you to close a file. ",
                                             "Message from %0: ", " / "};

// What the dialog showed in one run.
struct DialogRun {
  int16_t dialogTemplate = 0;
  std::string text, sender;
  std::vector<int> seconds;
  size_t rows = 0;
  int16_t result = 0;
};

// Steps the dialog as its timer would, the clock moving five seconds a
// step; `during` runs once after the first step (something arriving while
// the dialog shows).
class ScriptedDialog : public NetworkMessageDialog {
 public:
  explicit ScriptedDialog(uint32_t* clock) : fClock(clock) {}
  int16_t Run(int16_t dialogTemplate, NetworkMessageStore& store) override {
    runs.emplace_back();
    DialogRun& run = runs.back();
    run.dialogTemplate = dialogTemplate;
    for (int step = 0; step < 100; ++step) {
      MessageDialogUpdate update = StepMessageDialog(store, dialogTemplate, kTemplates);
      if (update.endWith != 0) return run.result = update.endWith;
      if (update.textChanged) run.text = update.text, run.sender = update.sender;
      if (update.secondsChanged) run.seconds.push_back(update.seconds);
      run.rows += update.newRows.size();
      if (step == 0 && during) {
        during();
        during = nullptr;
      }
      *fClock += 5 * 60;
    }
    return 0;
  }
  std::vector<DialogRun> runs;
  std::function<void()> during;

 private:
  uint32_t* fClock;
};

class NetworkMessageFlow : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    MakeDocument(&annDocument_, annSlot_, "Ann");
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
    wiring_.store = &store_;
    wiring_.dialog = &dialog_;
    wiring_.markForClose = [this](DocRecord* document) { marked_.insert(document); };
    wiring_.beforeDialog = [this] { toldBefore_.push_back(dialog_.runs.size()); };
    InstallNetworkMessages(&wiring_);
  }
  void TearDown() override {
    InstallNetworkMessages(nullptr);
    TwoGuests::TearDown();
  }
  // Serves until every message arrived, then once as the idle pass does.
  static void Deliver() {
    for (int i = 0; i < 4; ++i) sharing::PollNetwork(sharing::kKeepHostMessages);
    sharing::PollNetwork(0);
  }
  static std::vector<uint8_t> Counted(const std::string& text) {
    std::vector<uint8_t> bytes{uint8_t(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
  }

  uint32_t clock_ = 5000;
  NetworkMessageStore store_{{[this] { return clock_; }, [this] { ++beeps_; },
                              [this] {
                                return std::vector<OpenGuestDocument>{GuestDocumentOf(&annDocument_),
                                                                      GuestDocumentOf(&bobDocument_)};
                              }},
                             30};
  ScriptedDialog dialog_{&clock_};
  NetworkMessageWiring wiring_;
  std::set<DocRecord*> marked_;
  int beeps_ = 0;
  std::vector<size_t> toldBefore_;  // the dialog runs already made each time the focus was told
};

TEST_F(NetworkMessageFlow, AHostsMessageShowsOnceAsAPlainMessageCountingDownAndClosesNothing) {
  std::vector<uint8_t> text = Counted("Back in 5 minutes");
  sharing::SendHostMessage(hostSlot_, text.data());
  Deliver();
  // Both guests got it; from one sender with one text it is one message.
  ASSERT_EQ(dialog_.runs.size(), 1u);
  const DialogRun& run = dialog_.runs[0];
  EXPECT_EQ(run.dialogTemplate, kPlainMessageDialog);
  EXPECT_EQ(run.text, "Back in 5 minutes");
  EXPECT_EQ(run.sender, "Hostess");
  EXPECT_EQ(run.seconds, (std::vector<int>{30, 25, 20, 15, 10, 5}));
  EXPECT_EQ(run.result, kMessageDialogOk);
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(marked_.empty());
  EXPECT_FALSE(store_.HasMessages());
}

TEST_F(NetworkMessageFlow, ARequestToCloseListsBothGuestsDocumentsAndMarksThemAtTheEndOfTheCountdown) {
  sharing::AskGuestsToClose(hostSlot_);
  Deliver();
  ASSERT_EQ(dialog_.runs.size(), 1u);
  EXPECT_EQ(dialog_.runs[0].dialogTemplate, kCloseRequestDialog);
  EXPECT_EQ(dialog_.runs[0].text, "Hostess asks you to close a file. ");
  EXPECT_EQ(dialog_.runs[0].rows, 2u);
  EXPECT_EQ(marked_, (std::set<DocRecord*>{&annDocument_, &bobDocument_}));
}

TEST_F(NetworkMessageFlow, ARequestToCloseArrivingWhileAMessageShowsReplacesItsDialog) {
  std::vector<uint8_t> text = Counted("Closing soon");
  sharing::SendHostMessage(hostSlot_, text.data());
  // The network is served during the dialog; the messages wait in the store.
  dialog_.during = [this] {
    sharing::AskGuestsToClose(hostSlot_);
    for (int i = 0; i < 4; ++i) sharing::PollNetwork(sharing::kKeepHostMessages);
  };
  Deliver();
  ASSERT_EQ(dialog_.runs.size(), 2u);
  EXPECT_EQ(dialog_.runs[0].dialogTemplate, kPlainMessageDialog);
  EXPECT_EQ(dialog_.runs[0].result, kReplacedByCloseRequest);
  EXPECT_EQ(dialog_.runs[1].dialogTemplate, kCloseRequestDialog);
  EXPECT_EQ(dialog_.runs[1].text, "Hostess asks you to close a file.  / Message from Hostess: Closing soon");
  EXPECT_EQ(dialog_.runs[1].result, kMessageDialogOk);
  EXPECT_EQ(marked_, (std::set<DocRecord*>{&annDocument_, &bobDocument_}));
  // Only the countdown waited: nothing shows at the next idle.
  sharing::PollNetwork(0);
  EXPECT_EQ(dialog_.runs.size(), 2u);
}

// The focused window is told once before the messages' dialog opens: for a
// plain message, once for a plain message replaced by a request to close
// (not again before the replacing run), never at an idle with nothing
// waiting.
TEST_F(NetworkMessageFlow, TheFocusedWindowIsToldOnceBeforeTheDialogOpens) {
  struct Case {
    const char* name;
    bool message, closeDuring;
    size_t runs;
  };
  const std::vector<Case> cases = {
      {"plain message", true, false, 1},
      {"replaced by a request to close", true, true, 2},
      {"nothing waiting", false, false, 0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    TearDown();
    SetUp();
    toldBefore_.clear();
    dialog_.runs.clear();
    dialog_.during = nullptr;
    std::vector<uint8_t> text = Counted("Closing soon");
    if (each.message) sharing::SendHostMessage(hostSlot_, text.data());
    if (each.closeDuring)
      dialog_.during = [this] {
        sharing::AskGuestsToClose(hostSlot_);
        for (int i = 0; i < 4; ++i) sharing::PollNetwork(sharing::kKeepHostMessages);
      };
    Deliver();
    sharing::PollNetwork(0);
    EXPECT_EQ(dialog_.runs.size(), each.runs);
    EXPECT_EQ(toldBefore_, each.runs > 0 ? std::vector<size_t>{0} : std::vector<size_t>{});
  }
}

// A host that stops answering Ann: her call gives up at its deadline, the
// storage alert shows once and her document (only hers) gets its close
// mark from the cut-off wiring, once however many calls fail after it; no
// message dialog opens.
TEST_F(NetworkMessageFlow, ADocumentCutOffFromItsHostIsMarkedForClosingOnce) {
  std::vector<DocRecord*> cutOff;
  wiring_.markCutOff = [&cutOff](DocRecord* document) { cutOff.push_back(document); };
  sharing::SetNetworkDeadlines({40, 40});
  const core::testing::HexKey key("020107");
  {
    core::ServeBlock stopped;
    EXPECT_EQ(core::StorePut(annSlot_, key, reinterpret_cast<const uint8_t*>("\x01q")), sharing::kErrCallFailed);
  }
  uint8_t value[8];
  EXPECT_FALSE(core::StoreGet(annSlot_, key, value));
  EXPECT_EQ(cutOff, std::vector<DocRecord*>{&annDocument_});
  EXPECT_EQ(core::StorePut(bobSlot_, key, reinterpret_cast<const uint8_t*>("\x01s")), 0);
  EXPECT_EQ(cutOff.size(), 1u);
  EXPECT_TRUE(dialog_.runs.empty());
  sharing::SetNetworkDeadlines({});
}

struct HostileCase {
  const char* what;
  bool fromBob;   // Ann's document named on Bob's session
  uint8_t type;
  std::vector<uint8_t> data;  // from the sender's name on
  bool shown;
  const char* text;
  std::set<DocRecord*> marked;
};

TEST_F(NetworkMessageFlow, WhatAHostilePeerSendsClosesNothingAndShowsBounded) {
  const core::StoreSlot ann = core::InspectSlot(annSlot_);
  ASSERT_NE(ann.cursorId, core::InspectSlot(bobSlot_).cursorId);
  const std::vector<HostileCase> cases = {
      {"a request to close Ann's document on Bob's session", true, 7, {4, 'E', 'v', 'i', 'l', 0}, false, "", {}},
      {"kind 14 on Bob's session closes Bob's files, not Ann's", true, 14, {4, 'E', 'v', 'i', 'l', 0}, true,
       "Evil closes its files. ", {&bobDocument_}},
      {"controls and a marker in a message", false, 13, {3, 'E', 0x07, 'v', 7, 'H', 'i', 0x01, '%', '0', 0x1B, 'x'},
       true, "Hi%0x", {}},
      {"a message longer than what arrived", false, 13, {2, 'E', 'v', 200, 'H', 'i'}, false, "", {}},
  };
  for (const HostileCase& each : cases) {
    dialog_.runs.clear();
    marked_.clear();
    uint8_t message[sharing::kAttentionBytes] = {};
    sharing::PutWord(message, ann.cursorId);
    message[2] = each.type;
    std::copy(each.data.begin(), each.data.end(), message + 4);
    sharing::OnAttention(each.fromBob ? bobSession_ : annSession_, message, int16_t(4 + each.data.size()));
    sharing::PollNetwork(0);
    EXPECT_EQ(dialog_.runs.size(), each.shown ? 1u : 0u) << each.what;
    if (each.shown && !dialog_.runs.empty()) {
      EXPECT_EQ(dialog_.runs[0].text, each.text) << each.what;
      if (each.type == 13) {
        EXPECT_EQ(dialog_.runs[0].sender, "Ev") << each.what;
      }
    }
    EXPECT_EQ(marked_, each.marked) << each.what;
  }
}

}  // namespace
}  // namespace tabulo::app::hosts
