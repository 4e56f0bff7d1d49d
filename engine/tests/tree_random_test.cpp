// A randomised differential test of the keyed entry tree against a model built
// on std::map: inserts, replacements, deletes, nested sub-trees, keys of 1 to
// 63 bytes, values up to the in-block limit, with the invariant checker run at
// intervals and after reopening the file. Several cursors stay open during the
// run and must keep naming the entries they reached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "engine_fixture.h"
#include "tree/keyed_tree.h"

namespace tabulo::engine {
namespace {

using testing::Bytes;
using testing::EngineTest;
using testing::PathOf;

struct Node {
  enum Kind { kValue, kBare, kSubTree } kind = kSubTree;
  std::string value;
  std::map<std::string, Node> children;
};

// Applies a put to the model as the engine does: sub-trees on the way are made
// (replacing values in the way), the last segment replaces what stood there.
void ModelPut(Node& root, const std::vector<std::string>& path, const std::string& value, bool subTree) {
  Node* node = &root;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    Node& child = node->children[path[i]];
    if (child.kind != Node::kSubTree) child = Node();
    node = &child;
  }
  Node& last = node->children[path.back()];
  if (subTree) {
    last = Node();
  } else if (!(last.kind != Node::kSubTree && (last.kind == Node::kBare ? value.empty() : last.value.size() == value.size()))) {
    last = Node();
    last.kind = value.empty() ? Node::kBare : Node::kValue;
  }
  if (!subTree) last.value = value;
}

Node* ModelFind(Node& root, const std::vector<std::string>& path, Node** parent) {
  Node* node = &root;
  for (size_t i = 0; i < path.size(); ++i) {
    if (node->kind != Node::kSubTree) return nullptr;
    auto found = node->children.find(path[i]);
    if (found == node->children.end()) return nullptr;
    *parent = node;
    node = &found->second;
  }
  return node;
}

std::string Describe(const Node& node) {
  if (node.kind == Node::kSubTree) return "<kind 2>";
  if (node.kind == Node::kBare) return "<kind 1>";
  return node.value;
}

// Walks a cursor's sub-tree and compares it with the model, recursively.
void ExpectWalkEquals(int16_t cursor, const Node& model, bool topLevel, const std::string& where) {
  std::vector<std::pair<std::string, const Node*>> expected;
  for (auto& [key, child] : model.children) expected.emplace_back(key, &child);
  uint8_t key[70], value[1024];
  int32_t length = 0;
  size_t index = 0;
  bool more;
  if (topLevel) {
    // The top level starts with the file's signature under the empty key: start after it.
    std::string first = PathOf({std::string(1, '\0')});
    more = LocalGet(cursor, Bytes(first), value, &length);
    if (more) {
      key[0] = 2;
      key[1] = 1;
      key[2] = 0;
    } else {
      more = LocalNext(cursor, key, value, &length);
    }
  } else {
    more = LocalNext(cursor, key, value, &length);
  }
  int16_t inner = 0;
  LocalGetNewId(&inner);
  for (; more; more = LocalNext(cursor, key, value, &length), ++index) {
    std::string gotKey(reinterpret_cast<char*>(key + 2), key[1]);
    ASSERT_LT(index, expected.size()) << where << ": extra key " << gotKey;
    ASSERT_EQ(gotKey, expected[index].first) << where;
    const Node& node = *expected[index].second;
    std::string gotValue = length ? std::string(reinterpret_cast<char*>(value), size_t(length))
                                  : "<kind " + std::to_string(value[0]) + ">";
    ASSERT_EQ(gotValue, Describe(node)) << where << " at key " << gotKey;
    if (node.kind == Node::kSubTree) {
      LocalSetPtr(cursor, inner);
      ExpectWalkEquals(inner, node, false, where + "/" + gotKey);
    }
  }
  LocalFreeId(inner);
  ASSERT_EQ(index, expected.size()) << where << ": walk ended early";
}

class TreeRandom : public EngineTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void RunWorkload(uint32_t seed, int operations);
};

