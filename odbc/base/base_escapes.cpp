// The ODBC escape clauses, in braces or in the vendor form
// (--(*vendor(Microsoft),product(ODBC) ... *)--), rewritten before the
// engine sees the text. Escapes may nest ({fn ucase({fn lcase(x)})});
// literals in quotes are copied untouched. A brace that opens no known
// escape stays as it is; a vendor escape that names none is refused.
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "base_connection.h"
#include "base_error.h"
#include "base_sql_string.h"
#include "qe_text.h"

namespace {

// Rewrites the ODBC escapes of a statement text in one pass from left to right, copying everything
// else. baseExpandEscapes drives it: escapeEnd finds where an escape stops, a vendor prefix is
// stripped, and the first word picks the branch. The body goes through a recursive call first, so
// inner escapes are already rewritten when the outer one is handled. The connection writes the
// native form through expandNativeEscape; with a null connection a neutral form is written
// instead. Refusals found here are queued on the thread's current error list, and any failure
// stops the whole expansion with the output partly written.
constexpr uint16_t kUnrecognizableEscape = 6005;
constexpr uint16_t kUnendedEscape = 6021;
constexpr uint16_t kUnsupportedEscape = 6022;
constexpr uint16_t kMalformedVendorEscape = 6028;
constexpr uint16_t kUnknownFunction = 6027;
constexpr uint16_t kBadDateEscape = 6029;
constexpr uint16_t kBadTimeEscape = 6030;
constexpr uint16_t kBadTimestampEscape = 6031;
constexpr uint16_t kMissingFunctionName = 6049;

// These go to expandNativeEscape as its first argument. The interval kinds 8 to 20 from
// intervalKind travel the same way, so a new kind must stay clear of that range.
enum EscapeKind : int { kTime = 0, kDate = 1, kTimestamp = 2, kFunction = 3, kLikeEscape = 5, kBinary = 21, kBit = 22 };

// The length of four is built into bodyStart and into the skips of three in escapeEnd; the closing
// mark has the same length for the same reason.
constexpr char kVendorOpen[] = "--(*";
constexpr char kVendorClose[] = "*)--";

// compare clamps to the end of the text, so a tail shorter than the prefix is simply unequal; at
// must not exceed the text's size.
bool startsWith(const std::string& text, size_t at, const char* prefix) {
  return text.compare(at, std::strlen(prefix), prefix) == 0;
}

// The interval type of an INTERVAL escape's text (8 to 20), searched in
// this order; 0 when it names no field.
int intervalKind(const std::string& body) {
  std::string text = body;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&text](const char* word) { return text.find(word) != std::string::npos; };
  // The ranges are tested before the single fields because they contain their words: "'1-6' YEAR
  // TO MONTH" must give 14, not the 8 of YEAR. Each result is seven more than the code
  // base_interval.cpp uses for the same fields, as 17 and 10 for day to second.
  if (has("TO MONTH")) return 14;
  if (has("YEAR")) return 8;
  if (has("MONTH")) return 9;
  if (has("TO HOUR")) return 15;
  // The end field is known here, so the start field decides: "HOUR TO MINUTE" gives 18. An end
  // without a larger start field gives 0, which the caller refuses.
  if (has("TO MIN")) return has("DAY") ? 16 : has("HOUR") ? 18 : 0;
  if (has("TO SEC")) return has("DAY") ? 17 : has("HOUR") ? 19 : has("MIN") ? 20 : 0;
  if (has("DAY")) return 10;
  if (has("HOUR")) return 11;
  if (has("MIN")) return 12;
  if (has("SEC")) return 13;
  return 0;
}

