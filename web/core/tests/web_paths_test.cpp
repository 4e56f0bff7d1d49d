// Web folder paths: the table of names and request folders that must stay
// inside the Web folder, and of names that must not be served (Python's
// ntpath checks random names in web_plugin_oracle.py).
#include <gtest/gtest.h>

#include <string>

#include "http_date.h"
#include "web_paths.h"

namespace tabulo::web {
namespace {

// Checks how a requested name becomes a file path below the Web folder or beside the program,
// which names may be served, and how HTTP dates are written. MakeWebPathText joins the program
// folder, the Web folder, the request's folder and the name, taking out climbing parts on the way.
// IsServableWebName is a separate test of the name alone. Functions that refuse their input return
// an empty text or false.
const std::string kProgram = "C:\\Prog\\";

struct PathCase {
  const char* name;
  const char* base;
  const char* expected;
};

TEST(MakeWebPathText, KeepsEveryNameInsideTheWebFolder) {
  // Leading climbs in a name go up through the base but stop at the Web folder, while climbs
  // inside the base are simply dropped: /a/../../x becomes a\x. Removal has to repeat, because
  // taking "../" out of "....//" once leaves another "../". A name with a leading slash ignores
  // the base.
  const PathCase cases[] = {
      {"x.htm", "", "C:\\Prog\\Web\\x.htm"},
      {"x.htm", "/a/b", "C:\\Prog\\Web\\a\\b\\x.htm"},
      {"../../x.htm", "/a/b", "C:\\Prog\\Web\\x.htm"},
      {"../../x.htm", "/a", "C:\\Prog\\Web\\x.htm"},
      {"../x.htm", "/a/b", "C:\\Prog\\Web\\a\\x.htm"},
      {"x.htm", "/a/../../x", "C:\\Prog\\Web\\a\\x\\x.htm"},
      {"x.htm", "/..\\..\\a", "C:\\Prog\\Web\\a\\x.htm"},
      {"x.htm", "/a/....//b", "C:\\Prog\\Web\\a\\b\\x.htm"},
      {"a..\\b.htm", "", "C:\\Prog\\Web\\ab.htm"},
      {"a....//b.htm", "", "C:\\Prog\\Web\\ab.htm"},
      {"..\\..\\x", "", "C:\\Prog\\Web\\x"},
      {"....//x", "", "C:\\Prog\\Web\\x"},
      {"......///x", "", "C:\\Prog\\Web\\x"},
      {"..", "", "C:\\Prog\\Web\\"},
      {"a/..", "", "C:\\Prog\\Web\\a/"},
      {"a..", "", "C:\\Prog\\Web\\a.."},
      {"/x.htm", "/a", "C:\\Prog\\Web/x.htm"},
      {"\\\\server\\share\\x", "", "C:\\Prog\\Web\\\\server\\share\\x"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(MakeWebPathText(kProgram, "Web", c.name, WebPathPlace::kBelowWebFolder, c.base), c.expected)
        << c.name << " under " << c.base;
}

TEST(MakeWebPathText, BesideTheProgramIgnoresTheBaseAndStillDropsClimbs) {
  EXPECT_EQ(MakeWebPathText(kProgram, "Web", "Web.lnk", WebPathPlace::kBesideProgram, "/a"), "C:\\Prog\\Web.lnk");
  EXPECT_EQ(MakeWebPathText(kProgram, "Web", "..\\x.cfg", WebPathPlace::kBesideProgram, ""), "C:\\Prog\\x.cfg");
}

TEST(MakeWebPathText, RefusesAPathLongerThanItsBufferInsteadOfCuttingIt) {
  // The 4 stands for "Web\", so this name fills the limit exactly. A longer path cut to size would
  // name a different file.
  const std::string fits(kMaxWebPathLength - (kProgram.size() + 4), 'x');
  EXPECT_EQ(MakeWebPathText(kProgram, "Web", fits, WebPathPlace::kBelowWebFolder, "").size(), kMaxWebPathLength);
  EXPECT_EQ(MakeWebPathText(kProgram, "Web", fits + ".tq5.htm", WebPathPlace::kBelowWebFolder, ""), "");
}

TEST(IsServableWebName, RefusesNamesWindowsWouldReadAsSomethingElse) {
  struct NameCase {
    std::string name;
    bool servable;
  };
  // Windows drops dots and blanks at the end of a name, reads a colon as a drive or stream, and
  // finds devices such as CON in any case and with any extension. The rules hold for each folder
  // of the path too. COM0, COM10 and console.htm only resemble device names.
  const NameCase cases[] = {
      {"x.htm", true},          {"a/b.htm", true},        {"a\\b\\c.htm", true},     {".hidden", true},
      {"x..htm", true},         {"COM0", true},           {"COM10", true},           {"console.htm", true},
      {"", false},              {"x.tq5.", false},        {"x.tq5 ", false},         {"a./b.htm", false},
      {"a /b.htm", false},      {"..", false},            {"a/..", false},           {"C:x.htm", false},
      {"x.htm:stream", false},  {"a\x01" "b", false},     {std::string("a\0b", 3), false},
      {"a\x7f", false},         {"CON", false},           {"con.htm", false},        {"lpt1.txt", false},
      {"a/nul", false},         {"Aux .htm", false},      {"COM9/x", false},
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsServableWebName(c.name), c.servable) << c.name;
}

TEST(FormatHTTPDate, FillsTheTemplateAndRefusesPartsOutsideTheirRange) {
  // The parts run year, month, weekday, day, hour, minute, second, with Sunday as 0, so the 6 is
  // Saturday and the 1 after it the day.
  const HttpDateParts first{2000, 1, 6, 1, 0, 0, 0};
  EXPECT_EQ(FormatHTTPDate(&first), "Sat, 01 Jan 2000 00:00:00 GMT");
  const HttpDateParts last{1999, 12, 5, 31, 23, 59, 59};
  EXPECT_EQ(FormatHTTPDate(&last), "Fri, 31 Dec 1999 23:59:59 GMT");
  const HttpDateParts bad_parts[] = {{2000, 0, 6, 1, 0, 0, 0}, {2000, 13, 6, 1, 0, 0, 0}, {2000, 1, 7, 1, 0, 0, 0},
                                     {2000, 1, 6, 1, 24, 0, 0}, {10000, 1, 6, 1, 0, 0, 0}};
  for (const HttpDateParts& parts : bad_parts) EXPECT_EQ(FormatHTTPDate(&parts), "");
  EXPECT_EQ(FormatHTTPDate(nullptr).size(), kHttpDateLength);
}

}  // namespace
}  // namespace tabulo::web
