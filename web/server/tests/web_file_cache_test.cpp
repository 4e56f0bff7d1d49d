// The Web folder's file cache: an entry is found only while its file keeps
// the stamp (write time and size) it had when read, and a changed stamp drops
// it; files written less than a second before they were read, files larger
// than the per-file limit and bytes that do not match their stamp's size are
// never kept; a full cache gives up its least recently used entries first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "web_file_cache.h"

namespace tabulo::web {
namespace {

constexpr uint64_t kSecond = WebFileCache::kSettleTime;
constexpr uint64_t kWritten = 1000 * kSecond;

CachedWebFile File(const std::string& text, uint64_t written = kWritten) {
  return CachedWebFile{"C:\\Web\\" + text, FileStamp{written, int64_t(text.size())},
                       std::make_shared<const std::string>(text)};
}

TEST(WebFileCache, AnEntryLastsWhileItsStampHolds) {
  WebFileCache cache;
  cache.Keep("page", File("old text"), kWritten + 5 * kSecond);
  const CachedWebFile* kept = cache.Find("page", FileStamp{kWritten, 8});
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ("old text", *kept->bytes);
  EXPECT_EQ("C:\\Web\\old text", kept->final_path);
  // Rewritten (a later time, the same size), or grown at the same time: gone for good.
  const FileStamp changed[] = {{kWritten + 1, 8}, {kWritten, 9}, {kWritten - 1, 8}};
  for (const FileStamp& stamp : changed) {
    WebFileCache one;
    one.Keep("page", File("old text"), kWritten + 5 * kSecond);
    EXPECT_EQ(nullptr, one.Find("page", stamp)) << stamp.write_time << " " << stamp.size;
    EXPECT_EQ(nullptr, one.Find("page", FileStamp{kWritten, 8})) << "the old entry was dropped";
    EXPECT_EQ(0u, one.ByteCount());
  }
  EXPECT_EQ(nullptr, cache.Find("other", FileStamp{kWritten, 8}));
}

TEST(WebFileCache, RecentlyWrittenLargeOrTornFilesAreNotKept) {
  struct Case {
    const char* what;
    CachedWebFile file;
    uint64_t now;
    bool kept;
  };
  CachedWebFile torn = File("12345");
  torn.stamp.size = 9;  // the file grew while it was read
  CachedWebFile none = File("x");
  none.bytes.reset();
  const Case cases[] = {
      {"settled", File("12345"), kWritten + kSecond, true},
      {"written just under a second before", File("12345"), kWritten + kSecond - 1, false},
      {"written after it was read", File("12345"), kWritten - kSecond, false},
      {"at the per-file limit", File(std::string(16, 'a')), kWritten + kSecond, true},
      {"over the per-file limit", File(std::string(17, 'a')), kWritten + kSecond, false},
      {"torn", torn, kWritten + kSecond, false},
      {"no bytes", none, kWritten + kSecond, false},
  };
  for (const Case& c : cases) {
    WebFileCache cache(64, 16);
    const FileStamp stamp = c.file.stamp;
    cache.Keep("key", c.file, c.now);
    EXPECT_EQ(c.kept, cache.Find("key", stamp) != nullptr) << c.what;
    EXPECT_EQ(c.kept ? 1u : 0u, cache.EntryCount()) << c.what;
  }
  EXPECT_TRUE(WebFileCache(64, 16).Takes(16));
  EXPECT_FALSE(WebFileCache(64, 16).Takes(17));
  EXPECT_FALSE(WebFileCache(64, 16).Takes(-1));
}

TEST(WebFileCache, AFullCacheDropsTheLeastRecentlyUsed) {
  WebFileCache cache(30, 16);
  const uint64_t now = kWritten + kSecond;
  cache.Keep("a", File("aaaaaaaaaa"), now);
  cache.Keep("b", File("bbbbbbbbbb"), now);
  cache.Keep("c", File("cccccccccc"), now);
  EXPECT_EQ(30u, cache.ByteCount());
  ASSERT_NE(nullptr, cache.Find("a", FileStamp{kWritten, 10}));  // "b" is now the least recently used
  cache.Keep("d", File("dddddddddd"), now);
  EXPECT_EQ(30u, cache.ByteCount());
  EXPECT_EQ(nullptr, cache.Find("b", FileStamp{kWritten, 10}));
  for (const char* key : {"a", "c", "d"}) EXPECT_NE(nullptr, cache.Find(key, FileStamp{kWritten, 10})) << key;
  // Kept again under its key: replaced, counted once.
  cache.Keep("a", File("AAAAA"), now);
  EXPECT_EQ(25u, cache.ByteCount());
  EXPECT_EQ("AAAAA", *cache.Find("a", FileStamp{kWritten, 5})->bytes);
  // The bytes handed out outlive their entry.
  std::shared_ptr<const std::string> held = cache.Find("c", FileStamp{kWritten, 10})->bytes;
  EXPECT_EQ(nullptr, cache.Find("c", FileStamp{kWritten + 1, 10}));
  EXPECT_EQ("cccccccccc", *held);
}

}  // namespace
}  // namespace tabulo::web
