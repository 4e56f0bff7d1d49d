// The permission to ask the other users of a shared file to close it, over
// a host and a guest in one process with the host file's real password
// list ("Owner" with access to the entire file, "Clerk" without): the
// host's answer names only Owner's salt, as the list stores it; the guest's
// answer made from "owner" (letter case does not matter, as at an open) is
// accepted, from "clerk" refused, and neither request holds the password.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "close_permission_entries.h"
#include "password_list.h"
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
    sharing::SetClosePermissionHooks({});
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

}  // namespace
}  // namespace tabulo::app::hosts
