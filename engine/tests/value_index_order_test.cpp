// Index forms compare bytewise in the order of the values they stand for:
// numbers ranked by Python's decimal module (testdata/number_order.txt), and
// random dates and times ordered by their day numbers and second counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "value_text.h"
#include "value_text_cases.h"

namespace tabulo {
namespace {

struct Keyed {
  std::string index;  // bytes of the index form, without its length byte
  long long order;    // the value's rank, day number or second count
  std::string label;
};

std::string IndexBytes(const uint8_t* index) { return std::string(reinterpret_cast<const char*>(index + 1), index[0]); }

// Sorts by index bytes (unsigned, a prefix first) and checks the order values
// never decrease, and that equal forms are exactly the equal values.
void ExpectIndexOrderIsValueOrder(std::vector<Keyed> items) {
  auto byBytes = [](const Keyed& a, const Keyed& b) {
    return std::lexicographical_compare(a.index.begin(), a.index.end(), b.index.begin(), b.index.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  };
  std::stable_sort(items.begin(), items.end(), byBytes);
  for (size_t i = 1; i < items.size(); ++i) {
    const Keyed& a = items[i - 1];
    const Keyed& b = items[i];
    ASSERT_LE(a.order, b.order) << a.label << " sorts before " << b.label;
    ASSERT_EQ(a.order == b.order, a.index == b.index) << a.label << " / " << b.label;
  }
}

TEST(IndexOrder, NumberFormsSortAsDecimalValues) {
  std::ifstream in(TABULO_TEST_DATA_DIR "/number_order.txt");
  ASSERT_TRUE(in);
  TFileFormatRec format{};
  format.recordLength = kFileFormatRecordLength;
  format.thousandsSeparator = ',';
  format.decimalSeparator = '.';
  std::vector<Keyed> items;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string text = line.substr(space + 1);
    uint8_t pascal[256], index[256];
    testing::ToPascal(text, pascal);
    NumRec number;
    Intl_NumStrToNRec(pascal, &number, &format);
    ASSERT_EQ(kNumValid, number.status) << text;
    Intl_NRecToIndex(&number, index);
    // The form decodes to the canonical digits it was made from.
    NumRec back;
    Intl_IndexToNRec(index, &back);
    ASSERT_EQ(testing::FromPascal(number.digits), testing::FromPascal(back.digits)) << text;
    items.push_back(Keyed{IndexBytes(index), std::stoll(line.substr(0, space)), text});
  }
  ASSERT_GT(items.size(), 1000u);
  // The invalid form sorts before every number.
  uint8_t invalid[256];
  NumRec bad{{0}, kNumInvalid};
  Intl_NRecToIndex(&bad, invalid);
  items.push_back(Keyed{IndexBytes(invalid), -1, "invalid"});
  ExpectIndexOrderIsValueOrder(items);
}

TEST(IndexOrder, DateFormsSortAsDayNumbers) {
  std::mt19937 random(1130);
  std::uniform_int_distribution<int32_t> anyDay(1, 1095727);
  std::vector<Keyed> items;
  for (int i = 0; i < 4000; ++i) {
    DateRec date;
    Intl_DaysToDRec(anyDay(random), &date);
    uint8_t index[256];
    Intl_DRecToIndex(&date, index);
    ASSERT_EQ(3, index[0]);
    DateRec back;
    Intl_IndexToDRec(index, &back);
    ASSERT_EQ(Intl_DRecToDays(&date), Intl_DRecToDays(&back));
    items.push_back(Keyed{IndexBytes(index), Intl_DRecToDays(&date), std::to_string(Intl_DRecToDays(&date))});
  }
  uint8_t invalid[256];
  DateRec zeros{0, 0, 0, kDateZeros, 1, 0};
  Intl_DRecToIndex(&zeros, invalid);
  items.push_back(Keyed{IndexBytes(invalid), 0, "zeros"});
  ExpectIndexOrderIsValueOrder(items);
}

TEST(IndexOrder, TimeFormsSortAsSecondCounts) {
  std::mt19937 random(1130);
  const int32_t limit = 32767 * 3600 - 1;
  std::uniform_int_distribution<int32_t> anySecond(-limit, limit);
  std::uniform_int_distribution<int32_t> nearZero(-100, 100);
  std::vector<Keyed> items;
  for (int i = 0; i < 4000; ++i) {
    const int32_t seconds = i % 4 == 0 ? nearZero(random) : anySecond(random);
    TimeRec time;
    Intl_SecondsToTRec(seconds, &time);
    ASSERT_EQ(kTimeDuration, time.status);
    ASSERT_EQ(seconds, Intl_TRecToSeconds(&time));
    uint8_t index[256];
    Intl_TRecToIndex(&time, index);
    TimeRec back;
    Intl_IndexToTRec(index, &back);
    ASSERT_EQ(seconds, Intl_TRecToSeconds(&back));
    items.push_back(Keyed{IndexBytes(index), seconds, std::to_string(seconds)});
  }
  uint8_t invalid[256];
  TimeRec bad{kTimeInvalidHours, 0, 0, kTimeInvalid, kTimeSeconds};
  Intl_TRecToIndex(&bad, invalid);
  items.push_back(Keyed{IndexBytes(invalid), -2147483647LL - 1, "invalid"});
  ExpectIndexOrderIsValueOrder(items);
}

}  // namespace
}  // namespace tabulo
