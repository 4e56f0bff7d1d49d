// What the command-line probes of the Python checks share: their arguments
// and answers travel as hex, so any byte passes a line-based pipe.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tabulo::web::testing {

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  return bytes;
}

inline std::string ToHex(const char* bytes, int count) {
  std::string hex;
  char two[3];
  for (int i = 0; i < count; ++i) {
    std::snprintf(two, sizeof two, "%02x", unsigned(uint8_t(bytes[i])));
    hex += two;
  }
  return hex;
}

}  // namespace tabulo::web::testing
