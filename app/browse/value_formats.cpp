// Number, date and time display texts.
#include "value_formats.h"

#include <cctype>
#include <cstring>

#include "core/calendar.h"
#include "core/byte_order.h"
#include "general_number.h"

namespace tabulo::browse {
namespace {

// Turns stored field texts into the texts shown on screen, following a packed style block and the
// document's own separators and orders. FormatValueByType cuts the block into its number, date and
// time parts and calls the formatter for the data type, which parses the text, builds the result
// and adds its signs or fixed texts. Numbers stay decimal digit strings throughout, so rounding
// and percent lose nothing to floating point. Dates and times that do not parse come back as they
// were typed.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Pascal(const uint8_t* p, int most) {
  // The stored length is capped at the room the style has for the string, so a larger length byte
  // cannot pull in the bytes behind it.
  int length = p[0] < most ? p[0] : most;
  return std::string(reinterpret_cast<const char*>(p + 1), length);
}

uint16_t Word(const uint8_t* p) {
  // Copied byte by byte, since the word may lie at an odd address in the style.
  uint16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

std::string SeparatorText(uint16_t character, char fallback) {
  if (character == 0) return std::string(1, fallback);
  std::string text;
  // A non-zero high byte is the first half of a two-byte character and is written before the low
  // one. A word of 0 means the style sets none, and the fallback stands in.
  if (character >> 8) text += char(character >> 8);
  text += char(character & 0xFF);
  return text;
}

std::string Filled(int64_t n, int fill) {
  // The sign is dropped; callers add their own. Fill 1 turns 7 into "07", fill 2 into " 7", and
  // other values pad nothing.
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < 2 && fill == 1) digits = "0" + digits;
  if (digits.size() < 2 && fill == 2) digits = " " + digits;
  return digits;
}

// Days from 1 Jan 1904 (a Friday) for the weekday.
int Weekday(int year, int month, int day) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the year before, which puts the leap day at the end of
  // the year. For 1 January 1904 the sum is 1903 + 475 - 19 + 4 + 0 + 1 = 2364, and 2364 % 7 = 5,
  // a Friday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;  // 0 Sunday
}

}  // namespace

std::string RoundDigits(const std::string& digits, int places) {
  auto point = digits.find('.');
  std::string integer = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  // Enough places already, so zeros are only added: "3" at 2 places gives "3.00".
  if (places >= 0 && int(fraction.size()) <= places) {
    fraction.append(size_t(places) - fraction.size(), '0');
    return places > 0 ? integer + "." + fraction : integer;
  }
  std::string all = integer + fraction;
  // Negative places round to the left of the point: "1250" at -2 keeps 2 digits and becomes
  // "1300". If not even the position before the first digit is kept, the result is "0".
  int keep = int(integer.size()) + places;  // digits kept from the left
  if (keep < 0) return "0";
  // The first dropped digit decides, with 5 rounding up. It exists, because here the fraction is
  // longer than `places` or `places` is negative.
  bool up = all[size_t(keep)] > '4';
  std::string kept = all.substr(0, size_t(keep));
  if (up) {
    // The carry runs left through the nines and may add a digit: "9.99" at 1 place keeps "99",
    // which becomes "100" and then "10.0".
    int i = int(kept.size()) - 1;
    while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
    if (i >= 0) ++kept[size_t(i)];
    else kept = "1" + kept;
  }
  std::string whole, part;
  if (places > 0) {
    // Split counting from the right, as a carry may have made the whole part longer.
    whole = kept.substr(0, kept.size() - size_t(places));
    part = kept.substr(kept.size() - size_t(places));
  } else {
    whole = kept.empty() ? "" : kept + std::string(size_t(-places), '0');
  }
  size_t nonZero = whole.find_first_not_of('0');
  whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
  return places > 0 ? whole + "." + part : whole;
}

bool ParseNumberText(const std::string& text, const DocFormats& doc, std::string* canonical) {
  std::string digits;
  bool negative = false, point = false, any = false;
  // The text is read with the separators it was stored with, if the document has them, and
  // otherwise with those used for display.
  const char decimal = doc.storedDecimal != 0 ? doc.storedDecimal : doc.decimal;
  const char thousands = doc.storedThousands != 0 ? doc.storedThousands : doc.thousands;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      any = true;
    } else if (c == decimal && !point) {
      digits += '.';
      point = true;
    } else if (c == '-' && !any && !negative) {
      // A minus counts only before the first digit.
      negative = true;
    } else if (c == thousands && any && !point) {
      continue;
    } else if (static_cast<unsigned char>(c) <= ' ' && !any) {
      continue;
    } else if (any) {
      // The first other character after a digit ends the number, so "12 kg 5" is 12; before any
      // digit such characters are passed over.
      break;
    }
  }
  if (!any) return false;
  // Leading zeros go but one stays before a point: "007" becomes "7" and ".5" becomes "0.5".
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) digits = "0";
  else if (digits[first] == '.') digits = "0" + digits.substr(first);
  else digits = digits.substr(first);
  // Only digits behind a point lose trailing zeros, or "100" would shrink to "1".
  if (point) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  *canonical = (negative ? "-" : "") + digits;
  return true;
}

