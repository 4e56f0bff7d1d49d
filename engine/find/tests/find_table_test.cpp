// Finds over a generated file of 10,000 records: each request's found ids
// must be exactly those that a direct evaluation of the request over the
// generated values gives. Texts are built from words whose index forms are
// known (accents folded, case dropped), numbers and dates from their values.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "find/index_search.h"
#include "startup/engine_callbacks.h"
#include "tests/engine_fixture.h"
#include "tests/value_text_cases.h"
#include "value_text.h"
#include "words/index_entries.h"
#include "words/index_words.h"

namespace tabulo::engine::testing {
namespace {

// Record serials run from 0x8000 to 0xA70F, which fits the two serial bytes RecordId writes.
constexpr int kRecords = 10000;

struct VocabularyWord {
  const char* typed;   // Macintosh bytes as stored
  const char* folded;  // its index word
};

// Several words start alike (john and johnson, ann and anna), so a prefix request and a whole-word
// request give different sets. The literal "Stra\xA7" "e" is split because a hex escape would take
// the following e as another digit.
const VocabularyWord kVocabulary[] = {
    {"John", "john"},       {"Joan", "joan"},       {"Jahn", "jahn"},     {"Johnson", "johnson"},
    {"Jonas", "jonas"},     {"Smith", "smith"},     {"Smithers", "smithers"}, {"\x83mile", "emile"},
    {"Zola", "zola"},       {"New", "new"},         {"York", "york"},     {"Yorkshire", "yorkshire"},
    {"Stra\xA7" "e", "strasse"}, {"O'Neill", "o'neill"}, {"Caf\x8E", "cafe"}, {"cafe-au-lait", "cafe-au-lait"},
    {"Ann", "ann"},         {"Anna", "anna"},       {"Bob", "bob"},       {"Stone", "stone"},
    {"\xAEon", "aeon"},     {"Paris", "paris"},     {"Jensen", "jensen"}, {"D\x9A" "rte", "dorte"},
};

struct Row {
  // Text field.
  bool textStored = false;
  bool textInvalid = false;
  std::string text;
  std::vector<std::string> words;  // index words, in order
  // Number field: stored text, and its value when valid.
  bool numberStored = false;
  bool numberValid = false;
  bool numberLetters = false;  // stored, but letters only: no index form
  double number = 0;
  std::string numberText;
  // Date field: day number when stored.
  bool dateStored = false;
  int32_t days = 0;
};

std::string RecordId(int i) {
  int serial = 0x8000 + i;
  // Length byte 2, then the serial with its high byte first: record 5 is 02 80 05. In this order
  // ids compared as bytes sort by record number.
  return std::string{2, char(serial >> 8), char(serial & 0xFF)};
}

std::string Upper(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

int32_t TodayDays() {
  time_t now = time(nullptr);
  struct tm local;
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  DateRec date{};
  date.month = int16_t(local.tm_mon + 1);
  date.day = int16_t(local.tm_mday);
  date.year = int16_t(local.tm_year + 1900);
  return Intl_DRecToDays(&date);
}

class FindTable : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(FD_InitDefinitions(), 1);
    file_ = CreateFile("finds.tq", &fileBlock_);
    format_ = tabulo::testing::UsFormat();
    std::string formatPath = PathOf({"\x02", "\x0D"});
    EXPECT_EQ(LocalPut(file_, Bytes(formatPath), reinterpret_cast<const uint8_t*>(&format_), nullptr), kEngineNoErr);
    DefineField(kText, kFieldText);
    DefineField(kNumber, kFieldNumber);
    DefineField(kDate, kFieldDate);
    // Read once, before the rows are made, so rows and expected sets count from the same day.
    today_ = TodayDays();
    Generate();
    InitNetUserBlock(&block_);
    // Indexing comes last: the definitions and all values have to be in the file before
    // LocalInvert enters a record in the index.
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(LocalInvert(file_, Bytes(RecordId(i)), nullptr, &block_), kEngineNoErr);
  }
  void TearDown() override {
    FD_DisposeDefinitions();
    EngineTest::TearDown();
  }