std::string RandomKey(std::mt19937& random, bool subTree) {
  // Mostly short keys from a small set (many collisions, many 01-form keys),
  // some long ones up to the largest length.
  int choice = int(random() % 10);
  if (choice < 5) return std::string(1, char(random() % 90));
  if (choice < 8) return "k" + std::to_string(random() % 300);
  int most = subTree ? 62 : 63;
  int length = 1 + int(random() % unsigned(most));
  std::string key(size_t(length), '\0');
  for (char& c : key) c = char(random() % 256);
  return key;
}

std::string RandomValue(std::mt19937& random) {
  int choice = int(random() % 20);
  size_t length = choice == 0 ? 0 : choice < 16 ? random() % 40 + 1 : choice < 19 ? random() % 300 + 1
                                                                              : random() % kMaxInBlockValue + 1;
  std::string value(length, '\0');
  for (char& c : value) c = char(random() % 256);
  return value;
}

std::vector<std::string> RandomPath(std::mt19937& random, bool subTree) {
  size_t depth = random() % 8 < 6 ? 1 : random() % 3 + 2;
  std::vector<std::string> path;
  // Paths hold at most 125 bytes; keep room for the sub-tree cursor's [T].
  size_t bytes = 0;
  for (size_t i = 0; i < depth; ++i) {
    std::string key = RandomKey(random, subTree || i + 1 < depth);
    while (!key.empty() && bytes + 1 + key.size() > 120) key.resize(key.size() / 2);
    if (key.empty()) break;
    bytes += 1 + key.size();
    path.push_back(key);
  }
  // "T" belongs to the sub-tree cursor.
  if (path[0] == "T") path[0] = "U";
  return path;
}

TEST_P(TreeRandom, MatchesTheModel) { RunWorkload(GetParam(), 60000); }

// The smallest cache the engine allows: buffers are reused all the time, so a
// buffer kept across another block's read would show as wrong data.
TEST_P(TreeRandom, MatchesTheModelWithTheSmallestCache) {
  ASSERT_TRUE(InitCachePart2(14));
  RunWorkload(GetParam() + 100, 15000);
}