// The scalar functions of the escapes and the numbers the connection is
// given for them, in the order they are searched.
struct ScalarFunction {
  const char* name;
  int number;
};
// The numbers are not positions (LTRIM is 8 but stands after LOCATE, 10), and the connection
// receives them as they are, so entries may move but must keep their numbers. None may be 0, which
// lookUpScalarFunction returns for a failure.
const ScalarFunction kScalarFunctions[] = {
    {"ASCII", 1},         {"CHAR", 2},           {"CONCAT", 3},        {"DIFFERENCE", 4},   {"INSERT", 5},
    {"LCASE", 6},         {"LEFT", 7},           {"LENGTH", 9},        {"LOCATE", 10},      {"LTRIM", 8},
    {"REPEAT", 11},       {"REPLACE", 12},       {"RIGHT", 13},        {"RTRIM", 14},       {"SOUNDEX", 15},
    {"SPACE", 16},        {"SUBSTRING", 17},     {"UCASE", 18},        {"ABS", 19},         {"ACOS", 20},
    {"ASIN", 21},         {"ATAN", 22},          {"ATAN2", 23},        {"CEILING", 24},     {"COS", 25},
    {"COT", 26},          {"DEGREES", 27},       {"EXP", 28},          {"FLOOR", 29},       {"LOG", 30},
    {"LOG10", 31},        {"MOD", 32},           {"PI", 33},           {"POWER", 34},       {"RADIANS", 35},
    {"RAND", 36},         {"ROUND", 37},         {"SIGN", 38},         {"SIN", 39},         {"SQRT", 40},
    {"TAN", 41},          {"TRUNCATE", 42},      {"CURDATE", 43},      {"CURTIME", 44},     {"DAYNAME", 45},
    {"DAYOFMONTH", 46},   {"DAYOFWEEK", 47},     {"DAYOFYEAR", 48},    {"HOUR", 49},        {"MINUTE", 50},
    {"MONTH", 51},        {"MONTHNAME", 52},     {"NOW", 53},          {"QUARTER", 54},     {"SECOND", 55},
    {"EXTRACT", 60},      {"TIMESTAMPADD", 56},  {"TIMESTAMPDIFF", 57}, {"WEEK", 58},       {"YEAR", 59},
    {"USER", 61},         {"DATABASE", 62},      {"IFNULL", 63},       {"CONVERT", 64},     {"SECONDS_SINCE_MIDNIGHT", 65},
    {"JULIAN_DAY", 66},
};

// The number of the function named at the start of `body` ("ucase(x)"),
// with `arguments` set to the rest; 0 after queuing 6049 or 6027.
int lookUpScalarFunction(const std::string& body, std::string& arguments) {
  // The whole name is taken before any comparison, so ATAN2 cannot be mistaken for ATAN, nor
  // MONTHNAME for MONTH.
  size_t end = 0;
  while (end < body.size() && (std::isalnum(static_cast<unsigned char>(body[end])) != 0 || body[end] == '_')) ++end;
  if (end == 0) {
    addOdbcError(kState42000, kMissingFunctionName);
    return 0;
  }
  std::string name = body.substr(0, end);
  for (const ScalarFunction& function : kScalarFunctions) {
    if (!strEqualCi(name.c_str(), function.name)) continue;
    // Space between the name and its arguments is dropped: "ucase (x)" leaves "(x)". A name with
    // nothing after it leaves an empty string.
    size_t rest = end;
    while (rest < body.size() && std::isspace(static_cast<unsigned char>(body[rest])) != 0) ++rest;
    arguments = body.substr(rest);
    return function.number;
  }
  addOdbcError(kState42000, kUnknownFunction) << name;
  return 0;
}

// The body of a quoted escape without its apostrophes.
std::string unquoted(const std::string& body) {
  // The size test keeps a lone apostrophe from counting as both the opening and the closing one.
  if (body.size() > 1 && body.front() == '\'' && body.back() == '\'') return body.substr(1, body.size() - 2);
  return body;
}

// The end of the escape opened at `open` (the index of its "}" or the
// start of its "*)--"), skipping quoted text and nested escapes of either
// form; npos when it is never closed.
size_t escapeEnd(const std::string& text, size_t open) {
  // A stack of the closers still expected, the innermost last. Matching just the top one keeps a
  // "}" inside a vendor escape, or a "*)--" inside braces, from ending the wrong level.
  std::vector<char> closers;
  for (size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      // A doubled quote needs no special case: in 'it''s' the first literal ends at the second
      // apostrophe and the next begins at the third. A quote never closed leaves the escape
      // without an end.
      size_t close = text.find(c, i + 1);
      if (close == std::string::npos) return std::string::npos;
      i = close;
    } else if (c == '{') {
      closers.push_back('}');
    } else if (startsWith(text, i, kVendorOpen)) {
      closers.push_back('*');
      // With the loop's own step this passes all four characters of the opening.
      i += 3;
    } else if (!closers.empty() && closers.back() == '}' && c == '}') {
      closers.pop_back();
      if (closers.empty()) return i;
    } else if (!closers.empty() && closers.back() == '*' && startsWith(text, i, kVendorClose)) {
      closers.pop_back();
      if (closers.empty()) return i;
      i += 3;
    }
  }
  return std::string::npos;
}

