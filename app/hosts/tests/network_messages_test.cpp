// The network message store with its clock, beep and open documents given
// by the test: a table of message sequences (a request repeated for one
// document stored once with one beep, a second text from one sender
// replacing the first with a beep, a repeat about another document moving
// up without one, a sixth message pushing the oldest out, kind 14 closing
// every file of its host's session and none of another's, a request from a
// session that does not host the document ignored); the countdown (five
// more seconds for a request in its last 300 ticks, the seconds shown at
// multiples of 5, the end closing the listed files); a close request
// replacing a plain message's dialog; and peer texts read only as far as
// they arrived, without control characters, their "%0" never expanded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network_messages.h"

namespace tabulo::app::hosts {
namespace {

// Three open documents: two guests of session 4, one of session 9.
int gDocA, gDocB, gDocC;
const void* const kA = &gDocA;
const void* const kB = &gDocB;
const void* const kC = &gDocC;

std::vector<uint8_t> Attention(const std::string& sender, const std::string& message) {
  std::vector<uint8_t> bytes{uint8_t(sender.size())};
  bytes.insert(bytes.end(), sender.begin(), sender.end());
  bytes.push_back(uint8_t(message.size()));
  bytes.insert(bytes.end(), message.begin(), message.end());
  return bytes;
}

class NetworkMessages : public ::testing::Test {
 protected:
  NetworkMessageServices Services() {
    return {[this] { return now_; }, [this] { ++beeps_; },
            [] { return std::vector<OpenGuestDocument>{{kA, 4}, {kB, 4}, {kC, 9}}; }};
  }
  bool Add(NetworkMessageStore& store, const void* document, uint16_t session, uint8_t kind, const std::string& sender,
           const std::string& text) {
    std::vector<uint8_t> bytes = Attention(sender, text);
    return store.AddNetworkMessage(document, session, kind, bytes.data(), bytes.size());
  }
  uint32_t now_ = 1000;
  int beeps_ = 0;
};

struct Arrival {
  const void* document;
  uint16_t session;
  uint8_t kind;
  const char* sender;
  const char* text;
};
struct SequenceCase {
  const char* what;
  std::vector<Arrival> arrivals;
  size_t stored;
  int beeps;
  std::vector<const void*> closeList;
  const char* newestText;
};

TEST_F(NetworkMessages, SequencesOfMessagesAreStoredMergedAndBeepedAsTheRulesSay) {
  const std::vector<SequenceCase> cases = {
      {"one request to close, twice", {{kA, 4, 7, "Host", ""}, {kA, 4, 7, "Host", ""}}, 1, 1, {kA}, ""},
      {"a second text from one sender replaces the first",
       {{nullptr, 4, 13, "Host", "lunch"}, {nullptr, 4, 13, "HOST", "dinner"}}, 1, 2, {}, "dinner"},
      {"the same text about another document is a repeat",
       {{kA, 4, 7, "Host", ""}, {kB, 4, 7, "Host", ""}}, 1, 1, {kA, kB}, ""},
      {"other senders are other messages",
       {{nullptr, 4, 13, "Ann", "one"}, {nullptr, 4, 13, "Bob", "two"}}, 2, 2, {}, "two"},
      {"a sixth message pushes the oldest out",
       {{nullptr, 4, 13, "S1", "m1"}, {nullptr, 4, 13, "S2", "m2"}, {nullptr, 4, 13, "S3", "m3"},
        {nullptr, 4, 13, "S4", "m4"}, {nullptr, 4, 13, "S5", "m5"}, {nullptr, 4, 13, "S6", "m6"}},
       5, 6, {}, "m6"},
      {"kind 14 closes every file of its host's session", {{kA, 4, 14, "Host", ""}}, 1, 1, {kA, kB}, ""},
      {"a request from a session that does not host the document", {{kC, 4, 7, "Host", ""}, {kA, 9, 14, "Host", ""}},
       0, 0, {}, nullptr},
      {"a request without a document", {{nullptr, 4, 7, "Host", ""}}, 0, 0, {}, nullptr},
      {"a kind outside the three", {{kA, 4, 5, "Host", "x"}}, 0, 0, {}, nullptr},
  };
  for (const SequenceCase& each : cases) {
    beeps_ = 0;
    NetworkMessageStore store(Services(), 30);
    for (const Arrival& arrival : each.arrivals)
      Add(store, arrival.document, arrival.session, arrival.kind, arrival.sender, arrival.text);
    EXPECT_EQ(store.messages().size(), each.stored) << each.what;
    EXPECT_EQ(beeps_, each.beeps) << each.what;
    EXPECT_EQ(store.closeList(), each.closeList) << each.what;
    if (each.newestText) {
      ASSERT_FALSE(store.messages().empty()) << each.what;
      EXPECT_EQ(store.messages().front().text, each.newestText) << each.what;
    }
  }
}

TEST_F(NetworkMessages, ARequestInTheLastTicksGivesFiveMoreSecondsAndTheEndClosesTheListedFiles) {
  NetworkMessageStore store(Services(), 30);
  EXPECT_TRUE(Add(store, kA, 4, kCloseFileMessage, "Host", ""));
  ASSERT_EQ(store.DialogToShow(), kCloseRequestDialog);
  store.DialogOpened(kCloseRequestDialog);
  EXPECT_EQ(store.DialogToShow(), 0);
  NetworkMessageStore::Step step = store.Tick();
  EXPECT_EQ(step.remainingSeconds, 30);
  EXPECT_TRUE(step.secondsShown);
  now_ += 60;
  step = store.Tick();
  EXPECT_EQ(step.remainingSeconds, 29);
  EXPECT_FALSE(step.secondsShown) << "29 is no multiple of 5";
  // 3 seconds left: a request for another document takes the dialog's
  // message up by itself (false) and gives five more seconds.
  now_ = 1000 + 1800 - 180;
  EXPECT_FALSE(Add(store, kB, 4, kCloseHostFilesMessage, "Host", ""));
  step = store.Tick();
  EXPECT_EQ(step.remainingSeconds, 8);
  EXPECT_EQ(step.timeoutTicks, 480u);
  EXPECT_FALSE(step.countdownOver);
  EXPECT_EQ(store.NewCloseListRows(), (std::vector<const void*>{kA, kB}));
  EXPECT_TRUE(store.NewCloseListRows().empty());
  now_ += 480;
  step = store.Tick();
  EXPECT_TRUE(step.countdownOver);
  EXPECT_EQ(store.Accept(), (std::vector<const void*>{kA, kB}));
  store.DialogClosed(false);
  EXPECT_FALSE(store.HasMessages());
  EXPECT_TRUE(store.closeList().empty());
}

TEST_F(NetworkMessages, ACloseRequestReplacesAPlainMessagesDialog) {
  NetworkMessageStore store(Services(), 30);
  EXPECT_TRUE(Add(store, nullptr, 4, kHostTextMessage, "Host", "hello"));
  ASSERT_EQ(store.DialogToShow(), kPlainMessageDialog);
  store.DialogOpened(kPlainMessageDialog);
  EXPECT_EQ(store.PlainMessageText(), "hello");
  EXPECT_FALSE(store.Tick().replaceDialog);
  EXPECT_TRUE(store.Accept().empty()) << "a plain message closes nothing";
  EXPECT_FALSE(Add(store, kA, 4, kCloseFileMessage, "Host", ""));
  EXPECT_TRUE(store.Tick().replaceDialog);
  store.DialogClosed(true);
  EXPECT_EQ(store.DialogToShow(), kCloseRequestDialog);
  EXPECT_EQ(store.messages().size(), 2u);
}

TEST_F(NetworkMessages, PeerTextsAreBoundedCleanedAndNeverExpanded) {
  struct TextCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* sender;
    const char* message;
  };
  const std::vector<TextCase> cases = {
      {"plain", Attention("Host", "hi"), "Host", "hi"},
      {"controls dropped", Attention("Ho\tst", "a\r\nb\x1b[2Jc\x7f"), "Host", "ab[2Jc"},
      {"a sender counted past what arrived", {40, 'H', 'o'}, "Ho", ""},
      {"a message counted past what arrived", {1, 'H', 200, 'x', 'y'}, "H", "xy"},
      {"nothing arrived", {}, "", ""},
  };
  for (const TextCase& each : cases) {
    PeerTexts texts = ReadPeerTexts(each.bytes.data(), each.bytes.size());
    EXPECT_EQ(texts.sender, each.sender) << each.what;
    EXPECT_EQ(texts.message, each.message) << each.what;
  }
  // The template's "%0" takes the sender's name; the peer's own markers stay.
  NetworkMessageStore store(Services(), 30);
  Add(store, nullptr, 4, kHostTextMessage, "%0 Mallory", "%0 and ^2");
  Add(store, kA, 4, kCloseFileMessage, "Host", "");
  store.DialogOpened(kCloseRequestDialog);
  EXPECT_TRUE(store.TextsChanged());
  const std::vector<std::string> templates = {"", "[all from %0] ", "[close, asks %0] ", "[%0 says] ", " / "};
  EXPECT_EQ(store.CloseRequestText(templates), "[close, asks Host]  / [%0 Mallory says] %0 and ^2");
  EXPECT_FALSE(store.TextsChanged());
}

}  // namespace
}  // namespace tabulo::app::hosts
