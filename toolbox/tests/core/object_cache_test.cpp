// The most-recently-used object cache with stand-in objects: reuse by key,
// least-recently-used replacement, counted objects never deleted, purge.
#include <gtest/gtest.h>

#include <set>

#include "object_cache.h"

namespace {

// Record kept by the callbacks below, from which the tests see which objects exist without asking
// the cache.
struct World {
  int created = 0;
  std::set<int*> alive;
  // How many of the next creations return null; CreateInt counts it down.
  int failNextCreate = 0;
};
// DeleteInt receives only the object, so the callbacks reach the current test's record through
// this global, valid between SetUp and TearDown.
World* gWorld = nullptr;

bool MatchInt(void* stored, const void* requested, void*) {
  return *static_cast<int*>(stored) == *static_cast<const int*>(requested);
}
toolbox::ObjectCache::Object CreateInt(const void* key, void*) {
  if (gWorld->failNextCreate) {
    --gWorld->failNextCreate;
    return nullptr;
  }
  ++gWorld->created;
  // Copies the key's value, because the key that Get passes is a local that ends with the call.
  int* object = new int(*static_cast<const int*>(key));
  gWorld->alive.insert(object);
  return object;
}
void DeleteInt(toolbox::ObjectCache::Object object) {
  int* value = static_cast<int*>(object);
  // A failed ASSERT returns from this function, so a pointer that is not alive is reported and
  // never reaches delete.
  ASSERT_EQ(gWorld->alive.erase(value), 1u) << "deleted twice or unknown";
  delete value;
}

class ObjectCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { gWorld = &world; }
  void TearDown() override {
    // The cache must go first: its destruction calls DeleteInt, which still needs gWorld and the
    // alive set. Only then can the leftovers be freed.
    cache.reset();
    for (int* leftover : world.alive) delete leftover;  // counted objects are left alive by design
    gWorld = nullptr;
  }
  toolbox::ObjectCache& Make(size_t entries) {
    cache = std::make_unique<toolbox::ObjectCache>(entries, sizeof(int), MatchInt, CreateInt,
                                                   DeleteInt);
    return *cache;
  }
  void* Get(int key) { return cache->Acquire(&key, nullptr); }
  World world;
  std::unique_ptr<toolbox::ObjectCache> cache;
};

TEST_F(ObjectCacheTest, ReleasedObjectIsReusedWithoutCreating) {
  Make(3);
  void* first = Get(7);
  cache->Release(first);
  void* again = Get(7);
  EXPECT_EQ(again, first);
  EXPECT_EQ(world.created, 1);
  EXPECT_EQ(cache->CountOf(again), 1);
}

// Keys are compared through the alive set, because the object for 2 is gone and its address may
// already belong to the one for 4.
TEST_F(ObjectCacheTest, LeastRecentlyUsedFreeEntryIsReplaced) {
  Make(3);
  void* a = Get(1);
  void* b = Get(2);
  void* c = Get(3);
  for (void* o : {a, b, c}) cache->Release(o);
  Get(1);  // 1 becomes most recent; 2 is now the least recently used
  cache->Release(a);
  Get(4);
  std::set<int> aliveKeys;
  for (int* object : world.alive) aliveKeys.insert(*object);
  EXPECT_EQ(aliveKeys, (std::set<int>{1, 3, 4})) << "2 should have been replaced";
  EXPECT_EQ(cache->CountOf(a), 0);
  EXPECT_EQ(cache->CountOf(c), 0);
  (void)b;
}

// With both counts at 1 no entry can be replaced, and the refused request must leave those counts
// alone. One release makes room.
TEST_F(ObjectCacheTest, FullCacheOfCountedObjectsReturnsNull) {
  Make(2);
  void* a = Get(1);
  void* b = Get(2);
  EXPECT_EQ(Get(3), nullptr);
  EXPECT_EQ(cache->CountOf(a), 1);
  EXPECT_EQ(cache->CountOf(b), 1);
  cache->Release(b);
  EXPECT_NE(Get(3), nullptr);
}

// Only the first creation fails, so the second request shows that the failure did not use up or
// block an entry.
TEST_F(ObjectCacheTest, FailedCreationLeavesAnEmptyEntry) {
  Make(2);
  world.failNextCreate = 1;
  EXPECT_EQ(Get(5), nullptr);
  EXPECT_EQ(cache->HeldObjectCount(), 0u);
  EXPECT_NE(Get(5), nullptr);
}

TEST_F(ObjectCacheTest, AdjustKeepsObjectsAliveThroughPurge) {
  Make(3);
  void* kept = Get(1);
  void* dropped = Get(2);
  cache->Release(dropped);
  // The count goes 1, 2, then 1 after the release, so Purge must keep this object. The dropped one
  // stands at 0 and is deleted, after which CountOf answers -1 for it.
  cache->AdjustCount(kept, +1);
  cache->Release(kept);
  cache->Purge();
  EXPECT_EQ(cache->CountOf(kept), 1);
  EXPECT_EQ(cache->CountOf(dropped), -1);
  EXPECT_EQ(world.alive.size(), 1u);
  cache->AdjustCount(kept, -1);
  cache->Release(reinterpret_cast<void*>(0x1234));  // not cached: ignored
  // At 0 the object is still cached, unlike the -1 of a purged one.
  EXPECT_EQ(cache->CountOf(kept), 0);
}

// Key 2 is released and dies with the cache; key 1 still has a count of 1 and is left for TearDown
// to free.
TEST_F(ObjectCacheTest, DestructionSparesCountedObjects) {
  Make(2);
  void* counted = Get(1);
  cache->Release(Get(2));
  cache.reset();
  EXPECT_EQ(world.alive.size(), 1u);
  EXPECT_EQ(*world.alive.begin(), counted);
}

}  // namespace
