// Reader of the value text case tables: one case per line, tab-separated
// fields, texts in double quotes with \xNN escapes so every byte of the
// Macintosh character set can be written in a plain ASCII file.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "file_format.h"

namespace tabulo {
namespace testing {

using Fields = std::map<std::string, std::string>;

struct CaseLine {
  int lineNumber = 0;
  std::vector<std::string> columns;  // unquoted
};

// Reads every non-comment line of a table file.
std::vector<CaseLine> ReadCaseFile(const std::string& path);

// Unquotes "..." with \xNN, \\ and \" escapes; a bare token is returned as it stands.
std::string Unquote(const std::string& token);

// Splits 'key=value key="quoted value"' into a map (values unquoted); "-" is empty.
Fields ParseFields(const std::string& text);

// A std::string as a length-prefixed text (at most 255 bytes).
void ToPascal(const std::string& bytes, unsigned char* text);
std::string FromPascal(const unsigned char* text);

// Printable form of bytes for failure messages: quoted with \xNN escapes.
std::string Quote(const std::string& bytes);
std::string Hex(const unsigned char* lengthPrefixed);

// United States conventions: "," thousands, "." decimal, month-day-year with "/",
// ":" in times, " AM" / " PM" on a 12-hour clock, no 24-hour suffix, letters YyTt / NnFf.
TFileFormatRec UsFormat();

}  // namespace testing
}  // namespace tabulo