void TreeRandom::RunWorkload(uint32_t seed, int operations) {
  std::mt19937 random(seed);
  NetFileBlock file = {};
  int16_t owner = CreateFile("random.TQ5", &file);
  Node model;
  // The designated sub-tree, reached through its own cursor.
  std::string tPath = PathOf({"T"});
  int16_t inner = 0;
  LocalGetNewId(&inner);
  EXPECT_EQ(LocalPutPtr(owner, Bytes(tPath), inner), kEngineNoErr);
  ModelPut(model, {"T"}, "", true);
  // Cursors that must keep naming the entry they reached.
  struct Tracked { int16_t id; std::string key; };
  std::vector<Tracked> tracked(4);
  for (auto& t : tracked) LocalGetNewId(&t.id);

  // For hunting a fault: check the whole tree after every operation.
  const bool checkEveryStep = std::getenv("TABULO_CHECK_EVERY_STEP") != nullptr;
  for (int step = 1; step <= operations; ++step) {
    int choice = int(random() % 100);
    bool viaInner = random() % 5 == 0;
    int16_t cursor = viaInner ? inner : owner;
    Node& base = viaInner ? model.children["T"] : model;
    std::vector<std::string> path = RandomPath(random, choice >= 55 && choice < 60);
    std::string encoded = PathOf(path);
    if (choice < 55) {
      std::string value = RandomValue(random);
      int32_t length = int32_t(value.size());
      EXPECT_EQ(LocalPut(cursor, Bytes(encoded), Bytes(value), &length), kEngineNoErr);
      ModelPut(base, path, value, false);
      Node* parent = nullptr;
      ASSERT_EQ(Get(cursor, path), Describe(*ModelFind(base, path, &parent))) << "step " << step << " right after the put";
    } else if (choice < 60) {
      int16_t target = 0;
      LocalGetNewId(&target);
      EXPECT_EQ(LocalPutPtr(cursor, Bytes(encoded), target), kEngineNoErr);
      ModelPut(base, path, "", true);
      // Fill the new sub-tree through its own cursor.
      std::string key = RandomKey(random, false), value = RandomValue(random);
      std::string relative = PathOf({key});
      int32_t length = int32_t(value.size());
      std::vector<std::string> full = path;
      full.push_back(key);
      size_t bytes = viaInner ? 2 : 0;
      for (auto& segment : full) bytes += 1 + segment.size();
      // Longer paths are refused, and say so.
      EXPECT_EQ(LocalPut(target, Bytes(relative), Bytes(value), &length),
                bytes <= 125 ? EngineErr(kEngineNoErr) : EngineErr(kErrBadParameter));
      if (bytes <= 125) ModelPut(base, full, value, false);
      LocalFreeId(target);
    } else if (choice < 80) {
      Node* parent = nullptr;
      bool expected = ModelFind(base, path, &parent) != nullptr;
      ASSERT_EQ(LocalDelete(cursor, Bytes(encoded)), expected) << "step " << step;
      if (expected) parent->children.erase(path.back());
      ASSERT_EQ(Get(cursor, path), "<missing>") << "step " << step << " deleted entry still there";
    } else {
      Node* parent = nullptr;
      Node* node = ModelFind(base, path, &parent);
      ASSERT_EQ(Get(cursor, path), node ? Describe(*node) : "<missing>") << "step " << step;
    }
    // A tracked entry that was replaced or removed is no longer the one its cursor reached.
    for (auto& t : tracked)
      if (!viaInner && path[0] == t.key && choice < 80) t.key.clear();
    // Tracked cursors: the entry after the one each names must be the model's successor.
    if (step % 97 == 0) {
      for (auto& t : tracked) {
        if (!t.key.empty() && model.children.count(t.key)) {
          auto after = model.children.upper_bound(t.key);
          uint8_t key[70];
          bool more = LocalNext(t.id, key, nullptr, nullptr);
          ASSERT_EQ(more, after != model.children.end()) << "step " << step << " tracked " << t.key;
          if (more) {
            std::string gotKey(reinterpret_cast<char*>(key + 2), key[1]);
            ASSERT_EQ(gotKey, after->first) << "step " << step;
            t.key = after->first;
          }
        }
        std::string key = RandomKey(random, false);
        if (key == "T") continue;
        std::string single = PathOf({key});
        LocalCopyPtr(owner, t.id);  // stand at the top level
        if (LocalGet(t.id, Bytes(single), nullptr, nullptr))
          t.key = key;
        else
          t.key.clear();
      }
    }
    // After every step, reading on from where each tracked cursor stands (as
    // LocalNext does, without moving it) leads to its entry's successor.
    for (auto& t : tracked) {
      if (t.key.empty() || !model.children.count(t.key)) continue;
      CursorSlot* slot = Slot(t.id);
      TreePos at{slot->lastBlock, slot->lastNextPos};
      Entry entry;
      if (slot->lastKind == kLastSubTree)
        for (int nesting = 1; nesting > 0; at.pos = entry.next) {
          if (!EntryAt(&file, &at, &entry)) break;
          nesting += entry.kind == kEntrySubTree ? 1 : entry.kind == kEntryEnd ? -1 : 0;
        }
      bool ok = EntryAt(&file, &at, &entry);
      auto after = model.children.upper_bound(t.key);
      std::string got = ok && entry.kind != kEntryEnd ? std::string(reinterpret_cast<char*>(entry.key), entry.keyLength) : "<end>";
      std::string want = after == model.children.end() ? "<end>" : after->first;
      ASSERT_EQ(got, want) << "step " << step << ": a tracked cursor no longer leads to its entry's successor";
    }
    if (checkEveryStep) {
      std::string problem = CheckTree(&file);
      ASSERT_EQ(problem, "") << "step " << step << " op " << choice << (viaInner ? " inner " : " ") << encoded.size();
    }
    if (step % 10000 == 0 || step == operations) {
      ExpectSound(&file);
      ExpectWalkEquals(owner, model, true, "walk at step " + std::to_string(step));
      if (HasFatalFailure()) return;
    }
    if (step % 20000 == 0) {
      // Close and reopen: everything must have reached the file.
      for (auto& t : tracked) t.key.clear();
      LocalFreeId(owner);
      file = NetFileBlock{};
      owner = OpenFile("random.TQ5", &file, false);
      ExpectSound(&file);
      ASSERT_TRUE(LocalGetPtr(owner, Bytes(tPath), inner));
    }
  }
  TreeFigures figures;
  EXPECT_EQ(CheckTree(&file, &figures), "");
  EXPECT_GT(figures.levels, 2);
  LocalFreeId(owner);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeRandom, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace tabulo::engine
