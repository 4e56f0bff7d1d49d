// The resource library's own texts that start-up depends on.
#include <gtest/gtest.h>

#include "test_support.h"
#include "xresource.h"

namespace {

// The tests load the resource library, then check strings 24110 to 24112 against fixed names and
// the first entry of list 1136 for text.
TEST(ResourceLibrary, NamesTheRegistryRootAndDataFolder) {
  ASSERT_TRUE(UseResourceLibrary());
  const char* expected[] = {"Tabulo", "Tabulo Pro", "5.0"};
  for (uint32_t id = 24110; id <= 24112; ++id) {
    XCString name;
    ASSERT_TRUE(XLoadString(name, id)) << id;
    EXPECT_STREQ(name, expected[id - 24110]);
  }
}

TEST(ResourceLibrary, HasTheStartUpStatusList) {
  ASSERT_TRUE(UseResourceLibrary());
  EXPECT_GE(XCountIndString(1136), 1);
  unsigned char first[256];
  XGetIndString(first, 1136, 1);
  // Byte 0 of the buffer is the string's length.
  EXPECT_GT(first[0], 0);
}

}  // namespace
