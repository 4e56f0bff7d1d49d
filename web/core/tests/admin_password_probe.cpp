// Answers the admin password oracle's questions, one a line:
//   make PASSWORDHEX SALTHEX ITERATIONS  -> the stored text
//   verify STORED PASSWORDHEX            -> 1 or 0
#include <iostream>
#include <string>
#include <vector>

#include "admin_password.h"

namespace {

// Two hex digits make one byte. "-" stands for an empty text, because reading words with >> can
// never deliver an empty one. A single digit left at the end is ignored.
std::string FromHex(const std::string& text) {
  std::string bytes;
  if (text == "-") return bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

int main() {
  std::string command;
  // Words are split at white space, so the loop ends with the input; an unknown command word is
  // skipped without an answer.
  while (std::cin >> command) {
    if (command == "make") {
      std::string password, salt;
      uint32_t iterations = 0;
      std::cin >> password >> salt >> iterations;
      // Kept in a named string so the pointer passed below stays valid during the call. The salt's
      // length is not passed along.
      const std::string saltBytes = FromHex(salt);
      // std::endl flushes, so a process that waits for each answer through a pipe gets it before
      // it sends the next question.
      std::cout << tabulo::web::MakeAdminPasswordText(FromHex(password),
                                                      reinterpret_cast<const uint8_t*>(saltBytes.data()), iterations)
                << std::endl;
    } else if (command == "verify") {
      std::string stored, password;
      std::cin >> stored >> password;
      std::cout << (tabulo::web::VerifyAdminPassword(stored == "-" ? "" : stored, FromHex(password)) ? 1 : 0)
                << std::endl;
    }
  }
  return 0;
}
