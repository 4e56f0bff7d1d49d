// Version classes, the length check of a file and its sharing block.
#include <gtest/gtest.h>

#include <cstring>

#include "memory_file.h"
#include "new_document_keys.h"
#include "storage_fixture.h"
#include "version_check.h"

namespace tabulo::documents {
namespace {

using testing::MemoryFile;

TEST(ClassifyVersion, TableOfStoredTexts) {
  struct Case {
    const char* text;
    bool present;
    VersionClass expected;
    int16_t result;  // without conversion
  } cases[] = {
      {"Pro 5.0", true, kVersionThisRelease, 0},  {"Pro 5.5", true, kVersionThisRelease, 0},
      {"Pro 3.0", true, kVersionPrevious, 806},   {"Pro 2.1", true, kVersionPreviousButOne, 806},
      {"Pro 1.0", true, kVersionFirstRelease, 806}, {"Pro 4.0", true, kVersionUnknown, 806},
      {"Pro 9.0", true, kVersionUnknown, 806},    {"Lite 5.0", true, kVersionUnknown, 806},
      {"Pro 5", true, kVersionUnknown, 806},      {"Pro5.0", true, kVersionNoSpace, 806},
      {"?.??", false, kVersionMissing, 806},      {"", true, kVersionNoSpace, 806},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VersionClass got = ClassifyVersion(c.text, c.present);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(VersionClassResult(got, false), c.result);
  }
  // Once conversion exists the two earlier releases are accepted.
  EXPECT_EQ(VersionClassResult(kVersionPrevious, true), 0);
  EXPECT_EQ(VersionClassResult(kVersionPreviousButOne, true), 0);
  EXPECT_EQ(VersionClassResult(kVersionFirstRelease, true), 806);
}

TEST(ClassifyVersion, ThisReleaseRangeIsByteWise) {
  EXPECT_TRUE(IsThisReleaseVersion("Pro 5.0"));
  EXPECT_TRUE(IsThisReleaseVersion("Pro 5.9"));
  EXPECT_FALSE(IsThisReleaseVersion("Pro 6"));
  EXPECT_FALSE(IsThisReleaseVersion("Pro 6.0"));
  EXPECT_FALSE(IsThisReleaseVersion("Pro 4.9"));
  EXPECT_FALSE(IsThisReleaseVersion("pro 5.0"));
}

// A sharing block with the host's name and zone entries (name, kind).
std::vector<uint8_t> SharingBytes(const std::string& name, std::vector<std::pair<std::string, uint8_t>> zones) {
  std::vector<uint8_t> bytes(kSharingBlockSize, 0);
  bytes[0] = uint8_t(name.size());
  std::memcpy(bytes.data() + 1, name.data(), name.size());
  for (size_t i = 0; i < zones.size(); ++i) {
    uint8_t* entry = bytes.data() + 256 + 34 * i;
    entry[0] = uint8_t(zones[i].first.size());
    std::memcpy(entry + 1, zones[i].first.data(), zones[i].first.size());
    entry[33] = zones[i].second;
  }
  return bytes;
}

class FileCheck : public core::testing::StorageTest {
 protected:
  // A closed database file of this release, read back from the disk.
  MemoryFile SoundFile(const std::string& name) {
    int16_t slot = NewFile(name);
    EXPECT_EQ(WriteInitialKeys(slot), 0);
    EXPECT_EQ(WriteNewDocumentKeys(slot, NewDocumentFacts{1, 2026, 12, 15}), 0);
    EXPECT_EQ(core::StoreCloseFile(slot), 0);
    core::StoreFreeCursor(slot);
    return MemoryFile::FromDisk(folder_.PathOf(name));
  }
  static void PutSharing(MemoryFile& file, const std::vector<uint8_t>& block) {
    std::copy(block.begin(), block.end(), file.bytes.begin() + kSharingBlockOffset);
  }
};

TEST_F(FileCheck, LengthMustMatchTheBlockCount) {
  MemoryFile file = SoundFile("Sound.TQ5");
  uint32_t blocks = 0;
  ASSERT_TRUE(ReadBlockCount(file, &blocks));
  EXPECT_GE(blocks, 2u);
  EXPECT_EQ(file.bytes.size(), (blocks + 2) * 1024u);
  EXPECT_TRUE(FileLengthMatchesBlocks(file));
  MemoryFile cut(std::vector<uint8_t>(file.bytes.begin(), file.bytes.end() - 1000));
  EXPECT_FALSE(FileLengthMatchesBlocks(cut));
  MemoryFile longer = file;
  longer.bytes.resize(longer.bytes.size() + 1024);
  EXPECT_FALSE(FileLengthMatchesBlocks(longer));
  MemoryFile tiny(std::vector<uint8_t>(100, 0));
  EXPECT_FALSE(FileLengthMatchesBlocks(tiny));
  // The check before an open: a text file is not a database; a cut one is damaged.
  EXPECT_EQ(CheckFileIntact(file), 0);
  EXPECT_EQ(CheckFileIntact(cut), 805);
  EXPECT_EQ(CheckFileIntact(longer), 805);
  std::string text(5000, 'x');
  MemoryFile textFile(std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(CheckFileIntact(textFile), 807);
  EXPECT_EQ(CheckFileIntact(tiny), 807);
}

TEST(FileCheckOfOldFiles, SmallBlockFilesPassWhenMadeOfWholeBlocks) {
  // Old blocks 1 (the root) and 2 (a leaf starting with the signature entry).
  std::vector<uint8_t> bytes(1024, 0);
  const char kSignature[] = "\x00\x0E\x00" "DEVO2016AUG95";
  std::memcpy(bytes.data() + 512 + 10, kSignature, sizeof kSignature - 1);
  MemoryFile old(bytes);
  EXPECT_TRUE(HasSmallBlockSignature(old));
  EXPECT_EQ(CheckFileIntact(old), 0);
  MemoryFile cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 100));
  EXPECT_EQ(CheckFileIntact(cut), 805);
  // A leaf of another level, or a current signature digit, is no old file.
  std::vector<uint8_t> level = bytes;
  level[513] = 1;
  MemoryFile notLeaf(level);
  EXPECT_EQ(CheckFileIntact(notLeaf), 807);
  std::vector<uint8_t> digit = bytes;
  digit[512 + 17] = '3';
  MemoryFile current(digit);
  EXPECT_FALSE(HasSmallBlockSignature(current));
}

TEST_F(FileCheck, SharingBlockNamesTheHostZone) {
  MemoryFile file = SoundFile("Shared.TQ5");
  HostedFile hosted;
  // A file opened locally has a clear block: no host.
  EXPECT_FALSE(CheckFileVersion(file, "Pro 5.0", 2, &hosted));
  PutSharing(file, SharingBytes("Accounts.TQ5", {{"Office", 3}, {"Hall", 2}}));
  ASSERT_TRUE(CheckFileVersion(file, "Pro 5.0", 2, &hosted));
  EXPECT_EQ(hosted.zoneName, "Hall");
  EXPECT_EQ(hosted.fileName, "Accounts.TQ5");
  // A transport of another kind finds no zone; another release is refused.
  EXPECT_FALSE(CheckFileVersion(file, "Pro 5.0", 1, &hosted));
  EXPECT_FALSE(CheckFileVersion(file, "Pro 6.0", 2, &hosted));
  EXPECT_FALSE(CheckFileVersion(file, "Pro 4.0", 2, &hosted));
  // A cut file is refused before its block is looked at.
  MemoryFile cut(std::vector<uint8_t>(file.bytes.begin(), file.bytes.end() - 1000));
  EXPECT_FALSE(CheckFileVersion(cut, "Pro 5.0", 2, &hosted));
  // The list ends at the first kind byte 0.
  PutSharing(file, SharingBytes("Accounts.TQ5", {{"Office", 3}, {"Gap", 0}, {"Hall", 2}}));
  EXPECT_FALSE(CheckFileVersion(file, "Pro 5.0", 2, &hosted));
}

TEST_F(FileCheck, VersionTextOfNewAndBareFiles) {
  // A file with only the root keys (as `tqdb newdb` makes it) has no version.
  int16_t bare = NewFile("Bare.TQ5");
  ASSERT_EQ(WriteInitialKeys(bare), 0);
  bool present = true;
  EXPECT_EQ(ReadVersionText(bare, &present), "?.??");
  EXPECT_FALSE(present);
  EXPECT_EQ(VersionClassResult(ClassifyVersion("?.??", present), false), 806);
  int16_t made = NewFile("Made.TQ5");
  ASSERT_EQ(WriteInitialKeys(made), 0);
  ASSERT_EQ(WriteNewDocumentKeys(made, NewDocumentFacts{7, 2026, 3, 9}), 0);
  EXPECT_EQ(ReadVersionText(made, &present), "Pro 5.0");
  EXPECT_TRUE(present);
  // [2][8] wins over [2][5] once written, and is raised only when lower.
  EXPECT_FALSE(RaiseVersionStamp(made, "Pro 5.0"));
  EXPECT_TRUE(RaiseVersionStamp(made, "Pro 3.0"));
  EXPECT_EQ(ReadVersionText(made, &present), "Pro 5.0");
}

}  // namespace
}  // namespace tabulo::documents
