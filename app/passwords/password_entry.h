// The stored record of one password, 68 bytes: a length byte (always 67,
// the bytes that reach the file) and the stored bytes.
//
//   0       67, the stored length
//   1       random filler
//   2-3     privilege word, big-endian
//   4       0xFF: the hashed form
//   5-20    random salt
//   21-52   PBKDF2-HMAC-SHA256 of the upper-cased password with the salt,
//           kPasswordHashIterations rounds
//   53-67   random filler
//
// Matching is without regard to letter case (both sides are upper-cased
// with the international case tables) but with regard to diacritics. No
// form of the password can be read back.
#pragma once
#include <cstdint>
#include <string>

#include "password_document.h"

namespace tabulo::passwords {

constexpr int kEntryBytes = 68;
constexpr uint8_t kEntryStoredLength = 67;
constexpr uint8_t kHashedEntryForm = 0xFF;
constexpr int kSaltOffset = 5;
constexpr int kHashOffset = kSaltOffset + kSaltBytes;
constexpr uint32_t kPasswordHashIterations = 20000;

struct PasswordEntry {
  uint8_t bytes[kEntryBytes] = {};
  uint16_t Privileges() const { return uint16_t(bytes[2] << 8 | bytes[3]); }
  void SetPrivileges(uint16_t word) {
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
  }
  // Whether the stored bytes are an entry of the hashed form.
  bool Usable() const { return bytes[0] == kEntryStoredLength && bytes[4] == kHashedEntryForm; }
  const uint8_t* SaltAndHash() const { return bytes + kSaltOffset; }
};

// Fills `count` bytes from the system's secure random source.
void RandomBytes(uint8_t* out, size_t count);
// The password as it is hashed: cut to 31 characters, upper-cased.
std::string UpperCasedPassword(const std::string& password);

// A new entry for the password (at most 31 characters: false otherwise)
// with a fresh salt and filler.
bool MakePasswordEntry(const std::string& password, uint16_t privileges, PasswordEntry* entry);
// Whether the candidate opens the entry.
bool VerifyPassword(const std::string& candidate, const PasswordEntry& entry);

}  // namespace tabulo::passwords
