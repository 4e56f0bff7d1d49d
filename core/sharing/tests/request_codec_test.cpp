// The request bytes a guest sends for each code, written out from the
// request layouts, the replies it reads back (short and lying replies read
// as nothing), and the replies made up when the transport fails a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "os/engine_errors.h"
#include "sharing/request_codec.h"
#include "sharing/transport.h"
#include "test_support.h"

namespace tabulo::core::sharing {
namespace {

using core::testing::Hex;
using core::testing::HexKey;

std::string Dump(const RequestBuffer& buffer) { return Hex(buffer.bytes, size_t(buffer.length)); }

RequestBuffer FromHex(const std::string& hex) {
  RequestBuffer buffer{};
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    buffer.bytes[buffer.length++] = uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16));
  return buffer;
}

struct SlotRequestCase {
  uint8_t code;
  uint16_t targetCursor;
  const char* keyHex;  // null: no key
  const char* value;   // put: the bytes
  const char* expected;
};

// Cursor 0x0307 in the header; key [5][0x8001] (0602058180 01 ...) or [5].
const SlotRequestCase kSlotRequests[] = {
    {kCloseFileCursor, 0, nullptr, nullptr, "03070200"},
    {kSetPosition, 0x8080, nullptr, nullptr, "030705008080"},
    {kCopyPosition, 0x1234, nullptr, nullptr, "030706001234"},
    {kSamePosition, 0x0009, nullptr, nullptr, "030707000009"},
    {kGetValue, 0, "020105", nullptr, "03070800020105"},
    {kPutValue, 0, "020105", "abc", "0307090000030201056162 63"},
    {kDeleteKey, 0, "0501050280 01", nullptr, "03070A000501050280 01"},
    {kNextEntry, 0, nullptr, nullptr, "03070B00"},
    {kPrevEntry, 0, nullptr, nullptr, "03070C00"},
    {kDescendPath, 0x8080, "020105", nullptr, "03070D008080020105"},
    {kMakePath, 0x0011, "020105", nullptr, "03070E000011020105"},
    {kSeekFirst, 0, nullptr, nullptr, "03070F00"},
    {kKeyExists, 0, "020105", nullptr, "03071000020105"},
    {kPutKey, 0, "020105", nullptr, "03071100020105"},
    {kNextKey, 0, nullptr, nullptr, "03071200"},
    {kPrevKey, 0, nullptr, nullptr, "03071300"},
    {kNewCursor, 0, nullptr, nullptr, "03071400"},
    {kFreeCursor, 0, nullptr, nullptr, "03071500"},
};

std::string NoSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

TEST(SlotRequests, EachCodeIsPackedAsItsLayoutSays) {
  for (const SlotRequestCase& each : kSlotRequests) {
    HexKey key(each.keyHex ? NoSpaces(each.keyHex) : "00");
    HostedRequest request{};
    request.code = each.code;
    request.remoteCursor = 0x0307;
    request.targetCursor = each.targetCursor;
    request.key = each.keyHex ? key.bytes : nullptr;
    request.value = reinterpret_cast<const uint8_t*>(each.value);
    request.valueLength = each.value ? int32_t(strlen(each.value)) : 0;
    RequestBuffer buffer{};
    ASSERT_TRUE(EncodeSlotRequest(request, &buffer)) << int(each.code);
    EXPECT_EQ(Dump(buffer), NoSpaces(each.expected)) << "code " << int(each.code);
  }
}

TEST(SlotRequests, OpenCarriesTheNameAndAZeroLengthIsNamePlusSix) {
  QVFS file{};
  file.nameLength = 10;
  memcpy(file.name, "Shared.TQ5", 10);
  HostedRequest request{};
  request.code = kOpenHostedFile;
  request.remoteCursor = kNoRemoteCursor;
  request.file = &file;
  RequestBuffer buffer{};
  ASSERT_TRUE(EncodeSlotRequest(request, &buffer));
  EXPECT_EQ(Dump(buffer), "808000000A5368617265642E54513500");
  EXPECT_EQ(buffer.length, 10 + 6);
}

TEST(SlotRequests, ARequestThatCannotFitIsNotSent) {
  std::vector<uint8_t> value(5000, 'x');
  HexKey key("020105");
  HostedRequest request{};
  request.code = kPutValue;
  request.key = key.bytes;
  request.value = value.data();
  request.valueLength = int32_t(value.size());
  RequestBuffer buffer{};
  EXPECT_FALSE(EncodeSlotRequest(request, &buffer));
  request.code = 3;  // not a code the slots send
  EXPECT_FALSE(EncodeSlotRequest(request, &buffer));
}

