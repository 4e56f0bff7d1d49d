// Memory blocks: sizes are remembered, zeroed allocations and growth are zero.
#include <gtest/gtest.h>

#include <cstdint>

#include <cstring>

#include "qe_memory.h"

// Checks the block allocator by asking it for the size of its blocks and by reading their bytes
// back.
TEST(QeMemory, RemembersSizeAndZeroesGrownTail) {
  auto* block = static_cast<unsigned char*>(ramAllocZ(5));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ramSize(block), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(block[i], 0);
  // A non-zero filler tells old bytes from grown ones: 0 to 4 must keep 0xAB, 5 to 11 must read
  // zero.
  std::memset(block, 0xAB, 5);
  block = static_cast<unsigned char*>(ramResizeZ(block, 12));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ramSize(block), 12u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(block[i], 0xAB);
  for (int i = 5; i < 12; ++i) EXPECT_EQ(block[i], 0);
  ramFree(block);
}

TEST(QeMemory, StringCopyAndNullBlocks) {
  char* copy = ramAllocStr("hello");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "hello");
  EXPECT_EQ(ramSize(copy), 6u);
  ramFree(copy);
  EXPECT_EQ(ramSize(nullptr), 0u);
  ramFree(nullptr);
  // No block this large can exist, so the request must yield null.
  EXPECT_EQ(ramAlloc(SIZE_MAX), nullptr);
}
