// A command-line window on the tag templates for the Python checks in
// web_tags_oracle.py: each input line a command with hex arguments, each
// answer one line, so the checks compare our results with Python's
// email.utils, http.cookies, urllib.parse and datetime.
//   expiry FILETIME MINUTES   the cookie expiry date text
//   setcookie NAME VALUE MIN  the Set-Cookie lines (hex) of a tag whose name and value come from variables
//   date Y M D WD H MI S      the date, weekday and time tags, "|" between
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "cookie_formatter.h"
#include "page_test_support.h"
#include "probe_hex.h"

using namespace tabulo::web;

namespace {

using testing::FromHex;

std::string ToHex(const std::string& bytes) { return testing::ToHex(bytes.data(), int(bytes.size())); }

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "expiry") {
      long long time = 0, minutes = 0;
      in >> time >> minutes;
      const HttpDateParts parts = DatePartsOfFileTime(CookieExpiry(time, minutes));
      std::cout << FormatHTTPDate(&parts) << "\n";
    } else if (command == "setcookie") {
      std::string name, value, minutes;
      in >> name >> value >> minutes;
      testing::Page page(1);
      const std::string n = FromHex(name), v = FromHex(value);
      page.request.SetToken(0, CharBuffer(int(n.size()), n.data(), 0));
      page.request.SetToken(1, CharBuffer(int(v.size()), v.data(), 0));
      const std::string header = page.Header("[qvp-setcookie: {currenttoken}={currenttoken.1}, expires=" + minutes +
                                             ", path=/x{currenttoken.1}]");
      std::cout << ToHex(header) << "\n";
    } else if (command == "date") {
      testing::Page page(1);
      LocalDateTime& t = page.services.now;
      in >> t.year >> t.month >> t.day >> t.weekday >> t.hour >> t.minute >> t.second;
      std::cout << page.Body("[qvp-currentdate]|[qvp-currentdate: long]|[qvp-currentday]|[qvp-currentday: long]|"
                             "[qvp-currenttime]|[qvp-currenttime: long]")
                << "\n";
    } else {
      std::cout << "?\n";
    }
    std::cout.flush();
  }
  return 0;
}
