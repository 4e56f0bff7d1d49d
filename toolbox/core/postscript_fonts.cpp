// Font inclusion comments, outline font segments and the standard printer
// families (see postscript_fonts.h).
#include "postscript_fonts.h"

#include <cctype>
#include <cstring>

namespace toolbox {
namespace {

// Helpers for PostScript printing that share no state. FindFontInclusion walks a length-prefixed
// text line by line and copies out the first font name it finds. SendOutlineSegment gathers output
// in a buffer, calling `send` whenever it is full and once more for the rest.
// StandardPostScriptFamily looks a name up in a fixed table.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// `position` is only written, never read: the scan starts at the first character on every call.
// When 0 is returned, both outputs are untouched.
int16_t FindFontInclusion(const unsigned char* text, int16_t* position, unsigned char* name) {
  const std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  size_t lineStart = 0;
  while (lineStart < s.size()) {
    size_t lineEnd = lineStart;
    while (lineEnd < s.size() && !IsLineEnd(s[lineEnd])) ++lineEnd;
    // Steps over one line-end character. In a CR LF pair the LF is then read as an empty line,
    // which matches nothing.
    const size_t next = lineEnd < s.size() ? lineEnd + 1 : lineEnd;
    if (s.compare(lineStart, 2, "%%") == 0 && lineEnd - lineStart >= 2) {
      size_t i = lineStart + 2;
      // Calls share `i`, so each one takes the next word of the line; past the last word it
      // returns an empty string.
      auto word = [&]() {
        while (i < lineEnd && IsBlank(s[i])) ++i;
        const size_t start = i;
        while (i < lineEnd && !IsBlank(s[i])) ++i;
        return s.substr(start, i - start);
      };
      const std::string keyword = word();
      // The keyword must match in exact case and with its colon, while the resource kind below may
      // be in any case.
      bool counts = keyword == "IncludeFont:";
      if (keyword == "IncludeResource:") {
        std::string kind = word();
        for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        counts = kind == "FONT";
      }
      if (counts) {
        const std::string font = word();
        name[0] = static_cast<unsigned char>(font.size());
        for (size_t k = 0; k < font.size(); ++k) name[1 + k] = static_cast<unsigned char>(font[k]);
        *position = static_cast<int16_t>(next);
        return 1;
      }
    }
    lineStart = next;
  }
  return 0;
}

void SendOutlineSegment(uint8_t type, const uint8_t* data, size_t size,
                        const std::function<void(const std::string& piece)>& send) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string piece;
  if (type == kOutlineTextSegment) {
    for (size_t i = 0; i < size; ++i) {
      // Skipped zeros do not count towards the 249 characters. A segment of neither type sends
      // nothing.
      if (data[i] == 0) continue;
      piece += static_cast<char>(data[i]);
      if (piece.size() == 249) {
        send(piece);
        piece.clear();
      }
    }
  } else if (type == kOutlineBinarySegment) {
    for (size_t i = 0; i < size; ++i) {
      piece += kDigits[data[i] >> 4];
      piece += kDigits[data[i] & 15];
      // The piece grows by two digits at a time, so it meets 250 exactly, after 125 bytes, and no
      // byte's digits are split between pieces.
      if (piece.size() == 250) {
        send(piece);
        piece.clear();
      }
    }
  }
  if (!piece.empty()) send(piece);
}

uint8_t StandardPostScriptFamily(const std::string& name) {
  // The families of the printers' 35 standard fonts, and the URW names
  // drivers may give them.
  static const struct {
    const char* name;
    uint8_t family;
  } kFamilies[] = {
      {"Times", 0x10},          {"New Century Schoolbook", 0x10}, {"Palatino", 0x10},
      {"ITC Bookman", 0x10},    {"Bookman", 0x10},                {"Helvetica", 0x20},
      {"Helvetica Narrow", 0x20}, {"ITC Avant Garde Gothic", 0x20}, {"Avant Garde", 0x20},
      {"Courier", 0x30},        {"ITC Zapf Chancery", 0x40},      {"Zapf Chancery", 0x40},
      {"Symbol", 0x50},         {"ITC Zapf Dingbats", 0x50},      {"Zapf Dingbats", 0x50},
  };
  for (const auto& entry : kFamilies) {
    const size_t length = std::strlen(entry.name);
    // Whole names only: a name that merely begins with a listed family does not match, which is
    // why "Helvetica Narrow" has its own entry.
    if (name.size() != length) continue;
    size_t i = 0;
    while (i < length && std::tolower(static_cast<unsigned char>(name[i])) ==
                             std::tolower(static_cast<unsigned char>(entry.name[i])))
      ++i;
    if (i == length) return entry.family;
  }
  return 0;
}

}  // namespace toolbox
