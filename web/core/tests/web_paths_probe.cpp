// A command-line window on Web folder paths and HTTP dates for the Python
// checks in web_plugin_oracle.py; one command a line, one answer a line.
//   path HEXNAME HEXBASE    MakeWebPathText below the Web folder of C:\Prog\, in hex ("-" for empty)
//   servable HEXNAME        1 or 0
//   date Y M W D H M S      FormatHTTPDate of the parts
//   now                     FormatHTTPDate of the current time
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "http_date.h"
#include "web_paths.h"

using namespace tabulo::web;

namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  return bytes;
}

std::string ToHex(const std::string& bytes) {
  std::string hex;
  char two[3];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", unsigned(static_cast<unsigned char>(c)));
    hex += two;
  }
  return hex.empty() ? "-" : hex;
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "path") {
      std::string name, base;
      words >> name >> base;
      std::cout << ToHex(MakeWebPathText("C:\\Prog\\", "Web", FromHex(name), WebPathPlace::kBelowWebFolder,
                                         FromHex(base)))
                << '\n';
    } else if (command == "servable") {
      std::string name;
      words >> name;
      std::cout << (IsServableWebName(FromHex(name)) ? 1 : 0) << '\n';
    } else if (command == "date") {
      unsigned values[7] = {};
      for (unsigned& value : values) words >> value;
      const HttpDateParts parts{uint16_t(values[0]), uint16_t(values[1]), uint16_t(values[2]), uint16_t(values[3]),
                                uint16_t(values[4]), uint16_t(values[5]), uint16_t(values[6])};
      std::cout << FormatHTTPDate(&parts) << '\n';
    } else if (command == "now") {
      std::cout << FormatHTTPDate(nullptr) << '\n';
    } else {
      std::cout << "?\n";
    }
    std::cout.flush();
  }
  return 0;
}
