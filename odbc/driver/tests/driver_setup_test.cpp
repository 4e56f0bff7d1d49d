// Setting up a data source of this driver: the key table's names and defaults.
#include <gtest/gtest.h>

#include "base_setup.h"
#include "driver_tables.h"
#include "memory_profile.h"

// Runs an add without a parent window: config must write the data source at once and turn show
// from true to false. The one key given, FCS=10, replaces its default under the long name
// FetchChunkSize.
TEST(DriverSetup, NewDataSourceCarriesTheKeyTableDefaults) {
  MemoryProfile profile;
  const char attributes[] = "DSN=x\0FCS=10\0\0";
  DSNInfoStruct setup(nullptr, kDsnAdd, "Tabulo Pro", attributes, kDriverKeys, kDriverKeyCount, profile);
  bool show = true;
  ASSERT_TRUE(setup.config(show));
  EXPECT_FALSE(show);
  const MemoryProfile::Section& section = profile.sources["x"];
  const std::pair<const char*, const char*> expected[] = {
      {"Driver", "Tabulo Pro"}, {"Description", ""},   {"UseRemoteConnection", "0"}, {"ServerAddress", ""},
      {"FileOpenCache", "0"},   {"FetchChunkSize", "10"}, {"MaxTextLength", "255"},  {"IntlSort", "0"},
      {"AllAsText", "0"},       {"ApplicationUsingThreads", "1"},
  };
  // Together with the lookups below, the equal count proves that no other key was written.
  EXPECT_EQ(section.size(), sizeof expected / sizeof expected[0]);
  for (const auto& [key, value] : expected) {
    auto found = section.find(key);
    ASSERT_NE(found, section.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
}

// A number without a string gives a null pointer, not an empty text, so callers must check before
// use.
TEST(DriverSetup, StringsOfTheDriver) {
  EXPECT_STREQ(driverString(20101), "Tabulo Pro");
  EXPECT_STREQ(driverString(20107), "03.11.0000");
  EXPECT_EQ(driverString(1), nullptr);
}
