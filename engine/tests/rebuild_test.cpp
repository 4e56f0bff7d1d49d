// Rebuilding damaged files: a sound file comes back entry for entry; a file
// with a zeroed leaf, a cut end, a looping free list, a damaged index or a
// duplicated leaf comes back as a sound file holding every entry of its
// undamaged leaves; the temporary file never takes an existing file's name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "convert/block_image.h"
#include "core/byte_order.h"
#include "engine_fixture.h"
#include "maintenance/maintenance.h"
#include "os/os_file_layer.h"
#include "rebuild/rebuild.h"
#include "startup/engine_callbacks.h"
#include "tree_model.h"

namespace tabulo::engine {
namespace {

using namespace testing;
using namespace testing::model;
using Entries = std::map<std::string, std::string>;  // full path text -> value

std::string Readable(const uint8_t* bytes, size_t count) { return std::string(reinterpret_cast<const char*>(bytes), count); }

// The value entries (and bare keys) below a cursor, by full path.
void CollectWalk(int16_t cursor, const std::string& prefix, Entries* out) {
  int16_t inner = 0;
  LocalGetNewId(&inner);
  uint8_t key[80], value[1100];
  int32_t length = 0;
  while (LocalNext(cursor, key, value, &length)) {
    std::string name = prefix + "/" + Readable(key + 2, key[1]);
    if (length == 0 && value[0] == 2) {
      LocalSetPtr(cursor, inner);
      CollectWalk(inner, name, out);
    } else {
      (*out)[name] = Readable(value, size_t(length));
    }
  }
  LocalFreeId(inner);
}

// The same, read straight from one leaf block's bytes of a file.
void CollectLeaf(const std::string& file, int32_t block, Entries* out) {
  BlockImage image;
  image.Unpack(reinterpret_cast<const uint8_t*>(file.data()) + (block + 1) * 1024);
  if (image.level != 0) return;
  CacheBuffer view = image.View();
  std::vector<std::string> open;
  Entry entry;
  for (int pos = 1; pos <= image.bytesUsed; pos = entry.next) {
    ASSERT_TRUE(DecodeEntry(&view, pos, &entry));
    std::string key = Readable(entry.key, entry.keyLength);
    std::string path;
    for (const std::string& segment : open) path += "/" + segment;
    if (entry.kind == kEntrySubTree) open.push_back(key);
    else if (entry.kind == kEntryEnd) {
      if (!open.empty()) open.pop_back();
    } else if (pos >= image.firstEntryPos) {
      (*out)[path + "/" + key] = entry.hasValue ? Readable(image.data + entry.valuePos, size_t(entry.valueLength)) : "";
    }
  }
}

class Rebuild : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    NetFileBlock file = {};
    int16_t owner = CreateFile("damaged.tq5", &file);
    std::mt19937 random(31);
    Store(owner, {}, RandomModel(random, 0, 500), PutEncoded);
    for (int n = 0; n < 1500; ++n) Put(owner, {"z", std::to_string(100000 + n)}, std::string(40, char('a' + n % 26)));
    blocks_ = ReadBlock(&file, 1)->nextBlock;
    LocalFreeId(owner);
    original_ = Contents();
  }