// Removes the vendor form's VENDOR(MICROSOFT),PRODUCT(ODBC) from the start
// of `inner`; false when it is not there.
bool stripVendorPrefix(std::string& inner) {
  // Each piece is matched without regard to case and may have space before it, so "vendor
  // (Microsoft) , product (ODBC)" is accepted too.
  const char* const words[] = {"VENDOR", "(", "MICROSOFT", ")", ",", "PRODUCT", "(", "ODBC", ")"};
  size_t at = 0;
  for (const char* word : words) {
    while (at < inner.size() && std::isspace(static_cast<unsigned char>(inner[at])) != 0) ++at;
    size_t length = std::strlen(word);
    // Because inner is erased only after the last piece matches, a failure leaves it unchanged.
    if (inner.size() - at < length || !strEqualCi(inner.substr(at, length).c_str(), word)) return false;
    at += length;
  }
  inner.erase(0, at);
  return true;
}

// Text made up of space alone gives an empty string.
std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
  return text.substr(begin, end - begin);
}

// A date, time or timestamp literal (without its quotes): digits
// everywhere but at the separators, whatever characters those are.
bool literalShapeOk(int kind, const std::string& value) {
  auto digitsExceptAt = [&value](std::initializer_list<size_t> separators) {
    for (size_t i = 0; i < value.size(); ++i) {
      bool separator = false;
      for (size_t at : separators) separator = separator || at == i;
      if (!separator && std::isdigit(static_cast<unsigned char>(value[i])) == 0) return false;
    }
    return true;
  };
  // Only the shape is tested, not the calendar: 2024-99-99 passes.
  if (kind == kDate) return value.size() == 10 && digitsExceptAt({4, 7});
  if (kind == kTime) return value.size() == 8 && digitsExceptAt({2, 5});
  // Nineteen characters have no fraction. From 21 to 29 there is a separator at 19 and one to nine
  // fraction digits; 20 is left out because it would be a separator without digits.
  return (value.size() == 19 || (value.size() >= 21 && value.size() <= 29)) && digitsExceptAt({4, 7, 10, 13, 16, 19});
}

}  // namespace

