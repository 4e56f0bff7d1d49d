// The stored password list: entries, lookups, the checksum and the
// integrity check, and the changes the dialogs make.
#include <cstring>

#include "access_fixture.h"
#include "password_hash.h"

namespace tabulo::passwords::testing {
namespace {

using PasswordListTest = AccessTest;

// Makes passwords through the calls the dialogs use and then reads the raw entries and the stored
// checksum back, so the format on disk is checked along with the answers. An entry has its length
// in byte 0, a 16-byte salt from byte 5 and a 32-byte hash from byte 21. Each change has to leave
// a checksum that matches the entries, which VerifyPasswordList confirms; direct writes to the
// store then show that a mismatch is noticed.
TEST_F(PasswordListTest, EntriesHoldAHashOfTheUpperCasedPasswordAndNeverItsText) {
  struct Case {
    std::string password;
    uint16_t word;
  } cases[] = {{"Admin", kFullAccessWord}, {"clerk", 0x0005}, {std::string(31, 'x'), 0x0001}, {"", 0x0003}};
  for (const Case& c : cases) {
    OwnedKey key = Create(c.password, c.word);
    PasswordEntry entry;
    ASSERT_TRUE(ReadPasswordEntry(document_.fileSlot, key.get(), &entry));
    EXPECT_EQ(entry.bytes[0], 67);
    EXPECT_EQ(entry.bytes[4], 0xFF);
    EXPECT_EQ(entry.Privileges(), c.word);
    std::string upper = UpperCasedPassword(c.password);
    uint8_t hash[32];
    // Derives the hash again from the entry's own salt and the upper-cased text, which is why
    // lookups can ignore case.
    Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(upper.data()), upper.size(), entry.bytes + 5, 16,
                     kPasswordHashIterations, hash, 32);
    EXPECT_EQ(std::memcmp(hash, entry.bytes + 21, 32), 0) << c.password;
    // An empty text is found in any string, so the search would fail for the blank password.
    if (!c.password.empty()) {
      std::string stored(reinterpret_cast<const char*>(entry.bytes), kEntryBytes);
      EXPECT_EQ(stored.find(c.password), std::string::npos);
      EXPECT_EQ(stored.find(upper), std::string::npos);
    }
  }
  // 31 characters were stored above; 32 is the first length refused.
  EXPECT_EQ(CreatePassword(&document_, std::string(32, 'y'), 1, nullptr), kErrBadParameter);
}

TEST_F(PasswordListTest, LookupsIgnoreCaseButNotOtherDifferences) {
  OwnedKey admin = Create("Admin", kFullAccessWord);
  OwnedKey clerk = Create("clerk", 0x0005);
  struct Case {
    std::string typed;
    const OwnedKey* found;
  } cases[] = {{"ADMIN", &admin}, {"admin", &admin}, {"Clerk", &clerk}, {"clerk ", nullptr}, {"adm", nullptr}};
  for (const Case& c : cases) {
    PasswordEntry entry;
    OwnedKey key;
    bool found = FindPasswordEntry(document_.fileSlot, c.typed, &entry, key.get());
    EXPECT_EQ(found, c.found != nullptr) << c.typed;
    // Testing c.found as well keeps a wrong match from dereferencing null, since EXPECT does not
    // stop the test.
    if (found && c.found) {
      EXPECT_TRUE(core::KeyCompare(key.get(), c.found->get())) << c.typed;
    }
  }
  EXPECT_TRUE(PasswordInUse(document_.fileSlot, nullptr, "CLERK"));
  // Leaving out clerk's own entry lets a password be changed to itself in another case; the next
  // line shows that another entry's password still counts as taken.
  EXPECT_FALSE(PasswordInUse(document_.fileSlot, clerk.get(), "CLERK"));
  EXPECT_TRUE(PasswordInUse(document_.fileSlot, clerk.get(), "aDmIn"));
}

TEST_F(PasswordListTest, EveryChangeLeavesAListThatPassesTheCheck) {
  std::vector<int16_t> alerts;
  // The check takes a plain function pointer, so the lambda cannot capture and reaches the vector
  // through this static.
  static std::vector<int16_t>* sAlerts;
  sAlerts = &alerts;
  auto record = [](int16_t alert) { sAlerts->push_back(alert); };
  int16_t file = document_.fileSlot;
  EXPECT_FALSE(VerifyPasswordList(file, record));  // no list at all
  ASSERT_EQ(EnsurePasswordList(&document_), 0);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  OwnedKey admin = Create("Admin", kFullAccessWord);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  OwnedKey clerk = Create("clerk", 0x0005);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  // A null password changes the privileges alone.
  EXPECT_EQ(ChangePassword(&document_, clerk.get(), nullptr, 0x0007), 0);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  std::string renamed = "Clerk2";
  EXPECT_EQ(ChangePassword(&document_, clerk.get(), &renamed, 0x0007), 0);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  EXPECT_EQ(DeletePassword(&document_, admin.get()), 0);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  // Only the first check, made before any list existed, raised an alert.
  EXPECT_EQ(alerts, std::vector<int16_t>{kAlertPasswordListDamaged});

  // A privilege word changed behind the list's back, and a stray key in [23].
  PasswordEntry entry;
  ASSERT_TRUE(ReadPasswordEntry(file, clerk.get(), &entry));
  entry.SetPrivileges(kFullAccessWord);
  // Writes the entry without going through ChangePassword, so the stored checksum still belongs to
  // the old word.
  ASSERT_EQ(core::StorePut(file, Joined(kPasswordListKey, clerk.get(), kEntryRecordKey).get(), entry.bytes), 0);
  EXPECT_FALSE(VerifyPasswordList(file, record));
  // Brings the checksum into line with the altered entry, so that the stray key alone makes the
  // last check fail.
  ASSERT_EQ(StorePasswordChecksum(file), 0);
  EXPECT_TRUE(VerifyPasswordList(file, record));
  ASSERT_EQ(core::StorePutKey(file, Joined(kAccessRootKey, core::KeyOfByte(3)).get()), 0);
  EXPECT_FALSE(VerifyPasswordList(file, record));
  // One alert each for the absent list, the altered word and the stray key.
  EXPECT_EQ(alerts.size(), 3u);
}

TEST_F(PasswordListTest, TheChecksumIsCrc32OfTheStoredEntriesInKeyOrder) {
  OwnedKey a = Create("one", 1);
  OwnedKey b = Create("two", 5);
  PasswordEntry first, second;
  ASSERT_TRUE(ReadPasswordEntry(document_.fileSlot, a.get(), &first));
  ASSERT_TRUE(ReadPasswordEntry(document_.fileSlot, b.get(), &second));
  // Skips each length byte and covers the 67 bytes after it, with the first entry's CRC as the
  // start for the second. Swapping the entries would change the result.
  uint32_t expected = Crc32(second.bytes + 1, 67, Crc32(first.bytes + 1, 67));
  uint8_t stored[256];
  ASSERT_TRUE(core::StoreGet(document_.fileSlot, kPasswordChecksumKey, stored));
  uint8_t value[6];
  PasswordChecksumValue(expected, value);
  EXPECT_EQ(std::memcmp(stored, value, 6), 0);
  EXPECT_EQ(stored[0], 5);
  EXPECT_EQ(stored[1], 0);
}

TEST_F(PasswordListTest, ChangingTheCurrentPasswordChecksEachCondition) {
  Create("Admin", kFullAccessWord);
  Create("clerk", 0x0005);
  ASSERT_TRUE(OpenAs("clerk"));
  // The refused rows leave clerk as the current password, so each row starts from the same state.
  // The row that succeeds has to be last, because after it "clerk" is no longer the old password.
  struct Case {
    std::string old, fresh, repeated;
    int16_t result;
  } cases[] = {
      {"Admin", "x1", "x1", kAlertChangePasswordRefused},  // not the current password
      {"clerk", "x1", "x2", kAlertChangePasswordRefused},  // repetition differs
      {"clerk", "", "", kAlertChangePasswordRefused},      // empty
      {"clerk", "ADMIN", "ADMIN", kAlertChangePasswordRefused},  // taken
      {"CLERK", "Teller", "Teller", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangeCurrentPassword(&document_, c.old, c.fresh, c.repeated), c.result) << c.old << " " << c.fresh;
  EXPECT_TRUE(VerifyPasswordList(document_.fileSlot));
  EXPECT_FALSE(OpenAs("clerk"));
  EXPECT_TRUE(OpenAs("teller"));
  // The new password keeps the privileges of the one it replaced.
  EXPECT_EQ(document_.current.privileges, 0x0005);
}

}  // namespace
}  // namespace tabulo::passwords::testing
