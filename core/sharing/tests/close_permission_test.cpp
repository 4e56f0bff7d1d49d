// The permission to send the other users of a file a message with the
// request to close (49) and the request it guards (52 subcode 3), served by
// the host's dispatcher with a password list of two entries (one with
// access to the entire file, kept as its salt and PBKDF2 key). Checked: the
// answer 3 carries a nonce and the entry's salt and no stored hash; the
// right password's answers are accepted and then let 52/3 through until the
// call-off; a wrong password, a replayed answer, an answer to another
// session's nonce and a guest that never asked are refused; no request
// carries the password; a file without a password list allows at once and
// one without an entry for the entire file refuses.
//
// The open password (57) over the same entries and one more: the reply
// names the first entry whose stored key answers the nonce, with its word
// and key; a wrong password, a replayed answer, another session's nonce, a
// short answer and a count that is not the entries' are refused; a file
// without a list says so, and without hooks every challenge is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "password_hash.h"
#include "sharing/close_permission.h"
#include "sharing/open_password.h"
#include "sharing_fixture.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::Hex;

const char kPassword[] = "SECRET";
constexpr uint32_t kRounds = 50;

enum class ListKind { kNone, kWithoutFullAccess, kWithFullAccess };
ListKind gList = ListKind::kWithFullAccess;
uint8_t gNext = 0;

ClosePasswordEntry EntryFor(const char* password, uint8_t saltByte) {
  ClosePasswordEntry entry{};
  std::memset(entry.salt, saltByte, sizeof entry.salt);
  passwords::Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(password), std::strlen(password), entry.salt,
                              sizeof entry.salt, kRounds, entry.hash, sizeof entry.hash);
  return entry;
}

bool Entries(int16_t, std::vector<ClosePasswordEntry>* entries) {
  if (gList == ListKind::kNone) return false;
  if (gList == ListKind::kWithFullAccess) entries->push_back(EntryFor(kPassword, 0x5A));
  return true;
}

void Counting(uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = ++gNext;
}

DeriveCloseKey Deriving(const char* password) {
  return [password](const uint8_t* salt, uint8_t key[kCloseHashBytes]) {
    passwords::Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(password), std::strlen(password), salt,
                                kCloseSaltBytes, kRounds, key, kCloseHashBytes);
  };
}

class ClosePermission : public testing::HostSide {
 protected:
  void SetUp() override {
    HostSide::SetUp();
    gList = ListKind::kWithFullAccess;
    SetClosePermissionHooks({Entries, Counting});
    ann_ = OpenAs(5, "Ann");
    bob_ = OpenAs(6, "Bob");
  }
  void TearDown() override {
    SetClosePermissionHooks({});
    HostSide::TearDown();
  }
  // Request 49 subcode 0: the reply's bytes.
  std::string Ask(uint16_t session, uint16_t cursor) {
    RequestBuffer buffer{};
    Begin(&buffer, cursor, kClosePermission, kAskClosePermission);
    AppendWord(&buffer, 0);
    AppendWord(&buffer, 0);
    EXPECT_TRUE(Serve(session, &buffer));
    return std::string(reinterpret_cast<const char*>(buffer.bytes), size_t(buffer.length));
  }
  // Request 49 subcode 1 answering `reply` with `password`: its request
  // bytes (in `sent`) and the reply byte 0.
  int Answer(uint16_t session, uint16_t cursor, const std::string& reply, const char* password,
             std::string* sent = nullptr) {
    RequestBuffer buffer{};
    Begin(&buffer, cursor, kClosePermission, kAnswerClosePassword);
    if (!AppendClosePasswordAnswers(reinterpret_cast<const uint8_t*>(reply.data()), int(reply.size()),
                                    Deriving(password), &buffer))
      return -1;
    if (sent) sent->assign(reinterpret_cast<const char*>(buffer.bytes), size_t(buffer.length));
    return Resend(session, buffer);
  }
  int Resend(uint16_t session, RequestBuffer buffer) {
    EXPECT_TRUE(Serve(session, &buffer));
    return buffer.length >= 1 ? buffer.bytes[0] : -1;
  }
  // Request 52 subcode 3 (delay 5, no password, a message): the count.
  int AskWithMessage(uint16_t session, uint16_t cursor) {
    RequestBuffer buffer{};
    Begin(&buffer, cursor, kAskHostToClose, 3);
    AppendWord(&buffer, 5);
    AppendByte(&buffer, 0);
    const uint8_t message[] = "\x05Leave";
    AppendCounted(&buffer, message);
    EXPECT_TRUE(Serve(session, &buffer));
    return int16_t(WordAt(buffer.bytes));
  }
  void CallOff(uint16_t session, uint16_t cursor) {
    RequestBuffer buffer{};
    Begin(&buffer, cursor, kAskHostToClose, 2);
    AppendWord(&buffer, 0);
    EXPECT_TRUE(Serve(session, &buffer));
  }
  uint16_t ann_ = 0, bob_ = 0;
};

