// Profile files: reading what Python's configparser wrote
// (testdata/profile.ini and profile_lookups.tsv), key lists, and writes that
// add, replace and remove keys and sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "qe_profile.h"
#include "table_file.h"

namespace {

// Drives the profile reader and writer through real files. Lookups run against a prepared file and
// a table of expected values, where a fallback of "-" marks a missing entry. The write test builds
// its own file in the working directory, reads back after the changes and finally compares the raw
// bytes.
std::string dataFile(const char* name) { return std::string(TABULO_TEST_DATA_DIR) + "/" + name; }

std::string read(const char* section, const char* key, const std::string& file, const char* fallback = "-") {
  char buffer[256];
  size_t length = ntGetProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
  // The returned length leaves out the terminator, so it must equal the length of the text in the
  // buffer.
  EXPECT_EQ(length, std::string(buffer).size());
  return buffer;
}

}  // namespace

TEST(QeProfile, ReadsWhatConfigparserWrote) {
  std::vector<TableRow> rows = readTable(dataFile("profile_lookups.tsv"));
  ASSERT_FALSE(rows.empty());
  for (const TableRow& row : rows) {
    ASSERT_EQ(row.fields.size(), 3u) << row.line;
    EXPECT_EQ(read(row.fields[0].c_str(), row.fields[1].c_str(), dataFile("profile.ini")), row.fields[2]) << row.line;
  }
  // Section and key are found without regard to case.
  EXPECT_EQ(read("SALES", "driver", dataFile("profile.ini")), "/usr/lib/libqvqvp50.so");
}

TEST(QeProfile, CutsToTheBufferAndListsKeys) {
  char small[5];
  // Five bytes hold four characters and the terminator, so the value is cut to "Sale".
  EXPECT_EQ(ntGetProfileString("Sales", "Description", "", small, sizeof small, dataFile("profile.ini").c_str()), 4u);
  EXPECT_STREQ(small, "Sale");
  char keys[64];
  size_t used = ntGetProfileString("Stock", nullptr, "", keys, sizeof keys, dataFile("profile.ini").c_str());
  // A null key lists the section's key names, each with its own zero byte: 6 + 1 + 14 + 1 = 22.
  // One more zero, not counted, ends the list.
  EXPECT_EQ(std::string(keys, used), std::string("driver\0fetchchunksize\0", 22));
  EXPECT_EQ(keys[used], '\0');
  EXPECT_EQ(ntGetProfileString("Sales", "Driver", "", keys, 0, dataFile("profile.ini").c_str()), 0u);
}

TEST(QeProfile, WritesAddReplaceAndRemove) {
  std::string file = "qe_profile_test.ini";
  // A file left by an aborted run would spoil the missing-file lookup below.
  std::remove(file.c_str());
  EXPECT_EQ(read("Sales", "Driver", file), "-");
  ASSERT_TRUE(ntWriteProfileString("Sales", "Driver", "one.so", file.c_str()));
  ASSERT_TRUE(ntWriteProfileString("Sales", "UID", "ann", file.c_str()));
  ASSERT_TRUE(ntWriteProfileString("Other", "Key", "x", file.c_str()));
  // Different case still names the same entry, so this replaces "one.so" instead of adding a
  // second key.
  ASSERT_TRUE(ntWriteProfileString("sales", "driver", "two.so", file.c_str()));
  EXPECT_EQ(read("Sales", "Driver", file), "two.so");
  EXPECT_EQ(read("Sales", "UID", file), "ann");
  // A null value removes one key; a null key, as below, removes the whole section.
  ASSERT_TRUE(ntWriteProfileString("Sales", "UID", nullptr, file.c_str()));
  EXPECT_EQ(read("Sales", "UID", file), "-");
  ASSERT_TRUE(ntWriteProfileString("Sales", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(read("Sales", "Driver", file), "-");
  EXPECT_EQ(read("Other", "Key", file), "x");
  // Binary mode keeps the carriage returns visible to the comparison on Windows too.
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "[Other]\r\nKey=x\r\n");
  std::remove(file.c_str());
}
