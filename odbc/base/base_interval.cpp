// Interval texts and conversions. A value is summed into months or seconds
// and spread over the target's fields from the largest; the leading field
// may hold any 32-bit number, the others stay within their natural ranges.
#include "base_interval.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base_error.h"

namespace {

// Reads, writes and converts ODBC interval values by walking one table of fields from year down to
// second. An interval code is first turned into a class and a set of field bits by
// getMeaningfulIntervalFields, and each routine then visits the table entries whose bit is in the
// set. The first field met is the leading one, with looser limits than those after it. Results go
// to the caller's output only on success; a refusal queues a SQLSTATE through fail.
struct FieldInfo {
  uint16_t field;
  // Months for YEAR and MONTH, seconds for the rest. The two never mix in one sum because
  // BaseConvertInterval refuses to cross classes.
  uint64_t unit;         // months or seconds
  uint32_t nonLeadingMax;
  char separatorBefore;  // the character between this field and the one above it
  const char* name;
};

// The order from largest to smallest is relied on by leadingField, the parser and the spreading in
// BaseConvertInterval. YEAR and DAY have no limit or separator because they lead every set that
// holds them.
const FieldInfo kFields[] = {
    {kFieldYear, 12, 0, 0, "YEAR"},        {kFieldMonth, 1, 11, '-', "MONTH"},
    {kFieldDay, 86400, 0, 0, "DAY"},       {kFieldHour, 3600, 23, ' ', "HOUR"},
    {kFieldMinute, 60, 59, ':', "MINUTE"}, {kFieldSecond, 1, 59, ':', "SECOND"},
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The year-month and day-second parts share storage in the ODBC structure, so a field may be used
// only with an interval of its own class.
SQLUINTEGER* fieldSlot(SQL_INTERVAL_STRUCT* value, uint16_t field) {
  switch (field) {
    case kFieldYear: return &value->intval.year_month.year;
    case kFieldMonth: return &value->intval.year_month.month;
    case kFieldDay: return &value->intval.day_second.day;
    case kFieldHour: return &value->intval.day_second.hour;
    case kFieldMinute: return &value->intval.day_second.minute;
    default: return &value->intval.day_second.second;
  }
}

// The cast lets fieldSlot serve constant values; the slot is only read here.
SQLUINTEGER fieldValue(const SQL_INTERVAL_STRUCT& value, uint16_t field) {
  return *fieldSlot(const_cast<SQL_INTERVAL_STRUCT*>(&value), field);
}

QeStatus fail(uint16_t state) {
  addOdbcError(state);
  return kQeFailure;
}

uint16_t leadingField(uint16_t fieldSet) {
  for (const FieldInfo& info : kFields)
    if (fieldSet & info.field) return info.field;
  return 0;
}

}  // namespace

// The ODBC type numbers 101 to 113 become the codes 1 to 13, so 110 gives 10, day to second. The 0
// for any other type has no class and is refused by the conversions below.
int16_t baseCTypeToIntervalCode(SQLSMALLINT cType) {
  return (cType >= 101 && cType <= 113) ? static_cast<int16_t>(cType - 100) : 0;
}

int16_t baseSqlTypeToIntervalCode(SQLSMALLINT sqlType) {
  return (sqlType >= 101 && sqlType <= 113) ? static_cast<int16_t>(sqlType - 100) : 0;
}

void getMeaningfulIntervalFields(int16_t code, int16_t* intervalClass, uint16_t* fieldSet) {
  // Indexed by the code, one bit for each field: code 10, day to second, gives 15 = 8 + 4 + 2 + 1.
  // The range test that follows keeps the index inside the array.
  static const uint16_t kSets[] = {0, 0x20, 0x10, 8, 4, 2, 1, 0x30, 12, 14, 15, 6, 7, 3};
  if (code < 1 || code > 13) {
    *intervalClass = kIntervalNoClass;
    *fieldSet = 0;
    return;
  }
  *intervalClass = (code == 1 || code == 2 || code == 7) ? kIntervalYearMonth : kIntervalDayTime;
  *fieldSet = kSets[code];
}

// Returns the place after the last digit, or null with value untouched when no digit comes first
// or the number exceeds 32 bits. A sign is not accepted.
const char* getNumFromString(const char* text, uint32_t* value) {
  while (isSpace(*text)) ++text;
  if (*text < '0' || *text > '9') return nullptr;
  uint64_t result = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    result = result * 10 + static_cast<uint64_t>(*text - '0');
    // Tested after each digit, so the 64-bit result cannot overflow however long the text is;
    // 4294967296 is refused.
    if (result > 4294967295ULL) return nullptr;
  }
  *value = static_cast<uint32_t>(result);
  return text;
}

