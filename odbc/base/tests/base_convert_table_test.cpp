// Runs every line of testdata/conversions.tsv (written by
// make_conversions.py from Python's decimal, float formatting, struct and
// datetime) through BaseConvertDateTime, which hands the numeric pairs on to
// BaseConvertNum, and checks the value, the warning or the failure state.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "convert_fixture.h"
#include "table_file.h"

namespace {

// Turns each table row into one conversion and compares the outcome with the row's last field.
// kTypes translates the type names, sourceBytes builds the source in its binary form, and the
// bytes that come back are turned into text by shownTarget, or compared as numbers by sameNumber
// for float and double. A name that kTypes does not know makes at() throw, which ends the test
// instead of skipping the row. A new type therefore needs an entry here and a case in the helpers
// for the side it is used on.
const std::map<std::string, InternalType> kTypes = {
    {"char", kInternalChar},     {"bit", kInternalBit},         {"stiny", kInternalSTinyInt},
    {"utiny", kInternalUTinyInt}, {"sshort", kInternalSShort},  {"ushort", kInternalUShort},
    {"slong", kInternalSLong},   {"ulong", kInternalULong},     {"sbig", kInternalSBigInt},
    {"ubig", kInternalUBigInt},  {"packed", kInternalPacked},   {"double", kInternalDouble},
    {"float", kInternalFloat},   {"date", kInternalDate},       {"time", kInternalTime},
    {"timestamp", kInternalTimestamp},
};

// One row after splitting. The last column is divided in two: outcome is its first word, and
// expected is the state of a failure or the value of a success.
struct Line {
  std::string source, value, target;
  SQLLEN lengthOption;
  int16_t scale;
  uint32_t direction;
  std::string outcome, expected;
};

// The source value as the bytes of its internal form.
std::vector<unsigned char> sourceBytes(InternalType type, const std::string& value) {
  // put replaces the whole vector, so its size becomes exactly that of the value, which the test
  // passes on as the source length. A type without a case below yields these 64 zero bytes
  // whatever the value says.
  std::vector<unsigned char> bytes(64, 0);
  auto put = [&](const void* data, size_t size) {
    bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
  };
  switch (type) {
    case kInternalChar: put(value.data(), value.size()); break;
    // The text is parsed wide and then narrowed, so a table value outside the type's range would
    // silently become another number.
    case kInternalSTinyInt: { auto v = static_cast<int8_t>(std::stoll(value)); put(&v, 1); break; }
    case kInternalUTinyInt: { auto v = static_cast<uint8_t>(std::stoull(value)); put(&v, 1); break; }
    case kInternalSShort: { auto v = static_cast<int16_t>(std::stoll(value)); put(&v, 2); break; }
    case kInternalUShort: { auto v = static_cast<uint16_t>(std::stoull(value)); put(&v, 2); break; }
    case kInternalSLong: { auto v = static_cast<int32_t>(std::stoll(value)); put(&v, 4); break; }
    case kInternalULong: { auto v = static_cast<uint32_t>(std::stoull(value)); put(&v, 4); break; }
    case kInternalSBigInt: { int64_t v = std::stoll(value); put(&v, 8); break; }
    case kInternalUBigInt: { uint64_t v = std::stoull(value); put(&v, 8); break; }
    case kInternalDouble: { double v = std::strtod(value.c_str(), nullptr); put(&v, 8); break; }
    case kInternalFloat: { auto v = static_cast<float>(std::strtod(value.c_str(), nullptr)); put(&v, 4); break; }
    case kInternalDate: {
      int y, m, d;
      std::sscanf(value.c_str(), "%d-%d-%d", &y, &m, &d);
      DATE_STRUCT date{static_cast<SQLSMALLINT>(y), static_cast<SQLUSMALLINT>(m), static_cast<SQLUSMALLINT>(d)};
      put(&date, sizeof date);
      break;
    }
    case kInternalTime: {
      int h, m, s;
      std::sscanf(value.c_str(), "%d:%d:%d", &h, &m, &s);
      TIME_STRUCT time{static_cast<SQLUSMALLINT>(h), static_cast<SQLUSMALLINT>(m), static_cast<SQLUSMALLINT>(s)};
      put(&time, sizeof time);
      break;
    }
    case kInternalTimestamp: {
      int y, mo, d, h, mi, s;
      unsigned long fraction;
      // The digits after the point are read as a plain integer, so .5 gives 5 while .500000000
      // gives 500000000. The fraction field counts nanoseconds, so the table has to write nine
      // digits, as shownTarget does.
      std::sscanf(value.c_str(), "%d-%d-%d %d:%d:%d.%lu", &y, &mo, &d, &h, &mi, &s, &fraction);
      TIMESTAMP_STRUCT stamp{static_cast<SQLSMALLINT>(y), static_cast<SQLUSMALLINT>(mo), static_cast<SQLUSMALLINT>(d),
                             static_cast<SQLUSMALLINT>(h), static_cast<SQLUSMALLINT>(mi), static_cast<SQLUSMALLINT>(s),
                             static_cast<SQLUINTEGER>(fraction)};
      put(&stamp, sizeof stamp);
      break;
    }
    default: break;
  }
  return bytes;
}

// The target's bytes shown the way the table writes them.
std::string shownTarget(InternalType type, const unsigned char* out, SQLLEN length) {
  char text[64];
  switch (type) {
    case kInternalChar: return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(length));
    case kInternalBit: case kInternalUTinyInt: return std::to_string(out[0]);
    case kInternalSTinyInt: return std::to_string(static_cast<int8_t>(out[0]));
    // Copied out rather than read through a cast pointer, because the byte buffer promises no
    // alignment for wider types.
    case kInternalSShort: { int16_t v; std::memcpy(&v, out, 2); return std::to_string(v); }
    case kInternalUShort: { uint16_t v; std::memcpy(&v, out, 2); return std::to_string(v); }
    case kInternalSLong: { int32_t v; std::memcpy(&v, out, 4); return std::to_string(v); }
    case kInternalULong: { uint32_t v; std::memcpy(&v, out, 4); return std::to_string(v); }
    case kInternalSBigInt: { int64_t v; std::memcpy(&v, out, 8); return std::to_string(v); }
    case kInternalUBigInt: { uint64_t v; std::memcpy(&v, out, 8); return std::to_string(v); }
    case kInternalPacked: {
      std::string nibbles;
      // Two hex digits a byte, in lower case, keep the sign nibble visible at the end: 01 25 0D is
      // shown as 01250d.
      for (SQLLEN i = 0; i < length; ++i) {
        std::snprintf(text, sizeof text, "%02x", out[i]);
        nibbles += text;
      }
      return nibbles;
    }
    case kInternalDate: {
      DATE_STRUCT d;
      std::memcpy(&d, out, sizeof d);
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", d.year, unsigned{d.month}, unsigned{d.day});
      return text;
    }
    case kInternalTime: {
      TIME_STRUCT t;
      std::memcpy(&t, out, sizeof t);
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
      return text;
    }
    case kInternalTimestamp: {
      TIMESTAMP_STRUCT s;
      std::memcpy(&s, out, sizeof s);
      std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09lu", s.year, unsigned{s.month},
                    unsigned{s.day}, unsigned{s.hour}, unsigned{s.minute}, unsigned{s.second},
                    static_cast<unsigned long>(s.fraction));
      return text;
    }
    default: return "?";
  }
}

