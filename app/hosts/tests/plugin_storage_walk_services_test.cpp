// The storage walks by name over services.TQ5, through the call block:
// +92 finds a field's area by the name as stored (byte for byte: another
// case or a missing name finds none), its cursor standing on the area (the
// name read back through it) until +100 frees it; +96 answers whether a
// key exists and, below a walkable one, finds the entry whose value is the
// name, never a large value nor an empty name, and walks neither the highest bound nor the
// empty key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin_storage_walk_services.h"
#include "typed_services_fixture.h"

namespace tabulo::hosts {
namespace {

class StorageWalkServicesTest : public TypedServicesTest {};

TEST_F(StorageWalkServicesTest, AFieldsAreaIsFoundByItsNameAsStored) {
  auto find = Service<bool QV_SERVICE_CALL(core::DocRecord*, const uint8_t*, uint8_t*, int16_t*)>(92);
  auto release = Service<void QV_SERVICE_CALL(int16_t)>(100);
  ASSERT_NE(find, nullptr);
  ASSERT_NE(release, nullptr);
  struct Case {
    std::string name;
    bool found;
  } cases[] = {{"Amount", true}, {"Photo", true}, {"amount", false}, {"Amoun", false}, {"Nobody", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t name[256], key[256] = {0};
    Pascal(c.name, name);
    int16_t cursor = -1;
    ASSERT_EQ(find(&doc_, name, key, &cursor), c.found);
    if (!c.found) {
      EXPECT_EQ(cursor, -1);
      continue;
    }
    const core::FieldRef field = Field(c.name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), key[0] + 1u),
              std::string(reinterpret_cast<const char*>(field.fieldKey), field.fieldKey[0] + 1u));
    uint8_t stored[256] = {0};
    ASSERT_TRUE(core::StoreGet(cursor, core::KeyOfByte(1), stored));
    EXPECT_EQ(Text(stored), c.name);
    release(cursor);
  }
  EXPECT_FALSE(find(nullptr, reinterpret_cast<const uint8_t*>("\x04Name"), nullptr, nullptr));
}

TEST_F(StorageWalkServicesTest, AnEntryBelowAKeyIsFoundByItsValueButNotALargeOne) {
  auto below = Service<bool QV_SERVICE_CALL(int16_t, const uint8_t*, const uint8_t*, uint8_t*, int16_t*)>(96);
  ASSERT_NE(below, nullptr);
  // Under a scratch node of the file: a short value, a large one of the
  // same leading bytes, and a key without value.
  core::StoreKey scratch, shortKey, largeKey, bareKey;
  core::KeyJoin2(scratch, core::KeyOfByte(200), core::KeyOfByte(7));
  core::KeyJoin2(shortKey, scratch, core::KeyOfByte(1));
  core::KeyJoin2(largeKey, scratch, core::KeyOfByte(2));
  core::KeyJoin2(bareKey, scratch, core::KeyOfByte(3));
  const uint8_t shortValue[] = {5, 'S', 'h', 'o', 'r', 't'};
  ASSERT_EQ(core::StorePut(doc_.localSlot, shortKey, shortValue), 0);
  std::vector<char> large(3000, 'L');
  XHandle handle = _XNewHandle(XSize(large.size()));
  ASSERT_NE(handle, nullptr);
  std::memcpy(*handle, large.data(), large.size());
  ASSERT_EQ(core::StoreBigPut(doc_.localSlot, largeKey, handle, int32_t(large.size())), 0);
  XDisposeHandle(handle);
  ASSERT_EQ(core::StorePutKey(doc_.localSlot, bareKey), 0);
  const core::FieldRef amount = Field("Amount");
  core::StoreKey area;
  core::KeyJoin3(area, core::KeyOfByte(3), core::KeyOfByte(5), amount.fieldKey);
  const uint8_t highest[] = {2, 1, 255}, empty[] = {0, 0}, missing[] = {2, 1, 199};
  const uint8_t zeroLength[] = {0, 2};  // the large value's marker as a name
  struct Case {
    const char* what;
    const uint8_t* key;
    const uint8_t* name;
    bool exists;
    uint8_t found;
    int16_t kind;
  } cases[] = {
      {"a short value", scratch, shortValue, true, 1, kStoredShortValue},
      {"a name no entry holds", scratch, reinterpret_cast<const uint8_t*>("\x04Long"), true, 0, 0},
      {"an empty name, as the large value's marker reads", scratch, zeroLength, true, 0, 0},
      {"a field's name in its area", area, reinterpret_cast<const uint8_t*>("\x06" "Amount"), true, 1, kStoredShortValue},
      {"a missing key", missing, shortValue, false, 0, 0},
      {"the highest bound", highest, shortValue, core::StoreKeyExists(doc_.localSlot, highest), 0, 0},
      {"the empty key", empty, shortValue, core::StoreKeyExists(doc_.localSlot, empty), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t found = 9;
    int16_t kind = 9;
    EXPECT_EQ(below(doc_.localSlot, c.name, c.key, &found, &kind), c.exists);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(kind, c.kind);
  }
}

}  // namespace
}  // namespace tabulo::hosts