  void DefineField(const std::string& key, uint8_t dataType) {
    TFieldDefinition definition{};
    definition.storageKind = 1;
    definition.dataType = dataType;
    // With this left at 0 a find answers kFindNotIndexed, as FieldsThatCannotBeSearched shows.
    definition.indexOptions = 1;
    EXPECT_EQ(FD_PutFieldDefinition(file_, Bytes(key), &definition), 0);
  }

  void Generate() {
    // A fixed seed, and % on the raw output rather than a library distribution, give the same rows
    // with every standard library; only the dates move, with today.
    std::mt19937 random(20261214);
    rows_.resize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      Row& row = rows_[size_t(i)];
      std::string id = RecordId(i).substr(1);
      // Enters the record in the file's record list even if none of its fields is stored. A search
      // for empty fields starts from that list, so without this a record with no value would be
      // missed.
      Put(file_, {"\x0D", id}, "");
      // Of 20 kinds one is not stored, one is invalid, one has no word, and the other 17 hold one
      // to three words.
      int textKind = int(random() % 20);
      if (textKind == 0) {
        // never stored
      } else if (textKind == 1) {
        row.textStored = row.textInvalid = true;
        // The length is given because the text starts with a zero byte, where the plain
        // constructor would stop.
        row.text = std::string("\0bad", 4);
      } else if (textKind == 2) {
        row.textStored = true;
        row.text = " & - ";  // no word at all
      } else {
        row.textStored = true;
        int count = 1 + int(random() % 3);
        for (int w = 0; w < count; ++w) {
          const VocabularyWord& word = kVocabulary[random() % (sizeof kVocabulary / sizeof kVocabulary[0])];
          // A comma or closing full stop changes the stored text and not the index words, so "Bob,
          // Stone" has the same index line as "Bob Stone" and yet is no match for ==BOB STONE.
          if (w) row.text += random() % 5 == 0 ? ", " : " ";
          row.text += word.typed;
          row.words.push_back(word.folded);
        }
        if (random() % 7 == 0) row.text += ".";
      }
      if (row.textStored) Put(file_, {"\x05", id, kText.substr(2)}, row.text);
      int numberKind = int(random() % 25);
      if (numberKind == 0) {
        // never stored
      } else if (numberKind == 1) {
        row.numberStored = true;
        row.numberText = std::string("\0abc", 4);  // the mark of an invalid value
      } else if (numberKind == 2) {
        row.numberStored = row.numberLetters = true;
        row.numberText = "abc";
      } else {
        row.numberStored = row.numberValid = true;
        // Whole parts run from -100 to 200, so with the half added the highest value is 200.5 and
        // a request for 1000 finds nothing.
        int whole = int(random() % 301) - 100;
        bool half = random() % 4 == 0;
        row.number = whole + (half ? 0.5 : 0.0);
        char text[32];
        // Some whole numbers are written with a decimal, so 5 and 5.0 can both be stored and have
        // to be found as one value.
        snprintf(text, sizeof text, half ? "%.1f" : (random() % 5 == 0 ? "%.1f" : "%.0f"), row.number);
        row.numberText = text;
      }
      if (row.numberStored) Put(file_, {"\x05", id, kNumber.substr(2)}, row.numberText);
      if (random() % 10 != 0) {
        row.dateStored = true;
        row.days = today_ - 400 + int32_t(random() % 800);
        // Days spread over 800 values give few hits on today, so about one stored date in 50 is
        // moved there for the // request.
        if (random() % 50 == 0) row.days = today_;
        uint8_t text[256];
        Intl_IntToStr(kValueDate, row.days, &format_, text);
        Put(file_, {"\x05", id, kDate.substr(2)}, std::string(reinterpret_cast<char*>(text + 1), text[0]));
      }
    }
  }

  // Runs a request and answers the found record numbers, or the result code
  // (negative) when it is not 1.
  std::set<int> Find(const std::string& field, const std::string& request, int* result) {
    return WithList([&](int16_t list) {
      uint8_t text[256];
      text[0] = uint8_t(request.size());
      memcpy(text + 1, request.data(), request.size());
      *result = LocalFind(file_, text, Bytes(field), list, &block_);
    });
  }