TEST(OtherRequests, LocksNoticesTransfersAndTheIntroduction) {
  HexKey record("050205028100");
  RequestBuffer buffer{};
  const std::string key = "050205028100";
  BuildKeyRequest(&buffer, 0x0102, kLockObject, 0, 2, record);
  EXPECT_EQ(Dump(buffer), "01021C000200" + key);
  EXPECT_EQ(buffer.length, record.bytes[0] + 7);
  BuildKeyRequest(&buffer, 0x0102, kUnlockObject, 0, 0, record);
  EXPECT_EQ(Dump(buffer), "01021D000000" + key);
  BuildKeyRequest(&buffer, 0x0102, kLockKeyAlt, 0, 1, record);
  EXPECT_EQ(Dump(buffer), "010223000100" + key);
  BuildKeyRequest(&buffer, 0x0102, kRecordChanged, 1, 0, record);
  EXPECT_EQ(Dump(buffer), "01022E010000" + key);
  BuildKeyRequest(&buffer, 0x0102, kStartSending, 2, 0, record);
  EXPECT_EQ(Dump(buffer), "01021802" + key);
  EXPECT_EQ(buffer.length, record.bytes[0] + 5);
  const uint8_t data[] = {2, 'h', 'i'};
  BuildChangeNotice(&buffer, 0x0102, 11, data);
  EXPECT_EQ(Dump(buffer), "0102350B026869");
  EXPECT_EQ(buffer.length, data[0] + 5);
  const uint8_t user[] = {3, 'A', 'n', 'n'}, label[] = {1, 'L'}, version[] = {2, 'v', '1'};
  BuildIntroduction(&buffer, user, label, version);
  EXPECT_EQ(Dump(buffer), "80802000" "03416E6E" "014C" "027631");
}

struct ReplyCase {
  uint8_t code;
  const char* reply;
  const char* delivered;  // what the slot sees
};

const ReplyCase kReplies[] = {
    {kGetValue, "0003000061 6263", "616263"},
    {kGetValue, "0000000000", ""},          // an empty value
    {kGetValue, "00FF000061", ""},          // claims 255 bytes, 1 came
    {kGetValue, "00", ""},                  // shorter than a length
    {kNextEntry, "0002 020105 AABB", "020105AABB"},
    {kNextEntry, "0002 090105", ""},        // key claims 9 bytes
    {kNextEntry, "0009 020105 AA", ""},     // value claims 9 bytes
    {kNextKey, "020105", "020105"},
    {kNextKey, "0501", ""},
    {kDescendPath, "0700", "0700"},
    {kDescendPath, "07", ""},
    {kSamePosition, "01", "01"},
    {kSamePosition, "00", ""},
    {kSetPosition, "", ""},
};

TEST(SlotReplies, AreReadWithinWhatArrived) {
  for (const ReplyCase& each : kReplies) {
    RequestBuffer buffer = FromHex(NoSpaces(each.reply));
    HostedReply reply = DecodeSlotReply(each.code, buffer);
    EXPECT_EQ(Hex(reply.bytes.data(), reply.bytes.size()), each.delivered) << each.reply;
  }
}

// A key without a value (a record of a list) is there all the same: only
// an empty reply, or one that does not hold what it claims, is a missing key.
TEST(SlotReplies, AValueReadTellsAnEmptyValueFromAMissingKey) {
  const std::pair<const char*, bool> cases[] = {
      {"0003000061 6263", true}, {"0000000000", true}, {"00000000", true},
      {"00FF000061", false},     {"00", false},        {"", false},
  };
  for (const auto& [hex, present] : cases)
    EXPECT_EQ(DecodeSlotReply(kGetValue, FromHex(NoSpaces(hex))).present, present) << hex;
}

