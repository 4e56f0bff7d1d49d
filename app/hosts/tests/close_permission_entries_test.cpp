// The permission to ask the other users of a shared file to close it, over
// a host and a guest in one process with the host file's real password
// list ("Owner" with access to the entire file, "Clerk" without): the
// host's answer names only Owner's salt, as the list stores it; the guest's
// answer made from "owner" (letter case does not matter, as at an open) is
// accepted, from "clerk" refused, and neither request holds the password.
//
// The stored keys never reach a guest: Ann reads the list through each
// request a guest reads with (the sub-tree stream of 24 and 25, a value by
// 8, a step by 11) and gets every entry at its stored length with the key's
// 32 bytes zero and all its other bytes as stored, while the host still
// reads the keys. Ann's open password is checked by the host (57): the
// right one names its entry and word, a wrong one and a replayed answer
// are refused, and her copy of the list opens nothing by itself; whether a
// password is her current one is the host's answer too. What a
// peer read of the keys answers neither 49 nor 57. Bob changing an entry's
// word through the host writes back the blanked entry and its checksum:
// the host keeps the key and computes the checksum itself, so the password
// still opens and the list still passes the check at open. An entry of the
// empty password travels whole (its key hides nothing), so a guest's copy
// makes the blank check itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "close_permission_entries.h"
#include "node_cursor.h"
#include "password_check.h"
#include "password_entry.h"
#include "password_list.h"
#include "sharing/open_password.h"
#include "sharing/subtree_copy.h"
#include "storage_facade.h"
#include "sharing/request_buffer.h"
#include "two_guests_fixture.h"

namespace tabulo::app::hosts {
namespace {

namespace sharing = core::sharing;

class ClosePermissionEntries : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    passwords::PasswordDocument host;
    host.fileSlot = hostSlot_;
    uint8_t key[64] = {};
    ASSERT_EQ(passwords::CreatePassword(&host, "Owner", passwords::kEntireFilePrivilege | 0x62, key), 0);
    ASSERT_EQ(passwords::CreatePassword(&host, "Clerk", 0x62, key), 0);
    InstallClosePermission();
  }
  void TearDown() override {
    RemoveClosePermission();
    TwoGuests::TearDown();
  }
  // Request 49 from Ann's slot: the reply's bytes.
  std::string Ask(uint8_t subcode, const std::string& answering = "", const char* password = nullptr,
                  std::string* sent = nullptr) {
    sharing::RequestBuffer buffer{};
    buffer.bytes[2] = sharing::kClosePermission;
    buffer.bytes[3] = subcode;
    buffer.length = 4;
    if (password != nullptr) {
      EXPECT_TRUE(sharing::AppendClosePasswordAnswers(reinterpret_cast<const uint8_t*>(answering.data()),
                                                      int(answering.size()), CloseKeyOf(password), &buffer));
      if (sent) sent->assign(reinterpret_cast<const char*>(buffer.bytes), size_t(buffer.length));
    } else {
      sharing::AppendWord(&buffer, 0);
      sharing::AppendWord(&buffer, 0);
    }
    sharing::SendRequest(annSlot_, &buffer);
    return std::string(reinterpret_cast<const char*>(buffer.bytes), size_t(buffer.length > 0 ? buffer.length : 0));
  }
};

TEST_F(ClosePermissionEntries, OnlyTheFullAccessPasswordGivesThePermission) {
  std::vector<sharing::ClosePasswordEntry> entries;
  ASSERT_TRUE(FullAccessCloseEntries(hostSlot_, &entries));
  ASSERT_EQ(entries.size(), 1u);
  const std::string salt(reinterpret_cast<const char*>(entries[0].salt), sharing::kCloseSaltBytes);
  const std::string hash(reinterpret_cast<const char*>(entries[0].hash), sharing::kCloseHashBytes);

  std::string reply = Ask(sharing::kAskClosePermission);
  ASSERT_EQ(reply.size(), size_t(2 + sharing::kCloseNonceBytes + sharing::kCloseSaltBytes));
  EXPECT_EQ(reply[0], char(sharing::kClosePasswordNeeded));
  EXPECT_EQ(reply[1], char(1));
  EXPECT_EQ(reply.substr(2 + sharing::kCloseNonceBytes), salt);
  EXPECT_EQ(reply.find(hash.substr(0, 8)), std::string::npos);

  std::string sent;
  EXPECT_EQ(Ask(sharing::kAnswerClosePassword, reply, "clerk", &sent), std::string(1, char(sharing::kCloseRefused)));
  EXPECT_EQ(sent.find("CLERK"), std::string::npos);
  EXPECT_EQ(sent.find("clerk"), std::string::npos);
  reply = Ask(sharing::kAskClosePermission);
  EXPECT_EQ(Ask(sharing::kAnswerClosePassword, reply, "owner", &sent), std::string(1, char(sharing::kCloseAccepted)));
  EXPECT_EQ(sent.find("OWNER"), std::string::npos);
}