  // Runs an operation that fills a fresh result list; answers the record
  // numbers in the list.
  std::set<int> WithList(const std::function<void(int16_t list)>& fill) {
    // Each call gets its own list node below 07, also across tests, so one find doesn't see
    // another's ids; the number is one byte and stays distinct for 255 calls.
    static int listCount = 0;
    std::string listPath = PathOf({"\x07", std::string(1, char(++listCount))});
    int16_t list = 0;
    LocalGetNewId(&list);
    EXPECT_EQ(LocalPutPtr(file_, Bytes(listPath), list), kEngineNoErr);
    fill(list);
    std::set<int> found;
    int16_t walker = 0;
    LocalGetNewId(&walker);
    if (LocalGetPtr(file_, Bytes(listPath), walker)) {
      // Key 03 02 80 05 holds path length, serial length and serial, so bytes 2 and 3 give 0x8005,
      // which is record 5.
      uint8_t key[300], value[1000];
      int32_t length = 0;
      while (LocalNext(walker, key, value, &length)) found.insert(((key[2] << 8) | key[3]) - 0x8000);
    }
    LocalFreeId(walker);
    LocalFreeId(list);
    return found;
  }

  // The index values of a row's text: its words, its line, or the invalid form.
  std::vector<std::string> TextIndexValues(const Row& row) const {
    if (row.textInvalid) return {std::string("\0\x01", 2)};
    std::vector<std::string> values = row.words;
    // A one-word line is the word itself and is already in the list. "Bob, Stone" gives bob,
    // stone, and the two joined by byte 02.
    if (row.words.size() > 1) {
      std::string line;
      for (const std::string& w : row.words) line += (line.empty() ? "" : "\x02") + w;
      values.push_back(line);
    }
    return values;
  }
  // A row without words gives an empty string, so callers leave such rows out before they compare
  // lines.
  std::string TextLine(const Row& row) const {
    if (row.textInvalid) return std::string("\0\x01", 2);
    std::string line;
    for (const std::string& w : row.words) line += (line.empty() ? "" : "\x02") + w;
    return line;
  }

  std::set<int> Where(const std::function<bool(const Row&)>& test) const {
    std::set<int> ids;
    for (int i = 0; i < kRecords; ++i)
      if (test(rows_[size_t(i)])) ids.insert(i);
    return ids;
  }
  // Tests the joined line as well as the words, since whole-value requests, ranges and comparisons
  // look at both: >stone also takes the line of "Stone York". AnyWord below serves prefixes and
  // wildcards, which are held against single words.
  std::set<int> AnyIndexValue(const std::function<bool(const std::string&)>& test) const {
    return Where([&](const Row& row) {
      for (const std::string& value : TextIndexValues(row))
        if (test(value)) return true;
      return false;
    });
  }
  std::set<int> AnyWord(const std::function<bool(const std::string&)>& test) const {
    return Where([&](const Row& row) {
      for (const std::string& w : row.words)
        if (test(w)) return true;
      return false;
    });
  }
  template <typename Key>
  std::set<int> SharedByTwo(const std::function<bool(const Row&)>& has, const std::function<Key(const Row&)>& key) const {
    std::map<Key, int> counts;
    for (const Row& row : rows_)
      if (has(row)) counts[key(row)]++;
    return Where([&](const Row& row) { return has(row) && counts[key(row)] >= 2; });
  }

  static const std::string kText, kNumber, kDate;
  NetFileBlock fileBlock_{};
  int16_t file_ = 0;
  TFileFormatRec format_{};
  NetUserBlock block_{};
  std::vector<Row> rows_;
  int32_t today_ = 0;
};