// Compares values without any tolerance, so a result one rounding step away fails. For a float the
// expected number is narrowed first; otherwise a decimal such as 0.1 could never match its wider
// double.
bool sameNumber(InternalType type, const unsigned char* out, const std::string& expected) {
  double wanted = std::strtod(expected.c_str(), nullptr);
  if (type == kInternalFloat) {
    float value;
    std::memcpy(&value, out, 4);
    return value == static_cast<float>(wanted);
  }
  double value;
  std::memcpy(&value, out, 8);
  return value == wanted;
}

}  // namespace

TEST_F(ConvertTest, GeneratedConversionTable) {
  std::vector<TableRow> rows = readTable(std::string(TABULO_TEST_DATA_DIR) + "/conversions.tsv");
  // Without this a table with no rows would pass without testing anything.
  ASSERT_FALSE(rows.empty());
  for (const TableRow& row : rows) {
    const std::vector<std::string>& f = row.fields;
    ASSERT_EQ(f.size(), 7u) << row.line;
    // The last field is split at its first space alone, so "fail 22003" gives fail and 22003, and
    // an expected timestamp keeps the space between its date and time. With no space the whole
    // field is the outcome and expected is empty.
    Line line{f[0], f[1], f[2], std::stoll(f[3]), static_cast<int16_t>(std::stoi(f[4])),
              static_cast<uint32_t>(std::stoul(f[5])), f[6].substr(0, f[6].find(' ')),
              f[6].find(' ') == std::string::npos ? "" : f[6].substr(f[6].find(' ') + 1)};
    SCOPED_TRACE(row.line);
    InternalType from = kTypes.at(line.source);
    InternalType to = kTypes.at(line.target);
    std::vector<unsigned char> bytes = sourceBytes(from, line.value);
    unsigned char out[128];
    std::memset(out, 0xEE, sizeof out);
    SQLLEN outLength = -99;
    // A char source is passed without a zero byte after it, so the converter has to stop at the
    // length it is given.
    QeStatus status = BaseConvertDateTime(from, bytes.data(), static_cast<SQLLEN>(bytes.size()), to, out, &outLength,
                                          line.lengthOption, line.scale, kTruncateWarns, line.direction);
    std::vector<std::string> states = takeStates();
    if (line.outcome == "fail") {
      EXPECT_EQ(status, kQeFailure);
      // A failure must queue exactly one state, with no warning beside it. As an ASSERT this also
      // guards the index on the next line, and a miss ends the run with the later rows untried.
      ASSERT_EQ(states.size(), 1u);
      EXPECT_EQ(states[0], line.expected);
    } else {
      ASSERT_EQ(status, kQeSuccess) << (states.empty() ? "" : states[0]);
      // A warn row needs 01S07 once and nothing else; any other outcome word that is not fail
      // demands an empty list.
      EXPECT_EQ(states, line.outcome == "warn" ? std::vector<std::string>{"01S07"} : std::vector<std::string>{});
      // One floating value can be written in many ways, so these two types are compared as numbers
      // and the rest as text.
      if (to == kInternalDouble || to == kInternalFloat) {
        EXPECT_TRUE(sameNumber(to, out, line.expected)) << shownTarget(kInternalChar, out, 0);
      } else {
        EXPECT_EQ(shownTarget(to, out, outLength), line.expected);
      }
    }
  }
}
