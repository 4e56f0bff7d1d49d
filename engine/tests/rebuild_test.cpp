// Rebuilding damaged files: a sound file comes back entry for entry; a file
// with a zeroed leaf, a cut end, a looping free list, a damaged index or a
// duplicated leaf comes back as a sound file holding every entry of its
// undamaged leaves; the temporary file never takes an existing file's name.
// Against the test's own walk of the damaged file: a file whose only damage
// is an appended copy of a block comes back whole; a leaf of random bytes
// gives no entry and is counted lost; after damaged keys, every entry that
// reads back by key in the damaged file is kept (one out of order in its
// leaf at its right place), none is made up, and each changed entry is
// either kept or named as dropped.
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

using Segments = std::vector<std::string>;
using SegmentedEntries = std::map<Segments, std::string>;

// The value entries below a cursor by their segments (the file's signature,
// the empty key at the top, left out).
void CollectSegments(int16_t cursor, const Segments& prefix, SegmentedEntries* out) {
  int16_t inner = 0;
  LocalGetNewId(&inner);
  uint8_t key[80], value[1100];
  int32_t length = 0;
  while (LocalNext(cursor, key, value, &length)) {
    Segments path = prefix;
    path.push_back(Readable(key + 2, key[1]));
    if (length == 0 && value[0] == 2) {
      LocalSetPtr(cursor, inner);
      CollectSegments(inner, path, out);
    } else if (!(prefix.empty() && path.back().empty())) {
      (*out)[path] = Readable(value, size_t(length));
    }
  }
  LocalFreeId(inner);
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

  // The entries of a file by their segments, as the engine walks it.
  // (Each opening here names its file through a specification of its own,
  // which outlives the opening: these run many times a test.)
  SegmentedEntries WalkOf(const std::string& name) {
    QVFS spec = folder_.Spec(name);
    NetFileBlock file = {};
    int16_t owner = 0;
    LocalGetNewId(&owner);
    EXPECT_EQ(LocalOpen(owner, &spec, &file, true), kEngineNoErr) << name;
    SegmentedEntries entries;
    CollectSegments(owner, {}, &entries);
    LocalFreeId(owner);
    return entries;
  }
  // Of the candidates, those that read back by key, with their value, in the damaged file.
  SegmentedEntries ReadableInDamaged(const SegmentedEntries& candidates) {
    QVFS spec = folder_.Spec("damaged.tq5");
    NetFileBlock file = {};
    int16_t owner = 0;
    LocalGetNewId(&owner);
    EXPECT_EQ(LocalOpen(owner, &spec, &file, true), kEngineNoErr);
    SegmentedEntries readable;
    for (const auto& [path, value] : candidates)
      if (Get(owner, path) == value) readable[path] = value;
    LocalFreeId(owner);
    return readable;
  }
  int16_t RebuildReporting(RebuildReport* report) {
    QVFS damaged = folder_.Spec("damaged.tq5"), rebuilt = folder_.Spec("rebuilt.tq5");
    RecoverInfo info;
    return RebuildFileReporting(nullptr, &damaged, &rebuilt, &info, report);
  }
  // The value entries of one leaf of the original (with `keyed`, only those
  // whose key of at least two bytes is written out, header 00nnnnnn): where
  // each one's header is in the file, and its segments.
  std::vector<std::pair<size_t, Segments>> ValueEntriesOf(int32_t block, bool keyed) {
    BlockImage image;
    image.Unpack(reinterpret_cast<const uint8_t*>(original_.data()) + (block + 1) * 1024);
    CacheBuffer view = image.View();
    std::vector<std::pair<size_t, Segments>> found;
    Segments open;
    Entry entry;
    for (int pos = 1; pos <= image.bytesUsed && DecodeEntry(&view, pos, &entry); pos = entry.next) {
      std::string key = Readable(entry.key, entry.keyLength);
      if (entry.kind == kEntrySubTree) open.push_back(key);
      else if (entry.kind == kEntryEnd) {
        if (!open.empty()) open.pop_back();
      } else if (pos >= image.firstEntryPos && (!keyed || (entry.hasValue && entry.keyLength >= 2))) {
        int header = pos + (image.data[pos] == kLongLengthPrefix ? 1 : 0);
        if (keyed && image.data[header] >> 6 != 0) continue;
        Segments path = open;
        path.push_back(key);
        found.emplace_back(size_t(block + 1) * 1024 + 13 + size_t(header), path);  // data[p] is byte 13 + p
      }
    }
    return found;
  }

  // The paths of all entries of one leaf of the original in order (an end
  // marker as the sub-tree it closes followed by FF FF).
  std::vector<Segments> PathsOf(int32_t block) {
    BlockImage image;
    image.Unpack(reinterpret_cast<const uint8_t*>(original_.data()) + (block + 1) * 1024);
    CacheBuffer view = image.View();
    std::vector<Segments> paths;
    Segments open;
    Entry entry;
    for (int pos = 1; pos <= image.bytesUsed && DecodeEntry(&view, pos, &entry); pos = entry.next) {
      Segments path = open;
      path.push_back(entry.kind == kEntryEnd ? std::string("\xFF\xFF") : Readable(entry.key, entry.keyLength));
      if (pos >= image.firstEntryPos) paths.push_back(path);
      if (entry.kind == kEntrySubTree) open = path;
      else if (entry.kind == kEntryEnd && !open.empty()) open.pop_back();
    }
    return paths;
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

TEST_F(Rebuild, AnAppendedCopyOfAnyBlockRebuildsWhole) {
  int32_t index = 0;
  for (int32_t block = 2; block <= blocks_ && !index; ++block)
    if (original_[size_t(block + 1) * 1024 + 1] > 0 && original_[size_t(block + 1) * 1024] == 0) index = block;
  ASSERT_NE(index, 0);
  const SegmentedEntries whole = WalkOf("damaged.tq5");
  for (int32_t copied : {1, 2, 3, SomeLeaf(0), SomeLeaf(7), blocks_, index}) {
    Replace(original_ + original_.substr(size_t(copied + 1) * 1024, 1024));
    RebuildReport report;
    ASSERT_EQ(RebuildReporting(&report), 0) << "copy of block " << copied;
    EXPECT_TRUE(WalkOf("rebuilt.tq5") == whole) << "copy of block " << copied;
    EXPECT_TRUE(report.dropped.empty()) << "copy of block " << copied;
    EXPECT_EQ(report.lostLeaves, 0) << "copy of block " << copied;
  }
}

TEST_F(Rebuild, ALeafOfRandomBytesYieldsNothingAndItsLossIsCounted) {
  const SegmentedEntries whole = WalkOf("damaged.tq5");
  std::mt19937 random(7);
  for (int skip : {2, 9, 20}) {
    const int32_t lost = SomeLeaf(skip);
    ASSERT_NE(lost, 0);
    for (int round = 0; round < 4; ++round) {
      std::string damaged = original_;
      for (size_t at = size_t(lost + 1) * 1024 + 14; at < size_t(lost + 2) * 1024; ++at) damaged[at] = char(random());
      Replace(damaged);
      RebuildReport report;
      ASSERT_EQ(RebuildReporting(&report), 0) << lost;
      // Exactly the original's entries but the lost leaf's: nothing made up.
      SegmentedEntries expected = whole;
      for (const auto& [at, path] : ValueEntriesOf(lost, false)) expected.erase(path);
      const SegmentedEntries rebuilt = WalkOf("rebuilt.tq5");
      for (const auto& [path, value] : rebuilt) EXPECT_EQ(whole.count(path), 1u) << "made up in leaf " << lost;
      for (const auto& [path, value] : expected) EXPECT_EQ(rebuilt.count(path), 1u) << "lost beside leaf " << lost << ": " << ::testing::PrintToString(path);
      EXPECT_EQ(report.lostLeaves, 1) << lost;
      EXPECT_TRUE(report.dropped.empty()) << lost;
    }
  }
}

TEST_F(Rebuild, EveryEntryThatReadsBackByKeyIsKeptAndEachChangeIsCounted) {
  const SegmentedEntries whole = WalkOf("damaged.tq5");
  struct Change {
    int leaf;    // which of the leaves with keyed entries
    int entry;   // which keyed entry of it: -1 the last
    int byte;    // which byte of the key
    int value;   // its new value
  };
  std::vector<Change> changes = {
      {3, 0, 0, 0x00}, {3, -1, 0, 0xFF}, {8, -1, 0, 0xFF}, {8, 0, 0, 0xFF}, {12, 0, 0, 0x00}, {15, 2, 0, 0xFF},
  };
  std::mt19937 random(11);
  for (int n = 0; n < 24; ++n)
    changes.push_back({int(random() % 30), int(random() % 12), int(random() % 3), int(random() % 256)});
  std::vector<int32_t> leaves;
  for (int32_t block = 2; block <= blocks_; ++block)
    if (ValueEntriesOf(block, true).size() > 4) leaves.push_back(block);
  ASSERT_GT(leaves.size(), 30u);
  int movedBack = 0;
  for (const Change& change : changes) {
    const int32_t leaf = leaves[size_t(change.leaf)];
    const auto keyed = ValueEntriesOf(leaf, true);
    const auto& [at, path] = keyed[change.entry < 0 ? keyed.size() - 1 : size_t(change.entry) % keyed.size()];
    std::string damaged = original_;
    const size_t byte = std::min<size_t>(size_t(change.byte), path.back().size() - 1);
    damaged[at + 1 + byte] = char(change.value);
    Replace(damaged);
    Segments changedPath = path;
    changedPath.back()[byte] = char(change.value);
    SegmentedEntries candidates = whole;
    candidates.erase(path);
    candidates[changedPath] = whole.at(path);
    SegmentedEntries readable = ReadableInDamaged(candidates);
    // A changed key out of order among its leaf's entries, which the
    // damaged file still finds by key, must be kept at its right place.
    const std::vector<Segments> around = PathsOf(leaf);
    const size_t place = size_t(std::find(around.begin(), around.end(), path) - around.begin());
    ASSERT_LT(place, around.size());
    const bool inOrder = (place == 0 || around[place - 1] < changedPath) &&
                         (place + 1 == around.size() || changedPath < around[place + 1]);
    movedBack += !inOrder && readable.count(changedPath);
    RebuildReport report;
    ASSERT_EQ(RebuildReporting(&report), 0) << "leaf " << leaf;
    const SegmentedEntries rebuilt = WalkOf("rebuilt.tq5");
    std::string where = "leaf " + std::to_string(leaf) + " entry " + std::to_string(change.entry) + " byte " +
                        std::to_string(byte) + " to " + std::to_string(change.value);
    for (const auto& [readablePath, value] : readable) {
      auto found = rebuilt.find(readablePath);
      EXPECT_TRUE(found != rebuilt.end() && found->second == value) << "readable but lost, " << where << ": " << ::testing::PrintToString(readablePath) << (readablePath == changedPath ? " (the changed one)" : "");
    }
    int64_t missing = 0, added = 0;
    for (const auto& [rebuiltPath, value] : rebuilt) {
      auto known = candidates.find(rebuiltPath);
      EXPECT_TRUE(known != candidates.end() && known->second == value) << "made up, " << where << ": " << ::testing::PrintToString(rebuiltPath) << " = " << ::testing::PrintToString(value) << (known != candidates.end() ? " not " + ::testing::PrintToString(known->second) : std::string());
      added += !whole.count(rebuiltPath);
    }
    for (const auto& [originalPath, value] : whole) missing += !rebuilt.count(originalPath);
    // The changed entry is kept under its new key or named as dropped; nothing else goes.
    EXPECT_EQ(missing, int64_t(report.dropped.size()) + added) << where;
    EXPECT_LE(missing, 1) << where;
    EXPECT_EQ(report.lostLeaves, 0) << where;
  }
  EXPECT_GT(movedBack, 0) << "no change put a readable entry out of order: the table shows too little";
}

// Leaves of a 10,000-entry file that still decode whole and in order, but
// with a damaged first key made the smallest or a last key made the largest,
// so that they overlap their neighbours: each costs its one damaged entry,
// named as dropped, and never the rest of its leaf or of a neighbour.
TEST_F(Rebuild, AKeyDamagedAtALeafsEndCostsOnlyThatEntry) {
  NetFileBlock file = {};
  int16_t owner = CreateFile("many.tq5", &file);
  auto key = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "k%05d", n);
    return std::string(text);
  };
  for (int n = 0; n < 10000; ++n) Put(owner, {key(n)}, "value " + std::to_string(n));
  ASSERT_EQ(LocalClose(owner), kEngineNoErr);
  LocalFreeId(owner);
  std::ifstream in(folder_.PathOf("many.tq5"), std::ios::binary);
  const std::string sound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int32_t> chain;
  for (int32_t block = 2; block && chain.size() < 1000; block = int32_t(ReadBig32(&sound[size_t(block + 1) * 1024 + 6])))
    chain.push_back(block);
  ASSERT_GT(chain.size(), 40u);
  struct Change {
    std::vector<std::pair<int, bool>> leaves;  // which leaf of the chain, and its last entry (else its first)
    char value;                                // the key's first byte becomes this
  };
  const std::vector<Change> changes = {
      {{{10, false}}, '\x00'}, {{{20, true}}, '\xff'}, {{{5, true}, {30, false}}, '\x00'}, {{{7, true}, {8, true}}, '\xff'},
  };
  for (const Change& change : changes) {
    std::string damaged = sound;
    std::vector<std::string> changed;
    for (const auto& [leaf, last] : change.leaves) {
      original_ = sound;  // ValueEntriesOf reads the file held here
      const auto entries = ValueEntriesOf(chain[size_t(leaf)], true);
      const auto& [at, path] = last ? entries.back() : entries.front();
      damaged[at + 1] = change.value;
      std::string key = path.back();
      key[0] = change.value;
      changed.push_back(PathOf({key}).substr(1));
    }
    std::ofstream(folder_.PathOf("damaged.tq5"), std::ios::binary | std::ios::trunc) << damaged;
    RebuildReport report;
    ASSERT_EQ(RebuildReporting(&report), 0);
    std::sort(changed.begin(), changed.end());
    std::vector<std::string> dropped = report.dropped;
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, changed);
    EXPECT_EQ(report.kept, int64_t(10000 - changed.size()));
    EXPECT_EQ(report.lostLeaves, 0);
    EXPECT_EQ(WalkOf("rebuilt.tq5").size(), 10000 - changed.size());
  }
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
