// Find runs over a generated file of 10,000 records with text, number, date
// and time fields: each run's found set must be exactly the records that a
// direct evaluation of its requests over the generated values gives, taking
// the requests in turn (find requests add, omit requests take away, the
// criteria of one request must all hold). Values are written straight into
// the file, so the first find on each field builds its index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "find_fixture.h"

namespace tabulo::core {
namespace {

using testing::Bytes;
using testing::Criterion;
using testing::Request;

// Generates rows in memory and in the store side by side, then runs request sets and compares the
// found record numbers with those worked out from the rows. Each Check pairs a criterion's text
// with a predicate meant to say the same; Expect stores and runs the texts and applies the
// predicates in request order. Generate must finish before the first run, because that run indexes
// the values already stored.
constexpr int kRecords = 10000;

// Several words begin others ("ann" and "anna", "john" and "johnson"), so a search by beginning
// and one for the exact word give different records.
const char* const kVocabulary[] = {"john", "joan", "johnson", "smith", "smithers", "ann",
                                   "anna", "bob",  "new",     "york",  "paris",    "zola"};

// The flags keep a missing value apart from a real zero: the number 0 and midnight both occur. The
// date tuple compares year first, then month, then day, so plain comparison follows the calendar.
struct Row {
  std::vector<std::string> words;  // the text's words, lower case; none: no text
  bool hasNumber = false;
  int number = 0;
  bool hasDate = false;
  std::tuple<int, int, int> date;  // year, month, day
  bool hasTime = false;
  int seconds = 0;
};

using Test = std::function<bool(const Row&)>;

// A criterion with the test that says which rows it finds.
struct Check {
  // Used as an index into fields_, so SetUp must create the fields in this order.
  int field;  // 0 text, 1 number, 2 date, 3 time
  std::string text;
  Test holds;
};
struct CheckedRequest {
  bool omit;
  std::vector<Check> checks;
};

bool HasWordWith(const Row& row, const std::function<bool(const std::string&)>& test) {
  return std::any_of(row.words.begin(), row.words.end(), test);
}
// A word shorter than the prefix compares unequal: "ann" does not start with "anna".
bool StartsWith(const std::string& word, const std::string& prefix) { return word.compare(0, prefix.size(), prefix) == 0; }

class FindTable : public testing::FindTest {
 protected:
  void SetUp() override {
    FindTest::SetUp();
    fields_ = {MakeField("Text", kStandardField, kTextType), MakeField("Number", kStandardField, kNumberType),
               MakeField("Date", kStandardField, kDateType), MakeField("Time", kStandardField, kTimeType)};
    Generate();
  }

  // A length byte of 3, the byte 2, then the row number in two bytes with 0x80 added to the high
  // one. Row 9999 is 39 * 256 + 15, giving 3, 2, 0xA7, 0x0F; Expect reverses this.
  std::string IdOf(int i) { return std::string{3, 2, char(0x80 + (i >> 8)), char(i & 0xFF)}; }

  void PutValue(const std::string& id, int field, const std::string& text) {
    StoreKey key, valueKey;
    MakeFieldValueKey(nullptr, fields_[size_t(field)].data(), 1, valueKey);
    KeyJoin3(key, KeyOfByte(5), reinterpret_cast<const uint8_t*>(id.data()), valueKey);
    EXPECT_EQ(StorePutData(file_, key, text.data(), int32_t(text.size())), 0);
  }

  void Generate() {
    // The seed is fixed and the raw output is reduced with %, not with a library distribution, so
    // the same rows come out on each run and platform.
    std::mt19937 random(20261214);
    rows_.resize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      Row& row = rows_[size_t(i)];
      std::string id = IdOf(i);
      StoreKey listed;
      // Each record is listed before its values are drawn, so one that gets no value still exists
      // for "=" and for omit requests.
      KeyJoin2(listed, kAllRecordsListKey, reinterpret_cast<const uint8_t*>(id.data()));
      EXPECT_EQ(StorePutKey(file_, listed), 0);
      // About one row in twenty goes without a text; the other three fields are left out at the
      // same rate.
      if (random() % 20 != 0) {
        std::string text;
        int count = 1 + int(random() % 2);
        for (int w = 0; w < count; ++w) {
          std::string word = kVocabulary[random() % (sizeof kVocabulary / sizeof kVocabulary[0])];
          // The row keeps the lower-case word, while the file may get it capitalised, so the runs
          // must ignore letter case to agree with the predicates.
          row.words.push_back(word);
          if (random() % 2) word[0] = char(std::toupper(word[0]));
          text += (w ? " " : "") + word;
        }
        PutValue(id, 0, text);
      }
      if (random() % 20 != 0) {
        row.hasNumber = true;
        // Ranges from -50 to 250, so negative numbers are indexed and searched too.
        row.number = int(random() % 301) - 50;
        PutValue(id, 1, std::to_string(row.number));
      }
      if (random() % 20 != 0) {
        row.hasDate = true;
        // The day stops at 28 so that it exists in each month. A braced list is evaluated left to
        // right, which keeps the order of the draws fixed.
        row.date = {2024 + int(random() % 2), 1 + int(random() % 12), 1 + int(random() % 28)};
        auto [year, month, day] = row.date;
        PutValue(id, 2, std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year));
      }
      if (random() % 20 != 0) {
        row.hasTime = true;
        // Whole minutes from 0 to 86340 seconds; 30600 is written as "8:30:00".
        row.seconds = int(random() % 1440) * 60;
        char text[16];
        snprintf(text, sizeof text, "%d:%02d:00", row.seconds / 3600, row.seconds / 60 % 60);
        PutValue(id, 3, text);
      }
    }
    // Set by hand, because the records were put straight into the store.
    doc_.totalCount = kRecords;
  }

