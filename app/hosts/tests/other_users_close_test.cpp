// A guest (Ann) asking the other users of a shared file to close it, over a
// host and two guests in one process on the TCP stand-in, with the host
// file's real password list ("Owner" with access to the entire file,
// "Clerk" without). The dialogs are scripted stand-ins; what the others get
// is what the core hands the message receiver of each copy. Checked: the
// other users are the other guests (the host's own user keeps the file
// open for Ann and is neither listed nor asked); the other-users dialog
// lists Bob and ends with OK once he has left; OK asks him to close (kind 7
// from the host); button 101's password tries (three wrong give 10001 with
// texts 6, 6, 14 and no message dialog; a right second try goes on to 8406,
// and Bob gets Ann's message, then the request to close); a file without a
// password list skips the password dialog and one without a full-access
// entry refuses with 2019; Cancel calls the request off (52/3 refused
// afterwards); a guest alone in the file needs no dialog; a document that
// is no connected guest gets 904; a host that stopped answering gives 10001
// with text 15. Define Fields on a guest: with Alt the run starts only once
// the others left, a cancelled dialog starts nothing, and the run's end
// calls the request off at the host.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "close_permission_entries.h"
#include "field_definition_sharing.h"
#include "network_messages.h"
#include "other_users_close.h"
#include "password_list.h"
#include "two_guests_fixture.h"

namespace tabulo::app::hosts {
namespace {

namespace sharing = core::sharing;
using core::DocRecord;
using End = OtherUsersDialog::End;

// The messages for the user the copies got: the session each came on (0
// for the host's own user), the document (none for a plain message), kind, texts.
struct Received {
  uint16_t session;
  const DocRecord* document;
  uint8_t kind;
  std::string sender, message;
};
std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}
bool Receive(DocRecord* document, uint16_t session, uint8_t kind, const uint8_t* text, int16_t arrived) {
  PeerTexts texts = ReadPeerTexts(text, arrived > 0 ? size_t(arrived) : 0);
  ReceivedMessages().push_back({session, document, kind, texts.sender, texts.message});
  return false;
}

struct Shown {
  int16_t alert;
  int16_t listText;
  std::string param;
  bool operator==(const Shown& other) const {
    return alert == other.alert && listText == other.listText && param == other.param;
  }
};

class ScriptedUi : public OtherUsersCloseUi {
 public:
  void Alert(int16_t alert, int16_t listText, const std::string& param) override {
    alerts.push_back({alert, listText, param});
  }
  void Error(int16_t error) override { errors.push_back(error); }
  bool AskPassword(const std::string& hostName, std::string* password) override {
    passwordHosts.push_back(hostName);
    if (passwords.empty()) return false;
    *password = passwords.front();
    passwords.pop_front();
    return true;
  }
  bool AskMessage(const std::string& fileName, std::string* message, uint16_t* delay) override {
    messageFiles.push_back(fileName);
    delays.push_back(*delay);
    if (!message_) return false;
    *message = *message_;
    return true;
  }
  void WillSend(const std::string& message) { text_ = message, message_ = &text_; }

  std::vector<Shown> alerts;
  std::vector<int16_t> errors;
  std::deque<std::string> passwords;
  std::vector<std::string> passwordHosts, messageFiles;
  std::vector<uint16_t> delays;

 private:
  std::string text_;
  const std::string* message_ = nullptr;
};

// Plays the dialog's buttons in order, then its timer until it ends; the
// names shown after each step that rebuilt them.
class ScriptedRunner : public OtherUsersDialogRunner {
 public:
  End Run(OtherUsersDialog& dialog) override {
    Note(dialog);
    for (auto& step : steps) {
      End end = step(dialog);
      Note(dialog);
      if (end != End::kRunning) return end;
    }
    for (int tick = 0; tick < 5; ++tick) {
      End end = dialog.Tick();
      Note(dialog);
      if (end != End::kRunning) return end;
    }
    return dialog.Cancel();
  }
  std::vector<std::function<End(OtherUsersDialog&)>> steps;
  std::vector<std::vector<std::string>> shownNames;