std::string FormatNumberValue(const std::string& text, const uint8_t* f, const DocFormats& doc,
                              bool* negativeColour) {
  *negativeColour = false;
  uint16_t flags = Word(f);
  if ((flags & kNumberAsEntered) || text == "?") return text;
  // Parsing skips leading white space, so tabs are collected here and put back before the
  // formatted text. Leading spaces are not kept.
  std::string leadingTabs;
  for (char c : text) {
    if (static_cast<unsigned char>(c) > ' ') break;
    if (c == '\t') leadingTabs += c;
  }
  std::string canonical;
  if (!ParseNumberText(text, doc, &canonical)) return (flags & kNumberExponent) ? text : "";
  // The parser keeps a minus typed before a zero, so "-0" has to count as zero too.
  bool zero = canonical == "0" || canonical == "-0";
  if (flags & kNumberBoolean) return leadingTabs + Pascal(zero ? f + 28 : f + 20, 7);
  bool negative = canonical[0] == '-';
  std::string digits = negative ? canonical.substr(1) : canonical;
  std::string decimal = SeparatorText(Word(f + 12), doc.decimal);
  // The general format shows the sign and the digits alone.
  if (flags & kNumberExponent) return leadingTabs + (negative && !zero ? "-" : "") + GeneralNumberText(digits, decimal);
  if (zero && (flags & kNumberZeroEmpty)) return leadingTabs;
  std::string thousands = SeparatorText(Word(f + 10), doc.thousands);
  bool percent = (flags & kNumberSymbol) && (flags & kNumberPercent);
  // Multiplies by 100 by moving the point over two digits: "0.075" gives "007" and "5", so "7.5",
  // while "1" is padded with zeros to "100".
  if (percent) {
    auto point = digits.find('.');
    std::string integer = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
    fraction.resize(fraction.size() < 2 ? 2 : fraction.size(), '0');
    integer += fraction.substr(0, 2);
    fraction = fraction.substr(2);
    size_t nz = integer.find_first_not_of('0');
    integer = nz == std::string::npos ? "" : integer.substr(nz);
    digits = integer + (fraction.empty() ? "" : "." + fraction);
  }
  // Rounds after the percent shift, so the places count the digits shown. The count is read as
  // signed, which lets a style round to tens or hundreds.
  if (flags & kNumberFixed) digits = RoundDigits(digits, int16_t(Word(f + 18)));
  auto point = digits.find('.');
  std::string integer = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  // Only a zero before a fraction is dropped; a plain "0" must stay or nothing would be shown.
  if (integer == "0" && !doc.leadingZero && !fraction.empty()) integer.clear();
  if (flags & kNumberThousands) {
    std::string grouped;
    for (size_t i = 0; i < integer.size(); ++i) {
      // A separator goes in wherever the digits left are a multiple of three: "1234567" gets one
      // before the 2 and one before the 5.
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += thousands;
      grouped += integer[i];
    }
    integer = grouped;
  }
  if (integer.empty() && doc.leadingZero) integer = "0";
  std::string body = integer + (fraction.empty() ? "" : decimal + fraction);
  bool signed_ = negative && !zero;
  auto addSymbol = [&](std::string s) {
    if (percent) return s + doc.percent;
    if (!(flags & kNumberSymbol)) return s;
    std::string symbol = Pascal(f + 4, 5);
    return (flags & kNumberSymbolLeads) ? symbol + s : s + symbol;
  };
  auto addSign = [&](std::string s) {
    if (!signed_) return s;
    switch (f[3]) {
      case 0: return doc.minus.substr(0, 1) + s;
      case 1: return s + doc.minus.substr(0, 1);
      case 2: return doc.brackets.substr(0, 1) + s + doc.brackets.substr(1, 1);
      case 3: return doc.angles.substr(0, 1) + s + doc.angles.substr(1, 1);
      case 4: return s + doc.trailingText;
      default: return s;
    }
  };
  // The order decides what stands next to the digits: with a leading "$" and a leading minus, sign
  // first gives "$-5" and symbol first "-$5".
  std::string result = (flags & kNumberSignFirst) ? addSymbol(addSign(body)) : addSign(addSymbol(body));
  if (signed_) *negativeColour = (flags & kNumberNegativeColour) != 0;
  return leadingTabs + result;
}

