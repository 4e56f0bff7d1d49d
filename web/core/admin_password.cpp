// Making and checking the stored remote administration password.
#include "admin_password.h"

#include <vector>

#include "char_buffer.h"
#include "password_hash.h"

namespace tabulo::web {
namespace {

constexpr size_t kHashBytes = passwords::kSha256Bytes;
// Bounds the work one check can take, since the count is read from the stored text.
constexpr uint32_t kMostIterations = 10000000;

std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// Takes lower-case digits only, as Hex writes them. An empty text succeeds with no bytes, so
// callers must check the size; after a failure the vector may hold the bytes read so far.
bool FromHex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) return false;
  bytes->clear();
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(uint8_t(high * 16 + low));
  }
  return true;
}

// Both making and checking fold the case here, so passwords that differ only in case are equal. A
// change to the folding would stop stored hashes from matching the passwords it affects.
std::string Lowered(const std::string& password) {
  CharBuffer text(int(password.size()), password.data(), 16);
  text.ToLower();
  return std::string(text.CStr(), size_t(text.Length()));
}

void Derive(const std::string& password, const uint8_t* salt, size_t saltLength, uint32_t iterations,
            uint8_t hash[kHashBytes]) {
  const std::string lowered = Lowered(password);
  passwords::Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(lowered.data()), lowered.size(), salt, saltLength,
                              iterations, hash, kHashBytes);
}

}  // namespace

std::string MakeAdminPasswordText(const std::string& password, const uint8_t salt[kAdminSaltBytes],
                                  uint32_t iterations) {
  uint8_t hash[kHashBytes];
  Derive(password, salt, kAdminSaltBytes, iterations, hash);
  // VerifyAdminPassword splits at the first two '$', which decimal and hex digits never contain.
  return std::to_string(iterations) + "$" + Hex(salt, kAdminSaltBytes) + "$" + Hex(hash, kHashBytes);
}

bool VerifyAdminPassword(const std::string& stored, const std::string& presented) {
  const size_t first = stored.find('$');
  const size_t second = first == std::string::npos ? first : stored.find('$', first + 1);
  // At most eight digits keep the number below 100000000, so the uint32_t cannot overflow before
  // the limit is tested.
  if (second == std::string::npos || first == 0 || first > 8) return false;
  uint32_t iterations = 0;
  for (size_t i = 0; i < first; ++i) {
    if (stored[i] < '0' || stored[i] > '9') return false;
    iterations = iterations * 10 + uint32_t(stored[i] - '0');
  }
  std::vector<uint8_t> salt, expected;
  // The hash must have exactly kHashBytes bytes because the comparison below reads that many from
  // expected.
  if (iterations == 0 || iterations > kMostIterations || !FromHex(stored.substr(first + 1, second - first - 1), &salt) ||
      salt.empty() || !FromHex(stored.substr(second + 1), &expected) || expected.size() != kHashBytes)
    return false;
  uint8_t hash[kHashBytes];
  // Salt and count come from the stored text, so texts made with another iteration count still
  // verify after the default changes.
  Derive(presented, salt.data(), salt.size(), iterations, hash);
  // Every byte compared, so the time taken tells nothing of where they differ.
  uint8_t difference = 0;
  for (size_t i = 0; i < kHashBytes; ++i) difference |= uint8_t(hash[i] ^ expected[i]);
  return difference == 0;
}

}  // namespace tabulo::web
