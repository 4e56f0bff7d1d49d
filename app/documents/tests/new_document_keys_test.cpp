// Keys of a new file: root keys in the order of the key schema, then the
// creation version, stamp, date and orderly-close value.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "key_schema.h"
#include "new_document_keys.h"
#include "storage_fixture.h"

namespace tabulo::documents {
namespace {

TEST(CreationDateText, MonthDayYearWithoutLeadingZeros) {
  EXPECT_EQ(CreationDateText(2026, 12, 15), "12/15/2026");
  EXPECT_EQ(CreationDateText(2027, 1, 5), "1/5/2027");
  EXPECT_EQ(CreationDateText(999, 10, 31), "10/31/999");
}

// Python's own date text for the same day, as the new-file test compares it.
// Natively only: under Wine there is no Python to start (the program's test
// compares the date a new file gets with Python's there).
TEST(CreationDateText, AgreesWithPythonForToday) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  std::FILE* pipe = popen("python3 -c \"import datetime;d=datetime.date.today();print(f'{d.month}/{d.day}/{d.year}')\"",
                          "r");
  ASSERT_NE(pipe, nullptr);
  char line[64] = {};
  bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  ASSERT_TRUE(read);
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  std::string expected(line);
  expected.erase(expected.find_last_not_of("\r\n") + 1);
  EXPECT_EQ(CreationDateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), expected);
}

class NewKeys : public core::testing::StorageTest {};

TEST_F(NewKeys, ValuesAreStoredBigEndianAndAsTexts) {
  int16_t slot = NewFile("New.TQ5");
  ASSERT_EQ(WriteInitialKeys(slot), 0);
  ASSERT_EQ(WriteNewDocumentKeys(slot, NewDocumentFacts{0x01020304, 2026, 12, 15}), 0);
  uint8_t value[256] = {};
  const uint8_t version[] = {4, 1, 2, 1, 5}, stamp[] = {2, 1, 16}, date[] = {4, 1, 2, 1, 253}, close[] = {4, 1, 2, 1, 4};
  ASSERT_TRUE(core::StoreGet(slot, version, value));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "Pro 5.0");
  ASSERT_TRUE(core::StoreGet(slot, stamp, value));
  EXPECT_EQ(std::vector<uint8_t>(value, value + 5), (std::vector<uint8_t>{4, 1, 2, 3, 4}));
  ASSERT_TRUE(core::StoreGet(slot, date, value));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value + 1), value[0]), "12/15/2026");
  ASSERT_TRUE(core::StoreGet(slot, close, value));
  EXPECT_EQ(std::vector<uint8_t>(value, value + 5), (std::vector<uint8_t>{4, 0, 0, 0, 0}));
  // The root keys are there too: the field and layout lists.
  EXPECT_TRUE(core::StoreKeyExists(slot, core::kFieldListKey));
  EXPECT_TRUE(core::StoreKeyExists(slot, core::kLayoutListKey));
}

}  // namespace
}  // namespace tabulo::documents