const std::string FindTable::kText = std::string("\x02\x01\x01", 3);
const std::string FindTable::kNumber = std::string("\x02\x01\x02", 3);
const std::string FindTable::kDate = std::string("\x02\x01\x03", 3);

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test comes first because the subtraction is unsigned and would wrap for a shorter
  // string.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(FindTable, TextRequestsFindWhatTheWordsSay) {
  const std::string high60 = [] { return std::string(60, '\xFF'); }();
  struct Case {
    std::string request;
    std::set<int> expected;
  };
  // Filled up with 0xFF bytes, the upper end of a text range takes in the words that start with
  // it: b...d includes "dorte".
  const std::string pad = std::string(59, '\xFF');
  // Ranges open at the bottom leave out only the lone zero byte. The invalid form 00 01 sorts
  // above it, so invalid rows belong to the sets of ...b, <c and <=bob.
  std::vector<Case> cases = {
      {"jo", AnyWord([](const std::string& w) { return StartsWith(w, "jo"); })},
      {"JO & smi", [&] {
         std::set<int> a = AnyWord([](const std::string& w) { return StartsWith(w, "jo"); });
         std::set<int> b = AnyWord([](const std::string& w) { return StartsWith(w, "smi"); });
         std::set<int> both;
         for (int i : a)
           if (b.count(i)) both.insert(i);
         return both;
       }()},
      {"=john", AnyIndexValue([](const std::string& v) { return v == "john"; })},
      // Punctuation standing alone between words holds no word: it asks for nothing.
      {"=john & -", AnyIndexValue([](const std::string& v) { return v == "john"; })},
      {"=jo", {}},
      {"j@hn", AnyWord([](const std::string& w) { return w.size() == 4 && w[0] == 'j' && w.substr(2) == "hn"; })},
      {"*son", AnyWord([](const std::string& w) { return EndsWith(w, "son"); })},
      {"jo*n", AnyWord([](const std::string& w) { return StartsWith(w, "jo") && EndsWith(w, "n") && w.size() >= 3; })},
      {"\x8E" "mile", AnyWord([](const std::string& w) { return StartsWith(w, "emile"); })},
      {"strasse", AnyWord([](const std::string& w) { return StartsWith(w, "strasse"); })},
      {"cafe-au", AnyWord([](const std::string& w) { return StartsWith(w, "cafe-au"); })},
      {"b...d", AnyIndexValue([&](const std::string& v) { return v >= "b" && v <= "d" + pad; })},
      {"...b", AnyIndexValue([&](const std::string& v) { return v > std::string(1, '\0') && v <= "b" + pad; })},
      {"y...", AnyIndexValue([](const std::string& v) { return v >= "y"; })},
      {"<c", AnyIndexValue([](const std::string& v) { return v > std::string(1, '\0') && v < "c"; })},
      {"<=bob", AnyIndexValue([](const std::string& v) { return v > std::string(1, '\0') && v <= "bob"; })},
      {">stone", AnyIndexValue([](const std::string& v) { return v > "stone"; })},
      {">=stone", AnyIndexValue([](const std::string& v) { return v >= "stone"; })},
      {"!", SharedByTwo<std::string>([](const Row& r) { return r.textInvalid || !r.words.empty(); },
                                     [&](const Row& r) { return TextLine(r); })},
      {"=", Where([](const Row& r) { return !r.textInvalid && r.words.empty(); })},
      {"?", Where([](const Row& r) { return r.textInvalid; })},
      {"==bob", Where([](const Row& r) { return !r.textInvalid && Upper(r.text) == "BOB"; })},
      {"==BOB STONE", Where([](const Row& r) { return !r.textInvalid && Upper(r.text) == "BOB STONE"; })},
      {"==john*", Where([](const Row& r) { return !r.textInvalid && StartsWith(Upper(r.text), "JOHN"); })},
      {"==*smith", Where([](const Row& r) { return !r.textInvalid && EndsWith(Upper(r.text), "SMITH"); })},
      {"==j@hn", Where([](const Row& r) {
         std::string u = Upper(r.text);
         // The @ takes exactly one character. The size is tested first so that `u[0]` and
         // `substr(2)` stay within the text.
         return !r.textInvalid && u.size() == 4 && u[0] == 'J' && u.substr(2) == "HN";
       })},
      // A joiner between a word and a wildcard may join them in the value.
      {"==*cafe-@u-lait*", Where([](const Row& r) {
         std::string u = Upper(r.text);
         // In CAFE-AU-LAIT the @ covers position 5 and the rest is compared from 6. The vocabulary
         // has "cafe-" only inside that word, so `at + 6` lies within the text.
         for (size_t at = u.find("CAFE-"); at != std::string::npos; at = u.find("CAFE-", at + 1))
           if (u.compare(at + 6, 6, "U-LAIT") == 0) return !r.textInvalid;
         return false;
       })},
      {"\"new yo\"", Where([](const Row& r) {
         bool newWord = false, yoPrefix = false;
         for (const std::string& w : r.words) {
           newWord |= w == "new";
           yoPrefix |= StartsWith(w, "yo");
         }
         // "New, York" has both words but fails the text test, since the comma comes between them.
         return newWord && yoPrefix && Upper(r.text).find("NEW YO") != std::string::npos;
       })},
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    int result = 0;
    std::set<int> found = Find(kText, c.request, &result);
    EXPECT_EQ(result, c.expected.empty() ? kFindNothing : kFindFound) << c.request;
    EXPECT_EQ(found, c.expected) << c.request << ": " << found.size() << " found, " << c.expected.size() << " expected";
    // Keeps a case from passing without evidence: apart from the two requests meant to find
    // nothing, the generated rows have to supply a record.
    EXPECT_FALSE(c.expected.empty() && c.request != "=jo" && c.request != "zzz") << "no record for " << c.request;
  }
  int result = 0;
  // A ? with something after it, a range with neither end and an exact request with an open quote
  // are syntax errors, while an empty request or bare punctuation holds no criterion.
  Find(kText, "? x", &result);
  EXPECT_EQ(result, kFindSyntaxError);
  Find(kText, "...", &result);
  EXPECT_EQ(result, kFindSyntaxError);
  Find(kText, "==\"open", &result);
  EXPECT_EQ(result, kFindSyntaxError);
  Find(kText, "", &result);
  EXPECT_EQ(result, kFindNoCriterion);
  Find(kText, "& / -", &result);
  EXPECT_EQ(result, kFindNoCriterion);
}

