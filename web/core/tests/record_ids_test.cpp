// Record IDs of typical keys, both ways, and the IDs that name no record
// (keys of every length are round-tripped against Python's int.from_bytes in
// web_core_oracle.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_ids.h"

namespace tabulo::web {
namespace {

std::string IdOf(const std::vector<unsigned char>& key) {
  CharBuffer id(0, 32);
  WriteRecordIdText(key.data() + 1, key[0], id);
  return id.CStr();
}

std::vector<unsigned char> KeyOf(const char* id, int limit = kRecordKeyLimit) {
  unsigned char key[kPictureKeyLimit] = {0xFF};
  if (!RecIdToRecordKey(CharBuffer(id, 0), key, limit)) {
    EXPECT_EQ(key[0], 0) << id;
    return {};
  }
  return std::vector<unsigned char>(key, key + key[0] + 1);
}

TEST(RecordIds, KeysAndTheirIds) {
  const struct {
    std::vector<unsigned char> key;
    const char* id;
  } cases[] = {
      {{2, 1, 5}, "5"},
      {{3, 2, 0x80, 0x00}, "32768"},
      {{5, 4, 0xEE, 0x6B, 0x28, 0x05}, "4000000005"},
      {{5, 4, 0xEE, 0x6B, 0x28, 0x00}, "4000000000"},
      {{7, 6, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "277076930199551"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdOf(c.key), c.id);
    EXPECT_EQ(KeyOf(c.id), c.key) << c.id;
  }
  // A container value longer than any key is still written, not wrapped.
  std::vector<unsigned char> longValue(1, 20);
  longValue.insert(longValue.end(), 20, 0xFF);
  CharBuffer longId(0, 64);
  WriteRecordIdText(longValue.data(), 21, longId);
  EXPECT_EQ(longId.Length(), 49);  // the digits of 2^160, to which the double rounds 256^20 - 1
  CharBuffer nothing(0, 8);
  WriteRecordIdText(nullptr, 0, nothing);
  EXPECT_EQ(nothing.Length(), 0);
}

TEST(RecordIds, TextsThatNameNoRecordAreRefused) {
  for (const char* id : {"300", "0", "-1", "", "1234567890123456", "12.5", " 5", "281474976710656", "05"})
    EXPECT_TRUE(KeyOf(id).empty()) << id;
  EXPECT_TRUE(KeyOf("32768", 3).empty());  // a four-byte key does not fit a limit of 3
  EXPECT_EQ(KeyOf("32768", kPictureKeyLimit), (std::vector<unsigned char>{3, 2, 0x80, 0x00}));
}

}  // namespace
}  // namespace tabulo::web