// A host's read or key step that met a block it could not read, a descent
// through one, a delete its engine refused and a path it could not make
// answer the engine's error: none reads as a missing entry or path, and a
// cursor reply keeps its no-cursor word for a guest that reads only that.
TEST(SlotReplies, AReadOrDeleteTheHostCouldNotDoCarriesItsError) {
  struct Case {
    uint8_t code;
    const char* reply;
    int16_t result;
    const char* delivered;  // the bytes handed on: a delete's flag, a path's cursor
  };
  const Case cases[] = {
      {kGetValue, "FFDC", kErrDamagedPath, ""},      {kGetValue, "", kEngineNoErr, ""},
      {kNextEntry, "FFDC", kErrDamagedPath, ""},     {kPrevEntry, "FFDC", kErrDamagedPath, ""},
      {kNextEntry, "", kEngineNoErr, ""},            {kDeleteKey, "00FFEC", kErrWriteFailed, ""},
      {kDeleteKey, "01", kEngineNoErr, "01"},        {kDeleteKey, "", kEngineNoErr, ""},
      {kNextKey, "FFDC", kErrDamagedPath, ""},       {kPrevKey, "FFDC", kErrDamagedPath, ""},
      {kNextKey, "", kEngineNoErr, ""},              {kNextKey, "0100", kEngineNoErr, "0100"},
      {kDescendPath, "8080FFDC", kErrDamagedPath, "8080"}, {kDescendPath, "8080", kEngineNoErr, "8080"},
      {kDescendPath, "0700", kEngineNoErr, "0700"},  {kMakePath, "8080FFEC", kErrWriteFailed, "8080"},
      {kMakePath, "0700", kEngineNoErr, "0700"},
  };
  for (const Case& each : cases) {
    HostedReply reply = DecodeSlotReply(each.code, FromHex(each.reply));
    EXPECT_EQ(reply.result, each.result) << int(each.code) << " " << each.reply;
    EXPECT_FALSE(reply.present) << each.reply;
    EXPECT_EQ(Hex(reply.bytes.data(), reply.bytes.size()), each.delivered) << int(each.code) << " " << each.reply;
  }
}

TEST(SlotReplies, OpenGivesTheResultAndKeepsAHostTag) {
  HostedReply six = DecodeSlotReply(kOpenHostedFile, FromHex("07000100FFD5"));
  EXPECT_EQ(six.result, -43);
  EXPECT_EQ(six.bytes.size(), 6u);
  HostedReply eight = DecodeSlotReply(kOpenHostedFile, FromHex("0700010000001234"));
  EXPECT_EQ(eight.result, 0);
  EXPECT_EQ(Hex(eight.bytes.data(), 8), "0700010000001234");
  EXPECT_EQ(DecodeSlotReply(kOpenHostedFile, FromHex("0700")).result, kErrCallFailed);
}

struct FailureCase {
  uint8_t code;
  int16_t length;
  const char* firstBytes;  // as many bytes as given
  bool cutOff;
};

const FailureCase kFailures[] = {
    {kOpenHostedFile, 6, "XXXXXXXXFBD3", false},
    {kIntroduceGuest, 1, "", false},
    {48, 2, "80", false},
    {kFind, 0, "00", true},
    {kGetValue, 0, "0000", true},
    {kDescendPath, 0, "8080", true},
    {kLayoutCount, 0, "0000000000000000", true},
    {kIndexRequest, 0, "81", true},
    {kUserCount, 0, "00000000", true},
    {kPutValue, 0, "", true},
};

TEST(FailureReplies, FollowTheTableOfCodes) {
  for (const FailureCase& each : kFailures) {
    RequestBuffer buffer;
    memset(buffer.bytes, 0xEE, sizeof buffer.bytes);
    buffer.length = 99;
    EXPECT_EQ(MakeFailureReply(each.code, buffer.bytes, &buffer.length), each.cutOff) << int(each.code);
    EXPECT_EQ(buffer.length, each.length) << int(each.code);
    std::string expected = each.firstBytes;
    std::string got = Hex(buffer.bytes, expected.size() / 2);
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i] == 'X') got[i] = 'X';
    EXPECT_EQ(got, expected) << int(each.code);
  }
}

TEST(RequestViews, RefuseEveryReadPastTheLength) {
  const uint8_t bytes[] = {0, 1, 2, 3, 4, 9, 1};
  RequestView view(bytes, 7);
  uint16_t word = 0;
  uint32_t value = 0;
  EXPECT_TRUE(view.Word(5, &word));
  EXPECT_FALSE(view.Word(6, &word));
  EXPECT_FALSE(view.Long(4, &value));
  EXPECT_FALSE(view.Word(-1, &word));
  EXPECT_EQ(view.Counted(5), nullptr);  // counts 9 bytes, 1 left
  EXPECT_NE(view.Counted(1), nullptr);  // counts 1 byte
  EXPECT_EQ(view.Counted(7), nullptr);
  EXPECT_FALSE(view.Has(3, 0x7FFFFFFF));
}

}  // namespace
}  // namespace tabulo::core::sharing