TEST_F(ClosePermissionEntries, AFileWithoutAPasswordListAllowsAtOnce) {
  const int16_t plain = NewFile("Plain.TQ5");
  std::vector<sharing::ClosePasswordEntry> entries;
  EXPECT_FALSE(FullAccessCloseEntries(plain, &entries));
  EXPECT_TRUE(entries.empty());
}

constexpr int kKeyFrom = passwords::kHashOffset;  // entry bytes; byte 0 is the stored length
constexpr int kKeyTo = passwords::kHashOffset + passwords::kHashBytes;

// The entry as a guest read it equals the host's but for the key, which is zero.
void ExpectBlanked(const passwords::PasswordEntry& stored, const passwords::PasswordEntry& read, const char* how) {
  SCOPED_TRACE(how);
  ASSERT_TRUE(stored.Usable());
  EXPECT_TRUE(read.Usable());
  for (int i = 0; i < passwords::kEntryBytes; ++i) {
    if (i >= kKeyFrom && i < kKeyTo)
      EXPECT_EQ(read.bytes[i], 0) << "byte " << i;
    else
      EXPECT_EQ(read.bytes[i], stored.bytes[i]) << "byte " << i;
  }
  bool keyIsZero = true;
  for (int i = kKeyFrom; i < kKeyTo; ++i) keyIsZero = keyIsZero && stored.bytes[i] == 0;
  EXPECT_FALSE(keyIsZero);
}

TEST_F(ClosePermissionEntries, AGuestReadsThePasswordListWithoutItsStoredKeys) {
  const int16_t copy = NewFile("AnnCopy.TQ5");
  ASSERT_TRUE(core::StoreCopyTree(annSlot_, passwords::kAccessRootKey, copy, passwords::kAccessRootKey, false));
  EXPECT_GE(sharing::LastTransferRequests(), 1);
  const std::vector<passwords::OwnedKey> keys = passwords::PasswordKeys(hostSlot_);
  ASSERT_EQ(keys.size(), 2u);
  ASSERT_EQ(passwords::PasswordKeys(copy).size(), 2u);
  for (const passwords::OwnedKey& key : keys) {
    passwords::PasswordEntry stored, copied, read, stepped;
    ASSERT_TRUE(passwords::ReadPasswordEntry(hostSlot_, key.get(), &stored));
    ASSERT_TRUE(passwords::ReadPasswordEntry(copy, key.get(), &copied));
    ExpectBlanked(stored, copied, "stream");
    ASSERT_TRUE(passwords::ReadPasswordEntry(annSlot_, key.get(), &read));
    ExpectBlanked(stored, read, "value");
    core::NodeCursor entry(annSlot_, passwords::Joined(passwords::kPasswordListKey, key.get()).get());
    ASSERT_TRUE(entry.open());
    core::StoreKey stepKey;
    uint16_t length = 0;
    ASSERT_TRUE(core::StoreNextData(entry.slot(), stepKey, stepped.bytes + 1, &length));
    ASSERT_EQ(length, passwords::kEntryStoredLength);
    stepped.bytes[0] = uint8_t(length);
    ExpectBlanked(stored, stepped, "step");
    // An empty segment ends the engine's path early: the key with one
    // after it reads the same value, blanked too.
    passwords::OwnedKey cut = passwords::Joined(passwords::kPasswordListKey, key.get(), passwords::kEntryRecordKey);
    uint8_t* bytes = cut.get();
    bytes[bytes[0] + 1] = 0;
    bytes[0] = uint8_t(bytes[0] + 1);
    passwords::PasswordEntry early;
    ASSERT_TRUE(core::StoreGetData(annSlot_, bytes, early.bytes + 1, &length));
    early.bytes[0] = uint8_t(length);
    ExpectBlanked(stored, early, "path ended early");
  }
  passwords::PasswordEntry found;
  EXPECT_TRUE(passwords::FindPasswordEntry(hostSlot_, "owner", &found, nullptr));
  EXPECT_FALSE(passwords::FindPasswordEntry(copy, "owner", &found, nullptr));
  EXPECT_FALSE(passwords::FindPasswordEntry(annSlot_, "owner", &found, nullptr));
}