 private:
  void Note(OtherUsersDialog& dialog) {
    if (dialog.NamesChanged()) shownNames.push_back(dialog.Names());
  }
};

enum class List { kOwnerAndClerk, kClerkOnly, kNone };

class OtherUsersClose : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    ui_ = ScriptedUi();
    runner_ = ScriptedRunner();
    MakeDocument(&annDocument_, annSlot_, "Ann");
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
    ReceivedMessages().clear();
    sharing::SetNetworkMessageProc(Receive);
    InstallClosePermission();
  }
  void TearDown() override {
    sharing::SetNetworkMessageProc(nullptr);
    sharing::SetClosePermissionHooks({});
    TwoGuests::TearDown();
  }
  void MakePasswords(List list) {
    if (list == List::kNone) return;
    passwords::PasswordDocument host;
    host.fileSlot = hostSlot_;
    uint8_t key[64] = {};
    if (list == List::kOwnerAndClerk) {
      ASSERT_EQ(passwords::CreatePassword(&host, "Owner", passwords::kEntireFilePrivilege | 0x62, key), 0);
    }
    ASSERT_EQ(passwords::CreatePassword(&host, "Clerk", 0x62, key), 0);
  }
  bool Ask() { return AskOtherUsersToClose(&annDocument_, "Shared.TQ5", ui_, runner_); }
  // Lets the host's messages reach Bob.
  static void Deliver() {
    for (int i = 0; i < 4; ++i) sharing::PollNetwork(sharing::kKeepHostMessages);
  }
  static std::vector<Received> ReceivedOn(uint16_t session) {
    std::vector<Received> got;
    for (const Received& each : ReceivedMessages())
      if (each.session == session) got.push_back(each);
    return got;
  }
  // Bob's copy closes the file (request 1 on his slot).
  void BobLeaves() {
    sharing::RequestBuffer buffer;
    sharing::BeginRequest(&buffer, sharing::kNoRemoteCursor, sharing::kCloseHostedFile);
    sharing::SendRequest(bobSlot_, &buffer);
  }

  ScriptedUi ui_;
  ScriptedRunner runner_;
};

TEST_F(OtherUsersClose, TheDialogFollowsTheOthersUntilNobodyIsLeft) {
  // The host's user, Ann and Bob use the file; Ann's others are Bob alone.
  EXPECT_EQ(RequestUserCount(annSlot_), 3);
  End lastTick = End::kRunning;
  runner_.steps = {
      [](OtherUsersDialog& dialog) {
        EXPECT_EQ(dialog.LastCount(), 1);
        End end = dialog.Ok();  // asks them to close
        Deliver();
        return end;
      },
      [&lastTick](OtherUsersDialog& dialog) { return lastTick = dialog.Tick(); },  // Bob still there
      [this](OtherUsersDialog& dialog) {
        BobLeaves();
        return dialog.Tick();
      },
  };
  EXPECT_TRUE(Ask());
  EXPECT_EQ(lastTick, End::kRunning);
  EXPECT_EQ(runner_.shownNames, (std::vector<std::vector<std::string>>{{"Bob"}}));
  const std::vector<Received> bob = ReceivedOn(bobSession_);
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].kind, sharing::kNoticeCloseFile);
  EXPECT_EQ(bob[0].document, &bobDocument_);
  EXPECT_EQ(bob[0].sender, "Hostess");
  // The host's own user was not asked, and Ann not either.
  EXPECT_TRUE(ReceivedOn(0).empty());
  EXPECT_TRUE(ReceivedOn(annSession_).empty());
  EXPECT_TRUE(ui_.alerts.empty());
}

