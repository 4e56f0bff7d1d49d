// The transfer stream: packed bytes equal the entry encoding of a model of
// the sub-tree, packing in small buffers equals one call, and unpacking
// (whole or in pieces) rebuilds the same tree.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine_fixture.h"
#include "transfer/transfer_stream.h"
#include "tree/entry_codec.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

// A model sub-tree: a value, a bare key (empty value) or nested entries.
struct Node {
  bool subTree = false;
  std::string value;
  std::map<std::string, Node> children;
};

// The stream the model should give: each entry in the block encoding, then
// the closing end marker.
std::string Encode(const std::map<std::string, Node>& entries) {
  std::string out;
  uint8_t bytes[1100];
  for (const auto& [key, node] : entries) {
    const uint8_t* k = Bytes(key);
    int n;
    if (node.subTree) {
      n = EncodeEmptySubTree(k, int(key.size()), bytes) - 1;  // without its end marker
      out.append(reinterpret_cast<char*>(bytes), size_t(n));
      out += Encode(node.children);
      continue;
    }
    n = node.value.empty() ? EncodeBareKey(k, int(key.size()), bytes)
                           : EncodeValueEntry(k, int(key.size()), Bytes(node.value), int32_t(node.value.size()), bytes);
    out.append(reinterpret_cast<char*>(bytes), size_t(n));
  }
  return out + "\xC0";
}

void Store(EngineTest* test, int16_t id, std::vector<std::string> path, const std::map<std::string, Node>& entries,
           void (*put)(int16_t, const std::string&, const std::string&)) {
  for (const auto& [key, node] : entries) {
    std::vector<std::string> inner = path;
    inner.push_back(key);
    if (node.subTree) {
      std::vector<std::string> asSubTree = inner;
      asSubTree.push_back("");
      put(id, PathOf(asSubTree), std::string());
      Store(test, id, inner, node.children, put);
    } else {
      put(id, PathOf(inner), node.value);
    }
  }
}

void PutEncoded(int16_t id, const std::string& path, const std::string& value) {
  int32_t length = int32_t(value.size());
  bool subTree = path.size() > 1 && path.back() == '\0';
  if (subTree) LocalPut(id, Bytes(path), nullptr, nullptr);
  else LocalPut(id, Bytes(path), Bytes(value.empty() ? std::string(1, '\0') : value), &length);
}

std::map<std::string, Node> RandomModel(std::mt19937& random, int depth, int count) {
  std::map<std::string, Node> entries;
  for (int i = 0; i < count; ++i) {
    std::string key(1 + random() % 6, '\0');
    for (char& c : key) c = char(1 + random() % 250);
    Node node;
    uint32_t pick = random() % 10;
    if (pick < 2 && depth < 3) {
      node.subTree = true;
      node.children = RandomModel(random, depth + 1, int(random() % 12));
    } else if (pick < 3) {
      node.value = "";
    } else {
      node.value.resize(pick == 9 ? 256 + random() % 300 : 1 + random() % 40);
      for (char& c : node.value) c = char(random());
    }
    entries[key] = node;
  }
  return entries;
}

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
    std::vector<uint8_t> buffer(size_t(capacity) + 16);
    for (int call = 0; call < 100000; ++call) {
      int16_t fill = 0;
      LocalPack(buffer.data(), &fill, capacity, &depth, inside_);
      EXPECT_LE(fill, capacity);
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
  Put(owner_, {"A"}, "before");
  Put(owner_, {"T"}, "after");
  PutEncoded(owner_, PathOf({"S", ""}), "");
  Store(this, owner_, {"S"}, model, PutEncoded);
  ExpectSound(&file_);
  TreeFigures figures;
  CheckTree(&file_, &figures);
  ASSERT_GT(figures.blockCount, 8);  // the sub-tree spans many leaves
  std::string joined;
  for (const std::string& piece : Pack(32000)) joined += piece;
  std::string expected = Encode(model);
  EXPECT_EQ(joined.size(), expected.size());
  EXPECT_TRUE(joined == expected);
}

TEST_F(TransferStream, SmallBuffersGiveTheSameStreamAndUnpackInPieces) {
  std::mt19937 random(12);
  std::map<std::string, Node> model = RandomModel(random, 0, 80);
  PutEncoded(owner_, PathOf({"S", ""}), "");
  Store(this, owner_, {"S"}, model, PutEncoded);
  std::vector<std::string> all = Pack(32000);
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
    uint8_t path[256] = {0};
    for (size_t i = 0; i < pieces.size(); ++i) {
      uint8_t done = LocalUnpack(Bytes(pieces[i]), 0, int16_t(pieces[i].size()), path, target);
      EXPECT_EQ(done, i + 1 == pieces.size() ? 1 : 0) << i;
    }
    ExpectSound(&other);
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
  EXPECT_EQ(stream.substr(0, 5), std::string("\xFF\x01" "k\x01\x2C", 5));
  EXPECT_EQ(stream.size(), 5 + 300 + 1u);
  uint8_t path[256] = {0};
  EXPECT_EQ(LocalUnpack(Bytes(stream), 0, int16_t(stream.size()), path, owner_), 1);
  EXPECT_EQ(Get(owner_, {"k"}), value);
}

TEST_F(TransferStream, DamagedStreamsAreRefusedWithoutHarm) {
  std::mt19937 random(13);
  for (int round = 0; round < 300; ++round) {
    std::string junk(1 + random() % 200, '\0');
    for (char& c : junk) c = char(random());
    uint8_t path[256] = {0};
    LocalUnpack(Bytes(junk), 0, int16_t(junk.size()), path, owner_);
  }
  ExpectSound(&file_);
}

}  // namespace
}  // namespace tabulo::engine