TEST_F(ClosePermissionEntries, AnEntryOfTheEmptyPasswordTravelsWholeAndOpensAGuestsCopy) {
  // Its key is anyone's to compute from the salt: it hides nothing.
  passwords::PasswordDocument host;
  host.fileSlot = hostSlot_;
  uint8_t blankKey[64] = {};
  ASSERT_EQ(passwords::CreatePassword(&host, "", passwords::kOpenPrivilege, blankKey), 0);
  passwords::PasswordEntry stored, read;
  ASSERT_TRUE(passwords::ReadPasswordEntry(hostSlot_, blankKey, &stored));
  ASSERT_TRUE(passwords::ReadPasswordEntry(annSlot_, blankKey, &read));
  EXPECT_EQ(std::memcmp(stored.bytes, read.bytes, passwords::kEntryBytes), 0);
  const int16_t copy = NewFile("AnnCopy.TQ5");
  ASSERT_TRUE(core::StoreCopyTree(annSlot_, passwords::kAccessRootKey, copy, passwords::kAccessRootKey, false));
  passwords::PasswordEntry found;
  EXPECT_TRUE(passwords::FindPasswordEntry(copy, "", &found, nullptr));
  EXPECT_EQ(found.Privileges(), passwords::kOpenPrivilege);
  EXPECT_FALSE(passwords::FindPasswordEntry(copy, "owner", &found, nullptr));
}

TEST_F(ClosePermissionEntries, TheHostChecksAGuestsOpenPassword) {
  passwords::PasswordDocument host;
  host.fileSlot = hostSlot_;
  uint8_t readerKey[64] = {};
  constexpr uint16_t kReaderWord = passwords::kOpenPrivilege | passwords::kPrintPrivilege;
  ASSERT_EQ(passwords::CreatePassword(&host, "Reader", kReaderWord, readerKey), 0);
  const int16_t copy = NewFile("AnnCopy.TQ5");
  ASSERT_TRUE(core::StoreCopyTree(annSlot_, passwords::kAccessRootKey, copy, passwords::kAccessRootKey, false));
  // Ann's open, as the program's guest makes it over her copy of the list.
  auto open = [&](const std::string& password, passwords::PasswordDocument* document) {
    document->fileSlot = copy;
    document->hostedSlot = annSlot_;
    passwords::PasswordRequest request;
    request.given = &password;
    request.retry = false;
    return passwords::CheckPasswordWithPrompt(document, nullptr, request);
  };
  passwords::PasswordDocument ann;
  ASSERT_TRUE(open("reader", &ann));
  EXPECT_EQ(ann.current.privileges, kReaderWord);
  EXPECT_TRUE(ann.current.matched);
  passwords::PasswordEntry stored;
  ASSERT_TRUE(passwords::ReadPasswordEntry(hostSlot_, readerKey, &stored));
  EXPECT_EQ(std::memcmp(ann.current.saltAndHash, stored.SaltAndHash(), passwords::kSaltBytes), 0);
  // The plug-ins' question whether a password is the current one, answered by the host.
  EXPECT_TRUE(passwords::OpensCurrentEntry(ann, "READER"));
  EXPECT_FALSE(passwords::OpensCurrentEntry(ann, "owner"));
  EXPECT_FALSE(passwords::OpensCurrentEntry(ann, "guess"));
  passwords::PasswordDocument wrong;
  EXPECT_FALSE(open("guess", &wrong));
  // Without the host, the copy opens nothing: the keys it holds are zero.
  passwords::PasswordDocument alone;
  alone.fileSlot = copy;
  passwords::PasswordRequest request;
  const std::string reader = "reader";
  request.given = &reader;
  request.retry = false;
  EXPECT_FALSE(passwords::CheckPasswordWithPrompt(&alone, nullptr, request));

  // The exchange itself: the reply names Reader's key and word, no request
  // holds the password, and the same answer sent again is refused.
  sharing::RequestBuffer challenge{};
  sharing::BeginRequest(&challenge, 0, sharing::kOpenPassword, sharing::kAskOpenChallenge);
  sharing::AppendWord(&challenge, 0);
  sharing::AppendWord(&challenge, 0);
  sharing::SendRequest(annSlot_, &challenge);
  ASSERT_EQ(challenge.length, 2 + sharing::kCloseNonceBytes + 3 * sharing::kCloseSaltBytes);
  EXPECT_EQ(challenge.bytes[0], sharing::kOpenPasswordNeeded);
  sharing::RequestBuffer answer{};
  sharing::BeginRequest(&answer, 0, sharing::kOpenPassword, sharing::kAnswerOpenChallenge);
  // 49's answers and 57's are made alike; 57 keeps the answer 3's layout.
  challenge.bytes[0] = sharing::kClosePasswordNeeded;
  ASSERT_TRUE(sharing::AppendClosePasswordAnswers(challenge.bytes, challenge.length, CloseKeyOf("READER"), &answer));
  const std::string sent(reinterpret_cast<const char*>(answer.bytes), size_t(answer.length));
  EXPECT_EQ(sent.find("READER"), std::string::npos);
  EXPECT_EQ(sent.find("reader"), std::string::npos);
  sharing::RequestBuffer replayed = answer;
  sharing::SendRequest(annSlot_, &answer);
  ASSERT_GE(answer.length, 4);
  EXPECT_EQ(answer.bytes[0], sharing::kOpenPasswordMatched);
  EXPECT_EQ(sharing::WordAt(answer.bytes + 1), kReaderWord);
  EXPECT_TRUE(core::KeyCompare(answer.bytes + 3, readerKey));
  sharing::SendRequest(annSlot_, &replayed);
  ASSERT_EQ(replayed.length, 1);
  EXPECT_EQ(replayed.bytes[0], sharing::kOpenPasswordRefused);
}

