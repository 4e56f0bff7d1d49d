// A model of a sub-tree for tests: random contents, the entry stream it
// should give in the block encoding, and storing it through key operations.
#pragma once
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "tree/entry_codec.h"

namespace tabulo::engine::testing::model {

// A model sub-tree: a value, a bare key (empty value) or nested entries.
struct Node {
  bool subTree = false;
  std::string value;
  std::map<std::string, Node> children;
};

// The stream the model should give: each entry in the block encoding, then
// the closing end marker.
inline std::string Encode(const std::map<std::string, Node>& entries) {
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

inline void Store(int16_t id, std::vector<std::string> path, const std::map<std::string, Node>& entries,
           void (*put)(int16_t, const std::string&, const std::string&)) {
  for (const auto& [key, node] : entries) {
    std::vector<std::string> inner = path;
    inner.push_back(key);
    if (node.subTree) {
      std::vector<std::string> asSubTree = inner;
      asSubTree.push_back("");
      put(id, PathOf(asSubTree), std::string());
      Store(id, inner, node.children, put);
    } else {
      put(id, PathOf(inner), node.value);
    }
  }
}

inline void PutEncoded(int16_t id, const std::string& path, const std::string& value) {
  int32_t length = int32_t(value.size());
  bool subTree = path.size() > 1 && path.back() == '\0';
  EngineErr stored = subTree ? LocalPut(id, Bytes(path), nullptr, nullptr)
                             : LocalPut(id, Bytes(path), Bytes(value.empty() ? std::string(1, '\0') : value), &length);
  EXPECT_EQ(stored, kEngineNoErr);
}

inline std::map<std::string, Node> RandomModel(std::mt19937& random, int depth, int count) {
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

}  // namespace tabulo::engine::testing::model
