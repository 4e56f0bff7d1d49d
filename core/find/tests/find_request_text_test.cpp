// Checks of find request texts by field type, their rewriting for a file
// with another date order, and the duplicates operator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "find/find_request_text.h"
#include "value_text_cases.h"
#include "words/index_words.h"

namespace tabulo::core {
namespace {

// Hands request texts to the validation, translation and duplicates functions as length-prefixed
// bytes and compares the codes and texts that come back. Pascal builds that form with the length
// in byte 0, so a text may have at most 255 bytes, and str() turns the buffer back into a string.
// Translation rewrites the buffer in place, which is why each case builds a fresh one.
struct Pascal {
  uint8_t bytes[256];
  explicit Pascal(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

// Changes the date order and separator alone, so a rewritten text can be put down to those two.
TFileFormatRec European() {
  TFileFormatRec format = tabulo::testing::UsFormat();
  format.dateOrder = kDateOrderDayMonthYear;
  format.dateSeparator = '.';
  return format;
}

// Alert 0 accepts the request. In these cases 502 answers a bad number, 500 a bad date, 501 a bad
// time, and 508 an operator without a proper operand, such as a lone "<". Strict checking narrows
// what counts as a value: "12abc" passes loosely but gives 502 when strict.
TEST(FindRequestText, RequestsAreCheckedByTheFieldsType) {
  TFileFormatRec us = tabulo::testing::UsFormat();
  struct Case {
    uint8_t type;
    const char* request;
    bool strict;
    int16_t alert;
  } cases[] = {
      {kFieldNumber, "12", false, 0},          {kFieldNumber, "10...20", false, 0},
      {kFieldNumber, "abc", false, 502},       {kFieldNumber, "12abc", false, 0},
      {kFieldNumber, "12abc", true, 502},      {kFieldNumber, "=", false, 0},
      {kFieldNumber, "<", false, 508},         {kFieldNumber, ">5 <abc", false, 502},
      {kFieldDate, "3/14/2025", false, 0},     {kFieldDate, "//", false, 0},
      {kFieldDate, "// ", false, 0},           {kFieldDate, "//x", false, 508},
      {kFieldDate, "13/45/2025", false, 500},  {kFieldDate, "1/1/2024...2/30/2024", false, 500},
      {kFieldDate, "00/00/0000", false, 0},         {kFieldDate, "3/14/25", true, 500},
      {kFieldDate, "3/14/25", false, 0},       {kFieldTime, "8:30", false, 0},
      {kFieldTime, "8:30...9:x", false, 501},  {kFieldTime, "<25:99", true, 501},     {kFieldTime, "9:x", false, 501},
      {kFieldText, "anything at all", false, 0}, {kFieldText, "\"an open quote", false, 0},
      {kFieldText, ">", false, 508},
  };
  for (const Case& c : cases) {
    Pascal request(c.request);
    EXPECT_EQ(ValidateFindRequest(c.type, &us, request.bytes, c.strict), c.alert)
        << "type " << int(c.type) << " '" << c.request << "' strict " << c.strict;
  }
}

TEST(FindRequestText, DateRequestsAreRewrittenForAnotherDateOrder) {
  TFileFormatRec us = tabulo::testing::UsFormat(), european = European();
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"3/14/2025", "14.3.2025"},
      {"1/2/2024...3/4/2024", "2.1.2024...4.3.2024"},
      {"<12/25/2024", "<25.12.2024"},
      {"//", "//"},
      {"not a date", "not a date"},
  };
  for (const Case& c : cases) {
    Pascal request(c.from);
    EXPECT_EQ(TranslateFindRequest(kFieldDate, &us, &european, request.bytes, false), 0) << c.from;
    EXPECT_EQ(request.str(), c.to) << c.from;
  }
  // On a number field "1/2" is not taken for a date: the call answers 3 and leaves the text alone.
  Pascal number("1/2");
  EXPECT_EQ(TranslateFindRequest(kFieldNumber, &us, &european, number.bytes, false), 3);
  EXPECT_EQ(number.str(), "1/2");
}

TEST(FindRequestText, TheDuplicatesOperatorIsNoticedWhereverItStands) {
  EXPECT_TRUE(FindRequestHasDuplicates(true, Pascal("!").bytes));
  EXPECT_TRUE(FindRequestHasDuplicates(true, Pascal("smith !").bytes));
  EXPECT_FALSE(FindRequestHasDuplicates(true, Pascal("smith").bytes));
  // Inside quotes the ! is plain text and does not count as the operator.
  EXPECT_FALSE(FindRequestHasDuplicates(true, Pascal("\"a!b\"").bytes));
  EXPECT_TRUE(FindRequestHasDuplicates(false, Pascal("!").bytes));
}

}  // namespace
}  // namespace tabulo::core
