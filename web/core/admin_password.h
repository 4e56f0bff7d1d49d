// The remote administration password as the web plug-in stores it: never the
// password, only a salted PBKDF2-HMAC-SHA256 hash of its lower-cased text, in
// one text "ITERATIONS$SALT$HASH" (salt and hash in lower-case hex), and the
// check of a presented password against it in constant time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulo::web {

constexpr size_t kAdminSaltBytes = 16;
constexpr uint32_t kAdminPasswordIterations = 20000;

// The stored text of `password` (Macintosh characters) with the given salt;
// the caller draws the salt from the system's random source.
std::string MakeAdminPasswordText(const std::string& password, const uint8_t salt[kAdminSaltBytes],
                                  uint32_t iterations = kAdminPasswordIterations);

// Whether `presented` is the password `stored` was made from; false for an
// empty or damaged stored text (no password set refuses every request).
bool VerifyAdminPassword(const std::string& stored, const std::string& presented);

}  // namespace tabulo::web