QeStatus baseExpandEscapes(const std::string& text, std::string& out, BaseEscapeResult& result,
                           BaseConnection* connection) {
  // Cleared before text is read, so the two must not be the same string; the recursive calls below
  // each use a string of their own.
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      size_t close = text.find(c, i + 1);
      // Outside an escape an unclosed quote is no error: the rest of the text is copied as it
      // stands.
      size_t end = close == std::string::npos ? text.size() : close + 1;
      out.append(text, i, end - i);
      i = end - 1;
      continue;
    }
    bool vendor = startsWith(text, i, kVendorOpen);
    if (c != '{' && !vendor) {
      out += c;
      continue;
    }
    size_t close = escapeEnd(text, i);
    if (close == std::string::npos) {
      addOdbcError(kState42000, kUnendedEscape);
      return kQeFailure;
    }
    // For the vendor form close is the first character of "*)--", for braces it is the "}", so in
    // both cases the body ends just before it.
    size_t bodyStart = i + (vendor ? 4 : 1);
    std::string inner = trimmed(text.substr(bodyStart, close - bodyStart));
    if (vendor && !stripVendorPrefix(inner)) {
      addOdbcError(kState42000, kMalformedVendorEscape);
      return kQeFailure;
    }
    inner = trimmed(inner);
    // The last character of the escape; the loop's step then goes on to the one after it.
    size_t end = vendor ? close + 3 : close;
    size_t space = 0;
    while (space < inner.size() && std::isalpha(static_cast<unsigned char>(inner[space])) != 0) ++space;
    std::string keyword = inner.substr(0, space);
    for (char& k : keyword) k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
    std::string body = trimmed(inner.substr(space));
    std::string expandedBody;
    // In {fn ucase({fn lcase(x)})} this rewrites the lcase escape first, so the connection gets
    // ucase with arguments that hold no known escape. A failure at any depth ends the whole
    // expansion.
    if (baseExpandEscapes(body, expandedBody, result, connection) != kQeSuccess) return kQeFailure;
    // Braces with an empty body can still be ordinary text and go on to the branches below, except
    // for fn, which needs a function name. A vendor escape is already known to be an escape, so it
    // is refused unless it is oj.
    if (body.empty() && keyword != "oj" && (vendor || keyword == "fn")) {
      addOdbcError(kState42000, keyword == "fn" ? kMissingFunctionName : kUnrecognizableEscape);
      return kQeFailure;
    }
    if (keyword == "d" || keyword == "t" || keyword == "ts") {
      int kind = keyword == "d" ? kDate : keyword == "t" ? kTime : kTimestamp;
      // For {d '2024-01-31'} value is the ten characters 2024-01-31. The connection gets them
      // without quotes, while the neutral form keeps the body as written.
      std::string value = unquoted(body);
      if (!literalShapeOk(kind, value)) {
        addOdbcError(kState42000, kind == kDate ? kBadDateEscape : kind == kTime ? kBadTimeEscape : kBadTimestampEscape);
        return kQeFailure;
      }
      if (connection == nullptr) {
        out += body;
      } else if (connection->expandNativeEscape(kind, 0, value.data(), value.size(), &out) != kQeSuccess) {
        return kQeFailure;
      }
    } else if (keyword == "fn") {
      std::string arguments;
      // The name is looked up in the expanded body, so the arguments passed on have their inner
      // escapes rewritten.
      int function = lookUpScalarFunction(expandedBody, arguments);
      if (function == 0) return kQeFailure;
      if (connection == nullptr) {
        out += expandedBody;
      } else if (connection->expandNativeEscape(kFunction, function, arguments.data(), arguments.size(), &out) !=
                 kQeSuccess) {
        return kQeFailure;
      }
    } else if (keyword == "oj") {
      // Just the marks and the word go; the join reaches the output in its standard form.
      out += expandedBody;
    } else if (keyword == "escape") {
      if (connection == nullptr) {
        out += "ESCAPE " + expandedBody;
      } else if (connection->expandNativeEscape(kLikeEscape, 0, expandedBody.data(), expandedBody.size(), &out) !=
                 kQeSuccess) {
        return kQeFailure;
      }
    } else if (keyword == "interval") {
      // The kind is read from the body as written, so native text put in by the connection cannot
      // change it; the text passed on is the expanded one.
      int kind = intervalKind(body);
      if (kind == 0) {
        addOdbcError(kState42000, kUnrecognizableEscape);
        return kQeFailure;
      }
      if (connection == nullptr) {
        out += "INTERVAL " + expandedBody;
      } else if (connection->expandNativeEscape(kind, 0, expandedBody.data(), expandedBody.size(), &out) !=
                 kQeSuccess) {
        return kQeFailure;
      }
    } else if (keyword == "b" || keyword == "l") {
      std::string value = keyword == "b" ? unquoted(body) : expandedBody;
      if (connection == nullptr) {
        out += value;
      } else if (connection->expandNativeEscape(keyword == "b" ? kBinary : kBit, 0, value.data(), value.size(),
                                                &out) != kQeSuccess) {
        return kQeFailure;
      }
    } else if (keyword == "call") {
      out += "CALL " + expandedBody;
    } else if (!inner.empty() && inner[0] == '?') {
      // {?=call p(...)}: a call whose return value is the first marker.
      result.procedureWithReturn = true;
      // Spaces may stand on either side of the "=". In "?= call p(?)" equals is 1 and call is 3,
      // so rest is "call p(?)" and the output "CALL p(?)"; the return marker is not written, and
      // procedureWithReturn alone records it.
      size_t equals = inner.find_first_not_of(' ', 1);
      size_t call = equals == std::string::npos || inner[equals] != '=' ? std::string::npos
                                                                         : inner.find_first_not_of(' ', equals + 1);
      std::string rest = call == std::string::npos ? std::string() : inner.substr(call);
      // The size test also covers a missing "=" and a missing word after it, both of which leave
      // rest empty.
      if (rest.size() < 4 || !strEqualCi(rest.substr(0, 4).c_str(), "call")) {
        addOdbcError(kState42000);
        return kQeFailure;
      }
      std::string callBody;
      if (baseExpandEscapes(trimmed(rest.substr(4)), callBody, result, connection) != kQeSuccess) return kQeFailure;
      out += "CALL " + callBody;
    } else if (vendor) {
      addOdbcError(kState42000, kUnrecognizableEscape);
      return kQeFailure;
    } else {
      // Copied from the original text, braces included, so known escapes nested in it stay
      // unexpanded in the output.
      out.append(text, i, close - i + 1);
    }
    i = end;
  }
  return kQeSuccess;
}

// Writes nothing and refuses each escape it is given. The oj and call forms are written without it
// and so do not depend on it.
QeStatus BaseConnection::expandNativeEscape(int, int, const char*, size_t, std::string*) {
  addOdbcError(kState42000, kUnsupportedEscape);
  return kQeFailure;
}
