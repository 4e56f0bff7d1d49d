// A command-line window on Web folder paths and HTTP dates for the Python
// checks in web_plugin_oracle.py; one command a line, one answer a line.
//   path HEXNAME HEXBASE    MakeWebPathText below the Web folder of C:\Prog\, in hex ("-" for empty)
//   servable HEXNAME        1 or 0
//   date Y M W D H M S      FormatHTTPDate of the parts
//   list HEXRESOURCE N      entry N of a whole string list resource in hex, "!" when there is none
//   makelist HEX,HEX,...    MakeStringListResource of the entries ("-" for an empty one, none for no entries), in hex
//   now                     FormatHTTPDate of the current time
//   stamp Y M D H M S BIAS  FormatLogTimeStamp of a local time and zone bias
//   access HEXADDR HEXUSER HEXREQUEST STATUS BYTES   an access log line with the stamp of 2000-01-02 03:04:05 +0100,
//                           as the log buffer holds it, in hex
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "http_date.h"
#include "web_log.h"
#include "string_lists.h"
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
    } else if (command == "stamp") {
      LogClock clock{};
      words >> clock.year >> clock.month >> clock.day >> clock.hour >> clock.minute >> clock.second >>
          clock.bias_minutes;
      std::cout << FormatLogTimeStamp(clock) << '\n';
    } else if (command == "access") {
      std::string address, user, request;
      int status = 0;
      long long bytes = 0;
      words >> address >> user >> request >> status >> bytes;
      std::string held;
      {
        WebLog log([&held](const char* text, size_t count) { held.append(text, count); }, WebLog::kReserve);
        log.LogAccess(FormatAccessLogLine(FromHex(address), FromHex(user),
                                          FormatLogTimeStamp({2000, 1, 2, 3, 4, 5, -60}), FromHex(request), status,
                                          bytes));
      }
      std::cout << ToHex(held) << '\n';
    } else if (command == "list") {
      std::string resource_hex;
      int n = 0;
      words >> resource_hex >> n;
      const std::string resource = FromHex(resource_hex);
      std::string entry;
      const bool found = resource.size() >= 4 &&
                         GetListString(reinterpret_cast<const uint8_t*>(resource.data()) + 4, resource.size() - 4, n,
                                       entry);
      std::cout << (found ? ToHex(entry) : "!") << '\n';
    } else if (command == "makelist") {
      std::string joined;
      words >> joined;
      std::vector<std::string> entries;
      std::istringstream parts(joined);
      for (std::string part; std::getline(parts, part, ',');) entries.push_back(FromHex(part));
      std::cout << ToHex(MakeStringListResource(entries)) << '\n';
    } else if (command == "now") {
      std::cout << FormatHTTPDate(nullptr) << '\n';
    } else {
      std::cout << "?\n";
    }
    std::cout.flush();
  }
  return 0;
}
