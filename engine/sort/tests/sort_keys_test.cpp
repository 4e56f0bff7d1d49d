// Sort keys order like their values: numbers, dates and times by value, texts
// by the language's folding; invalid and empty values first.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sort/sort_keys.h"
#include "value_text.h"
#include "words/tests/word_test_support.h"

namespace tabulo::engine::testing {
namespace {

// Every text goes through BuildSortKey first. For an empty one the key is then overwritten through
// LocalSortKey, which returns at its length check before it uses the file number or the null field
// key. The result drops the length byte, so that std::string compares the key bytes as the sort
// does.
std::string KeyOf(WorkRecord& work, const std::string& text) {
  work.SetValue(text);
  uint8_t key[64];
  BuildSortKey(work.Block(), key);
  if (text.empty()) {
    NetUserBlock* block = work.Block();
    block->valueLength = 0;
    LocalSortKey(0, nullptr, key, block);  // an empty value needs no file
  }
  return std::string(reinterpret_cast<char*>(key + 1), key[0]);
}

TEST(SortKeys, TextsFoldCaseAndAccents) {
  WorkRecord work;
  EXPECT_EQ(KeyOf(work, "\x83mile Zola"), "emile\x02zola");
  EXPECT_EQ(KeyOf(work, "emile zola"), "emile\x02zola");
  EXPECT_EQ(KeyOf(work, "Zola, \x83mile"), "zola\x02" "emile");
  EXPECT_EQ(KeyOf(work, "a\rb"), "a\x02" "b");
  // A run of 70 letters yields one word of 20, and the other 50 do not become further words.
  EXPECT_EQ(KeyOf(work, std::string(70, 'q')), std::string(20, 'q'));
  std::string many;
  // Each word takes 16 bytes with its separator, so the fourth brings the key to 64 and it is cut
  // to 60; the fifth word is not read.
  for (int i = 0; i < 5; ++i) many += std::string(15, char('a' + i)) + " ";
  EXPECT_EQ(KeyOf(work, many).size(), 60u);
  EXPECT_EQ(KeyOf(work, ""), std::string("\x00\x02", 2));
  EXPECT_EQ(KeyOf(work, std::string("\0x", 2)), std::string("\x00\x01", 2));
  // A text starting with a zero byte gets 00 01, an empty one 00 02, so both stay below any key
  // that starts with a letter.
  EXPECT_LT(KeyOf(work, std::string("\0x", 2)), KeyOf(work, ""));
  EXPECT_LT(KeyOf(work, ""), KeyOf(work, "a"));
}

TEST(SortKeys, NumbersOrderByValue) {
  WorkRecord work(0, kFieldNumber);
  // The first bytes, 81 and 82, already put 9 before 10, where a comparison of the texts would put
  // 10 first.
  EXPECT_EQ(KeyOf(work, "9"), "\x81\xA0");
  EXPECT_EQ(KeyOf(work, "10"), "\x82\x21");
  EXPECT_EQ(KeyOf(work, "5.0"), KeyOf(work, "5"));
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<double> values;
  for (int i = 0; i < 400; ++i) {
    int whole = int(random() % 2000001) - 1000000;
    int scale = int(random() % 4);
    values.push_back(whole / (scale == 0 ? 1.0 : scale == 1 ? 10.0 : scale == 2 ? 100.0 : 1000.0));
  }
  std::sort(values.begin(), values.end());
  for (size_t i = 1; i < values.size(); ++i) {
    char a[64], b[64];
    // The largest divisor is 1000, so three decimals write each value in full and two different
    // values cannot end up as the same text.
    snprintf(a, sizeof a, "%.3f", values[i - 1]);
    snprintf(b, sizeof b, "%.3f", values[i]);
    std::string ka = KeyOf(work, a), kb = KeyOf(work, b);
    // Equal neighbours can occur, for instance 50 / 10 and 5 / 1, and must then share one key.
    if (values[i - 1] == values[i])
      EXPECT_EQ(ka, kb) << a;
    else
      EXPECT_LT(ka, kb) << a << " " << b;
  }
}

TEST(SortKeys, DatesAndTimesOrderByValue) {
  WorkRecord dates(0, kFieldDate);
  std::mt19937 random(11);
  std::vector<int> days;
  for (int i = 0; i < 300; ++i) days.push_back(int(random() % 80000) + 700000);
  std::sort(days.begin(), days.end());
  for (size_t i = 1; i < days.size(); ++i) {
    uint8_t a[256], b[256];
    // The date is written in the work record's own format, as a string whose first byte is its
    // length; hence the a + 1 and a[0] below.
    Intl_IntToStr(kValueDate, days[i - 1], &dates.Block()->fileFormat, a);
    Intl_IntToStr(kValueDate, days[i], &dates.Block()->fileFormat, b);
    std::string ka = KeyOf(dates, std::string(reinterpret_cast<char*>(a + 1), a[0]));
    std::string kb = KeyOf(dates, std::string(reinterpret_cast<char*>(b + 1), b[0]));
    if (days[i - 1] == days[i])
      EXPECT_EQ(ka, kb);
    else
      EXPECT_LT(ka, kb) << days[i];
  }
  WorkRecord times(0, kFieldTime);
  std::vector<int> seconds;
  // The range of -100000 to 99999 seconds covers negative times and times beyond one day, which is
  // 86400 seconds.
  for (int i = 0; i < 300; ++i) seconds.push_back(int(random() % 200000) - 100000);
  std::sort(seconds.begin(), seconds.end());
  for (size_t i = 1; i < seconds.size(); ++i) {
    uint8_t a[256], b[256];
    Intl_IntToStr(kValueTime, seconds[i - 1], &times.Block()->fileFormat, a);
    Intl_IntToStr(kValueTime, seconds[i], &times.Block()->fileFormat, b);
    std::string ka = KeyOf(times, std::string(reinterpret_cast<char*>(a + 1), a[0]));
    std::string kb = KeyOf(times, std::string(reinterpret_cast<char*>(b + 1), b[0]));
    if (seconds[i - 1] == seconds[i])
      EXPECT_EQ(ka, kb);
    else
      EXPECT_LT(ka, kb) << seconds[i];
  }
}

TEST(SortKeys, TextsOrderByTheLanguage) {
  WorkRecord english;
  WorkRecord swedish(7);
  // a-ring sorts with a in the default order, after z in the Swedish one.
  EXPECT_LT(KeyOf(english, "\x8C" "b"), KeyOf(english, "z"));
  EXPECT_GT(KeyOf(swedish, "\x8C" "b"), KeyOf(swedish, "z"));
  // In Mac Roman 0x8C is a-ring and 0x9A is o-umlaut, and the Swedish alphabet ends with z,
  // a-ring, a-umlaut, o-umlaut.
  EXPECT_LT(KeyOf(swedish, "\x8C" "b"), KeyOf(swedish, "\x9A"));
}

}  // namespace
}  // namespace tabulo::engine::testing
