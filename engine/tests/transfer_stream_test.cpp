// The transfer stream: packed bytes equal the entry encoding of a model of
// the sub-tree, packing in small buffers equals one call, and unpacking
// (whole or in pieces) rebuilds the same tree.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "tree_model.h"
#include "transfer/transfer_stream.h"
#include "tree/entry_codec.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;
using namespace testing::model;

// Packs a sub-tree into bytes, compares them with a model's encoding, and replays them into a
// tree. The fixture holds owner_, the id of a fresh file, and inside_, a cursor that each pack
// first points at the sub-tree's root. A pack or unpack may take several calls: depth carries the
// packing state and the path buffer the unpacking state, so both start at zero and must be kept
// between calls. The tests then compare bytes, read values back or check that the file is still
// sound.
class TransferStream : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner_ = CreateFile("stream.tq5", &file_);
    LocalGetNewId(&inside_);
  }
  void TearDown() override {
    LocalFreeId(inside_);
    LocalFreeId(owner_);
    EngineTest::TearDown();
  }

  // Packs the sub-tree under "S" in buffers of the given capacity.
  std::vector<std::string> Pack(int16_t capacity) {
    std::string path = PathOf({"S"});
    EXPECT_TRUE(LocalGetPtr(owner_, Bytes(path), inside_));
    std::vector<std::string> pieces;
    int16_t depth = 0;
    // The 16 spare bytes keep a slight overrun inside the vector, where the check on fill can
    // report it.
    std::vector<uint8_t> buffer(size_t(capacity) + 16);
    for (int call = 0; call < 100000; ++call) {
      int16_t fill = 0;
      LocalPack(buffer.data(), &fill, capacity, &depth, inside_);
      EXPECT_LE(fill, capacity);
      // An empty piece ends the loop even when depth is not zero, so a stalled pack fails the
      // depth check below instead of spinning.
      if (fill == 0) break;
      pieces.emplace_back(reinterpret_cast<char*>(buffer.data()), size_t(fill));
      if (depth == 0) break;
    }
    EXPECT_EQ(depth, 0);
    return pieces;
  }

  NetFileBlock file_ = {};
  int16_t owner_ = 0, inside_ = 0;
};

TEST_F(TransferStream, EmptySubTreePacksToOneEndMarker) {
  PutEncoded(owner_, PathOf({"S", ""}), "");
  std::vector<std::string> pieces = Pack(100);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], "\xC0");
}

TEST_F(TransferStream, StreamIsTheEntryEncodingAcrossBlocks) {
  std::mt19937 random(11);
  std::map<std::string, Node> model = RandomModel(random, 0, 400);
  // A and T sort on either side of S, so a pack that starts too early or runs past the sub-tree
  // would show up in the bytes.
  Put(owner_, {"A"}, "before");
  Put(owner_, {"T"}, "after");
  PutEncoded(owner_, PathOf({"S", ""}), "");
  Store(owner_, {"S"}, model, PutEncoded);
  ExpectSound(&file_);
  TreeFigures figures;
  CheckTree(&file_, &figures);
  ASSERT_GT(figures.blockCount, 8);  // the sub-tree spans many leaves
  std::string joined;
  for (const std::string& piece : Pack(32000)) joined += piece;
  std::string expected = Encode(model);
  // Sizes are compared first because the check after it reports only true or false, not the binary
  // strings.
  EXPECT_EQ(joined.size(), expected.size());
  EXPECT_TRUE(joined == expected);
}

TEST_F(TransferStream, SmallBuffersGiveTheSameStreamAndUnpackInPieces) {
  std::mt19937 random(12);
  std::map<std::string, Node> model = RandomModel(random, 0, 80);
  PutEncoded(owner_, PathOf({"S", ""}), "");
  Store(owner_, {"S"}, model, PutEncoded);
  std::vector<std::string> all = Pack(32000);
  // The reference must come from a single call, otherwise the pieces below would be compared with
  // only part of the stream.
  ASSERT_EQ(all.size(), 1u);
  std::string whole = all[0];
  for (int16_t capacity : {int16_t(600), int16_t(1024), int16_t(4000)}) {
    std::vector<std::string> pieces = Pack(capacity);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_TRUE(joined == whole) << capacity;
    EXPECT_GT(pieces.size(), 1u);

    NetFileBlock other = {};
    std::string name = "copy" + std::to_string(capacity) + ".tq5";
    int16_t copy = CreateFile(name, &other);
    PutEncoded(copy, PathOf({"D", ""}), "");
    int16_t target = 0;
    LocalGetNewId(&target);
    std::string destination = PathOf({"D"});
    ASSERT_TRUE(LocalGetPtr(copy, Bytes(destination), target));
    // One path buffer serves all the pieces of a copy, since a piece can continue where the
    // previous one stopped; clearing it between pieces would lose that place.
    uint8_t path[256] = {0};
    for (size_t i = 0; i < pieces.size(); ++i) {
      uint8_t done = LocalUnpack(Bytes(pieces[i]), 0, int16_t(pieces[i].size()), path, target);
      // Only the last piece may report completion: three pieces must answer 0, 0, 1.
      EXPECT_EQ(done, i + 1 == pieces.size() ? 1 : 0) << i;
    }
    ExpectSound(&other);
    // Borrows inside_ for the copied file; the next round's Pack points it back at S in the
    // source. The copy sits under D yet must pack to the same bytes, so the stream does not carry
    // the name of its root.
    ASSERT_TRUE(LocalGetPtr(copy, Bytes(destination), inside_));
    int16_t depth = 0, fill = 0;
    std::vector<uint8_t> buffer(33000);
    LocalPack(buffer.data(), &fill, 32000, &depth, inside_);
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(buffer.data()), size_t(fill)) == whole);
    LocalFreeId(target);
    LocalFreeId(copy);
  }
}