  // The record numbers a run finds, and those the checks say it should.
  void Expect(const std::vector<CheckedRequest>& checked, const std::string& label) {
    std::vector<Request> requests;
    std::set<int> expected;
    bool first = true;
    for (const CheckedRequest& request : checked) {
      Request stored{request.omit, {}};
      for (const Check& check : request.checks) stored.criteria.push_back({&fields_[size_t(check.field)], check.text});
      requests.push_back(stored);
      // An empty request is stored for the run but skipped here before first is cleared, so an
      // omit request after it would still start from all records.
      if (request.checks.empty()) continue;
      std::set<int> matching;
      for (int i = 0; i < kRecords; ++i) {
        const Row& row = rows_[size_t(i)];
        if (std::all_of(request.checks.begin(), request.checks.end(), [&](const Check& c) { return c.holds(row); }))
          matching.insert(i);
      }
      if (request.omit) {
        // Only the first request that counts can start from all records; a later omit takes away
        // from what has been gathered.
        if (first)
          for (int i = 0; i < kRecords; ++i) expected.insert(i);
        for (int i : matching) expected.erase(i);
      } else {
        expected.insert(matching.begin(), matching.end());
      }
      first = false;
    }
    int16_t code = -1;
    std::set<int> found;
    // Turns an id back into its row number: bytes 0xA7 and 0x0F give 39 * 256 + 15 = 9999.
    for (const Bytes& id : Run(requests, &code)) found.insert((id[2] - 0x80) * 256 + id[3]);
    EXPECT_EQ(code, kFindRunDone) << label;
    EXPECT_EQ(found.size(), expected.size()) << label;
    EXPECT_TRUE(found == expected) << label;
    EXPECT_FALSE(expected.empty()) << label << ": a request set that finds nothing checks little";
  }

  std::vector<Bytes> fields_;
  std::vector<Row> rows_;
};

Check Word(const std::string& prefix) {
  // The prefix is captured by value, because the predicate is called after Word has returned.
  return {0, prefix, [prefix](const Row& r) { return HasWordWith(r, [&](const std::string& w) { return StartsWith(w, prefix); }); }};
}
// The bounds are inclusive and must say the same as the text: over whole numbers ">200" becomes
// 201 and up.
Check NumberIn(const std::string& text, int low, int high) {
  return {1, text, [low, high](const Row& r) { return r.hasNumber && r.number >= low && r.number <= high; }};
}
Check DateIn(const std::string& text, std::tuple<int, int, int> low, std::tuple<int, int, int> high) {
  return {2, text, [low, high](const Row& r) { return r.hasDate && r.date >= low && r.date <= high; }};
}
// Bounds are inclusive seconds, so "<8:00" ends at 8 * 3600 - 1 = 28799.
Check TimeIn(const std::string& text, int low, int high) {
  return {3, text, [low, high](const Row& r) { return r.hasTime && r.seconds >= low && r.seconds <= high; }};
}

TEST_F(FindTable, RunsAnswerWhatTheRequestsSayOverTenThousandRecords) {
  Expect({{false, {Word("joh")}}}, "a word's beginning");
  Expect({{false, {Word("smith"), NumberIn("10...100", 10, 100)}}}, "two fields of one request");
  Expect({{false, {Word("ann")}}, {false, {NumberIn(">200", 201, 1000)}}}, "two requests");
  Expect({{true, {Word("bob")}}}, "an omit request alone");
  // The last request can bring back rows with the number 7 that the omit request has just taken
  // away, so a wrong order would show.
  Expect({{false, {DateIn("1/1/2025...6/30/2025", {2025, 1, 1}, {2025, 6, 30})}},
          {true, {TimeIn("<8:00", 0, 8 * 3600 - 1)}},
          {false, {NumberIn("7", 7, 7)}}},
         "find, omit, find again in turn");
  Expect({{false, {{0, "=anna", [](const Row& r) { return HasWordWith(r, [](const std::string& w) { return w == "anna"; }); }}}}},
         "an exact word");
  Expect({{false, {{1, "=", [](const Row& r) { return !r.hasNumber; }}}}}, "an empty field");
  Expect({{false, {Word("new"), DateIn(">=3/1/2025", {2025, 3, 1}, {9999, 1, 1})}},
          {false, {}},
          {true, {NumberIn("<0", -1000, -1)}}},
         "an empty request among others");
  Expect({{false, {TimeIn("12:00...13:30", 12 * 3600, 13 * 3600 + 30 * 60), Word("zola")}}}, "a time range and a word");
  std::map<std::vector<std::string>, int> texts;
  // Counts whole texts as word sequences: "ann bob" and "bob ann" differ, while capitals make no
  // difference because the rows hold lower case.
  for (const Row& row : rows_) ++texts[row.words];
  Expect({{false, {{0, "!", [&texts](const Row& r) { return !r.words.empty() && texts[r.words] >= 2; }}}}}, "duplicates");
  // The low bound {0, 0, 0} lies before any generated date, so the second check is limited only
  // from above.
  Expect({{false, {DateIn("12/25/2024", {2024, 12, 25}, {2024, 12, 25})}}, {false, {DateIn("<1/3/2024", {0, 0, 0}, {2024, 1, 2})}}},
         "dates exactly and below");
}

}  // namespace
}  // namespace tabulo::core
