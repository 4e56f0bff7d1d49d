// A command-line window on the web core for the Python checks in
// web_core_oracle.py: each input line is a command and hex arguments, each
// answer one line of hex or text, so the checks compare our results with
// Python's codecs, urllib.parse and html modules.
//   tables              both tables, 512 decimal numbers
//   utf8 HEX            DecodeUTF8ToMac of the bytes
//   pairs HEX           Decode, then every NextItem: name=value in hex, then the last result
//   html HEX            HTMLEncode(false) of Macintosh text
//   url HEX             URLEncode of Macintosh text
//   recid HEX           WriteRecordIdText of a key (length byte first), then the key made back
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "char_translation.h"
#include "probe_hex.h"
#include "record_ids.h"
#include "url_args.h"

using namespace tabulo::web;

namespace {

using testing::FromHex;
using testing::ToHex;

std::string ToHex(const CharBuffer& text) { return ToHex(text.CStr(), text.Length()); }

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, argument;
    words >> command >> argument;
    const std::string bytes = FromHex(argument);
    if (command == "tables") {
      for (int i = 0; i < 256; ++i) std::cout << int(MacToAnsiTable[i]) << ' ';
      for (int i = 0; i < 256; ++i) std::cout << int(AnsiToMacTable[i]) << ' ';
      std::cout << '\n';
    } else if (command == "utf8") {
      char* mac = DecodeUTF8ToMac(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
      std::cout << ToHex(mac, int(std::string(mac).size())) << '\n';
      std::free(mac);
    } else if (command == "pairs") {
      URLArgs args(int(bytes.size()), bytes.data(), 0);
      args.Decode();
      for (;;) {
        RequestItem item(63, 0);
        const int16_t result = args.NextItem(item);
        if (result != kItemRead) {
          std::cout << result << '\n';
          break;
        }
        std::cout << ToHex(item.Name()) << '=' << ToHex(item.Value()) << ' ';
      }
    } else if (command == "html" || command == "url") {
      CharBuffer text(int(bytes.size()), bytes.data(), 0);
      if (command == "html")
        text.HTMLEncode(false);
      else
        text.URLEncode();
      std::cout << ToHex(text) << '\n';
    } else if (command == "recid") {
      CharBuffer id(0, 32);
      WriteRecordIdText(reinterpret_cast<const unsigned char*>(bytes.data()) + 1, uint8_t(bytes[0]), id);
      unsigned char key[kRecordKeyLimit] = {0};
      const bool made = RecIdToRecordKey(id, key, kRecordKeyLimit);
      std::cout << id.CStr() << ' ' << (made ? ToHex(reinterpret_cast<const char*>(key), key[0] + 1) : "-") << '\n';
    } else if (command == "key") {
      CharBuffer id(argument.c_str(), 0);
      unsigned char key[kRecordKeyLimit] = {0};
      const bool made = RecIdToRecordKey(id, key, kRecordKeyLimit);
      std::cout << (made ? ToHex(reinterpret_cast<const char*>(key), key[0] + 1) : "-") << '\n';
    }
    std::cout.flush();
  }
  return 0;
}
