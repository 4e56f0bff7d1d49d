// Request paths between URLs, the Macintosh character set and file names;
// see request_path.h.
#include "request_path.h"

#include <array>
#include <cstdint>

#include "char_translation.h"
#include "percent_text.h"

namespace tabulo::web {
namespace {

// The next code point of well-formed UTF-8 at `at`, moving past it; -1 when
// the bytes there are not well-formed.
int32_t NextCodePoint(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return i < text.size() ? uint8_t(text[i]) : uint8_t(0); };
  const uint8_t lead = byte(at);
  int length;
  int32_t code;
  int32_t smallest;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return -1;
  }
  for (int k = 1; k < length; ++k) {
    const uint8_t next = byte(at + size_t(k));
    if ((next & 0xC0) != 0x80) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  at += size_t(length);
  return code;
}

// UTF-8 to the Macintosh set; false when the text is not well-formed UTF-8
// or holds a character the set lacks.
bool Utf8ToMac(const std::string& text, std::string& mac) {
  const auto& map = UnicodeToMacMap();
  mac.clear();
  for (size_t at = 0; at < text.size();) {
    const int32_t code = NextCodePoint(text, at);
    if (code < 0) return false;
    if (code < 0x80) {
      mac += char(code);
      continue;
    }
    const auto found = code <= 0xFFFF ? map.find(uint16_t(code)) : map.end();
    if (found == map.end()) return false;
    mac += char(found->second);
  }
  return true;
}

void AppendUtf8(int32_t code, std::string& out) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string DecodeRequestPath(const std::string& encoded) {
  const std::string bytes = PercentDecoded(encoded);
  std::string mac;
  if (Utf8ToMac(bytes, mac)) return mac;
  for (char& c : mac.assign(bytes)) c = char(AnsiToMacTable[uint8_t(c)]);
  return mac;
}

std::string MacTextAsUtf8(const std::string& mac) {
  // A constant table, built on first use like the map it inverts.
  static const std::array<int32_t, 256> kUnicodeOfMac = [] {
    std::array<int32_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[size_t(c)] = c < 128 ? c : MacToAnsiTable[c];
    for (const auto& [code, mac_code] : UnicodeToMacMap()) table[mac_code] = code;
    return table;
  }();
  std::string out;
  for (const char c : mac) AppendUtf8(kUnicodeOfMac[uint8_t(c)], out);
  return out;
}

}  // namespace tabulo::web
