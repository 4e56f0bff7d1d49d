// Temporary files: writes at offsets read back, reads past the end refused,
// appends from several threads to a shared file, and the file removed at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "qe_tmp_file.h"

// Checks temporary files by writing at chosen offsets and reading back. The size is the end of the
// furthest write, and a read must lie wholly within it.
TEST(QeTmpFile, WritesReadsAndAppends) {
  QeTmpFile file(64);
  unsigned char block[1000];
  for (int i = 0; i < 1000; ++i) block[i] = static_cast<unsigned char>(i * 7);
  ASSERT_TRUE(file.write(5000, block, sizeof block));
  EXPECT_EQ(file.size(), 6000u);
  unsigned char back[1000] = {0};
  ASSERT_TRUE(file.read(5000, back, sizeof back));
  EXPECT_EQ(std::memcmp(back, block, sizeof block), 0);
  unsigned char gap[10];
  ASSERT_TRUE(file.read(0, gap, sizeof gap));  // the hole before reads as zeros
  for (unsigned char c : gap) EXPECT_EQ(c, 0);
  // 5990 + 20 is 6010, past the size of 6000, so the read fails instead of returning ten bytes.
  EXPECT_FALSE(file.read(5990, back, 20));
  uint64_t at = 0;
  ASSERT_TRUE(file.append("tail", 4, &at));
  EXPECT_EQ(at, 6000u);
  ASSERT_TRUE(file.write(5000, "XY", 2));
  // Starting one byte early shows that the overwrite touched only its two bytes: position 5002
  // still holds block[2].
  ASSERT_TRUE(file.read(4999, back, 4));
  EXPECT_EQ(back[1], 'X');
  EXPECT_EQ(back[2], 'Y');
  EXPECT_EQ(back[3], block[2]);
  file.empty();
  EXPECT_EQ(file.size(), 0u);
  EXPECT_FALSE(file.read(0, back, 1));
}

TEST(QeSharedFile, AppendsFromThreadsNeverOverlap) {
  QeSharedFile file;
  std::vector<std::thread> threads;
  // Sized before the threads start. Each thread appends only to its own inner list, so no lock is
  // needed here.
  std::vector<std::vector<uint64_t>> offsets(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&file, &offsets, t] {
      for (uint32_t i = 0; i < 200; ++i) {
        uint32_t record[2] = {static_cast<uint32_t>(t), i};
        uint64_t at = 0;
        ASSERT_TRUE(file.append(record, sizeof record, &at));
        offsets[t].push_back(at);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(file.size(), 4u * 200u * 8u);
  std::set<uint64_t> seen;
  for (int t = 0; t < 4; ++t) {
    for (uint32_t i = 0; i < 200; ++i) {
      uint32_t record[2];
      ASSERT_TRUE(file.read(offsets[t][i], record, sizeof record));
      // Thread number and counter identify the record, so a mixed or overwritten one would show.
      EXPECT_EQ(record[0], static_cast<uint32_t>(t));
      EXPECT_EQ(record[1], i);
      // Inserting fails for an offset already seen, which catches two appends given the same
      // place.
      EXPECT_TRUE(seen.insert(offsets[t][i]).second);
    }
  }
}