TEST_F(FindTable, NumberRequestsFindWhatTheValuesSay) {
  auto valid = [](const std::function<bool(double)>& test) {
    // `test` is copied into the returned predicate, since the reference may not outlast the call
    // that made it.
    return [test](const Row& r) { return r.numberValid && test(r.number); };
  };
  // For requests that run from the lowest key. Rows holding "abc" have no index form and stay out,
  // while those marked with a leading zero byte are found by <5 whatever number is asked for.
  auto invalidOr = [](const std::function<bool(double)>& test) {
    // A walk from the lowest key passes the invalid form first.
    return [test](const Row& r) { return r.numberStored && !r.numberLetters && (!r.numberValid || test(r.number)); };
  };
  struct Case {
    std::string request;
    std::set<int> expected;
  };
  // Both ends of a range count, so 5...10 takes 5 and 10. For ! the invalid rows share the key
  // -1e9, far below the lowest generated value of -100, so they count as duplicates of one another
  // and of no number.
  std::vector<Case> cases = {
      {"5", Where(valid([](double v) { return v == 5; }))},
      {"=5", Where(valid([](double v) { return v == 5; }))},
      {"==5", Where(valid([](double v) { return v == 5; }))},
      {"-3.5", Where(valid([](double v) { return v == -3.5; }))},
      {"<5", Where(invalidOr([](double v) { return v < 5; }))},
      {"<=5", Where(invalidOr([](double v) { return v <= 5; }))},
      {"\xB2" "5", Where(invalidOr([](double v) { return v <= 5; }))},
      {">5", Where(valid([](double v) { return v > 5; }))},
      {">=5", Where(valid([](double v) { return v >= 5; }))},
      {"\xB3" "-20.5", Where(valid([](double v) { return v >= -20.5; }))},
      {"5...10", Where(valid([](double v) { return v >= 5 && v <= 10; }))},
      {"5..10", Where(valid([](double v) { return v >= 5 && v <= 10; }))},
      {"5\xC9" "10", Where(valid([](double v) { return v >= 5 && v <= 10; }))},
      {"...-50", Where(invalidOr([](double v) { return v <= -50; }))},
      {"150...", Where(valid([](double v) { return v >= 150; }))},
      {"!", SharedByTwo<double>([](const Row& r) { return r.numberStored && !r.numberLetters; },
                                [](const Row& r) { return r.numberValid ? r.number : -1e9; })},
      {"=", Where([](const Row& r) { return !r.numberStored || r.numberLetters; })},
      {"?", Where([](const Row& r) { return r.numberStored && !r.numberValid && !r.numberLetters; })},
      {">0 <3", Where(valid([](double v) { return v > 0 && v < 3; }))},
      {"1000", {}},
  };
  for (const Case& c : cases) {
    int result = 0;
    std::set<int> found = Find(kNumber, c.request, &result);
    EXPECT_EQ(result, c.expected.empty() ? kFindNothing : kFindFound) << c.request;
    EXPECT_EQ(found, c.expected) << c.request << ": " << found.size() << " found, " << c.expected.size() << " expected";
  }
  // A comparison needs an operand, and ? can't follow another criterion.
  int result = 0;
  Find(kNumber, "<", &result);
  EXPECT_EQ(result, kFindSyntaxError);
  Find(kNumber, "5 ?", &result);
  EXPECT_EQ(result, kFindSyntaxError);
}

