// Another program's text pasted as a text object: the Windows text the
// clipboard offers (CF_TEXT, which the system also makes from Unicode text)
// read into the Macintosh character set by the scrap's conversion, then
// kept as a text object keeps it. Python writes each case in Windows-1252
// and works out the expected bytes on its own: line ends (CR LF, LF, CR)
// one return, the text ending at a zero byte, cut to 64000 bytes, nothing
// left of a text of blanks, then encoded by its Mac Roman codec.
#include "pasted_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "python_script.h"
#include "scrap_formats.h"

namespace tabulo::layout {
namespace {

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

TEST(PastedText, AnotherProgramsTextAsATextObjectKeepsIt) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const std::string table = RunPythonScript(R"(
import re
cases = [
    ("one word", "Total"),
    ("Windows line ends", "Total\r\nline two\r\nthree"),
    ("line feeds alone", "a\nb\nc"),
    ("returns alone and an empty line", "a\r\rb"),
    ("mixed ends", "one\r\n\ntwo\rthree\n"),
    ("a zero byte ends it", "stop\0here"),
    ("blanks alone", "  \r\n\t \n"),
    ("nothing", ""),
    ("accents", "Caf\u00e9 cr\u00e8me \u00e0 l\u2019\u00e9t\u00e9 \u2013 \u00d8re \u00fcber"),
    ("symbols", "\u00a9 \u00ae \u2122 \u2022 \u2026 \u00b0 \u00b1 \u00f7 \u00bf \u00a7 \u00b6 \u2020"),
    ("longer than the engine holds", "0123456789" * 6401 + "\r\nend"),
    ("cut inside a line end", "x" * 63999 + "\r\ny"),
]
for name, text in cases:
    kept = re.sub("\r\n|\n", "\r", text.split("\0")[0])[:64000]
    if kept.strip(" \t\r") == "":
        kept = ""
    print(name.replace(" ", "_"), text.encode("cp1252").hex() or "-", kept.encode("mac_roman").hex() or "-")
)");
  std::istringstream lines(table);
  std::string name, offered, expected;
  int cases = 0;
  while (lines >> name >> offered >> expected) {
    SCOPED_TRACE(name);
    const std::string windows = offered == "-" ? "" : FromHex(offered);
    const std::vector<uint8_t> mac =
        toolbox::WindowsToMacText(reinterpret_cast<const uint8_t*>(windows.data()), windows.size(), true);
    const std::string text = PastedObjectText(std::string(mac.begin(), mac.end()));
    EXPECT_EQ(text, expected == "-" ? "" : FromHex(expected));
    ++cases;
  }
  EXPECT_EQ(cases, 12) << "Python's table is not whole:\n" << table;
}

}  // namespace
}  // namespace tabulo::layout
