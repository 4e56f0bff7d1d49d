// The file dialog's default extension for each filter, as a table.
#include <gtest/gtest.h>

#include <string>

#include "file_filters.h"

namespace {

const char kFilterText[] =
    "Database Files\0*.TQ5;*.tq3\0"
    "Text\0*.*;*.txt\0"
    "All Files\0*.*\0"
    "Pictures\0*.jpeg\0"
    "Mixed\0*.t?t;readme;*.csv\0"
    "Nothing usable\0*.*;*.?\0"
    "Trailing dot\0name.\0"
    "\0";
const std::string kFilters(kFilterText, sizeof kFilterText - 1);

TEST(FileFilters, DefaultExtensionByFilterIndex) {
  struct Case { int index; const char* expected; };
  const Case cases[] = {
      {1, "TQ5"},   // upper-case TQ5 comes before tq3
      {2, "txt"},   // all files first, then txt
      {3, ""},      // all files alone
      {4, "jpe"},   // four letters cut to three
      {5, "csv"},   // a wildcard extension and a pattern without a dot are passed over
      {6, ""},
      {7, ""},      // nothing after the dot: an empty extension
      {8, ""},      // no such filter
      {0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XDefaultExtForFilter(kFilters.data(), kFilters.size(), c.index), c.expected) << "filter " << c.index;
}

TEST(FileFilters, AFilterTextCutShortEndsTheSearch) {
  const std::string cut("Database Files\0*.TQ5", 20);
  EXPECT_EQ(XDefaultExtForFilter(cut.data(), cut.size(), 1), "TQ5");
  EXPECT_EQ(XDefaultExtForFilter(cut.data(), cut.size(), 2), "");
  EXPECT_EQ(XDefaultExtForFilter(nullptr, 0, 1), "");
}

}  // namespace
