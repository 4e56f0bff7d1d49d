// A table of damaged files: copies of the checked-in workload file with whole
// blocks zeroed, swapped, duplicated or cut off, and with single header fields
// changed (of the root, the first leaf, a middle leaf and an index block).
// For each one the check (the
// signature check, a read-only open and the structural check, as tqdb check
// does) and verification must report damage, and the rebuild must either give
// a file that passes the check or fail with an error (it checks its own
// output). The test prints what the rebuild did for each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "maintenance/maintenance.h"
#include "rebuild/rebuild.h"

namespace tabulo::engine {
namespace {

using testing::EngineTest;

// Loads a sound database file into memory, finds a few blocks worth damaging, and builds a list of
// named edits to that image. The test applies each edit to a fresh copy, writes it to disk and
// runs it through the check, verification and the rebuild. Block positions come from the sound
// image during set-up, so the cases can only be built after it has run.
constexpr size_t kBlock = 1024;

// Two blocks' worth of header precede block 1, so block 1 starts at byte 2048 and block 2 at byte
// 3072.
size_t Offset(int32_t block) { return size_t(block + 1) * kBlock; }

// Numbers are stored high byte first. The uint8_t casts keep a byte of 0x80 or more from being
// sign-extended and spoiling the upper bits.
uint32_t Read16(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]);
}
uint32_t Read32(const std::string& bytes, size_t at) { return Read16(bytes, at) << 16 | Read16(bytes, at + 2); }

// Only the low 16 bits are kept, so a carry out of them is dropped.
void Write16(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = char(value >> 8);
  bytes[at + 1] = char(value);
}
void Write32(std::string& bytes, size_t at, uint32_t value) {
  Write16(bytes, at, value >> 16);
  Write16(bytes, at + 2, value);
}

// The function edits the whole file image in place and may change its length.
struct DamageCase {
  std::string name;
  std::function<void(std::string&)> damage;
};

class DamageTable : public EngineTest {
 protected:
  std::string original_;
  // Zero in indexBlock_ means not found yet; the search loop in SetUp relies on that.
  int32_t middleLeaf_ = 0, nextLeaf_ = 0, indexBlock_ = 0, lastBlock_ = 0;

  void SetUp() override {
    EngineTest::SetUp();
    std::ifstream in(std::string(TABULO_TEST_DATA_DIR) + "/workload.TQ5", std::ios::binary);
    original_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_GT(original_.size(), 20 * kBlock);
    // In block 1 the next field, at offset 6, holds the number of the file's last block instead of
    // a neighbour's.
    lastBlock_ = int32_t(Read32(original_, Offset(1) + 6));
    // The leaf chain from block 2: a leaf in its middle and the one after it.
    std::vector<int32_t> leaves;
    // A next field of 0 ends the chain. The limit of 1000 stops the walk if the links form a loop.
    for (int32_t block = 2; block && leaves.size() < 1000; block = int32_t(Read32(original_, Offset(block) + 6)))
      leaves.push_back(block);
    // Guarantees that the middle leaf has a successor and is not block 2 itself: with 7 leaves,
    // indexes 3 and 4 are taken.
    ASSERT_GT(leaves.size(), 6u);
    middleLeaf_ = leaves[leaves.size() / 2];
    nextLeaf_ = leaves[leaves.size() / 2 + 1];
    // The search starts at 2 to pass over the root, and takes the first block whose signed level
    // is above 0; leaves have level 0.
    for (int32_t block = 2; block <= lastBlock_ && !indexBlock_; ++block)
      if (int16_t(Read16(original_, Offset(block))) > 0) indexBlock_ = block;
    ASSERT_NE(indexBlock_, 0) << "the workload file has only a root above its leaves";
  }

  std::vector<DamageCase> Cases() {
    std::vector<DamageCase> cases;
    // Replaces exactly one block, so the file length stays the same. The block number is captured
    // by value because the edit runs after Cases has returned.
    auto zero = [](int32_t block) {
      return [block](std::string& bytes) { bytes.replace(Offset(block), kBlock, kBlock, '\0'); };
    };
    auto swap = [](int32_t a, int32_t b) {
      return [a, b](std::string& bytes) {
        // Block a must be saved first, since the next line overwrites it.
        std::string first = bytes.substr(Offset(a), kBlock);
        bytes.replace(Offset(a), kBlock, bytes.substr(Offset(b), kBlock));
        bytes.replace(Offset(b), kBlock, first);
      };
    };
    auto copy = [](int32_t from, int32_t to) {
      return [from, to](std::string& bytes) { bytes.replace(Offset(to), kBlock, bytes.substr(Offset(from), kBlock)); };
    };
    auto named = [](const std::string& what, int32_t block) { return what + " " + std::to_string(block); };
    for (int32_t block : {1, 2, middleLeaf_, indexBlock_, lastBlock_})
      cases.push_back({named("zeroed block", block), zero(block)});
    cases.push_back({"swapped blocks 1 and 2", swap(1, 2)});
    cases.push_back({"swapped blocks 2 and 3", swap(2, 3)});
    cases.push_back({named("swapped neighbour leaves from", middleLeaf_), swap(middleLeaf_, nextLeaf_)});
    cases.push_back({named("swapped index block and leaf", indexBlock_), swap(indexBlock_, middleLeaf_)});
    cases.push_back({named("block 2 copied over", middleLeaf_), copy(2, middleLeaf_)});
    cases.push_back({named("block 2 copied over", 3), copy(2, 3)});
    cases.push_back({named("leaf copied over its neighbour", nextLeaf_), copy(middleLeaf_, nextLeaf_)});
    cases.push_back({named("index block copied over leaf", middleLeaf_), copy(indexBlock_, middleLeaf_)});
    // The root still names the removed block as the last one.
    cases.push_back({"last block cut off", [](std::string& bytes) { bytes.resize(bytes.size() - kBlock); }});
    cases.push_back({"last 100 bytes cut off", [](std::string& bytes) { bytes.resize(bytes.size() - 100); }});
    // Leaves the two header blocks, the root and block 2, while links to later blocks remain.
    cases.push_back({"cut to four blocks", [](std::string& bytes) { bytes.resize(4 * kBlock); }});
    cases.push_back({"one byte added", [](std::string& bytes) { bytes.push_back('\0'); }});
    static const char* const kFields[] = {"level", "previous", "next", "first entry", "bytes used"};
    // Byte offsets within a block's header, in the same order as kFields. Previous and next are
    // four bytes wide, the other three two bytes.
    static const size_t kFieldAt[] = {0, 2, 6, 10, 12};
    for (int32_t block : {1, 2, middleLeaf_, indexBlock_}) {
      for (int field = 0; field < 5; ++field) {
        size_t at = Offset(block) + kFieldAt[field];
        bool wide = field == 1 || field == 2;
        // Adding 1 always changes the field, even at its maximum: 0xFFFF wraps to 0. Both captures
        // are by value, as the loop's variables are gone when the edit runs.
        cases.push_back({named(std::string(kFields[field]) + " changed in block", block), [at, wide](std::string& bytes) {
                           if (wide) Write32(bytes, at, Read32(bytes, at) + 1);
                           else Write16(bytes, at, Read16(bytes, at) + 1);
                         }});
      }
    }
    return cases;
  }

