// The node status of the shared files and the sharing block written into a
// hosted file's header, read back with the readers guests use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosted_files.h"
#include "sharing/host_state.h"
#include "storage_facade.h"
#include "storage_fixture.h"

namespace tabulo::documents {
namespace {

using core::sharing::AddSharedFile;
using core::sharing::ClearHostState;

class HostedFiles : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ClearHostState();
  }
  void TearDown() override {
    ClearHostState();
    StorageTest::TearDown();
  }
  std::vector<uint8_t> HeaderBlock(const std::string& name) {
    std::ifstream in(folder_.PathOf(name), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kSharingBlockOffset + kSharingBlockSize) return {};
    return std::vector<uint8_t>(bytes.begin() + kSharingBlockOffset,
                                bytes.begin() + kSharingBlockOffset + kSharingBlockSize);
  }
};

std::vector<uint8_t> Counted(const std::string& text) {
  std::vector<uint8_t> bytes = {uint8_t(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

TEST_F(HostedFiles, TheStatusListsOnlyTheSharedFiles) {
  EXPECT_EQ(NodeStatusOfSharedFiles(), std::vector<uint8_t>());  // a node offering nothing publishes nothing
  const std::string longName(40, 'L');
  AddSharedFile(NewFile("Private.TQ5"), Counted("Private.TQ5").data(), false);
  EXPECT_EQ(NodeStatusOfSharedFiles(), std::vector<uint8_t>());  // nor one whose files are all out of sharing
  AddSharedFile(NewFile("Shared.TQ5"), Counted("Shared.TQ5").data(), true);
  AddSharedFile(NewFile("Long.TQ5"), Counted(longName).data(), true);
  const std::vector<uint8_t> status = NodeStatusOfSharedFiles();
  ASSERT_EQ(status.size(), 2u + 2 * kStatusEntryBytes);
  NodeWithFiles node;
  ParseNodeStatus(status.data(), int(status.size()), &node);
  ASSERT_EQ(node.files.size(), 2u);
  EXPECT_EQ(node.files[0].name, longName.substr(0, 31));
  EXPECT_EQ(node.files[1].name, "Shared.TQ5");
  for (const HostedFileEntry& file : node.files) EXPECT_EQ(file.value, 0u);  // none hidden
  EXPECT_EQ(node.header[1], 2);
}

// Whatever order the files are offered in, the status lists them as a
// stable sort of the offered names (cut to 31 characters) with letter case
// folded would: the oracle is std::stable_sort, not the program's
// comparison. Past 50 files only the first 50 offered are announced.
TEST_F(HostedFiles, TheStatusListsTheFilesByName) {
  struct Case {
    const char* what;
    std::vector<std::string> offered;
  };
  std::vector<std::string> many;
  for (int i = 0; i < 51; ++i) many.push_back("F" + std::to_string(100 - i) + ".TQ5");
  const std::vector<Case> cases = {
      {"reverse order", {"Zeta.TQ5", "Mid.TQ5", "Alpha.TQ5"}},
      {"letter case never decides", {"beta.TQ5", "Alpha.TQ5", "ALPHA.TQ5", "alpha.TQ5", "Beta.TQ5"}},
      {"digits, spaces and dots", {"Sales 2.TQ5", "Sales.TQ5", "Sales 10.TQ5", "Sales1.TQ5", "S.TQ5"}},
      {"names cut to 31 characters compare as cut",
       {std::string(31, 'b') + "a", std::string(31, 'b'), std::string(30, 'b') + "a", "B"}},
      {"already sorted", {"A1", "B2", "C3"}},
      {"one file", {"Only.TQ5"}},
      {"fifty-one files", many},
  };
  for (const Case& c : cases) {
    ClearHostState();
    std::vector<std::string> expected;
    for (size_t i = 0; i < c.offered.size(); ++i) {
      // Only the hidden flag asks after the slot: any number does.
      AddSharedFile(int16_t(100 + i), Counted(c.offered[i]).data(), true);
      if (i < kMostAnnouncedFiles) expected.push_back(c.offered[i].substr(0, 31));
    }
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
      });
    });
    const std::vector<uint8_t> status = NodeStatusOfSharedFiles();
    ASSERT_EQ(status.size(), kNodeStatusHeaderBytes + expected.size() * kStatusEntryBytes) << c.what;
    NodeWithFiles node;
    ParseNodeStatus(status.data(), int(status.size()), &node);
    std::vector<std::string> listed;
    for (const HostedFileEntry& file : node.files) listed.push_back(file.name);
    EXPECT_EQ(listed, expected) << c.what;
  }
}

TEST_F(HostedFiles, AHiddenFileIsMarkedForBrowsingGuests) {
  const int16_t hidden = NewFile("Hidden.TQ5"), shown = NewFile("Shown.TQ5");
  AddSharedFile(hidden, Counted("Hidden.TQ5").data(), true);
  AddSharedFile(shown, Counted("Shown.TQ5").data(), true);
  const std::vector<uint8_t> status = NodeStatusOfSharedFiles([hidden](int16_t slot) { return slot == hidden; });
  ASSERT_EQ(status.size(), 2u + 2 * kStatusEntryBytes);
  // The value as the bytes go out: big-endian, after the 32 bytes of the name.
  EXPECT_EQ(std::vector<uint8_t>(status.begin() + 2 + 32, status.begin() + 2 + 36),
            (std::vector<uint8_t>{0x20, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(status.begin() + 2 + 36 + 32, status.end()), (std::vector<uint8_t>{0, 0, 0, 0}));
  NodeWithFiles node;
  ParseNodeStatus(status.data(), int(status.size()), &node);
  ASSERT_EQ(node.files.size(), 2u);
  EXPECT_EQ(node.files[0].name, "Hidden.TQ5");
  EXPECT_EQ(node.files[0].value, kHiddenFromLists);
  EXPECT_EQ(node.files[1].name, "Shown.TQ5");
  EXPECT_EQ(node.files[1].value, 0u);
}

TEST_F(HostedFiles, TheSharingBlockNamesTheFileAndZoneAndIsClearedAgain) {
  const int16_t slot = NewFile("Hosted.TQ5");
  uint8_t zone[kZoneRecordBytes] = {};
  const std::string address = "192.0.2.7";
  zone[0] = uint8_t(address.size());
  std::copy(address.begin(), address.end(), zone + 1);
  zone[33] = 2;  // TCP/IP
  ASSERT_TRUE(WriteSharingBlock(slot, Counted("Hosted.TQ5").data(), zone));
  std::vector<uint8_t> bytes = HeaderBlock("Hosted.TQ5");
  ASSERT_EQ(bytes.size(), kSharingBlockSize);
  SharingBlock block = ParseSharingBlock(bytes.data());
  EXPECT_EQ(block.fileName, "Hosted.TQ5");
  ASSERT_EQ(block.zoneCount, 1);
  EXPECT_EQ(block.zones[0].name, address);
  EXPECT_EQ(block.zones[0].kind, 2);
  EXPECT_EQ(bytes[256 + kZoneRecordBytes + 33], 0);  // the list ends after this node's entry
  // The file is still sound with the block in its header.
  EXPECT_TRUE(core::StoreVerifyFile(slot));
  ASSERT_TRUE(WriteSharingBlock(slot, nullptr, nullptr));
  EXPECT_EQ(HeaderBlock("Hosted.TQ5"), std::vector<uint8_t>(kSharingBlockSize, 0));
  EXPECT_EQ(ParseSharingBlock(HeaderBlock("Hosted.TQ5").data()).fileName, "");
}

}  // namespace
}  // namespace tabulo::documents
