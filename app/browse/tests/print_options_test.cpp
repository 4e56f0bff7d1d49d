// Print options: the stored form against Python's struct, defaults, the kinds
// that can be printed and the run's settings.
#include "print_options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "print_option_cases.h"

namespace tabulo::browse {
namespace {

// Works in both directions for each table case: a filled record is packed and compared with the 24
// expected bytes, then those bytes are read into a second record that must equal the first. A
// field added to the stored form has to be set here too, or only its default gets tested.
TEST(PrintOptionsTest, StoredFormIsBigEndianAsPythonPacksIt) {
  for (const PrintOptionCase& c : kPrintOptionCases) {
    PrintOptionsRecord options;
    InitPrintOptions(&options, true);
    options.numberFromMinusOne = c.numberFromMinusOne;
    options.printWhat = c.printWhat;
    options.blankStyle = c.blankStyle;
    std::memcpy(options.scriptKey, c.scriptKey, 6);
    options.firstPage = c.firstPage;
    options.lastPage = c.lastPage;
    options.copies = c.copies;
    options.scale = c.scale;
    options.portrait = c.portrait;
    options.allPages = c.allPages;
    options.printToFile = c.printToFile;
    options.collate = c.collate;
    auto stored = StoredPrintOptions(options);
    EXPECT_EQ(0, std::memcmp(stored.data(), c.stored, 24)) << c.numberFromMinusOne;

    PrintOptionsRecord read;
    InitPrintOptions(&read, false);
    read.pageSetup.flags = 1;  // not part of the stored bytes: kept
    ASSERT_TRUE(ReadStoredPrintOptions(c.stored, 24, &read));
    EXPECT_EQ(read.pageSetup.flags, 1);
    // The stored bytes carry no page setup, so it is copied across before the comparison. The
    // memcmp covers the whole record, padding included, so a difference in any byte fails it.
    read.pageSetup = options.pageSetup;
    EXPECT_EQ(0, std::memcmp(&read, &options, sizeof options)) << c.numberFromMinusOne;
  }
}

TEST(PrintOptionsTest, DefaultsAndShortValues) {
  PrintOptionsRecord options;
  InitPrintOptions(&options, true);
  // Ties the table to the defaults: its case 0 must stay the packed form of a record fresh from
  // InitPrintOptions with true.
  EXPECT_EQ(0, std::memcmp(StoredPrintOptions(options).data(), kPrintOptionCases[0].stored, 24));
  EXPECT_EQ(int(options.pageSetup.page[2]), 720);
  EXPECT_EQ(int(options.pageSetup.page[3]), 540);
  // A refused read must leave the record untouched, checked with one byte too few and then with a
  // null pointer.
  PrintOptionsRecord before = options;
  EXPECT_FALSE(ReadStoredPrintOptions(kPrintOptionCases[1].stored, 23, &options));
  EXPECT_FALSE(ReadStoredPrintOptions(nullptr, 24, &options));
  EXPECT_EQ(0, std::memcmp(&before, &options, sizeof options));
  // A script key longer than its room is dropped.
  uint8_t stored[24];
  std::memcpy(stored, kPrintOptionCases[0].stored, 24);
  // Byte 6 starts the script key. With 9 there the key exceeds the six bytes of scriptKey, yet the
  // read succeeds and only the key is cleared.
  stored[6] = 9;
  ASSERT_TRUE(ReadStoredPrintOptions(stored, 24, &options));
  EXPECT_EQ(options.scriptKey[0], 0);
}

// An asked kind is kept when its flag allows it: the first flag covers 1 and 2, the second 4, the
// third 5. Otherwise the first available of 1, 4 and 5 is taken, so 9 with only the third flag
// gives 5; with no flag set the result is 0.
TEST(PrintOptionsTest, AvailableKinds) {
  struct Case {
    uint8_t asked;
    PrintKinds kinds;
    uint8_t expected;
  } cases[] = {
      {1, {true, false, false}, 1},  {2, {true, false, false}, 2}, {5, {true, false, false}, 1},
      {4, {false, true, false}, 4},  {1, {false, true, false}, 4},  // only scripts: scripts preselected
      {1, {false, true, true}, 4},   {0, {true, true, true}, 1},   {9, {false, false, true}, 5},
      {3, {false, false, false}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AvailablePrintKind(c.asked, c.kinds), c.expected) << int(c.asked);
}

TEST(PrintOptionsTest, RunSettings) {
  PrintOptionsRecord options;
  InitPrintOptions(&options, true);
  options.numberFromMinusOne = 4;
  // Above the highest style, so the run gets 3.
  options.blankStyle = 7;
  options.allPages = 0;
  options.firstPage = 3;
  options.lastPage = 4;
  options.copies = 2;
  options.pageSetup.flags = 1;
  PrintRunSettings run;
  ASSERT_TRUE(ApplyPrintOptions(options, {true, false, false}, &run));
  EXPECT_EQ(run.numberFrom, 5);
  EXPECT_EQ(run.blankStyle, 3);
  EXPECT_EQ(run.firstPage, 3);
  EXPECT_EQ(run.lastPage, 4);
  EXPECT_EQ(run.copies, 2);
  EXPECT_TRUE(run.standardColours);
  EXPECT_FALSE(run.refreshLinks);
  options.pageSetup.refreshLinks = 1;  // the print dialog's link-refresh option
  ASSERT_TRUE(ApplyPrintOptions(options, {true, false, false}, &run));
  EXPECT_TRUE(run.refreshLinks);
  options.firstPage = 5;
  options.lastPage = 3;  // reversed: the whole range
  ASSERT_TRUE(ApplyPrintOptions(options, {true, false, false}, &run));
  EXPECT_EQ(run.firstPage, 1);
  EXPECT_EQ(run.lastPage, 9999);
  EXPECT_FALSE(ApplyPrintOptions(options, {false, false, false}, &run));
}

// Only the blank record yields flags: 0x2000 for itself, plus 0x4000 for style 2 or 0x400 for
// style 3. Other kinds ignore the style, as scripts with style 3 show.
TEST(PrintOptionsTest, DrawFlagsOfEachKind) {
  struct Case {
    uint8_t printWhat, blankStyle;
    uint32_t flags;
  } cases[] = {
      {kPrintBrowsedRecords, 1, 0},  {kPrintCurrentRecord, 2, 0},  {kPrintBlankRecord, 1, 0x2000},
      {kPrintBlankRecord, 2, 0x6000}, {kPrintBlankRecord, 3, 0x2400}, {kPrintScripts, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintKindDrawFlags(c.printWhat, c.blankStyle), c.flags) << int(c.printWhat) << " " << int(c.blankStyle);
}

}  // namespace
}  // namespace tabulo::browse