// With Bob gone the user count still says 2 (the host's user and Ann):
// Ann has the file to herself, no dialog shows and nothing is called off.
TEST_F(OtherUsersClose, AGuestAloneInTheFileNeedsNoDialog) {
  BobLeaves();
  EXPECT_EQ(RequestUserCount(annSlot_), 2);
  runner_.steps = {[](OtherUsersDialog& dialog) { return dialog.Cancel(); }};
  EXPECT_TRUE(Ask());
  EXPECT_TRUE(runner_.shownNames.empty());
  EXPECT_TRUE(ui_.alerts.empty());
  EXPECT_TRUE(ReceivedMessages().empty());
}

// Button 101 with the passwords typed in turn (an empty list: Cancel at
// the first prompt), then Cancel of the dialog.
TEST_F(OtherUsersClose, ThePasswordDecidesWhetherTheMessageGoes) {
  struct Case {
    List list;
    std::vector<std::string> typed;
    std::vector<int16_t> wrongTexts;  // 10001's texts of list 8400
    size_t prompts;
    std::vector<int16_t> errors;
    bool messageSent;
  };
  const std::vector<Case> cases = {
      {List::kOwnerAndClerk, {"a", "clerk", "b"}, {6, 6, 14}, 3, {}, false},
      {List::kOwnerAndClerk, {"guess", "owner"}, {6}, 2, {}, true},
      {List::kOwnerAndClerk, {}, {}, 1, {}, false},
      {List::kNone, {}, {}, 0, {}, true},
      {List::kClerkOnly, {}, {}, 0, {kErrorCloseNotPermitted}, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message() << "passwords typed " << each.typed.size() << ", list " << int(each.list));
    TearDown();
    SetUp();
    MakePasswords(each.list);
    ui_.passwords.assign(each.typed.begin(), each.typed.end());
    ui_.WillSend("Please close by noon");
    int16_t afterCallOff = 0;
    runner_.steps = {
        [](OtherUsersDialog& dialog) {
          End end = dialog.AskWithMessage();
          Deliver();
          return end;
        },
        [](OtherUsersDialog& dialog) { return dialog.Cancel(); },
    };
    EXPECT_FALSE(Ask());
    afterCallOff = RequestAskWithMessage(annSlot_, 5, "again");
    std::vector<Shown> wrong;
    for (int16_t text : each.wrongTexts) wrong.push_back({kAlertCloseRequest, text, "Hostess"});
    EXPECT_EQ(ui_.alerts, wrong);
    EXPECT_EQ(ui_.passwordHosts, std::vector<std::string>(each.prompts, "Hostess"));
    EXPECT_EQ(ui_.errors, each.errors);
    const std::vector<Received> bob = ReceivedOn(bobSession_);
    if (each.messageSent) {
      EXPECT_EQ(ui_.messageFiles, std::vector<std::string>{"Shared.TQ5"});
      EXPECT_EQ(ui_.delays, std::vector<uint16_t>{kDefaultCloseDelayMinutes});
      ASSERT_EQ(bob.size(), 2u);
      EXPECT_EQ(bob[0].kind, sharing::kNoticeHostMessage);
      EXPECT_EQ(bob[0].sender, "Ann");
      EXPECT_EQ(bob[0].message, "Please close by noon");
      EXPECT_EQ(bob[1].kind, sharing::kNoticeCloseFile);
      EXPECT_EQ(bob[1].document, &bobDocument_);
      EXPECT_EQ(bob[1].sender, "Hostess");
      // The host's own user is not one of those asked: no message, no request.
      EXPECT_TRUE(ReceivedOn(0).empty());
    } else {
      EXPECT_TRUE(ui_.messageFiles.empty());
      EXPECT_TRUE(bob.empty());
    }
    // The cancelled dialog called the request off: a message needs the permission again.
    EXPECT_EQ(afterCallOff, -1);
  }
}

