// Reader of the value text case tables (see value_text_cases.h).
#include "value_text_cases.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tabulo {
namespace testing {

namespace {

// Quotes and escapes stay in the parts, to be decoded later by Unquote. Empty parts are kept only
// for a tab separator, so columns hold their positions: "a", tab, tab, "b" gives three parts,
// while "a" and "b" with two spaces between them give two.
std::vector<std::string> SplitOutsideQuotes(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // An escape is copied as a pair, so the quote in \" does not end the quoted run.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      current += c;
      current += line[++i];
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) {
      if (!current.empty() || separator == '\t') parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty() || separator == '\t') parts.push_back(current);
  return parts;
}

}  // namespace

// Throws if the file cannot be opened. Columns keep their quotes and escapes; callers decode them
// through Unquote or ParseFields.
std::vector<CaseLine> ReadCaseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<CaseLine> lines;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before any line is skipped, so lineNumber is the 1-based line in the file.
    ++number;
    // Binary mode may leave the CR of a CRLF ending; it must go before the empty check, or a blank
    // line would count as a case.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    CaseLine entry;
    entry.lineNumber = number;
    for (const std::string& column : SplitOutsideQuotes(line, '\t')) entry.columns.push_back(column);
    lines.push_back(entry);
  }
  return lines;
}

std::string Unquote(const std::string& token) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return token;
  std::string out;
  for (size_t i = 1; i + 1 < token.size(); ++i) {
    char c = token[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    char next = token[++i];
    if (next == 'x') {
      // \xCA becomes the one byte 0xCA. Here i stands on the x, so adding 2 puts it on the second
      // digit and the loop steps past it.
      out += char(std::stoi(token.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += next;
    }
  }
  return out;
}

Fields ParseFields(const std::string& text) {
  Fields fields;
  if (text == "-") return fields;
  for (const std::string& token : SplitOutsideQuotes(text, ' ')) {
    // Only the first '=' divides, so a value may hold more of them. A repeated key keeps its last
    // value.
    size_t equals = token.find('=');
    if (equals == std::string::npos) throw std::runtime_error("field without '=': " + token);
    fields[token.substr(0, equals)] = Unquote(token.substr(equals + 1));
  }
  return fields;
}

// The buffer needs one byte more than the text, 256 at most; bytes after the 255th are dropped.
void ToPascal(const std::string& bytes, unsigned char* text) {
  size_t length = bytes.size() > 255 ? 255 : bytes.size();
  text[0] = static_cast<unsigned char>(length);
  for (size_t i = 0; i < length; ++i) text[i + 1] = static_cast<unsigned char>(bytes[i]);
}

std::string FromPascal(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string Quote(const std::string& bytes) {
  std::string out = "\"";
  // Unsigned, so a byte such as 0xCA prints as \xCA without sign extension, and four characters
  // plus the terminator fit in escaped.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += char(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}

std::string Hex(const unsigned char* lengthPrefixed) {
  std::string out;
  for (int i = 1; i <= lengthPrefixed[0]; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", lengthPrefixed[i]);
    out += digits;
  }
  return out;
}

TFileFormatRec UsFormat() {
  // Zeroes every field not set below, among them suffix24.
  TFileFormatRec format{};
  format.recordLength = kFileFormatRecordLength;
  format.listSeparator = ',';
  format.thousandsSeparator = ',';
  format.decimalSeparator = '.';
  format.dateOrder = kDateOrderMonthDayYear;
  format.dateSeparator = '/';
  format.timeSeparator = ':';
  ToPascal(" AM", format.morningSuffix);
  ToPascal(" PM", format.eveningSuffix);
  format.twelveHourClock = 1;
  ToPascal("YyTt", format.trueLetters);
  ToPascal("NnFf", format.falseLetters);
  return format;
}

}  // namespace testing
}  // namespace tabulo
