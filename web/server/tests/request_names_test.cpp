// Names a request gives: a NUL or any other control character in the path
// or the value of a word naming a database, layout, format file, field or
// script (escaped or not, in the query or a form body) refuses the request;
// line ends and tabs in a field's value or a token do not.
// Link files are known by their last component in any letter case, also
// with the trailing dots and blanks Windows drops from a name.
#include <gtest/gtest.h>

#include <string>

#include "request_names.h"

namespace tabulo::web {
namespace {

TEST(RequestNames, ControlCharactersInNames) {
  struct Case {
    const char* target;
    const char* body;
    bool refused;
  } cases[] = {
      {"/QVPro?-db=sec.TQ5&-findall", "", false},
      {"/QVPro?-db=sec.TQ5%00.htm&-findall", "", true},
      {"/QVPro?-DB=sec.TQ5%01&-findall", "", true},
      {"/QVPro?-lay=form%0d%0a&-findall", "", true},
      {"/QVPro?-format=a.htm%09&-findall", "", true},
      {"/QVPro?-error=e%7f.htm&-findall", "", true},
      {"/QVPro?-script.prefind=s%0a&-findall", "", true},
      {"/QVPro?-token=%0d%0aX:%201&-findall", "", false},    // a value, written with its controls dropped
      {"/QVPro?Note=line%0d%0aline%09tab&-new", "", false},  // a field's text may hold line ends
      {"/QVPro?-db=a.tq5&-lay=%00&-new", "", true},
      {"/QVPro?-db=a.tq5&-lay=+x+&-new", "", false},
      {"/QVPro", "-db=sec.TQ5%00.htm&-findall", true},
      {"/QVPro", "-db=sec.TQ5&Note=a%0d%0ab&-edit", false},
      {"/QVPro", "-db=sec.TQ5&-lay=l%0a&-edit", true},
      {"/page%00.htm", "", true},
      {"/page%1f.htm", "", true},
      {"/page%20.htm", "", false},
      {"/page%2.htm", "", false},  // a '%' without two digits is itself
      {"/a?b=%", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesHoldControls(c.target, c.body), c.refused) << c.target << " " << c.body;
}

TEST(RequestNames, LinkFiles) {
  struct Case {
    const char* path;
    bool link;
  } cases[] = {
      {"/sec.lnk", true},     {"/Sub/SEC.LNK", true}, {"/sec.lnk.", true},   {"/sec.lnk . .", true},
      {"/site.url", true},    {"/sec.lnk/x.htm", false}, {"/lnk", false}, {"/sec.lnkx", false},
      {"/page.htm", false},   {"\\a\\b.Lnk", true},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesLinkFile(c.path), c.link) << c.path;
}

}  // namespace
}  // namespace tabulo::web
