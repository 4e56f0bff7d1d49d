// The shipped language tables: aliases resolve as listed, the default table
// holds the default rules, and the telling rows of the other tables are there.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "language/language_tables.h"

namespace {

// Returns a full-size table even when loading fails: the vector starts zeroed, so callers can
// index any offset. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value.
std::vector<uint8_t> Table(uint8_t language) {
  std::vector<uint8_t> table(kLanguageTableSize);
  EXPECT_TRUE(LoadLanguageTable(language, table.data()));
  return table;
}

TEST(LanguageTables, AliasesLeadToTheirTables) {
  struct Case { uint8_t alias, target; };
  // These are language numbers; the loader adds 1000, so {9, 12} expects resource 1009 to yield
  // the same 912 bytes as resource 1012.
  const Case cases[] = {{2, 0}, {4, 1}, {5, 0}, {6, 0}, {9, 12}, {15, 0}, {17, 7}, {19, 3}, {36, 1},
                        {57, 56}, {61, 49}, {66, 68}, {71, 0}, {98, 99}, {100, 0}};
  for (const Case& c : cases) EXPECT_EQ(Table(c.alias), Table(c.target)) << int(c.alias);
  // A language without a resource goes through 2000, an alias of the default.
  EXPECT_EQ(Table(200), Table(0));
  // Two bytes mark an alias, so language 200 takes three lookups: 1200 is absent, 2000 is the
  // alias, and 1000 is the table.
  uint32_t size = 0;
  ASSERT_NE(FindLanguageResource(2000, &size), nullptr);
  EXPECT_EQ(size, 2u);
}

TEST(LanguageTables, FullTablesAreShipped) {
  for (int id : {1000, 1001, 1003, 1007, 1008, 1012, 1020, 1021, 1024, 1039, 1042, 1043, 1049, 1056, 1062, 1068,
                 1073, 1099, 1101, 1102}) {
    uint32_t size = 0;
    ASSERT_NE(FindLanguageResource(id, &size), nullptr) << id;
    EXPECT_EQ(size, uint32_t(kLanguageTableSize)) << id;
  }
}

// The range covers every id a one-byte language can give (1000 to 1255) and the fallback 2000. An
// id absent from both sources is skipped, and sizes must agree before memcmp reads that many bytes
// from each.
TEST(LanguageTables, ResourcesAreTheCompiledTables) {
  // In the Windows build the program's own resources; natively the same table.
  for (int id = 1000; id <= 2000; ++id) {
    uint32_t size = 0, compiledSize = 0;
    const uint8_t* resource = FindLanguageResource(id, &size);
    const uint8_t* compiled = FindCompiledLanguageResource(id, &compiledSize);
    ASSERT_EQ(resource == nullptr, compiled == nullptr) << id;
    if (!resource) continue;
    ASSERT_EQ(size, compiledSize) << id;
    EXPECT_EQ(memcmp(resource, compiled, size), 0) << id;
  }
}

TEST(LanguageTables, DefaultTableHoldsTheDefaultRules) {
  std::vector<uint8_t> t = Table(0);
  EXPECT_EQ(t[kExpansionList], 7);
  EXPECT_NE(ListPosition(t.data(), kExpansionList, 0xA7), 0);
  // Positions are 1-based because a list's byte 0 is its count; the same position then indexes the
  // parallel lists, so position 3 would read offsets 19 and 35.
  int sharpS = ListPosition(t.data(), kExpansionList, 0xA7);
  EXPECT_EQ(t[kExpansionFirst + sharpS], 's');
  EXPECT_EQ(t[kExpansionSecond + sharpS], 's');
  for (int joiner : {int('&'), int('\''), 0xD4, 0xD5, int('-'), int('/'), 0xCA, 0x01})
    EXPECT_NE(ListPosition(t.data(), kJoinerList, uint8_t(joiner)), 0) << int(joiner);
  // With eight distinct joiners found above, a count of 8 leaves no room for another.
  EXPECT_EQ(t[kJoinerList], 8);
  EXPECT_EQ(t[kDigitSeparatorList], 3);
  EXPECT_EQ(t[kContractionList], 0);
  const uint8_t upper87[] = {0xE7, 0xCB, 0xE5, 0x80, 0xCC, 0x81, 0x82, 0x83, 0xE9, 0xE6, 0xE8, 0xEA, 0xED,
                             0xEB, 0xEC, 0x84, 0xEE, 0xF1, 0xEF, 0x85, 0xCD, 0xF2, 0xF4, 0xF3, 0x86};
  // Covers 0x87 to 0x9F; 0x8E, for instance, is entry 7 and becomes 0x83.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(t[kUpperCaseMap + 0x87 + i], upper87[i]);
  EXPECT_EQ(t[kUpperCaseMap + 'q'], 'Q');
  EXPECT_EQ(t[kUpperCaseMap + 0xBE], 0xAE);
  EXPECT_EQ(t[kUpperCaseMap + 0x80], 0x80);
  const char* accented = "aacenouaaaaaaceeeeiiiinooooouuuu";
  // The index map drops case and accent together: 0x8E and its capital 0x83 both give 'e'.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(t[kIndexMap + 0x80 + i], uint8_t(accented[i]));
  EXPECT_EQ(t[kIndexMap + 'Q'], 'q');
  // The hyphen carries the word-break value here although it is also in the joiner list.
  EXPECT_EQ(t[kIndexMap + '-'], 0x20);
  EXPECT_EQ(t[kIndexMap + 0xCA], 0xCA);
  EXPECT_EQ(t[kIndexMap + 0xEF], 'o');
  EXPECT_EQ(t[kDisplayMap + 0x01], 0xCA);
  EXPECT_EQ(t[kDisplayMap + 0x02], 0x20);
  EXPECT_EQ(t[kDisplayMap + 0xCC], 0xCD);
  EXPECT_EQ(t[kDisplayMap + 'x'], 'x');
}

TEST(LanguageTables, TellingRowsOfOtherTables) {
  std::vector<uint8_t> spanish = Table(8);
  EXPECT_EQ(spanish[kContractionList], 6);
  // Entry 1 is read across the parallel contraction lists, at offsets 81, 97 and 129.
  EXPECT_EQ(spanish[kContractionList + 1], 'C');
  EXPECT_EQ(spanish[kContractionSecond + 1], 'h');
  EXPECT_EQ(spanish[kContractionExtra + 1], 4);
  std::vector<uint8_t> danish = Table(12);
  EXPECT_EQ(danish[kContractionReplacement + 1], 0x8C);
  EXPECT_EQ(Table(49)[kExpansionList], 0);
  EXPECT_EQ(Table(62)[kExpansionList], 0);
  std::vector<uint8_t> binary = Table(102);
  // A zero count makes ListPosition return 0 for every character, whatever bytes follow it.
  for (int list : {kExpansionList, kJoinerList, kDigitSeparatorList, kContractionList}) EXPECT_EQ(binary[list], 0);
}

}  // namespace