TEST_F(OtherUsersClose, ADocumentThatIsNoConnectedGuestIsRefused) {
  DocRecord local;
  local.mainSlot = hostSlot_;
  EXPECT_FALSE(AskOtherUsersToClose(&local, "Local.TQ5", ui_, runner_));
  EXPECT_EQ(ui_.alerts, (std::vector<Shown>{{kAlertNotConnectedGuest, 0, "Local.TQ5"}}));
  EXPECT_TRUE(ReceivedMessages().empty());
}

// The host stops serving while the dialog shows: Ann's next call gives up
// at its deadline, and button 101 then says the host cannot be reached.
TEST_F(OtherUsersClose, AHostThatStoppedAnsweringCannotBeAsked) {
  sharing::SetNetworkDeadlines({40, 40});
  runner_.steps = {
      [](OtherUsersDialog& dialog) {
        core::ServeBlock stopped;
        return dialog.Tick();
      },
      [](OtherUsersDialog& dialog) { return dialog.AskWithMessage(); },
      [](OtherUsersDialog& dialog) { return dialog.Cancel(); },
  };
  EXPECT_FALSE(Ask());
  sharing::SetNetworkDeadlines({});
  EXPECT_EQ(ui_.alerts, (std::vector<Shown>{{kAlertCloseRequest, kHostUnreachableText, "Hostess"}}));
  EXPECT_TRUE(ui_.passwordHosts.empty());
  EXPECT_TRUE(ReceivedOn(bobSession_).empty());
}

// Define Fields on Ann's copy: with Alt held the run starts only when the
// others left (Bob asked with a message, then leaving), a cancelled dialog
// starts nothing; without Alt, or on the host's own document, nobody is
// asked. The run's end tells the host: a message needs the permission again.
TEST_F(OtherUsersClose, DefiningFieldsWithAltAsksTheOthersFirst) {
  struct Case {
    const char* name;
    bool guest, altHeld, bobLeaves;
    bool starts, dialogShown, bobAsked;
  };
  const std::vector<Case> cases = {
      {"guest with Alt, Bob leaves", true, true, true, true, true, true},
      {"guest with Alt, cancelled", true, true, false, false, true, true},
      {"guest without Alt", true, false, true, true, false, false},
      {"the host's document with Alt", false, true, true, true, false, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    TearDown();
    SetUp();
    ui_.WillSend("Fields change now");
    runner_.steps = {
        [](OtherUsersDialog& dialog) {
          End end = dialog.AskWithMessage();
          Deliver();
          return end;
        },
        [this, &each](OtherUsersDialog& dialog) {
          if (!each.bobLeaves) return dialog.Cancel();
          BobLeaves();
          return dialog.Tick();
        },
    };
    DocRecord hostDocument;
    hostDocument.mainSlot = hostSlot_;
    DocRecord* document = each.guest ? &annDocument_ : &hostDocument;
    EXPECT_EQ(AskOthersBeforeDefiningFields(document, "Shared.TQ5", each.altHeld, ui_, runner_), each.starts);
    EXPECT_EQ(!runner_.shownNames.empty(), each.dialogShown);
    const std::vector<Received> bob = ReceivedOn(bobSession_);
    EXPECT_EQ(!bob.empty(), each.bobAsked);
    if (each.bobAsked) {
      ASSERT_EQ(bob.size(), 2u);
      EXPECT_EQ(bob[0].message, "Fields change now");
      EXPECT_EQ(bob[1].kind, sharing::kNoticeCloseFile);
    }
    if (each.starts && each.dialogShown) {
      // Bob gone, Ann's permission still holds until the run ends.
      EXPECT_EQ(RequestAskWithMessage(annSlot_, 5, "still"), 0);
    }
    EndGuestFieldDefinition(document);
    EXPECT_EQ(RequestAskWithMessage(annSlot_, 5, "after"), -1);
    EXPECT_TRUE(ui_.alerts.empty());
  }
}

}  // namespace
}  // namespace tabulo::app::hosts