TEST_F(ClosePermissionEntries, WhatAPeerReadOfTheKeysAnswersNeither49Nor57) {
  // Ann's answers keyed by the key bytes she read of Owner's entry.
  passwords::PasswordEntry read;
  const std::vector<passwords::OwnedKey> keys = passwords::PasswordKeys(hostSlot_);
  ASSERT_TRUE(passwords::ReadPasswordEntry(annSlot_, keys[0].get(), &read));
  const std::string readKey(reinterpret_cast<const char*>(read.bytes + kKeyFrom), passwords::kHashBytes);
  sharing::DeriveCloseKey replaying = [&readKey](const uint8_t*, uint8_t key[sharing::kCloseHashBytes]) {
    std::memcpy(key, readKey.data(), sharing::kCloseHashBytes);
  };
  for (uint8_t code : {uint8_t(sharing::kClosePermission), uint8_t(sharing::kOpenPassword)}) {
    SCOPED_TRACE(int(code));
    sharing::RequestBuffer challenge{};
    sharing::BeginRequest(&challenge, 0, code, 0);
    sharing::AppendWord(&challenge, 0);
    sharing::AppendWord(&challenge, 0);
    sharing::SendRequest(annSlot_, &challenge);
    ASSERT_GE(challenge.length, 2 + sharing::kCloseNonceBytes + sharing::kCloseSaltBytes);
    ASSERT_EQ(challenge.bytes[0], 3);
    sharing::RequestBuffer answer{};
    sharing::BeginRequest(&answer, 0, code, 1);
    ASSERT_TRUE(sharing::AppendClosePasswordAnswers(challenge.bytes, challenge.length, replaying, &answer));
    sharing::SendRequest(annSlot_, &answer);
    ASSERT_EQ(answer.length, 1);
    EXPECT_EQ(answer.bytes[0], 1);  // refused, in both
  }
}

TEST_F(ClosePermissionEntries, AGuestChangingAnEntrysWordLeavesItsKeyAndChecksumSound) {
  const std::vector<passwords::OwnedKey> keys = passwords::PasswordKeys(hostSlot_);
  passwords::PasswordEntry clerk;
  ASSERT_TRUE(passwords::FindPasswordEntry(hostSlot_, "clerk", &clerk, nullptr));
  passwords::OwnedKey clerkKey;
  ASSERT_TRUE(passwords::FindPasswordEntry(hostSlot_, "clerk", &clerk, clerkKey.get()));
  passwords::PasswordDocument bob;
  bob.fileSlot = bobSlot_;
  ASSERT_EQ(passwords::ChangePassword(&bob, clerkKey.get(), nullptr, 0x0063), 0);
  passwords::PasswordEntry after;
  ASSERT_TRUE(passwords::FindPasswordEntry(hostSlot_, "clerk", &after, nullptr));
  EXPECT_EQ(after.Privileges(), 0x0063);
  EXPECT_TRUE(passwords::VerifyPasswordList(hostSlot_));
  EXPECT_EQ(std::memcmp(after.SaltAndHash(), clerk.SaltAndHash(), passwords::kSaltBytes + passwords::kHashBytes), 0);
}

}  // namespace
}  // namespace tabulo::app::hosts