bool ParseDateText(const std::string& text, const DocFormats& doc, int* year, int* month, int* day) {
  int parts[3] = {0, 0, 0}, digitsOf[3] = {0, 0, 0}, count = 0;
  bool inNumber = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Any run of other characters separates numbers, and a fourth number makes the text no date.
      if (!inNumber && count == 3) return false;
      if (!inNumber) ++count;
      inNumber = true;
      parts[count - 1] = parts[count - 1] * 10 + (c - '0');
      ++digitsOf[count - 1];
      // Stops a long run of digits before it can overflow an int.
      if (parts[count - 1] > 99999) return false;
    } else {
      inNumber = false;
    }
  }
  if (count != 3) return false;
  static const int kOrder[6][3] = {{1, 2, 0}, {2, 1, 0}, {0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 2, 1}};
  const int* order = kOrder[doc.dateOrder >= 0 && doc.dateOrder < 6 ? doc.dateOrder : 0];
  // order[i]: which element (0 year, 1 month, 2 day) the i-th number is.
  int values[3] = {}, yearDigits = 4;
  for (int i = 0; i < 3; ++i) {
    // With order 0 the text "3/14/2024" fills month 3, day 14 and year 2024.
    values[order[i]] = parts[i];
    if (order[i] == 0) yearDigits = digitsOf[i];
  }
  *year = values[0];
  // The number of digits typed decides, not the value: "29" becomes 2029 and "30" becomes 1930,
  // but "0029" stays year 29.
  if (yearDigits <= 2) *year += *year < 30 ? 2000 : 1900;
  *month = values[1];
  *day = values[2];
  return calendar::IsValidDate(*year, *month, *day);
}

std::string FormatDateValue(const std::string& text, const uint8_t* f, const DocFormats& doc) {
  uint8_t kind = f[0];
  if (kind == 0) return text;
  int year = 0, month = 0, day = 0;
  if (!ParseDateText(text, doc, &year, &month, &day)) return text;
  auto element = [&](int code) -> std::string {
    // The document's name tables come first, with the English ones as the fallback.
    const char* const* months = doc.monthNames ? doc.monthNames : kMonths;
    const char* const* weekdays = doc.weekdayNames ? doc.weekdayNames : kWeekdays;
    switch (code) {
      case 1: return Filled(day, f[3]);
      case 2: return std::string(weekdays[Weekday(year, month, day)]).substr(0, 3);
      case 3: return weekdays[Weekday(year, month, day)];
      case 4: return Filled(month, f[2]);
      case 5: return std::string(months[month - 1]).substr(0, 3);
      case 6: return months[month - 1];
      case 7: return Filled(year % 100, 1);
      case 8: {
        std::string y = std::to_string(year);
        return std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
      }
      // Months 1 to 3 give 1; for May (5 - 1) / 3 + 1 is 2.
      case 9: return "Q" + std::to_string((month - 1) / 3 + 1);
      case 10: return "Quarter " + std::to_string((month - 1) / 3 + 1);
      default: return "";
    }
  };
  if (kind == 2 || kind == 7) {
    // The same six orders as in ParseDateText, written as element codes (4 month, 1 day, 0 year).
    // Both tables must change together, or a date would be shown in another order than it is read.
    static const int kOrder[6][3] = {{4, 1, 0}, {1, 4, 0}, {0, 4, 1}, {4, 0, 1}, {1, 0, 4}, {0, 1, 4}};
    const int* order = kOrder[doc.dateOrder >= 0 && doc.dateOrder < 6 ? doc.dateOrder : 0];
    std::string result;
    for (int i = 0; i < 3; ++i) {
      if (i) result += doc.dateSeparator;
      result += order[i] == 0 ? element(kind == 2 ? 7 : 8) : element(order[i]);
    }
    return result;
  }
  std::string result = Pascal(f + 10, 7);
  if (kind == 1) {
    // Four elements, each followed by its own text of a length byte and 7 characters; the last one
    // ends exactly at the end of the 50-byte block.
    for (int i = 0; i < 4; ++i) result += element(f[6 + i]) + Pascal(f + 18 + 8 * i, 7);
    return result;
  }
  // The long layouts: weekday, month name, day, year; shorter forms for kinds 3 to 5.
  std::string weekday = kind == 5 ? element(2) + ", " : kind == 6 ? element(3) + ", " : "";
  // For 14 March 2024 kind 3 gives "Mar 14, 2024", kind 5 "Thu, Mar 14, 2024" and kind 6
  // "Thursday, March 14, 2024".
  std::string monthName = (kind == 3 || kind == 5) ? element(5) : element(6);
  return weekday + monthName + " " + element(1) + ", " + element(8);
}