// With code 10, "INTERVAL '3 04:05:06.5' DAY TO SECOND" gives day 3, hour 4, minute 5, second 6
// and fraction 500000000. Reading starts at the first apostrophe and stops at the closing one, so
// the code, not the field names in the text, decides which fields are expected.
QeStatus BaseConvertStringToInterval(int16_t code, const char* text, SQL_INTERVAL_STRUCT* out) {
  int16_t intervalClass;
  uint16_t fieldSet;
  getMeaningfulIntervalFields(code, &intervalClass, &fieldSet);
  if (fieldSet == 0) return fail(kState22018);
  const char* at = std::strchr(text, '\'');
  if (at == nullptr) return fail(kState22018);
  ++at;
  SQL_INTERVAL_STRUCT value;
  // Fields outside the set, the fraction and the sign stay zero unless the text supplies them.
  std::memset(&value, 0, sizeof value);
  value.interval_type = static_cast<SQLINTERVAL>(code);
  while (isSpace(*at)) ++at;
  if (*at == '-' || *at == '+') {
    value.interval_sign = *at == '-' ? SQL_TRUE : SQL_FALSE;
    ++at;
  }
  bool leading = true;
  for (const FieldInfo& info : kFields) {
    if (!(fieldSet & info.field)) continue;
    if (!leading) {
      if (*at != info.separatorBefore) return fail(kState22018);
      ++at;
    }
    uint32_t number;
    const char* after = getNumFromString(at, &number);
    if (after == nullptr) return fail(kState22018);
    at = after;
    // The leading field may be any 32-bit number, so '100' hours is accepted alone, but 24 hours
    // after a day is refused with 22015.
    if (!leading && number > info.nonLeadingMax) return fail(kState22015);
    *fieldSlot(&value, info.field) = number;
    leading = false;
  }
  if ((fieldSet & kFieldSecond) && *at == '.') {
    ++at;
    SQLUINTEGER fraction = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
      // Nine digits are the finest the fraction can hold; a tenth is refused, even a zero, rather
      // than cut off.
      if (digits == 9) return fail(kState22015);
      fraction = fraction * 10 + static_cast<SQLUINTEGER>(*at - '0');
    }
    if (digits == 0) return fail(kState22018);
    // The fraction counts billionths, so ".5" is multiplied by ten eight times to 500000000.
    for (; digits < 9; ++digits) fraction *= 10;
    value.intval.day_second.fraction = fraction;
  }
  while (isSpace(*at)) ++at;
  if (*at != '\'') return fail(kState22018);
  *out = value;
  return kQeSuccess;
}

