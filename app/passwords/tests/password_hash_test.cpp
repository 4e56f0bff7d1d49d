// The digests against values Python's hashlib, hmac and zlib give for the
// same inputs (RFC 7914's PBKDF2-HMAC-SHA256 vectors among them).
#include <gtest/gtest.h>

#include <string>

#include "password_hash.h"

namespace tabulo::passwords {
namespace {

// Compares the hash, MAC, key derivation and CRC functions with known results, writing digests as
// lower-case hex so that a failure can be read against the expected text. Stored passwords and the
// list's checksum depend on these exact results, so a change that alters one would make existing
// files fail to open or to pass their check.
std::string Hex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}
// The pointer lasts only as long as the string. A temporary built from a literal lives to the end
// of the full expression, which covers the call it is passed to.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

TEST(PasswordHash, Sha256MatchesHashlib) {
  // 1000 bytes fill fifteen 64-byte blocks and leave 40 over, and the empty input is padding
  // alone.
  struct Case {
    std::string data, digest;
  } cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const Case& c : cases) {
    uint8_t digest[kSha256Bytes];
    Sha256(Bytes(c.data), c.data.size(), digest);
    EXPECT_EQ(Hex(digest, kSha256Bytes), c.digest) << c.data.size();
  }
}

TEST(PasswordHash, HmacMatchesPythonHmacIncludingLongKeys) {
  // HMAC hashes a key longer than the 64-byte block before using it, which the 100-byte key brings
  // about.
  struct Case {
    std::string key, data, mac;
  } cases[] = {
      {"key", "The quick brown fox jumps over the lazy dog",
       "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8"},
      {std::string(100, 'k'), "data", "09380ee4b802da2363bc96e8e0d133ba275458ea8ddbc564f986fc12b31f8cb1"},
  };
  for (const Case& c : cases) {
    uint8_t mac[kSha256Bytes];
    HmacSha256(Bytes(c.key), c.key.size(), Bytes(c.data), c.data.size(), mac);
    EXPECT_EQ(Hex(mac, kSha256Bytes), c.mac);
  }
}

TEST(PasswordHash, Pbkdf2MatchesHashlibOverSeveralBlocks) {
  // A 40-byte key needs two 32-byte digests, the second cut to 8 bytes.
  struct Case {
    std::string password, salt;
    uint32_t iterations;
    size_t length;
    std::string key;
  } cases[] = {
      {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
  };
  for (const Case& c : cases) {
    uint8_t key[64];
    Pbkdf2HmacSha256(Bytes(c.password), c.password.size(), Bytes(c.salt), c.salt.size(), c.iterations, key, c.length);
    EXPECT_EQ(Hex(key, c.length), c.key) << c.iterations;
  }
}

TEST(PasswordHash, Crc32MatchesZlibAndContinues) {
  EXPECT_EQ(Crc32(Bytes("123456789"), 9), 0xcbf43926u);
  EXPECT_EQ(Crc32(Bytes(""), 0), 0u);
  EXPECT_EQ(Crc32(Bytes("hello world"), 11), 0x0d4a1185u);
  // The third argument is the CRC of the bytes before, so a checksum can be built piece by piece.
  EXPECT_EQ(Crc32(Bytes(" world"), 6, Crc32(Bytes("hello"), 5)), 0x0d4a1185u);
}

}  // namespace
}  // namespace tabulo::passwords
