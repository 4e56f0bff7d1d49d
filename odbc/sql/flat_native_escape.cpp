// The engine's answer to ODBC escape clauses: dates, times and timestamps
// become the engine's {m/d/yyyy} constants, and scalar functions are renamed
// to the engine's own (CONCAT becomes "+", IFNULL and FLOOR an IIF); a LIKE escape of
// "\" is the engine's own escape character already; anything else is
// refused with 6022.
#include <cstring>
#include <string>
#include <vector>

#include "base_error.h"
#include "flat_connection.h"

namespace {

enum EscapeKind : int {
  kEscapeTime = 0,
  kEscapeDate = 1,
  kEscapeTimestamp = 2,
  kEscapeFunction = 3,
  kEscapeLike = 5,
  kEscapeBinary = 21,
  kEscapeBit = 22,
};

struct Renaming {
  int function;
  const char* engineName;
};

const Renaming kRenamings[] = {
    {2, "CHR"},    {6, "LOWER"},  {7, "LEFT"},   {8, "LTRIM"},  {9, "LEN"},       {13, "RIGHT"},
    {14, "RTRIM"}, {16, "SPACE"}, {17, "SUBSTR"}, {18, "UPPER"}, {32, "MOD"},
    {34, "POW"},   {37, "ROUND"}, {43, "DATE"},  {46, "DAY"},   {47, "DAYOFWEEK"}, {51, "MONTH"},
    {59, "YEAR"},  {61, "USERNAME"},
};

constexpr int kFunctionConcat = 3;
constexpr int kFunctionFloor = 29;
constexpr int kFunctionIfNull = 63;

QeStatus unsupported() {
  addOdbcError(kState42000, 6022);
  return kQeFailure;
}

// The arguments inside "(a, b)", split at commas outside quotes and nested
// parentheses.
std::vector<std::string> splitArguments(const std::string& body) {
  std::vector<std::string> arguments;
  size_t open = body.find('(');
  size_t close = body.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return arguments;
  int depth = 0;
  char quote = 0;
  std::string current;
  for (size_t i = open + 1; i < close; ++i) {
    char c = body[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      arguments.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  arguments.push_back(current);
  return arguments;
}

// "yyyy-mm-dd" as the engine's "mm/dd/yyyy"; false for a malformed text.
bool engineDate(const std::string& text, std::string* out) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  *out = text.substr(5, 2) + "/" + text.substr(8, 2) + "/" + text.substr(0, 4);
  return true;
}

}  // namespace

QeStatus FlatConnection::expandNativeEscape(int escapeKind, int function, const char* body, size_t length,
                                            std::string* output) {
  FlatEscapeTypes types;
  types.time = findTypeInfoBySqlType(SQL_TYPE_TIME) != 0xFFFF || findTypeInfoBySqlType(SQL_TIME) != 0xFFFF;
  types.timestamp =
      findTypeInfoBySqlType(SQL_TYPE_TIMESTAMP) != 0xFFFF || findTypeInfoBySqlType(SQL_TIMESTAMP) != 0xFFFF;
  return flatExpandNativeEscape(escapeKind, function, std::string(body, length), types, output);
}

QeStatus flatExpandNativeEscape(int escapeKind, int function, const std::string& text, FlatEscapeTypes types,
                                std::string* output) {
  switch (escapeKind) {
    case kEscapeTime:
      if (!types.time || text.size() < 8) return unsupported();
      *output += "{" + text.substr(0, 8) + "}";
      return kQeSuccess;
    case kEscapeDate:
    case kEscapeTimestamp: {
      std::string date;
      if (!engineDate(text, &date)) return unsupported();
      *output += "{" + date;
      if (escapeKind == kEscapeTimestamp && types.timestamp && text.size() >= 19) *output += text.substr(10, 9);
      *output += "}";
      return kQeSuccess;
    }
    case kEscapeFunction: {
      if (function == kFunctionFloor) {
        // The engine's INT cuts towards zero; below zero the floor is one
        // less whenever something was cut.
        std::vector<std::string> arguments = splitArguments(text);
        if (arguments.size() != 1) {
          addOdbcError(kState42000, 6040);
          return kQeFailure;
        }
        const std::string cut = "INT(" + arguments[0] + ")";
        *output += "IIF((" + arguments[0] + ")<" + cut + "," + cut + "-1," + cut + ")";
        return kQeSuccess;
      }
      if (function == kFunctionConcat || function == kFunctionIfNull) {
        std::vector<std::string> arguments = splitArguments(text);
        if (arguments.size() != 2) {
          addOdbcError(kState42000, 6040);
          return kQeFailure;
        }
        if (function == kFunctionConcat)
          *output += "((" + arguments[0] + ")+(" + arguments[1] + "))";
        else
          *output += "IIF((" + arguments[0] + ")IS NOT NULL," + arguments[0] + "," + arguments[1] + ")";
        return kQeSuccess;
      }
      for (const Renaming& renaming : kRenamings) {
        if (renaming.function != function) continue;
        *output += renaming.engineName;
        *output += text;
        return kQeSuccess;
      }
      return unsupported();
    }
    case kEscapeLike: {
      // The engine's LIKE always escapes with a backslash; another escape
      // character would change what the pattern means.
      std::string character = text;
      if (character.size() >= 2 && character.front() == '\'' && character.back() == '\'')
        character = character.substr(1, character.size() - 2);
      if (character != "\\") return unsupported();
      return kQeSuccess;
    }
    case kEscapeBinary:
      *output += "'" + text + "'";
      return kQeSuccess;
    case kEscapeBit:
      *output += text.substr(0, 1);
      return kQeSuccess;
    default:
      return unsupported();
  }
}
