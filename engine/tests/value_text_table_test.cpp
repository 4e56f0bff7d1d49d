// Runs the case table of number, date and time text (testdata/value_text_cases.txt).
//
// The table first names format records ("format" lines), then lists cases:
// kind, format, options, input text and the expected results as key=value
// pairs. Each kind runs one conversion and reports every result it can; only
// the results a case names are checked.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "value_text.h"
#include "value_text_cases.h"
#include "value_text_support.h"

namespace tabulo {
namespace {

using testing::Fields;

// The limit counts characters without the length byte that comes before them. A failed ASSERT_LE
// returns from this helper alone, so an overlong value is reported and the field keeps what it
// had.
void SetPascalField(uint8_t* field, int maxCharacters, const std::string& value) {
  ASSERT_LE(int(value.size()), maxCharacters) << value;
  testing::ToPascal(value, field);
}

// An empty value turns the character off by storing 0, which SeparatorText maps back to an empty
// string. Of a longer value only the first byte counts.
uint8_t ByteOf(const std::string& value) { return value.empty() ? 0 : uint8_t(value[0]); }

// Both lookup tables hold pointers into the record passed in, so they are built anew on each call
// and must not be made static.
void ApplyFormatField(TFileFormatRec* format, const std::string& key, const std::string& value) {
  const std::map<std::string, uint8_t*> bytes = {
      {"lang", &format->indexLanguage},
      {"list", &format->listSeparator},       {"thousands", &format->thousandsSeparator},
      {"decimal", &format->decimalSeparator}, {"dsep", &format->dateSeparator},
      {"tsep", &format->timeSeparator},
  };
  // These fields take a parsed number, while those in the table above take a character: "order=1"
  // stores 1, but "dsep=/" stores the code of the slash, 47.
  const std::map<std::string, uint8_t*> numbers = {
      {"order", &format->dateOrder},        {"mzero", &format->monthLeadingZero},
      {"dzero", &format->dayLeadingZero},   {"century", &format->showCentury},
      {"hzero", &format->hourLeadingZero},  {"twelve", &format->twelveHourClock},
      {"keepsep", &format->keepDateSeparator}, {"codeset", &format->codeSet},
  };
  if (key == "length") {
    format->recordLength = uint8_t(std::stoi(value));
  } else if (bytes.count(key)) {
    *bytes.at(key) = ByteOf(value);
  } else if (numbers.count(key)) {
    *numbers.at(key) = uint8_t(std::stoi(value));
  } else if (key == "am") {
    SetPascalField(format->morningSuffix, 5, value);
  } else if (key == "pm") {
    SetPascalField(format->eveningSuffix, 5, value);
  } else if (key == "h24") {
    SetPascalField(format->suffix24, 9, value);
  } else if (key == "true") {
    SetPascalField(format->trueLetters, 5, value);
  } else if (key == "false") {
    SetPascalField(format->falseLetters, 5, value);
  } else {
    // FAIL leaves only this function, so the remaining fields of the same format line are still
    // applied.
    FAIL() << "unknown format field " << key;
  }
}

std::string Text(const uint8_t* text) { return testing::FromPascal(text); }
std::string Number(long long value) { return std::to_string(value); }
std::string SeparatorText(uint8_t separator) { return separator == 0 ? std::string() : std::string(1, char(separator)); }

// An absent option gives the fallback. One that is present must start with a number, since
// std::stoi throws on other text.
int OptionOr(const Fields& options, const std::string& key, int fallback) {
  auto found = options.find(key);
  return found == options.end() ? fallback : std::stoi(found->second);
}

// Serves the "date" and "days" kinds, so a record built from text and one built from a day count
// offer the same result names. Values are stored as strings because the table's expectations are
// strings.
void DescribeDate(const DateRec& date, const TFileFormatRec& format, Fields* results) {
  // 256 bytes hold the longest length-prefixed string, one length byte and 255 characters.
  uint8_t text[256], index[256];
  Intl_DRecToDateStr(&date, text, &format);
  Intl_DRecToIndex(&date, index);
  (*results)["month"] = Number(date.month);
  (*results)["day"] = Number(date.day);
  (*results)["year"] = Number(date.year);
  (*results)["status"] = Number(date.status);
  (*results)["fourdigit"] = Number(date.fourDigitYear);
  (*results)["sep"] = SeparatorText(date.separator);
  (*results)["text"] = Text(text);
  (*results)["index"] = testing::Hex(index);
  (*results)["days"] = Number(Intl_DRecToDays(&date));
}

// The counterpart of DescribeDate for the "time" and "secs" kinds. The count is taken from the
// record itself and not from the index, so a case can check the two independently.
void DescribeTime(const TimeRec& time, const TFileFormatRec& format, Fields* results) {
  uint8_t text[256], index[256];
  Intl_TRecToTimeStr(&time, text, &format);
  Intl_TRecToIndex(&time, index);
  (*results)["hours"] = Number(time.hours);
  (*results)["minutes"] = Number(time.minutes);
  (*results)["seconds"] = Number(time.seconds);
  (*results)["status"] = Number(time.status);
  (*results)["precision"] = Number(time.precision);
  (*results)["text"] = Text(text);
  (*results)["index"] = testing::Hex(index);
  (*results)["count"] = Number(Intl_TRecToSeconds(&time));
}

std::string HexToBytes(const std::string& hex) {
  std::string bytes;
  // Testing i + 1 against the size copes with an empty string and drops an odd last digit: "0480"
  // gives the bytes 04 and 80, "048" only 04.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Holds the formats defined so far while the lines are run in file order. A format line must
// therefore come before the cases that name it and before the formats that use it as a base.
class ValueTextTable {
 public:
  void Run(const testing::CaseLine& line) {
    const auto& columns = line.columns;
    SCOPED_TRACE("table line " + std::to_string(line.lineNumber));
    // Format lines have three columns, so they have to branch off before the check for five.
    if (columns[0] == "format") return DefineFormat(columns);
    ASSERT_EQ(columns.size(), 5u) << "expected kind, format, options, input, results";
    const std::string& formatName = columns[1];
    const Fields options = testing::ParseFields(columns[2]);
    const std::string input = testing::Unquote(columns[3]);
    const Fields expected = testing::ParseFields(columns[4]);
    // A case without expectations would pass without having checked anything.
    ASSERT_FALSE(expected.empty());
    Fields results;
    RunCase(columns[0], formatName, options, input, &results);
    for (const auto& [key, value] : expected) {
      // Without this check results[key] would insert an empty string, and a misspelt key with an
      // empty expected value would pass.
      ASSERT_TRUE(results.count(key)) << "no result named " << key << " for " << columns[0];
      EXPECT_EQ(testing::Quote(value), testing::Quote(results[key]))
          << key << " of " << columns[0] << " " << testing::Quote(input) << " with " << formatName;
    }
  }

 private:
  // A format starts as the US format, or as a copy of an earlier one named by "base", and a line
  // lists only what differs. Changing the copy leaves the base as it was.
  void DefineFormat(const std::vector<std::string>& columns) {
    ASSERT_EQ(columns.size(), 3u);
    Fields fields = testing::ParseFields(columns[2]);
    TFileFormatRec format = testing::UsFormat();
    if (fields.count("base")) {
      ASSERT_TRUE(formats_.count(fields["base"])) << fields["base"];
      format = formats_[fields["base"]];
      // "base" is no field of the record, so ApplyFormatField would report it as unknown.
      fields.erase("base");
    }
    for (const auto& [key, value] : fields) ApplyFormatField(&format, key, value);
    formats_[columns[1]] = format;
  }

  const TFileFormatRec& FormatNamed(const std::string& name) {
    // FAIL needs a void function, so the failure is only recorded here. The lookup below then adds
    // a value-initialised record, which gives the caller something to refer to.
    if (!formats_.count(name)) ADD_FAILURE() << "unknown format " << name;
    return formats_[name];
  }

  void RunCase(const std::string& kind, const std::string& formatName, const Fields& options,
               const std::string& input, Fields* results) {
    uint8_t text[256], out[256], index[256];
    testing::ToPascal(input, text);
    if (kind == "xlat") {
      // An "xlat" case names two formats in one column: in "a>b" the arrow is at 1, the source is
      // "a" and the target "b".
      const size_t arrow = formatName.find('>');
      ASSERT_NE(arrow, std::string::npos);
      const TFileFormatRec source = FormatNamed(formatName.substr(0, arrow));
      const TFileFormatRec target = FormatNamed(formatName.substr(arrow + 1));
      // The conversion rewrites the text in place, so the result is read from the same buffer as
      // the input.
      Intl_XlatString(int16_t(OptionOr(options, "type", 2)), &source, &target, text,
                      uint8_t(OptionOr(options, "y1900", 1)));
      (*results)["text"] = Text(text);
      return;
    }
    const TFileFormatRec& format = FormatNamed(formatName);
    const int16_t type = int16_t(OptionOr(options, "type", 2));
    if (kind == "num") {
      NumRec number;
      Intl_NumStrToNRec(text, &number, &format);
      (*results)["digits"] = Text(number.digits);
      (*results)["status"] = Number(number.status);
      // Text and index both come from the parsed record, not from the input, and "back" is decoded
      // from the index just made. One case can so follow a number through the whole round trip.
      Intl_NRecToNumStr(&number, out, &format);
      (*results)["text"] = Text(out);
      Intl_NRecToIndex(&number, index);
      (*results)["index"] = testing::Hex(index);
      NumRec back;
      Intl_IndexToNRec(index, &back);
      (*results)["back"] = Text(back.digits);
    } else if (kind == "date") {
      DateRec date;
      // Without "now" the current local year is used, so a case whose result depends on the year
      // has to name it.
      const int now = OptionOr(options, "now", CurrentLocalYear());
      ParseDateText(text, &date, format, OptionOr(options, "y1900", 1) != 0, OptionOr(options, "four", 0) != 0, now);
      DescribeDate(date, format, results);
    } else if (kind == "time") {
      TimeRec time;
      Intl_TimeStrToTRec(text, &time, &format, uint8_t(OptionOr(options, "strict", 0)));
      DescribeTime(time, format, results);
    } else if (kind == "days") {
      DateRec date;
      Intl_DaysToDRec(std::stoi(input), &date);
      DescribeDate(date, format, results);
    } else if (kind == "secs") {
      TimeRec time;
      Intl_SecondsToTRec(std::stoi(input), &time);
      DescribeTime(time, format, results);
    } else if (kind == "strtoindex") {
      Intl_StrToIndex(type, text, &format, index);
      (*results)["index"] = testing::Hex(index);
      // Reads the index made just above, so the text shows what survives the way there and back.
      Intl_IndexToStr(type, index, &format, out);
      (*results)["text"] = Text(out);
    } else if (kind == "indextostr") {
      // The case gives the index bytes without their length, which ToPascal puts in front.
      testing::ToPascal(HexToBytes(input), index);
      Intl_IndexToStr(type, index, &format, out);
      (*results)["text"] = Text(out);
    } else if (kind == "strtoint") {
      // A recognisable start value: if the conversion leaves the variable alone, the result reads
      // 12345 and not a plausible 0.
      int32_t value = 12345;
      Intl_StrToInt(type, text, &format, &value);
      (*results)["value"] = Number(value);
    } else if (kind == "inttostr") {
      Intl_IntToStr(type, std::stoi(input), &format, out);
      (*results)["text"] = Text(out);
    } else {
      FAIL() << "unknown case kind " << kind;
    }
  }

  std::map<std::string, TFileFormatRec> formats_;
};

TEST(ValueTextTable, EveryCaseOfTheTableHolds) {
  const auto lines = testing::ReadCaseFile(TABULO_TEST_DATA_DIR "/value_text_cases.txt");
  ASSERT_FALSE(lines.empty());
  ValueTextTable table;
  // A failed ASSERT inside Run ends that line only, so the lines after it are still checked.
  for (const auto& line : lines) table.Run(line);
}

}  // namespace
}  // namespace tabulo

namespace tabulo {
namespace {

// The year of a date typed without one comes from the local clock.
TEST(ValueTextClock, DateWithoutYearTakesTheLocalYear) {
  auto localYear = [] {
    std::time_t now = std::time(nullptr);
    return std::localtime(&now)->tm_year + 1900;
  };
  TFileFormatRec format = testing::UsFormat();
  uint8_t text[256];
  testing::ToPascal("3/15", text);
  // The year is read on both sides of the conversion because a new year may begin in between;
  // either reading is then accepted.
  const int before = localYear();
  DateRec date;
  Intl_DateStrToDRec(text, &date, &format, 1, 0);
  const int after = localYear();
  EXPECT_EQ(kDateValidCurrentYear, date.status);
  EXPECT_TRUE(date.year == before || date.year == after) << date.year;
  EXPECT_EQ(3, date.month);
  EXPECT_EQ(15, date.day);
}

}  // namespace
}  // namespace tabulo
