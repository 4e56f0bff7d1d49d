// Save a Copy: the byte copy's block sizes and stop, the three kinds of copy
// compared with the document key by key, and the names a change of kind
// proposes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/byte_order.h"
#include "fields/field_area.h"
#include "key_listing.h"
#include "key_schema.h"
#include "new_document_keys.h"
#include "os/os_file_layer.h"
#include "save_copy.h"
#include "storage_fixture.h"

namespace tabulo::documents {
namespace {

// Kinds 0 and 1 share one suffix item and the clone has its own, so a name is proposed again just
// when exactly one side of the change is kind 2. Moving between 0 and 1, or choosing the same kind
// again, leaves the name alone.
TEST(CopyNames, SuffixAndReproposalFollowTheKind) {
  EXPECT_EQ(CopySuffixItem(kCopyCompacted), kCopySuffixItem);
  EXPECT_EQ(CopySuffixItem(kCopyRebuilt), kCopySuffixItem);
  EXPECT_EQ(CopySuffixItem(kCopyClone), kCloneSuffixItem);
  struct Case {
    uint8_t from, to;
    bool proposes;
  };
  const Case cases[] = {{0, 1, false}, {1, 0, false}, {0, 2, true}, {1, 2, true},
                        {2, 0, true},  {2, 1, true},  {2, 2, false}, {0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(KindChangeProposesName(c.from, c.to), c.proposes) << int(c.from) << int(c.to);
}

// A destination drive and a document file whose figures a case sets; a
// figure left out cannot be read.
struct FakeVolume {
  std::optional<uint64_t> fileBytes;
  std::optional<uint64_t> freeSectors;
  uint32_t sectorBytes = 512;
  // Both callbacks hold a pointer to this FakeVolume, so it must outlive the reader. For a figure
  // left out they return false and leave the caller's variables untouched.
  CopyRoomReader Reader() const {
    return CopyRoomReader{[this](uint64_t* bytes) {
                            if (fileBytes) *bytes = *fileBytes;
                            return fileBytes.has_value();
                          },
                          [this](uint64_t* sectors, uint32_t* bytes) {
                            if (freeSectors) *sectors = *freeSectors, *bytes = sectorBytes;
                            return freeSectors.has_value();
                          }};
  }
};

// Each row runs CheckRoomForCopy against made-up figures and checks three things: whether the
// question was put, whether the copy goes on, and which error a script would see. Answer 1 goes
// on; 2, or -1 for an alert that could not be shown, stops.
TEST(CopyRoom, TheUserIsAskedOnlyWhenTheFileDoesNotFit) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  struct Case {
    const char* what;
    FakeVolume volume;
    bool dialogsOff, script;
    int16_t answer;  // the alert's item when asked
    bool asked, goOn;
    int16_t scriptError;
  };
  // The small rows turn on 20 sectors of 512 bytes, 10240 in all: a file of 10240 fits and one of
  // 10241 does not. With dialogs off nobody is asked and a file that does not fit is refused, as
  // 809 in a script and as 0 outside one. A figure that cannot be read lets the copy go on
  // unasked. In the two huge rows the product matters: kMax / 2 sectors of 4096 would wrap in 64
  // bits to 4096 below 2^64 and look too small, while kMax / 4096 sectors really are 4095 bytes
  // short.
  const Case cases[] = {
      {"room to spare", {10000, 20, 512}, false, true, 2, false, true, 0},
      {"exactly the room", {10240, 20, 512}, false, true, 2, false, true, 0},
      {"a byte short, go on", {10241, 20, 512}, false, true, 1, true, true, 0},
      {"a byte short, stop", {10241, 20, 512}, false, false, 2, true, false, 0},
      {"stopped in a script", {10241, 20, 512}, false, true, 2, true, false, 1},
      {"alert not shown", {10241, 20, 512}, false, true, -1, true, false, 1},
      {"dialogs off in a script", {10241, 20, 512}, true, true, 1, false, false, 809},
      {"dialogs off, no script", {10241, 20, 512}, true, false, 1, false, false, 0},
      {"full drive", {1, 0, 512}, false, false, 2, true, false, 0},
      {"empty file on a full drive", {0, 0, 512}, false, false, 2, false, true, 0},
      {"size unread", {std::nullopt, 0, 512}, false, false, 2, false, true, 0},
      {"free space unread", {10241, std::nullopt, 512}, false, false, 2, false, true, 0},
      {"free bytes beyond 64 bits", {kMax, kMax / 2, 4096}, false, false, 2, false, true, 0},
      {"one sector short of a huge file", {kMax, kMax / 4096, 4096}, false, false, 2, true, false, 0},
  };
  for (const Case& c : cases) {
    int asked = 0;
    CopyRoomCheck check = CheckRoomForCopy(c.volume.Reader(), c.dialogsOff, c.script, [&] {
      ++asked;
      return c.answer;
    });
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.what;
    EXPECT_EQ(check.goOn, c.goOn) << c.what;
    EXPECT_EQ(check.scriptError, c.scriptError) << c.what;
  }
}

// Every read the engine's file layer makes: bytes asked and bytes got.
std::vector<std::pair<uint32_t, uint32_t>> gReads;
// Does the native read first and records afterwards, because the bytes got are known only once
// *done is set. The function has no context argument, so the record is kept in a global that a
// test must clear before use.
bool RecordingRead(OSHandle file, void* buffer, uint32_t count, uint64_t position, uint32_t* done) {
  bool complete = NativeFileTransfers().readAt(file, buffer, count, position, done);
  gReads.emplace_back(count, *done);
  return complete;
}

class ByteCopy : public core::testing::StorageTest {
 protected:
  std::string WriteSource(size_t size) {
    std::string path = folder_.PathOf("Source.bin");
    std::ofstream out(path, std::ios::binary);
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte blocks equal. Adding the
    // block number makes them differ: blocks 0, 1 and 2 begin with 0, 1 and 2, so a block repeated
    // or out of place shows in the comparison.
    for (size_t i = 0; i < size; ++i) out.put(char((i * 7 + i / 4096) & 0xFF));
    return path;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ByteCopy, TenThousandBytesAreReadInThreeBlocks) {
  std::string source = WriteSource(10000);
  QVFS from = folder_.Spec("Source.bin"), to = folder_.Spec("Copy.bin");
  OSHandle file = nullptr;
  ASSERT_EQ(OSOpen(&from, &file, 1), kEngineNoErr);
  OSFileTransfers recording = NativeFileTransfers();
  recording.readAt = RecordingRead;
  gReads.clear();
  // The swap comes after OSOpen, so only reads made by the copy are recorded. The file layer now
  // points at a local, so it must be swapped back before this test returns; no ASSERT, which could
  // return early, stands between the two swaps.
  const OSFileTransfers* before = SwapFileTransfers(&recording);
  int polls = 0;
  CopyOutcome outcome = CopyFileBytes(file, &to, [&] { return ++polls > 0; });
  SwapFileTransfers(before);
  EXPECT_EQ(OSClose(file), kEngineNoErr);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(outcome.error, 0);
  std::vector<uint32_t> got;
  // Every read asks for a full block, the last one too. 10000 is 4096 + 4096 + 1808, and the short
  // third read ends the copy without a fourth.
  for (const auto& read : gReads) {
    EXPECT_EQ(read.first, kCopyBlockBytes);
    got.push_back(read.second);
  }
  EXPECT_EQ(got, (std::vector<uint32_t>{4096, 4096, 1808}));
  EXPECT_EQ(polls, 2);  // after each whole block; the last one ends the copy
  EXPECT_EQ(Bytes(folder_.PathOf("Copy.bin")), Bytes(source));
}

// A stop is told from a failure by error 0 with completed false. CopyFileBytes leaves the block
// already written in place; MakeCopy, tested below, leaves no file after a stop.
TEST_F(ByteCopy, AStopAfterTheFirstBlockReportsNothing) {
  WriteSource(10000);
  QVFS from = folder_.Spec("Source.bin"), to = folder_.Spec("Copy.bin");
  OSHandle file = nullptr;
  ASSERT_EQ(OSOpen(&from, &file, 1), kEngineNoErr);
  CopyOutcome outcome = CopyFileBytes(file, &to, [] { return false; });
  EXPECT_EQ(OSClose(file), kEngineNoErr);
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(Bytes(folder_.PathOf("Copy.bin")).size(), 4096u);
}

TEST_F(ByteCopy, AnExistingDestinationIsNotOverwritten) {
  WriteSource(100);
  std::ofstream(folder_.PathOf("Copy.bin")) << "keep";
  QVFS from = folder_.Spec("Source.bin"), to = folder_.Spec("Copy.bin");
  OSHandle file = nullptr;
  ASSERT_EQ(OSOpen(&from, &file, 1), kEngineNoErr);
  CopyOutcome outcome = CopyFileBytes(file, &to, [] { return true; });
  EXPECT_EQ(OSClose(file), kEngineNoErr);
  EXPECT_FALSE(outcome.completed);
  EXPECT_NE(outcome.error, 0);
  EXPECT_EQ(Bytes(folder_.PathOf("Copy.bin")), "keep");
}

// A key is a run of steps, each a length and its bytes, behind a byte counting the whole: 4, then
// 1 2, then 1 6, which the listing shows as [2][6].
const uint8_t kWindowRecordKey[] = {4, 1, 2, 1, 6};
const uint8_t kInfoRecordKey[] = {4, 1, 2, 1, 252};

// A document of two fields, one layout, three records and the window and
// usage records every open file has.
class Copies : public core::testing::StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    document_ = NewFile("Orders.TQ5");
    ASSERT_EQ(WriteInitialKeys(document_), 0);
    ASSERT_EQ(WriteNewDocumentKeys(document_, NewDocumentFacts{0x01020304, 2026, 12, 15}), 0);
    for (uint8_t field : {1, 2}) {
      const uint8_t id[] = {2, 1, field};
      int16_t node = Node(core::kFieldListKey, id);
      PutText(node, core::KeyOfByte(1), field == 1 ? "Customer" : "City");
      core::StoreFreeCursor(node);
    }
    const uint8_t layout[] = {2, 1, 1};
    int16_t node = Node(core::kLayoutListKey, layout);
    PutText(node, core::KeyOfByte(1), "Orders");
    core::StoreFreeCursor(node);
    const uint8_t records[] = {2, 1, 5};
    for (uint8_t record = 1; record <= 3; ++record) {
      const uint8_t id[] = {2, 1, record};
      int16_t at = Node(records, id);
      PutText(at, core::KeyOfByte(1), "Customer " + std::to_string(record));
      core::StoreFreeCursor(at);
    }
    // StorePut takes the length from the value's first byte, so 33 stands before 33 bytes of data.
    // The flags at offset 20 start with bit 28 set, so that a copy that clears it can be told from
    // one that keeps it.
    uint8_t window[34] = {33};
    WriteBig32(window + 20, 0x10000000);
    ASSERT_EQ(core::StorePut(document_, kWindowRecordKey, window), 0);
    uint8_t info[59 * 4] = {};
    // Each counter starts as 100 plus its index, so a changed or shifted one shows in the copy.
    for (int i = 0; i < 59; ++i) WriteBig32(info + 4 * i, uint32_t(100 + i));
    ASSERT_EQ(core::StorePutData(document_, kInfoRecordKey, info, sizeof info), 0);
  }

  // Opens or makes the parent and then the key under it. The parent's cursor is freed here; the
  // returned one belongs to the caller, who must free it. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  int16_t Node(const uint8_t* parentKey, const uint8_t* key) {
    int16_t parent = 0, node = 0;
    core::StoreNewCursor(&parent);
    core::StoreNewCursor(&node);
    EXPECT_TRUE(core::StoreDescendOrMake(document_, parentKey, parent));
    EXPECT_TRUE(core::StoreDescendOrMake(parent, key, node));
    core::StoreFreeCursor(parent);
    return node;
  }
  static void PutText(int16_t slot, const uint8_t* key, const std::string& text) {
    // Text is stored behind a length byte, "City" as 4 and four characters, so it can hold at most
    // 255 bytes.
    std::vector<uint8_t> value(1, uint8_t(text.size()));
    value.insert(value.end(), text.begin(), text.end());
    ASSERT_EQ(core::StorePut(slot, key, value.data()), 0);
  }