  std::string Contents() {
    std::ifstream in(folder_.PathOf("damaged.tq5"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Replace(const std::string& bytes) {
    std::ofstream out(folder_.PathOf("damaged.tq5"), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Entries of every leaf of the original file except the given blocks.
  Entries Expected(const std::vector<int32_t>& lost) {
    Entries entries;
    for (int32_t block = 2; block <= blocks_; ++block)
      if (std::find(lost.begin(), lost.end(), block) == lost.end()) CollectLeaf(original_, block, &entries);
    return entries;
  }
  int16_t RunRebuild(RecoverInfo* info) {
    specs_.push_back(folder_.Spec("damaged.tq5"));
    QVFS* damaged = &specs_.back();
    specs_.push_back(folder_.Spec("rebuilt.tq5"));
    return HB_RebuildFile(nullptr, damaged, &specs_.back(), info);
  }
  // Rebuilds, checks the new file and answers its entries.
  Entries RebuiltEntries() {
    RecoverInfo info;
    EXPECT_EQ(RunRebuild(&info), 0);
    EXPECT_GT(info.blocksWritten, 10);
    NetFileBlock file = {};
    int16_t owner = OpenFile("rebuilt.tq5", &file, false);
    EXPECT_EQ(CheckTree(&file), "");
    Entries entries;
    CollectWalk(owner, "", &entries);
    EXPECT_EQ(LocalVerify(owner), kMaintenanceSound);
    LocalFreeId(owner);
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"damaged.tq5", "rebuilt.tq5"}));  // no temporary file left
    return entries;
  }
  int32_t SomeLeaf(int skip) {
    for (int32_t block = 2; block <= blocks_; ++block) {
      Entries inLeaf;
      CollectLeaf(original_, block, &inLeaf);
      if (inLeaf.size() > 2 && skip-- == 0) return block;
    }
    return 0;
  }

  int32_t blocks_ = 0;
  std::string original_;
};

TEST_F(Rebuild, SoundFileComesBackEntryForEntry) {
  NetFileBlock file = {};
  int16_t owner = OpenFile("damaged.tq5", &file, true);
  Entries before;
  CollectWalk(owner, "", &before);
  LocalFreeId(owner);
  EXPECT_EQ(before, Expected({}));
  Entries after = RebuiltEntries();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before);
}

TEST_F(Rebuild, ZeroedLeafLosesOnlyItsEntries) {
  int32_t lost = SomeLeaf(3);
  ASSERT_NE(lost, 0);
  std::string damaged = original_;
  std::fill(damaged.begin() + (lost + 1) * 1024, damaged.begin() + (lost + 2) * 1024, '\0');
  Replace(damaged);
  Entries expected = Expected({lost});
  ASSERT_LT(expected.size(), Expected({}).size());
  EXPECT_TRUE(RebuiltEntries() == expected);
}

TEST_F(Rebuild, CutFileLosesItsTail) {
  int32_t keep = blocks_ - 3;
  Replace(original_.substr(0, size_t(keep + 2) * 1024 + 300));
  std::vector<int32_t> lost;
  for (int32_t block = keep + 1; block <= blocks_; ++block) lost.push_back(block);
  EXPECT_TRUE(RebuiltEntries() == Expected(lost));
}

TEST_F(Rebuild, DamageAboveTheLeavesLosesNothing) {
  std::string damaged = original_;
  // The root's first child number, and the free list pointing at block 1.
  damaged[2 * 1024 + 14 + 3] = '\x7F';
  WriteBig32(&damaged[2 * 1024 + 2], 2);
  Replace(damaged);
  EXPECT_TRUE(RebuiltEntries() == Expected({}));
}

TEST_F(Rebuild, LoopingFreeListLosesNothing) {
  NetFileBlock file = {};
  int16_t owner = OpenFile("damaged.tq5", &file, false);
  std::string subTree = PathOf({"z"});
  ASSERT_TRUE(LocalDelete(owner, Bytes(subTree)));
  int32_t head = ReadBlock(&file, 1)->prevBlock;
  LocalFreeId(owner);
  ASSERT_NE(head, 0);
  original_ = Contents();
  WriteBig32(&original_[size_t(head + 1) * 1024 + 2], uint32_t(head));  // the head's link names itself
  Replace(original_);
  EXPECT_TRUE(RebuiltEntries() == Expected({}));
}

TEST_F(Rebuild, RandomDamageNeverCrashesAndRebuildsSoundFiles) {
  std::mt19937 random(41);
  for (int round = 0; round < 12; ++round) {
    std::string damaged = original_;
    for (int flips = 0; flips < 40; ++flips) {
      size_t at = 2048 + random() % (damaged.size() - 2048);
      damaged[at] = char(random());
    }
    Replace(damaged);
    NetFileBlock file = {};
    int16_t owner = OpenFile("damaged.tq5", &file, true);
    int16_t verdict = LocalVerify(owner);
    EXPECT_TRUE(verdict == kMaintenanceSound || verdict == kMaintenanceDamaged) << verdict;
    LocalFreeId(owner);
    RecoverInfo info;
    ASSERT_EQ(RunRebuild(&info), 0) << round;
    NetFileBlock rebuilt = {};
    owner = OpenFile("rebuilt.tq5", &rebuilt, true);
    EXPECT_EQ(CheckTree(&rebuilt), "") << round;
    LocalFreeId(owner);
  }
}

TEST_F(Rebuild, DuplicatedLeafIsKeptOnce) {
  int32_t copied = SomeLeaf(5);
  std::string damaged = original_ + original_.substr(size_t(copied + 1) * 1024, 1024);
  Replace(damaged);
  EXPECT_TRUE(RebuiltEntries() == Expected({}));
}

// One key of a 10,000-entry file damaged in its leaf (its first byte made
// the largest, so the leaf is out of key order there): the rebuild keeps the
// other 9,999 entries with their values, and names the damaged one as the
// only entry it dropped.
TEST_F(Rebuild, OneDamagedKeyLosesOnlyThatEntryAndNamesIt) {
  NetFileBlock file = {};
  int16_t owner = CreateFile("many.tq5", &file);
  auto key = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "k%05d", n);
    return std::string(text);
  };
  auto value = [](int n) { return "value " + std::to_string(n); };
  for (int n = 0; n < 10000; ++n) Put(owner, {key(n)}, value(n));
  ASSERT_EQ(LocalClose(owner), kEngineNoErr);
  LocalFreeId(owner);
  std::ifstream in(folder_.PathOf("many.tq5"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The entry in its leaf: header 06, the key, the value's length 10.
  std::string entry = "\x06" + key(5000) + "\x0a";
  size_t at = bytes.find(entry);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(bytes.find(entry, at + 1), std::string::npos);
  bytes[at + 1] = '\xff';
  Replace(bytes);

  specs_.push_back(folder_.Spec("damaged.tq5"));
  QVFS* damaged = &specs_.back();
  specs_.push_back(folder_.Spec("rebuilt.tq5"));
  RecoverInfo info;
  RebuildReport report;
  ASSERT_EQ(RebuildFileReporting(nullptr, damaged, &specs_.back(), &info, &report), 0);
  EXPECT_EQ(report.kept, 9999);
  EXPECT_EQ(report.dropped, std::vector<std::string>{"\x06\xff" + key(5000).substr(1)});
  NetFileBlock rebuilt = {};
  owner = OpenFile("rebuilt.tq5", &rebuilt, true);
  EXPECT_EQ(CheckTree(&rebuilt), "");
  int found = 0;
  for (int n = 0; n < 10000; ++n) found += Get(owner, {key(n)}) == value(n);
  EXPECT_EQ(found, 9999);
  EXPECT_EQ(Get(owner, {key(5000)}), "<missing>");
  LocalFreeId(owner);
}

TEST_F(Rebuild, FileInUseElsewhereIsReadThroughAReadOnlyOpening) {
  NetFileBlock file = {};
  int16_t owner = OpenFile("damaged.tq5", &file, false);  // held open for writing
  RecoverInfo info;
  EXPECT_EQ(RunRebuild(&info), 0);
  LocalFreeId(owner);
  NetFileBlock rebuilt = {};
  owner = OpenFile("rebuilt.tq5", &rebuilt, true);
  Entries entries;
  CollectWalk(owner, "", &entries);
  EXPECT_TRUE(entries == Expected({}));
  LocalFreeId(owner);
}

TEST_F(Rebuild, ForeignVersionIsRefusedWithoutANewFile) {
  std::string damaged = original_;
  damaged.replace(542, 7, "Pro 4.0");
  Replace(damaged);
  RecoverInfo info;
  EXPECT_EQ(RunRebuild(&info), -2);
  EXPECT_FALSE(std::filesystem::exists(folder_.PathOf("rebuilt.tq5")));
}

TEST_F(Rebuild, SubTreesUnderTheCountedPathsAreCounted) {
  RecoverInfo before;
  ASSERT_EQ(RunRebuild(&before), 0);
  NetFileBlock file = {};
  int16_t owner = OpenFile("damaged.tq5", &file, false);
  Put(owner, {"\x05", "a", "x"}, "1");
  Put(owner, {"\x05", "b", "x"}, "1");
  Put(owner, {"\x04", "\x05z", "b", "x"}, "2");
  Put(owner, {"\x11", "\x05q", "c", "v"}, "3");
  Put(owner, {"\x11", "\x06q", "c", "v"}, "4");
  LocalFreeId(owner);
  RecoverInfo info;
  ASSERT_EQ(RunRebuild(&info), 0);
  EXPECT_EQ(info.countTop5 - before.countTop5, 2);
  EXPECT_EQ(info.count4_5 - before.count4_5, 1);
  EXPECT_EQ(info.count17_5 - before.count17_5, 1);
}

int gStepsBeforeCancel = 0;

TEST_F(Rebuild, CancellingLeavesNoNewFile) {
  ProgressProcs procs = {};
  procs.checkUserAbort = [](ProgressHandle, int32_t) { return --gStepsBeforeCancel >= 0; };
  InitAssistsCallbacks(&procs);
  for (int steps : {5, 150, 400, 700}) {  // at points spread over the scan and the later phases
    gStepsBeforeCancel = steps;
    RecoverInfo info;
    EXPECT_EQ(RunRebuild(&info), 1) << steps;
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"damaged.tq5"}) << steps;
  }
  InitAssistsCallbacks(nullptr);
}

TEST(TemporaryFile, ExistingNamesAreSkippedAndLeftAlone) {
  ScratchFolder folder;
  for (const char* name : {"1234.tmp", "1235.tmp"}) {
    std::ofstream out(folder.PathOf(name));
    out << "keep me";
  }
  QVFS near = folder.Spec("new.tq5");
  QVFS made;
  ASSERT_EQ(CreateTemporaryFile(&near, 1234, &made), kEngineNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(made.name), made.nameLength), "1236.tmp");
  for (const char* name : {"1234.tmp", "1235.tmp"}) {
    std::ifstream in(folder.PathOf(name));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
  }
  QVFS longer;
  ASSERT_EQ(CreateTemporaryFile(&near, 1234567890u, &longer), kEngineNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(longer.name), longer.nameLength), "34567890.tmp");
}

}  // namespace
}  // namespace tabulo::engine
