// The text buffer: capacity in steps of 256, the 64,000-byte limit, locking,
// and the scans used by layout and justification.
#include "text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Follows the length, capacity and content of a buffer through inserts, deletes and replacements,
// then checks the scans over one line of mixed tabs and blanks. Put and Content convert between
// strings and the buffer's bytes. Steps within a test build on each other, since a refused edit
// has to leave the buffer fit for the next one.
bool Put(XTextBuffer& buffer, int32_t at, const std::string& text) {
  return buffer.Insert(at, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

std::string Content(const XTextBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Bytes()), buffer.Length());
}

TEST(TextBuffer, GrowsAndShrinksInStepsOf256) {
  XTextBuffer buffer;
  ASSERT_TRUE(buffer.IsUsable());
  EXPECT_EQ(0, buffer.Capacity());
  ASSERT_TRUE(Put(buffer, 0, "abc"));
  EXPECT_EQ(256, buffer.Capacity());
  // 3 + 300 = 303 bytes no longer fit in 256, so a second step is needed.
  ASSERT_TRUE(Put(buffer, 3, std::string(300, 'x')));
  EXPECT_EQ(512, buffer.Capacity());
  // The end offset is exclusive: bytes 10 to 302 go and ten remain, which fit in one step again.
  ASSERT_TRUE(buffer.Delete(10, 303));
  EXPECT_EQ(256, buffer.Capacity());
  EXPECT_EQ("abcxxxxxxx", Content(buffer));
  ASSERT_TRUE(Put(buffer, 1, "--"));
  EXPECT_EQ("a--bcxxxxxxx", Content(buffer));
}

TEST(TextBuffer, RefusesTextPast64000BytesAndEditsWhileLocked) {
  XTextBuffer buffer;
  ASSERT_TRUE(Put(buffer, 0, std::string(kMaxTextLength - 1, 'a')));
  // 63,999 + 2 would pass the limit. Nothing is inserted, so the single byte that follows still
  // fits exactly.
  EXPECT_FALSE(Put(buffer, 0, "bc"));
  EXPECT_TRUE(Put(buffer, 0, "b"));
  EXPECT_EQ(kMaxTextLength, buffer.Length());
  buffer.Lock();
  // Locks are counted: after two locks and one unlock the buffer is still locked.
  buffer.Lock();
  buffer.Unlock();
  EXPECT_FALSE(buffer.Delete(0, 1));
  buffer.Unlock();
  EXPECT_TRUE(buffer.Delete(0, 1));
  EXPECT_FALSE(Put(buffer, -1, "x"));
  // Inserting at the length appends, and one further is refused.
  EXPECT_FALSE(Put(buffer, buffer.Length() + 1, "x"));
}

TEST(TextBuffer, SetWithoutASourceOnlyChangesTheLength) {
  XTextBuffer buffer;
  ASSERT_TRUE(Put(buffer, 0, "hello"));
  EXPECT_TRUE(buffer.Set(nullptr, 3));
  EXPECT_EQ("hel", Content(buffer));
  EXPECT_FALSE(buffer.Set(nullptr, 300));  // past what the handle holds
  EXPECT_TRUE(buffer.Set(reinterpret_cast<const uint8_t*>("xy"), 2));
  EXPECT_EQ("xy", Content(buffer));
  // The end is cut back to the length of 2, so only "y" is copied.
  std::vector<uint8_t> tail = buffer.CopyRange(1, 9);
  EXPECT_EQ("y", std::string(tail.begin(), tail.end()));
}

TEST(TextBuffer, Scans) {
  XTextBuffer buffer;
  ASSERT_TRUE(Put(buffer, 0, "ab\tc d  e f  \r"));
  EXPECT_EQ(2, buffer.FindTab(0, 10));
  // With no tab before the limit, the limit itself is returned.
  EXPECT_EQ(1, buffer.FindTab(0, 1));
  EXPECT_EQ(13, buffer.FindBreak(3, 0));
  EXPECT_EQ(4, buffer.FindBreak(3, ' '));
  int32_t segment = -1;
  EXPECT_EQ(4, buffer.CountBlanks(0, 14, &segment));  // "c d  e f", trailing blanks left out
  // Counting starts after the last tab in the range, at offset 3. Of the blanks there, 1 + 2 + 1
  // lie between letters.
  EXPECT_EQ(3, segment);
  EXPECT_EQ(0, buffer.CountBlanks(0, 2, &segment));
  EXPECT_EQ(0, segment);
}

}  // namespace