  // The copy's keys, with the copy open only while they are read.
  std::string KeysOf(const std::string& name, uint32_t* flags = nullptr, std::vector<uint32_t>* info = nullptr) {
    int16_t slot = OpenFile(name, true);
    std::string keys = core::ListKeys(slot);
    uint8_t value[300] = {};
    // Offset 20 counts the length byte that StoreGet puts first, matching the offset SetUp wrote
    // to. If the record is absent, the caller's flags keep their value.
    if (flags != nullptr && core::StoreGet(slot, kWindowRecordKey, value)) *flags = ReadBig32(value + 20);
    uint16_t length = 0;
    uint8_t bytes[59 * 4];
    if (info != nullptr && core::StoreGetData(slot, kInfoRecordKey, bytes, &length))
      for (int i = 0; i < length / 4; ++i) info->push_back(ReadBig32(bytes + 4 * i));
    EXPECT_EQ(core::StoreCloseFile(slot), 0);
    core::StoreFreeCursor(slot);
    return keys;
  }

  // The listing without the lines that name the window record.
  static std::string WithoutWindowRecord(const std::string& keys) {
    std::string out, line;
    for (char c : keys) {
      line += c;
      if (c != '\n') continue;
      // rfind from position 0 tests only the start of the line. The record is left out because its
      // flags may rightly differ in a copy; the tests compare them separately.
      if (line.rfind("[2][6] = ", 0) != 0) out += line;
      line.clear();
    }
    return out;
  }

