// The password check loop: what it grants and what it asks on the way.
#include <cstring>

#include "access_fixture.h"

namespace tabulo::passwords::testing {
namespace {

using PasswordCheckTest = AccessTest;

// Runs the password check on real lists with a scripted prompt, then compares the answer, the
// privileges left in the document and the exact run of dialogs and alerts. The script's two queues
// supply the typed texts and the answers to the alerts, and an empty queue means the user gives
// up, so a loop that asks too often ends in a refusal instead of hanging. Switching passwords and
// the record flags derived from a privilege word are covered as well.
TEST_F(PasswordCheckTest, FilesWithoutPasswordsOrWithABlankFullPasswordOpenUnasked) {
  ScriptedPrompt prompt;
  const std::string anything = "whatever";
  PasswordRequest request;
  request.given = &anything;
  EXPECT_TRUE(CheckPasswordWithPrompt(&document_, &prompt, request));
  EXPECT_EQ(document_.current.privileges, kNoPasswordsWord);
  ASSERT_EQ(EnsurePasswordList(&document_), 0);
  EXPECT_TRUE(CheckPasswordWithPrompt(&document_, &prompt));
  EXPECT_EQ(document_.current.privileges, kNoPasswordsWord);
  Create("Admin", kFullAccessWord);
  Create("", kFullAccessWord);
  EXPECT_TRUE(CheckPasswordWithPrompt(&document_, &prompt, request));
  EXPECT_EQ(document_.current.privileges, kFullAccessWord);
  EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(PasswordCheckTest, PromptsAlertsAndTemplatesFollowEachOutcome) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);  // open and print
  Create("", 0x0001);       // a blank password that may only open
  // Alert 3306 follows a password that opens no entry, and 3307 one that is known but lacks the
  // wanted privilege, as clerk's 0x0005 lacks number 4. Every dialog allows a blank because the
  // list holds a blank password.
  struct Case {
    const char* name;
    uint8_t privilege;
    std::deque<std::string> typed;
    std::deque<bool> again;
    bool granted;
    uint16_t word;
    std::vector<std::string> asked;
  } cases[] = {
      {"right at once", 0, {"CLERK"}, {}, true, 0x0005, {"dialog 1523 blank 1"}},
      {"wrong then right", 0, {"nope", "admin"}, {true}, true, kFullAccessWord,
       {"dialog 1523 blank 1", "alert 3306", "dialog 1523 blank 1"}},
      {"wrong then give up", 0, {"nope"}, {false}, false, 0, {"dialog 1523 blank 1", "alert 3306"}},
      {"missing privilege", 4, {"clerk", "Admin"}, {true}, true, kFullAccessWord,
       {"dialog 1527 blank 1", "alert 3307", "dialog 1527 blank 1"}},
      {"blank may open", 0, {""}, {}, true, 0x0001, {"dialog 1523 blank 1"}},
      {"blank may not print", 2, {""}, {false}, false, 0, {"dialog 1523 blank 1", "alert 3307"}},
      {"cancelled", 0, {}, {}, false, 0, {"dialog 1523 blank 1"}},
  };
  for (const Case& c : cases) {
    ScriptedPrompt prompt;
    prompt.typed = c.typed;
    prompt.again = c.again;
    PasswordRequest request;
    request.privilegeNumber = c.privilege;
    EXPECT_EQ(CheckPasswordWithPrompt(&document_, &prompt, request), c.granted) << c.name;
    // The rows share one document, so after a refusal the current password may still be that of an
    // earlier row. The 0 in the refused rows is not compared.
    if (c.granted) {
      EXPECT_EQ(document_.current.privileges, c.word) << c.name;
    }
    EXPECT_EQ(prompt.asked, c.asked) << c.name;
  }
}

TEST_F(PasswordCheckTest, AGivenPasswordIsTriedFirstAndAWrongOneFallsBackToThePrompt) {
  Create("Admin", kFullAccessWord);
  ScriptedPrompt prompt;
  prompt.typed = {"admin"};
  const std::string given = "stale";
  PasswordRequest request;
  request.given = &given;
  EXPECT_TRUE(CheckPasswordWithPrompt(&document_, &prompt, request));
  // The stale password leads straight to the dialog with no alert before it, and blank is 0
  // because this list has no blank password.
  EXPECT_EQ(prompt.asked, std::vector<std::string>{"dialog 1523 blank 0"});
  // With retry off, a wrong given password is refused at once, without dialog or alert.
  request.retry = false;
  ScriptedPrompt silent;
  EXPECT_FALSE(CheckPasswordWithPrompt(&document_, &silent, request));
  EXPECT_TRUE(silent.asked.empty());
}

TEST_F(PasswordCheckTest, ASwitchThatFailsKeepsThePreviousPassword) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);
  ASSERT_TRUE(OpenAs("admin"));
  CurrentPassword before = document_.current;
  EXPECT_FALSE(SwitchPassword(&document_, "nobody"));
  EXPECT_EQ(document_.current.privileges, before.privileges);
  // Equal salt and hash show that the document still stands under the same entry, not merely one
  // with equal privileges.
  EXPECT_EQ(std::memcmp(document_.current.saltAndHash, before.saltAndHash, sizeof before.saltAndHash), 0);
  EXPECT_TRUE(SwitchPassword(&document_, "CLERK"));
  EXPECT_EQ(document_.current.privileges, 0x0005);
}

}  // namespace
}  // namespace tabulo::passwords::testing

namespace tabulo::passwords {
namespace {

// The document's record flags take the entire-file, edit, create and delete
// bits of the password it is under, and keep every other flag it holds.
TEST(RecordFlagsUnderPassword, TakeTheRecordBitsOfTheWordAndKeepTheOthers) {
  // The four bits make up 0x72 and sit at the same places in flags and word: 0x0223 & 0x72 is
  // 0x22. The other flags are 0x8D, so 0x8D under 0x0040 becomes 0x8D | 0x40, which is 0xCD.
  struct Case {
    uint8_t flags;
    uint16_t word;
    uint8_t expected;
  } cases[] = {
      {0x72, 0x0201, 0x00},  // browse-only: no edit, create, delete or entire file
      {0x00, kNoPasswordsWord, 0x72},  // a file without passwords: all four
      {0x00, kFullAccessWord, 0x72},
      {0x72, 0x0223, 0x22},  // edit and create, no delete
      {0x8D, 0x0000, 0x8D},  // flags of their own stay
      {0x8D, 0x0040, 0xCD},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordFlagsUnder(c.flags, c.word), c.expected) << std::hex << int(c.flags) << " " << c.word;
}

}  // namespace
}  // namespace tabulo::passwords
