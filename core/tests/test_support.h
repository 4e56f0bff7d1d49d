// Small helpers of the core's tests: keys from and to hexadecimal text.
#pragma once
#include <cstdint>
#include <string>

#include "key_schema.h"
#include "store_key.h"

namespace tabulo::core::testing {

inline std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Bytes as lower-case hex, the form Python's bytes.hex() prints.
inline std::string LowerHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

// A key's bytes with its length byte, as hex.
inline std::string KeyHex(const uint8_t* key) { return Hex(key, size_t(key[0]) + 1); }

struct HexKey {
  StoreKey bytes = {};
  explicit HexKey(const std::string& text) { KeyFromHexText(text.c_str(), bytes); }
  operator uint8_t*() { return bytes; }
  operator const uint8_t*() const { return bytes; }
};

}  // namespace tabulo::core::testing
