// A started engine (cache and cursor table, as the host starts them) with a
// scratch folder, and helpers to build key paths and values.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cache/block_cache.h"
#include "engine_test_folder.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"
#include "tree/tree_checker.h"

namespace tabulo::engine::testing {

// A length-prefixed path of the given segments.
inline std::string PathOf(const std::vector<std::string>& segments) {
  std::string path(1, '\0');
  for (const std::string& segment : segments) {
    path += char(segment.size());
    path += segment;
  }
  path[0] = char(path.size() - 1);
  return path;
}

inline const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Every entry below a cursor, nested sub-trees in braces, as "[key]=value;" text.
inline std::string NestedWalkText(int16_t cursor) {
  std::string out;
  int16_t inner = 0;
  LocalGetNewId(&inner);
  uint8_t key[80], value[1100];
  int32_t length = 0;
  while (LocalNext(cursor, key, value, &length)) {
    out += "[" + std::string(reinterpret_cast<char*>(key + 2), key[1]) + "]";
    if (length == 0 && value[0] == 2) {
      LocalSetPtr(cursor, inner);
      out += "{" + NestedWalkText(inner) + "}";
    } else {
      out += "=" + std::string(reinterpret_cast<char*>(value), size_t(length)) + ";";
    }
  }
  LocalFreeId(inner);
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitCachePart1());
    ASSERT_TRUE(InitDEVO(320));
    ASSERT_TRUE(InitCachePart2(0));
  }
  void TearDown() override {
    DisposeDEVO();
    DisposeCache();
  }

  // Creates a database file and answers its owning slot.
  int16_t CreateFile(const std::string& name, NetFileBlock* file) {
    specs_.push_back(folder_.Spec(name));
    int16_t id = 0;
    LocalGetNewId(&id);
    EXPECT_EQ(LocalCreate(id, &specs_.back(), file), kEngineNoErr);
    return id;
  }

  int16_t OpenFile(const std::string& name, NetFileBlock* file, bool readOnly, EngineErr expected = 0) {
    specs_.push_back(folder_.Spec(name));
    int16_t id = 0;
    LocalGetNewId(&id);
    EXPECT_EQ(LocalOpen(id, &specs_.back(), file, readOnly), expected);
    return id;
  }

  void ExpectSound(NetFileBlock* file) {
    std::string problem = CheckTree(file);
    EXPECT_EQ(problem, "");
  }

  void Put(int16_t id, const std::vector<std::string>& path, const std::string& value) {
    std::string encoded = PathOf(path);
    int32_t length = int32_t(value.size());
    EXPECT_EQ(LocalPut(id, Bytes(encoded), Bytes(value), &length), kEngineNoErr);
  }

  // The value in raw form, or "<missing>"; a value-less entry gives "<kind k>".
  std::string Get(int16_t id, const std::vector<std::string>& path) {
    std::string encoded = PathOf(path);
    uint8_t value[70000];
    int32_t length = 0;
    if (!LocalGet(id, Bytes(encoded), value, &length)) return "<missing>";
    if (length == 0) return "<kind " + std::to_string(value[0]) + ">";
    return std::string(reinterpret_cast<char*>(value), size_t(length));
  }

  ScratchFolder folder_;
  std::vector<QVFS> specs_ = std::vector<QVFS>();

  EngineTest() { specs_.reserve(64); }
};

}  // namespace tabulo::engine::testing
