/*
 * Writes a 32-bit and a 16-bit value at odd offsets, checks the bytes, most significant first, and
 * reads both values back.
 */
#include "core/byte_order.h"

#include <gtest/gtest.h>

namespace tabulo {
namespace {

TEST(ByteOrder, ReadsAndWritesBigEndianAtOddAddresses) {
  uint8_t buffer[7] = {};
  WriteBig32(buffer + 1, 0x01020304u);
  WriteBig16(buffer + 5, 0xA0B0);
  const uint8_t expected[7] = {0, 1, 2, 3, 4, 0xA0, 0xB0};
  EXPECT_EQ(0, memcmp(buffer, expected, sizeof expected));
  EXPECT_EQ(0x01020304u, ReadBig32(buffer + 1));
  EXPECT_EQ(0xA0B0, ReadBig16(buffer + 5));
}

}  // namespace
}  // namespace tabulo