TEST_F(TransferStream, LongValuesTravelWithTheirTwoByteLength) {
  std::string value(300, 'v');
  Put(owner_, {"S", "k"}, value);
  std::string stream = Pack(2000)[0];
  // The length is stored high byte first: 300 = 1 * 256 + 44, giving 01 2C. With the 5 bytes up to
  // there, 300 of value and 1 end marker, the stream is 306 bytes.
  EXPECT_EQ(stream.substr(0, 5), std::string("\xFF\x01" "k\x01\x2C", 5));
  EXPECT_EQ(stream.size(), 5 + 300 + 1u);
  uint8_t path[256] = {0};
  EXPECT_EQ(LocalUnpack(Bytes(stream), 0, int16_t(stream.size()), path, owner_), 1);
  // The stream is relative to S, so unpacking at the file's root puts k beside S, not below it.
  EXPECT_EQ(Get(owner_, {"k"}), value);
}

// A put the tree refuses stops the replay with its error: the caller
// answers the copy as failed instead of taking it for whole (here the
// cursor stands in no file, so every put is refused).
TEST_F(TransferStream, AnUnpackWhosePutIsRefusedAnswersTheError) {
  Put(owner_, {"S", "k"}, "value");
  std::string stream = Pack(2000)[0];
  int16_t loose = 0;
  LocalGetNewId(&loose);
  uint8_t path[256] = {0};
  EngineErr error = kEngineNoErr;
  // A return of 0 also means that more pieces are expected, so only the error tells a refused put
  // from an unfinished stream.
  EXPECT_EQ(LocalUnpack(Bytes(stream), 0, int16_t(stream.size()), path, loose, &error), 0);
  EXPECT_EQ(error, kErrBadParameter);
  // Puts the path back to its starting state, so the second replay does not continue from wherever
  // the refused one stopped.
  path[0] = 0;
  EXPECT_EQ(LocalUnpack(Bytes(stream), 0, int16_t(stream.size()), path, owner_, &error), 1);
  // The variable still held kErrBadParameter, so this also proves that a successful call resets
  // it.
  EXPECT_EQ(error, kEngineNoErr);
  LocalFreeId(loose);
}

class PackIndex : public TransferStream {
 protected:
  void SetUp() override {
    TransferStream::SetUp();
    Put(owner_, {"I", "k1", "a"}, "x1");
    Put(owner_, {"I", "k1", "b"}, "x2");
    Put(owner_, {"I", "k1", "c"}, "y");
    Put(owner_, {"I", "k1", "d"}, "x3");
    Put(owner_, {"I", "k2", "a"}, "x1");
    Put(owner_, {"I", "k2", "b"}, "x2");
    Put(owner_, {"I", "k3", "\x05"}, "");
    Put(owner_, {"I", "k3", "\x06"}, "w");
    Put(owner_, {"I", "k4", "a"}, "z");
  }
  std::string PackAll(int16_t capacity, int* calls) {
    std::string path = PathOf({"I"});
    EXPECT_TRUE(LocalGetPtr(owner_, Bytes(path), inside_));
    std::string out;
    int16_t depth = 0;
    std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
    // The break comes before the increment, so *calls counts the calls before the last one: 0
    // means that one call did everything.
    for (*calls = 0; *calls < 100; ++*calls) {
      int16_t fill = 0;
      LocalPackIndex(buffer.data(), &fill, capacity, &depth, inside_);
      out.append(reinterpret_cast<char*>(buffer.data()), size_t(fill));
      if (depth == 0) break;
      if (fill == 0) break;
    }
    EXPECT_EQ(depth, 0);
    return out;
  }
};

TEST_F(PackIndex, SummarisesEachKeyByItsFirstEntryAndWhereTheFirstByteChanges) {
  int calls = 0;
  // Values are cut to their first byte, so x1 appears as x with length 1. The literals are split
  // because a, b and c are hex digits and would be swallowed by the \x01 before them. The parts
  // add up to 12 + 12 + 6 + 8 + 1 = 39 bytes, more than one buffer of 20 can hold.
  std::string expected = std::string("\xC2k1" "\x01" "a\x01x" "\x01" "c\x01y" "\xC0", 12) +
                         std::string("\xC2k2" "\x01" "a\x01x" "\x01" "b\x01x" "\xC0", 12) +
                         std::string("\xC2k3" "\x81\x05" "\xC0", 6) + std::string("\xC2k4" "\x01" "a\x01z" "\xC0", 8) +
                         "\xC0";
  EXPECT_EQ(PackAll(1000, &calls), expected);
  EXPECT_EQ(calls, 0);
  std::string pieces = PackAll(20, &calls);
  EXPECT_EQ(pieces, expected);
  EXPECT_GE(calls, 2);  // three calls at least
}

TEST_F(TransferStream, DamagedStreamsAreRefusedWithoutHarm) {
  std::mt19937 random(13);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 1 to 200, so the stream is never empty, and the fixed seed repeats the same
    // junk on every run.
    std::string junk(1 + random() % 200, '\0');
    for (char& c : junk) c = char(random());
    uint8_t path[256] = {0};
    // The result is ignored because random bytes may happen to form valid entries. All rounds hit
    // the same file, so the single check at the end covers their combined effect.
    LocalUnpack(Bytes(junk), 0, int16_t(junk.size()), path, owner_);
  }
  ExpectSound(&file_);
}

}  // namespace
}  // namespace tabulo::engine