  int16_t document_ = 0;
};

TEST_F(Copies, CompactedAndRebuiltCopiesHoldEveryKeyOfTheDocument) {
  std::string original = core::ListKeys(document_);
  for (uint8_t kind : {kCopyCompacted, kCopyRebuilt}) {
    std::string name = kind == kCopyCompacted ? "Compacted.TQ5" : "Rebuilt.TQ5";
    QVFS spec = folder_.Spec(name);
    CopyOutcome outcome = MakeCopy(CopySource{document_, true, 0}, kind, &spec, [] { return true; });
    ASSERT_TRUE(outcome.completed) << outcome.error;
    uint32_t flags = 0;
    std::string keys = KeysOf(name, &flags);
    EXPECT_EQ(WithoutWindowRecord(keys), WithoutWindowRecord(original)) << name;
    EXPECT_NE(keys.find("\n[5][3]/"), std::string::npos) << name;
    // Bit 0 tells the sharing state; a copy made key by key clears bit 28.
    EXPECT_EQ(flags, kind == kCopyCompacted ? 0x10000001u : 0x00000001u) << name;
  }
  EXPECT_EQ(core::ListKeys(document_), original);  // the document itself is unchanged
}

TEST_F(Copies, TheCloneKeepsTheStructureWithoutRecords) {
  QVFS spec = folder_.Spec("Clone.TQ5");
  CopyOutcome outcome = MakeCopy(CopySource{document_, false, 0x5A5A5A5A}, kCopyClone, &spec, [] { return true; });
  ASSERT_TRUE(outcome.completed) << outcome.error;
  uint32_t flags = 0;
  std::vector<uint32_t> info;
  std::string keys = KeysOf("Clone.TQ5", &flags, &info);
  for (const char* kept : {"[3][5][1]/", "[3][5][2]/", "[4][5][1]/"})
    EXPECT_NE(keys.find(kept), std::string::npos) << kept << "\n" << keys;
  // The leading newline ties the match to the start of a line. Without it the first field's line,
  // [3][5][1]/, would match as well, since it contains [5][1]/.
  EXPECT_EQ(keys.find("\n[5][1]/"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("[13]["), std::string::npos) << keys;
  EXPECT_EQ(flags, 0u);
  // Must be an ASSERT: info stays empty when the record is missing, and the lines below index into
  // it.
  ASSERT_EQ(info.size(), 59u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(info[size_t(i)], 0u) << i;
  // Counters 10 and 11 both read 111 for different reasons: 10 went up from 110, while 11 was 111
  // from the start and is kept. The first ten are reset, and 12 takes the last value given in
  // CopySource.
  EXPECT_EQ(info[10], 111u);  // one more clone
  EXPECT_EQ(info[11], 111u);
  EXPECT_EQ(info[12], 0x5A5A5A5Au);
}

TEST_F(Copies, AStoppedCopyLeavesNoFile) {
  QVFS spec = folder_.Spec("Stopped.TQ5");
  CopyOutcome outcome = MakeCopy(CopySource{document_, true, 0}, kCopyRebuilt, &spec, [] { return false; });
  EXPECT_FALSE(outcome.completed);
  EXPECT_EQ(outcome.error, 0);
  EXPECT_FALSE(OSExists(&spec));
}

}  // namespace
}  // namespace tabulo::documents
