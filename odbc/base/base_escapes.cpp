// The ODBC escape clauses in braces, rewritten before the engine sees the
// text. Escapes may nest ({fn ucase({fn lcase(x)})}); literals in quotes are
// copied untouched. A brace that opens no known escape stays as it is.
#include <cctype>

#include "base_error.h"
#include "base_sql_string.h"
#include "qe_text.h"

namespace {

constexpr uint16_t kBadDateEscape = 6029;

// The end of the escape opened at `open` (the index of its "}"), skipping
// quoted text and nested braces; npos when it is never closed.
size_t escapeEnd(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      size_t close = text.find(c, i + 1);
      if (close == std::string::npos) return std::string::npos;
      i = close;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

std::string trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
  return text.substr(begin, end - begin);
}

// A date, time or timestamp literal: its body must be quoted text of the
// right shape.
bool literalShapeOk(const std::string& keyword, const std::string& body) {
  std::string value = body;
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
  auto digitsAt = [&value](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (i >= value.size() || std::isdigit(static_cast<unsigned char>(value[i])) == 0) return false;
    return true;
  };
  if (keyword == "d") return value.size() == 10 && digitsAt(0, 4) && digitsAt(5, 7) && digitsAt(8, 10);
  if (keyword == "t") return value.size() == 8 && digitsAt(0, 2) && digitsAt(3, 5) && digitsAt(6, 8);
  return value.size() == 19 || value.size() > 20;
}

}  // namespace

QeStatus baseExpandEscapes(const std::string& text, std::string& out, BaseEscapeResult& result) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'' || c == '"' || c == '`') {
      size_t close = text.find(c, i + 1);
      size_t end = close == std::string::npos ? text.size() : close + 1;
      out.append(text, i, end - i);
      i = end - 1;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = escapeEnd(text, i);
    if (close == std::string::npos) {
      addOdbcError(kState42000);
      return kQeFailure;
    }
    std::string inner = trimmed(text.substr(i + 1, close - i - 1));
    size_t space = 0;
    while (space < inner.size() && std::isalpha(static_cast<unsigned char>(inner[space])) != 0) ++space;
    std::string keyword = inner.substr(0, space);
    for (char& k : keyword) k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
    std::string body = trimmed(inner.substr(space));
    std::string expandedBody;
    if (baseExpandEscapes(body, expandedBody, result) != kQeSuccess) return kQeFailure;
    if (keyword == "d" || keyword == "t" || keyword == "ts") {
      if (!literalShapeOk(keyword, body)) {
        addOdbcError(kState42000, kBadDateEscape);
        return kQeFailure;
      }
      out += expandedBody;
    } else if (keyword == "fn" || keyword == "oj") {
      out += expandedBody;
    } else if (keyword == "escape") {
      out += "ESCAPE " + expandedBody;
    } else if (keyword == "call") {
      out += "CALL " + expandedBody;
    } else if (!inner.empty() && inner[0] == '?') {
      // {?=call p(...)}: a call whose return value is the first marker.
      result.procedureWithReturn = true;
      size_t equals = inner.find_first_not_of(' ', 1);
      size_t call = equals == std::string::npos || inner[equals] != '=' ? std::string::npos
                                                                         : inner.find_first_not_of(' ', equals + 1);
      std::string rest = call == std::string::npos ? std::string() : inner.substr(call);
      if (rest.size() < 4 || !strEqualCi(rest.substr(0, 4).c_str(), "call")) {
        addOdbcError(kState42000);
        return kQeFailure;
      }
      std::string callBody;
      if (baseExpandEscapes(trimmed(rest.substr(4)), callBody, result) != kQeSuccess) return kQeFailure;
      out += "CALL " + callBody;
    } else {
      out.append(text, i, close - i + 1);
    }
    i = close;
  }
  return kQeSuccess;
}