// Day 3, 04:05:06 and fraction 500000000 with code 10, leading precision 2 and seconds precision 3
// give INTERVAL '3 04:05:06.500' DAY(2) TO SECOND(3). Values that do not fit the precisions are
// refused, never rounded.
QeStatus BaseConvertIntervalToString(int16_t code, const SQL_INTERVAL_STRUCT& interval, char* out, size_t outSize,
                                     int leadingPrecision, int secondsPrecision) {
  int16_t intervalClass;
  uint16_t fieldSet;
  getMeaningfulIntervalFields(code, &intervalClass, &fieldSet);
  if (fieldSet == 0) return fail(kState22018);
  if (secondsPrecision < 0) secondsPrecision = 0;
  if (secondsPrecision > 9) secondsPrecision = 9;
  std::string text = "INTERVAL '";
  if (interval.interval_sign == SQL_TRUE) text += '-';
  uint16_t leadingFieldBit = leadingField(fieldSet);
  for (const FieldInfo& info : kFields) {
    if (!(fieldSet & info.field)) continue;
    SQLUINTEGER number = fieldValue(interval, info.field);
    std::string digits = std::to_string(number);
    if (info.field == leadingFieldBit) {
      // The leading number is not padded, and since even 0 has one digit, a leading precision
      // below 1 fails for any value.
      if (static_cast<int>(digits.size()) > leadingPrecision) return fail(kState22015);
    } else {
      if (number > info.nonLeadingMax) return fail(kState22015);
      text += info.separatorBefore;
      if (digits.size() < 2) digits.insert(0, 1, '0');
    }
    text += digits;
  }
  if (fieldSet & kFieldSecond) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%09lu", static_cast<unsigned long>(interval.intval.day_second.fraction % 1000000000UL));
    if (interval.intval.day_second.fraction > 999999999UL) return fail(kState22015);
    // Digits past the wanted precision must be zero: half a second fails at precision 0.
    for (int i = secondsPrecision; i < 9; ++i)
      if (fraction[i] != '0') return fail(kState22015);
    if (secondsPrecision > 0) text += "." + std::string(fraction, static_cast<size_t>(secondsPrecision));
  }
  text += "' ";
  const FieldInfo* first = nullptr;
  const FieldInfo* last = nullptr;
  for (const FieldInfo& info : kFields) {
    if (!(fieldSet & info.field)) continue;
    if (first == nullptr) first = &info;
    last = &info;
  }
  text += std::string(first->name) + "(" + std::to_string(leadingPrecision);
  // A single field gets one precision, so an interval of seconds alone ends in SECOND(2) without
  // its seconds precision.
  if (first == last) {
    text += ")";
  } else {
    text += ") TO " + std::string(last->name);
    if (last->field == kFieldSecond) text += "(" + std::to_string(secondsPrecision) + ")";
  }
  // The extra one is for the ending zero. Nothing is written to out when the text does not fit.
  if (text.size() + 1 > outSize) return fail(kState22003);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return kQeSuccess;
}

QeStatus BaseConvertInterval(int16_t fromCode, const SQL_INTERVAL_STRUCT& value, int16_t toCode,
                             SQL_INTERVAL_STRUCT* out) {
  int16_t fromClass, toClass;
  uint16_t fromSet, toSet;
  getMeaningfulIntervalFields(fromCode, &fromClass, &fromSet);
  getMeaningfulIntervalFields(toCode, &toClass, &toSet);
  // A month has no fixed number of days, so the classes cannot be converted into each other. An
  // unknown target code also ends here, as its class differs from a valid source's.
  if (fromClass == kIntervalNoClass || fromClass != toClass) return fail(kState07006);
  uint64_t total = 0;
  for (const FieldInfo& info : kFields)
    if (fromSet & info.field) total += static_cast<uint64_t>(fieldValue(value, info.field)) * info.unit;
  SQL_INTERVAL_STRUCT result;
  std::memset(&result, 0, sizeof result);
  result.interval_type = static_cast<SQLINTERVAL>(toCode);
  result.interval_sign = value.interval_sign;
  bool leading = true;
  for (const FieldInfo& info : kFields) {
    if (!(toSet & info.field)) continue;
    uint64_t amount = total / info.unit;
    // Just the leading field can be too large: after it the rest is smaller than its unit, which
    // keeps the later fields in range. 4294967295 days into seconds fails here.
    if (leading && amount > 4294967295ULL) return fail(kState22015);
    *fieldSlot(&result, info.field) = static_cast<SQLUINTEGER>(amount);
    total -= amount * info.unit;
    leading = false;
  }
  // What is left is smaller than the target's last unit: 90 minutes into hours gives 1 hour and
  // leaves 1800 seconds. The value is cut, not rounded, and the call still succeeds with one
  // warning, even if a fraction is lost as well.
  bool remainderLost = total != 0;
  // The fraction counts only when the source has a seconds field; otherwise it is ignored without
  // a warning.
  if (fromClass == kIntervalDayTime && (fromSet & kFieldSecond)) {
    if (toSet & kFieldSecond) result.intval.day_second.fraction = value.intval.day_second.fraction;
    else if (value.intval.day_second.fraction != 0) remainderLost = true;
  }
  if (remainderLost) addOdbcWarning(kState01S07);
  *out = result;
  return kQeSuccess;
}