TEST_F(ClosePermission, TheRightPasswordIsProvedWithoutSendingItAndHoldsUntilTheCallOff) {
  EXPECT_EQ(AskWithMessage(5, ann_), -1);  // not asked for yet
  const std::string reply = Ask(5, ann_);
  const ClosePasswordEntry entry = EntryFor(kPassword, 0x5A);
  ASSERT_EQ(reply.size(), size_t(2 + kCloseNonceBytes + kCloseSaltBytes));
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(reply.data()), 2), "0301");
  EXPECT_EQ(reply.substr(2 + kCloseNonceBytes), std::string(reinterpret_cast<const char*>(entry.salt), kCloseSaltBytes));
  EXPECT_EQ(reply.find(std::string(reinterpret_cast<const char*>(entry.hash), 8)), std::string::npos);
  std::string sent;
  EXPECT_EQ(Answer(5, ann_, reply, kPassword, &sent), kCloseAccepted);
  EXPECT_EQ(sent.find(kPassword), std::string::npos);
  EXPECT_EQ(sent.size(), size_t(7 + kCloseHashBytes));
  // Ann may now ask with a message (Bob is the other guest); Bob may not.
  EXPECT_EQ(AskWithMessage(5, ann_), 1);
  EXPECT_EQ(AskWithMessage(6, bob_), -1);
  CallOff(5, ann_);
  EXPECT_EQ(AskWithMessage(5, ann_), -1);
}

TEST_F(ClosePermission, WrongReplayedAndForeignAnswersAreRefused) {
  // A wrong password.
  std::string reply = Ask(5, ann_);
  EXPECT_EQ(Answer(5, ann_, reply, "GUESS"), kCloseRefused);
  // The right answer, then the same request again.
  reply = Ask(5, ann_);
  RequestBuffer buffer{};
  Begin(&buffer, ann_, kClosePermission, kAnswerClosePassword);
  ASSERT_TRUE(AppendClosePasswordAnswers(reinterpret_cast<const uint8_t*>(reply.data()), int(reply.size()),
                                         Deriving(kPassword), &buffer));
  EXPECT_EQ(Resend(5, buffer), kCloseAccepted);
  EXPECT_EQ(Resend(5, buffer), kCloseRefused);
  CallOff(5, ann_);
  // Ann's nonce answered on Bob's session, which was given none.
  reply = Ask(5, ann_);
  EXPECT_EQ(Answer(6, bob_, reply, kPassword), kCloseRefused);
  EXPECT_EQ(AskWithMessage(6, bob_), -1);
  // An answer with no answers in it.
  Ask(6, bob_);
  Begin(&buffer, bob_, kClosePermission, kAnswerClosePassword);
  AppendWord(&buffer, 0);
  AppendByte(&buffer, 0);
  EXPECT_EQ(Resend(6, buffer), kCloseRefused);
}

TEST_F(ClosePermission, TheFilesPasswordListDecidesWhetherAPasswordIsNeeded) {
  struct Case {
    ListKind list;
    uint8_t answer;
    int askWithMessage;
  };
  const std::vector<Case> cases = {
      {ListKind::kNone, kCloseAllowed, 1},
      {ListKind::kWithoutFullAccess, kCloseRefused, -1},
      {ListKind::kWithFullAccess, kClosePasswordNeeded, -1},
  };
  for (const Case& each : cases) {
    gList = each.list;
    CallOff(5, ann_);
    EXPECT_EQ(uint8_t(Ask(5, ann_)[0]), each.answer);
    EXPECT_EQ(AskWithMessage(5, ann_), each.askWithMessage);
  }
  // Without the program's hooks no guest is allowed.
  SetClosePermissionHooks({});
  EXPECT_EQ(Ask(5, ann_), "\x01");
}