bool ParseTimeText(const std::string& text, const DocFormats& doc, int64_t* seconds) {
  int64_t parts[3] = {0, 0, 0};
  int count = 0;
  bool inNumber = false, negative = false, pm = false, am = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (!inNumber && count == 3) return false;
      if (!inNumber) ++count;
      inNumber = true;
      parts[count - 1] = parts[count - 1] * 10 + (c - '0');
      // Keeps the sum of seconds far inside 64 bits however many digits are typed.
      if (parts[count - 1] > 9999999) return false;
    } else {
      inNumber = false;
      if (c == '-' && count == 0) negative = true;
      char u = char(std::toupper(static_cast<unsigned char>(c)));
      if (u == 'P') pm = true;
      if (u == 'A') am = true;
    }
  }
  if (count == 0) return false;
  int64_t hours = parts[0];
  // "7:30 pm" becomes 19 hours, 70200 seconds. Noon stays 12, and "12 am" becomes 0.
  if (pm && hours < 12) hours += 12;
  if (am && hours == 12) hours = 0;
  *seconds = (hours * 3600 + parts[1] * 60 + parts[2]) * (negative ? -1 : 1);
  return true;
}

std::string FormatTimeValue(const std::string& text, const uint8_t* f, const DocFormats& doc) {
  uint16_t flags = Word(f);
  if (flags & kTimeAsEntered) return text;
  int64_t total = 0;
  if (!ParseTimeText(text, doc, &total)) return text;
  bool twentyFour = (flags & kTime24) != 0;
  // A 12-hour clock shows a time of day, so the total is wrapped into one day: 25 hours shows as 1
  // and minus 1 hour as 23. The second remainder is needed because C++ keeps the sign. The 24-hour
  // form keeps long and negative durations.
  if (!twentyFour) total = ((total % 86400) + 86400) % 86400;
  bool negative = total < 0;
  int64_t magnitude = negative ? -total : total;
  int64_t hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
  bool beforeNoon = hours < 12;
  std::string separator = SeparatorText(Word(f + 6), doc.timeSeparator);
  std::string result;
  if (flags & kTimeHours) {
    int64_t shown = hours;
    if (!twentyFour) {
      if (shown > 12) shown -= 12;
      if (shown == 0) shown = 12;
    }
    result += Filled(shown, f[3]);
    if (flags & (kTimeMinutes | kTimeSeconds)) result += separator;
    // Each unit shown is set to 0, so that only units left out carry over into the next smaller
    // one.
    hours = 0;
  }
  if (flags & kTimeMinutes) {
    // Without an hours part 1:30 shows as 90 minutes; with seconds alone it shows as 5400.
    result += Filled(minutes + 60 * hours, f[4]);
    if (flags & kTimeSeconds) result += separator;
    minutes = 0;
    hours = 0;
  }
  if (flags & kTimeSeconds) result += Filled(seconds + 60 * minutes + 3600 * hours, f[4]);
  if (negative) result = "-" + result;
  // The 24-hour text holds up to 9 characters, the morning and afternoon texts 7.
  std::string suffix = twentyFour ? Pascal(f + 24, 9) : Pascal(beforeNoon ? f + 8 : f + 16, 7);
  bool leads = twentyFour ? (flags & kTime24SuffixLeads) != 0 : (flags & kTimeNoonTextLeads) != 0;
  return leads ? suffix + result : result + suffix;
}

bool FormatValueByType(std::string* text, const uint8_t* fieldStyle, uint8_t dataType, bool formatted,
                       const DocFormats& doc) {
  uint8_t number[36], date[50], time[34];
  // Works on copies, because the flags set below must not reach the caller's style. The three
  // parts lie end to end, so the style must hold at least 138 bytes.
  std::memcpy(number, fieldStyle + 18, 36);
  std::memcpy(date, fieldStyle + 54, 50);
  std::memcpy(time, fieldStyle + 104, 34);
  // An unformatted value goes through the same formatters with their "as entered" settings, which
  // hand the text back unchanged.
  if (!formatted) {
    number[0] |= kNumberAsEntered;
    date[0] = 0;
    time[0] |= kTimeAsEntered;
  }
  bool negative = false;
  if (dataType == 2) *text = FormatNumberValue(*text, number, doc, &negative);
  else if (dataType == 3) *text = FormatDateValue(*text, date, doc);
  else if (dataType == 4) *text = FormatTimeValue(*text, time, doc);
  // Applies to every data type, including those with no formatter, whose text is otherwise left
  // alone.
  if (text->size() > 255) text->resize(255);
  return negative;
}

}  // namespace tabulo::browse