TEST_F(FindTable, DateRequestsFindWhatTheDaysSay) {
  // Writes a day as Generate does, so the request has exactly the stored spelling.
  auto dateText = [&](int32_t days) {
    uint8_t text[256];
    Intl_IntToStr(kValueDate, days, &format_, text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  };
  auto stored = [](const std::function<bool(int32_t)>& test) {
    return [test](const Row& r) { return r.dateStored && test(r.days); };
  };
  int32_t from = today_ - 100, to = today_ + 20;
  struct Case {
    std::string request;
    std::set<int> expected;
  };
  // The // asks for today. The ? finds nothing because each stored date text was made from a day
  // number, so none is invalid.
  std::vector<Case> cases = {
      {"//", Where(stored([&](int32_t d) { return d == today_; }))},
      {dateText(from), Where(stored([&](int32_t d) { return d == from; }))},
      {dateText(from) + "..." + dateText(to), Where(stored([&](int32_t d) { return d >= from && d <= to; }))},
      {"<//", Where(stored([&](int32_t d) { return d < today_; }))},
      {">" + dateText(to), Where(stored([&](int32_t d) { return d > to; }))},
      {"=", Where([](const Row& r) { return !r.dateStored; })},
      {"?", {}},
  };
  for (const Case& c : cases) {
    int result = 0;
    std::set<int> found = Find(kDate, c.request, &result);
    EXPECT_EQ(result, c.expected.empty() ? kFindNothing : kFindFound) << c.request;
    EXPECT_EQ(found, c.expected) << c.request << ": " << found.size() << " found, " << c.expected.size() << " expected";
  }
}

TEST_F(FindTable, MatchesFindRecordsWithTheSameFirstLine) {
  // Lines of records with words (or the invalid mark), as entered in the index.
  std::set<std::string> lines;
  // The set orders lines bytewise, which the neighbour checks below take to be the index order.
  for (const Row& row : rows_)
    if (row.textInvalid || !row.words.empty()) lines.insert(TextLine(row));
  auto withLine = [&](const std::string& line) {
    return Where([&](const Row& r) { return (r.textInvalid || !r.words.empty()) && TextLine(r) == line; });
  };
  auto match = [&](const std::string& value, int16_t mode, int leftOut, int* result, int* first) {
    return WithList([&](int16_t list) {
      uint8_t text[256];
      text[0] = uint8_t(value.size());
      memcpy(text + 1, value.data(), value.size());
      // Room for 9 bytes, as LocalMatch asks. The id goes in as the record to leave out in mode 0
      // and is replaced by the first one found in the other modes, so `first` tells something only
      // after such a find.
      uint8_t record[9];
      std::string id = RecordId(leftOut);
      memcpy(record, id.data(), id.size());
      *result = LocalMatch(file_, text, Bytes(kText), list, record, mode, &block_);
      *first = ((record[1] << 8) | record[2]) - 0x8000;
    });
  };
  int result = 0, first = 0;
  std::set<int> expected = withLine("bob\x02stone");
  ASSERT_FALSE(expected.empty());
  // Case, the double space and everything after the return are ignored, so this has the same line
  // as "bob stone".
  EXPECT_EQ(match("BOB  Stone\rsecond line", 1, 0, &result, &first), expected);
  EXPECT_EQ(result, kFindFound);
  EXPECT_EQ(first, *expected.begin());
  // Mode 0 leaves the given record out.
  std::set<int> others = expected;
  others.erase(*expected.begin());
  EXPECT_EQ(match("bob stone", 0, *expected.begin(), &result, &first), others);
  // Nothing on the line itself: the nearest lower or higher line.
  auto below = lines.lower_bound("joz");
  // No generated line is "joz", so the one before `lower_bound` is the nearest lower line; the
  // check has to come before the step back, which `begin` doesn't allow.
  ASSERT_NE(below, lines.begin());
  --below;
  auto above = lines.upper_bound("joz");
  ASSERT_NE(above, lines.end());
  // Index values that are only words within longer lines can lie nearer than these and must be
  // passed over.
  EXPECT_EQ(match("Joz", 3, 0, &result, &first), withLine(*below));
  EXPECT_EQ(match("Joz", 4, 0, &result, &first), withLine(*above));
  EXPECT_EQ(match("Joz", 1, 0, &result, &first), std::set<int>());
  EXPECT_EQ(result, kFindNothing);
  // The first line is empty here, and the word on the second line doesn't count.
  EXPECT_EQ(match("\rbob", 1, 0, &result, &first), std::set<int>());
  EXPECT_EQ(result, kFindNothing);
  // A result list the tree refuses (its cursor stands in no file): the
  // match could not be made, which is no match found.
  int16_t loose = 0;
  LocalGetNewId(&loose);
  // The same line was found above, so only the list can make this call fail.
  const uint8_t found[] = {10, 'B', 'O', 'B', ' ', ' ', 'S', 't', 'o', 'n', 'e'};
  uint8_t record[9] = {0};
  EXPECT_EQ(LocalMatch(file_, found, Bytes(kText), loose, record, 1, &block_), kFindCannot);
  LocalFreeId(loose);
}

// A global, because the callback is a plain function pointer and its lambda can't capture.
int gChecksBeforeCancel = 0;

TEST_F(FindTable, CancellingEndsTheSearch) {
  ProgressProcs procs = {};
  // Starting at 5, five checks answer true and the sixth brings the counter to -1 and cancels; it
  // stays negative, so later checks cancel too.
  procs.checkUserAbort = [](ProgressHandle, int32_t) { return --gChecksBeforeCancel >= 0; };
  InitAssistsCallbacks(&procs);
  for (const char* request : {"<5", "!", "=", "==*a*"}) {
    gChecksBeforeCancel = 5;
    int result = 0;
    std::set<int> found = Find(std::string(request)[0] == '<' ? kNumber : kText, request, &result);
    EXPECT_EQ(result, kFindCancelled) << request;
    // Ids collected before the cancel must not reach the list.
    EXPECT_TRUE(found.empty()) << request;
  }
  // The callbacks outlive the find, so with this lambda left in place a later find in the same
  // process would be cancelled at its first check.
  InitAssistsCallbacks(nullptr);
}

TEST_F(FindTable, FieldsThatCannotBeSearched) {
  std::string unindexed = std::string("\x02\x01\x09", 3);
  TFieldDefinition definition{};
  definition.storageKind = 1;
  definition.dataType = kFieldText;
  EXPECT_EQ(FD_PutFieldDefinition(file_, Bytes(unindexed), &definition), 0);
  int result = 0;
  Find(unindexed, "jo", &result);
  EXPECT_EQ(result, kFindNotIndexed);
  // The same field gets a new definition, and the data type now decides: a container can't be
  // searched even with indexing on.
  definition.dataType = kFieldContainer;
  definition.indexOptions = 1;
  EXPECT_EQ(FD_PutFieldDefinition(file_, Bytes(unindexed), &definition), 0);
  Find(unindexed, "jo", &result);
  EXPECT_EQ(result, kFindCannot);
  // Field 0A has no definition at all, and the answer is kFindCannot, not kFindNotIndexed.
  Find(std::string("\x02\x01\x0A", 3), "jo", &result);
  EXPECT_EQ(result, kFindCannot);
}

}  // namespace
}  // namespace tabulo::engine::testing