bool OpenEntries(int16_t, std::vector<OpenPasswordEntry>* entries) {
  if (gList == ListKind::kNone) return false;
  const char* passwords[] = {"CLERK", kPassword};
  for (int i = 0; i < 2; ++i) {
    const ClosePasswordEntry made = EntryFor(passwords[i], uint8_t(0x30 + i));
    OpenPasswordEntry entry{};
    const uint8_t key[] = {2, 1, uint8_t(7 + i)};
    KeyCopy(entry.key, key);
    entry.privileges = uint16_t(0x0101 * (i + 1));
    std::memcpy(entry.salt, made.salt, sizeof entry.salt);
    std::memcpy(entry.hash, made.hash, sizeof entry.hash);
    entries->push_back(entry);
  }
  return true;
}

class OpenPassword : public ClosePermission {
 protected:
  void SetUp() override {
    ClosePermission::SetUp();
    SetOpenPasswordHooks({OpenEntries, Counting});
  }
  void TearDown() override {
    SetOpenPasswordHooks({});
    ClosePermission::TearDown();
  }
  std::string Challenge(uint16_t session, uint16_t cursor) {
    RequestBuffer buffer{};
    Begin(&buffer, cursor, kOpenPassword, kAskOpenChallenge);
    AppendWord(&buffer, 0);
    AppendWord(&buffer, 0);
    EXPECT_TRUE(Serve(session, &buffer));
    return std::string(reinterpret_cast<const char*>(buffer.bytes), size_t(buffer.length));
  }
  // 57/1 answering `challenge` with `password`: the request, ready to send.
  RequestBuffer Answers(uint16_t cursor, std::string challenge, const char* password) {
    RequestBuffer buffer{};
    Begin(&buffer, cursor, kOpenPassword, kAnswerOpenChallenge);
    if (!challenge.empty()) challenge[0] = char(kClosePasswordNeeded);  // 49's answer 3 has the same layout
    EXPECT_TRUE(AppendClosePasswordAnswers(reinterpret_cast<const uint8_t*>(challenge.data()), int(challenge.size()),
                                           Deriving(password), &buffer));
    return buffer;
  }
  std::string Send(uint16_t session, RequestBuffer buffer) {
    EXPECT_TRUE(Serve(session, &buffer));
    return Hex(buffer.bytes, buffer.length);
  }
};

TEST_F(OpenPassword, TheHostNamesTheEntryThePasswordOpensAndRefusesTheRest) {
  std::string challenge = Challenge(5, ann_);
  ASSERT_EQ(challenge.size(), size_t(2 + kCloseNonceBytes + 2 * kCloseSaltBytes));
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(challenge.data()), 2), "0302");
  EXPECT_EQ(challenge.substr(2 + kCloseNonceBytes, kCloseSaltBytes), std::string(kCloseSaltBytes, char(0x30)));
  RequestBuffer right = Answers(ann_, challenge, kPassword);
  const std::string sent(reinterpret_cast<const char*>(right.bytes), size_t(right.length));
  EXPECT_EQ(sent.find(kPassword), std::string::npos);
  EXPECT_EQ(sent.size(), size_t(7 + 2 * kCloseHashBytes));
  EXPECT_EQ(Send(5, right), "000202020108");  // matched, word 0202, key [8]
  EXPECT_EQ(Send(5, right), "01");               // the same answer again
  EXPECT_EQ(Send(5, Answers(ann_, Challenge(5, ann_), "GUESS")), "01");
  EXPECT_EQ(Send(5, Answers(ann_, Challenge(5, ann_), "CLERK")), "000101020107");
  // Ann's nonce answered on Bob's session, which was given none.
  challenge = Challenge(5, ann_);
  EXPECT_EQ(Send(6, Answers(bob_, challenge, kPassword)), "01");
  // A short answer, and one with a count that is not the entries'.
  RequestBuffer cut = Answers(ann_, Challenge(5, ann_), kPassword);
  cut.length = int16_t(cut.length - 1);
  EXPECT_EQ(Send(5, cut), "01");
  RequestBuffer miscounted = Answers(ann_, Challenge(5, ann_), kPassword);
  miscounted.bytes[6] = 1;
  EXPECT_EQ(Send(5, miscounted), "01");
  // An answer never asked for.
  EXPECT_EQ(Send(5, right), "01");
}

TEST_F(OpenPassword, AFileWithoutAListSaysSoAndWithoutHooksEveryChallengeIsRefused) {
  gList = ListKind::kNone;
  EXPECT_EQ(Challenge(5, ann_), "\x02");
  SetOpenPasswordHooks({});
  gList = ListKind::kWithFullAccess;
  EXPECT_EQ(Challenge(5, ann_), "\x01");
}

}  // namespace
}  // namespace tabulo::core::sharing
