// Text symbols replaced by their values: each symbol, repeated symbol
// characters, web addresses, merge fields and layout mode's names only.
#include "text_symbols.h"

#include <gtest/gtest.h>

namespace tabulo::browse {
namespace {

TextSymbolValues Values() {
  TextSymbolValues v;
  v.page = "7";
  v.record = "12";
  v.date = "3/4/1999";
  v.time = "9:05:00";
  v.userName = "Ada";
  v.mergeField = [](const std::string& name, std::string* value) {
    if (name == "X") return false;  // no field of that name
    *value = name == "Empty" ? "" : "[" + name + "]";
    return true;
  };
  return v;
}

TEST(TextSymbols, EachSymbolGetsItsValue) {
  struct Case {
    const char* text;
    const char* shown;
    const char* layoutMode;
  };
  const Case cases[] = {
      {"Page ##", "Page 7", "Page ##"},
      {"Record @@ of", "Record 12 of", "Record @@ of"},
      {"On // at ::", "On 3/4/1999 at 9:05:00", "On // at ::"},
      {"By ||", "By Ada", "By ||"},
      {"###", "7#", "###"},                           // a single character left over stays
      {"# @ / : | <", "# @ / : | <", "# @ / : | <"},  // single characters are no symbols
      {"@@@@", "1212", "@@@@"},
      {"see http://example.org", "see http://example.org", "see http://example.org"},
      {"time:// now", "time:3/4/1999 now", "time:// now"},  // a space after it: the date
      {"a//b", "a3/4/1999b", "a//b"},
      {"Dear <<Name>>,", "Dear [Name],", "Dear <<[Name]>>,"},
      {"<<Name>><<Name>>", "[Name][Name]", "<<[Name]>><<[Name]>>"},
      {"<<Name", "<<Name", "<<Name"},   // no closing brackets
      {"<<>>", "<<>>", "<<>>"},         // no name
      {"<<X>> left", "<<X>> left", "<<X>> left"},
      {"a\r<<Empty>>\rb", "a\rb", "a\r<<>>\rb"},  // an empty line goes
      {"a <<Empty>>\rb", "a \rb", "a <<>>\rb"},  // not alone on its line
      {"<<Empty>>\rb", "b", "<<>>\rb"},
      {"<<Name>> on ## @@", "[Name] on 7 12", "<<[Name]>> on ## @@"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstituteTextSymbols(c.text, Values(), false), c.shown) << c.text;
    EXPECT_EQ(SubstituteTextSymbols(c.text, Values(), true), c.layoutMode) << c.text;
  }
}

TEST(TextSymbols, ValuesAreCutTo255Characters) {
  TextSymbolValues v = Values();
  v.userName = std::string(300, 'u');
  EXPECT_EQ(SubstituteTextSymbols("||.", v, false), std::string(255, 'u') + ".");
  // A value holding a symbol's characters is not read again.
  v.userName = "@@";
  EXPECT_EQ(SubstituteTextSymbols("|| @@", v, false), "@@ 12");
}

TEST(TextSymbols, TextsHoldingSymbols) {
  for (const char* text : {"##", "a@@", "//", "x::y", "||", "<<Name>>", "<<"}) EXPECT_TRUE(HoldsTextSymbols(text)) << text;
  for (const char* text : {"", "#", "# #", "a/b", "Order book", "<>"}) EXPECT_FALSE(HoldsTextSymbols(text)) << text;
}

}  // namespace
}  // namespace tabulo::browse