  // The owning slot, or 0 when the file does not open.
  static int16_t OpenReadOnly(QVFS* spec, NetFileBlock* file) {
    // On success the caller owns the slot and must free it; on failure it is freed here.
    int16_t owner = 0;
    LocalGetNewId(&owner);
    if (LocalOpen(owner, spec, file, true) == kEngineNoErr) return owner;
    LocalFreeId(owner);
    return 0;
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    // Truncating matters because the cases share one file name: a shorter image must not keep the
    // tail of a longer one. The stream closes on return, before the file is opened again.
    std::ofstream out(folder_.PathOf(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }

  // As tqdb check does: the signature check, a read-only open, the structural check.
  bool PassesCheck(const std::string& name) {
    QVFS spec = folder_.Spec(name);
    unsigned char version[256];
    // No slot has been taken yet, so this return has nothing to free.
    if (LocalHBCheck(&spec, version) != kEngineNoErr) return false;
    NetFileBlock file = {};
    int16_t owner = OpenReadOnly(&spec, &file);
    // The tree is only examined when the open succeeded. The slot is freed before the local file
    // block it was opened with goes out of scope.
    bool sound = owner && CheckTree(&file).empty();
    if (owner) LocalFreeId(owner);
    return sound;
  }

  // Unlike PassesCheck, this runs no separate signature check, so the damage has to show in the
  // open or in LocalVerify.
  bool PassesVerification(const std::string& name) {
    QVFS spec = folder_.Spec(name);
    NetFileBlock file = {};
    int16_t owner = OpenReadOnly(&spec, &file);
    bool sound = owner && LocalVerify(owner) == kMaintenanceSound;
    if (owner) LocalFreeId(owner);
    return sound;
  }
};

TEST_F(DamageTable, CheckAndVerifyReportEveryDamageAndRebuildKeepsItsWord) {
  WriteFile("sound.TQ5", original_);
  // Without a sound starting point, the failures expected below would prove nothing about the
  // damage.
  ASSERT_TRUE(PassesCheck("sound.TQ5"));
  ASSERT_TRUE(PassesVerification("sound.TQ5"));
  int rebuilt = 0, refused = 0;
  std::printf("%-58s %s\n", "damage", "rebuild");
  for (const DamageCase& damage : Cases()) {
    std::string bytes = original_;
    damage.damage(bytes);
    // An edit that changes nothing, such as copying a block over an identical one, would make the
    // case meaningless.
    ASSERT_NE(bytes, original_) << damage.name;
    WriteFile("damaged.TQ5", bytes);
    EXPECT_FALSE(PassesCheck("damaged.TQ5")) << damage.name << ": check says sound";
    EXPECT_FALSE(PassesVerification("damaged.TQ5")) << damage.name << ": verification says sound";
    // A result left by the previous case would otherwise look like output kept by a failed
    // rebuild.
    std::filesystem::remove(folder_.PathOf("rebuilt.TQ5"));
    QVFS from = folder_.Spec("damaged.TQ5"), to = folder_.Spec("rebuilt.TQ5");
    RecoverInfo info = {};
    int16_t result = HB_RebuildFile(nullptr, &from, &to, &info);
    if (result == 0) {
      ++rebuilt;
      EXPECT_TRUE(PassesCheck("rebuilt.TQ5")) << damage.name << ": the rebuild answered success with a damaged file";
    } else {
      ++refused;
      EXPECT_FALSE(std::filesystem::exists(folder_.PathOf("rebuilt.TQ5"))) << damage.name << ": a failed rebuild kept its file";
    }
    // The temporary string behind c_str() lives until the end of this statement, so printf can
    // read it.
    std::printf("%-58s %s\n", damage.name.c_str(), result == 0 ? "rebuilt, passes the check" : ("failed, error " + std::to_string(result)).c_str());
  }
  std::printf("%d rebuilt, %d refused\n", rebuilt, refused);
  // Refusing is acceptable for a single case, but rebuilt files must outnumber refusals: with the
  // 37 cases listed, at least 19.
  EXPECT_GT(rebuilt, refused) << "the rebuild should recover most damage";
}

}  // namespace
}  // namespace tabulo::engine
