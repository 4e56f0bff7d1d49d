// The memory stream: lengths, reading back after seeks from each origin.
#include <gtest/gtest.h>

#include <vector>

#include "xdatastream.h"

namespace {

TEST(DataStream, WritesReadBackAfterSeekingToTheStart) {
  XDataStream stream;
  std::vector<unsigned char> data(3000);
  // The product alone repeats every 256 bytes; mixing in i >> 8 makes each 256-byte stretch
  // differ, so a misplaced block fails the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>((i * 31) ^ (i >> 8));
  EXPECT_EQ(stream.Write(data.data(), 3000), 3000u);
  EXPECT_EQ(stream.GetLength(), 3000u);
  stream.Seek(0, CFile::begin);
  std::vector<unsigned char> back(3000);
  EXPECT_EQ(stream.Read(back.data(), 3000), 3000u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(stream.Read(back.data(), 10), 0u);
}

TEST(DataStream, SeeksFromCurrentAndEnd) {
  XDataStream stream;
  stream.Write("abcdefgh", 8);
  stream.Seek(-3, CFile::end);
  char ch[2] = {};
  EXPECT_EQ(stream.Read(ch, 1), 1u);
  EXPECT_EQ(ch[0], 'f');
  // The one-byte read left the position at 6, so this lands on 2, the 'c'.
  stream.Seek(-4, CFile::current);
  EXPECT_EQ(stream.Read(ch, 2), 2u);
  EXPECT_EQ(std::string(ch, 2), "cd");
  // The last read stopped at 4; without this seek the write would replace "ef" and the length
  // would stay 8.
  stream.Seek(0, CFile::end);
  stream.Write("ij", 2);
  EXPECT_EQ(stream.GetLength(), 10u);
}

TEST(DataStream, ReadingNearTheEndGivesWhatIsLeft) {
  XDataStream stream;
  stream.Write("12345", 5);
  stream.Seek(3, CFile::begin);
  // The zero fill ends the two bytes read, which the std::string below relies on.
  char buffer[10] = {};
  EXPECT_EQ(stream.Read(buffer, 10), 2u);
  EXPECT_EQ(std::string(buffer), "45");
}

}  // namespace
