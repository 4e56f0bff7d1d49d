// Text symbols replaced by their values: each symbol, repeated symbol
// characters, web addresses, merge fields and layout mode's names only;
// the colour runs of merged values that ask for a colour of their own.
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
  v.mergeField = [](const std::string& name, MergedValue* value) {
    if (name == "X") return false;  // no field of that name
    value->text = name == "Empty" ? "" : "[" + name + "]";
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

constexpr uint32_t kObjectColour = 0x7F3F1F, kRed = 0x0000FF, kBlue = 0xFF0000;

// Merge fields as a layout's number formats give them: Debt and Loss
// negative in red, Blue negative in blue, Paid positive, Empty empty.
TextSymbolValues NumberValues() {
  TextSymbolValues v = Values();
  v.mergeField = [](const std::string& name, MergedValue* value) {
    if (name == "X") return false;
    const struct {
      const char* name;
      const char* text;
      bool coloured;
      uint32_t colour;
    } fields[] = {{"Debt", "-12.50", true, kRed},  {"Loss", "(3)", true, kRed}, {"Blue", "-1", true, kBlue},
                  {"Paid", "7.25", false, 0},       {"Empty", "", false, 0},    {"Zero", "", true, kRed}};
    for (const auto& field : fields) {
      if (name != field.name) continue;
      *value = MergedValue{field.text, field.coloured, field.colour};
      return true;
    }
    return false;
  };
  return v;
}

TEST(TextSymbols, NegativeMergedNumbersGetRunsOfTheirColour) {
  struct Case {
    const char* text;
    const char* shown;
    std::vector<ColouredSpan> coloured;
    std::vector<ColourRun> runs;
  };
  const Case cases[] = {
      // A negative, a positive and an empty merge field: only the negative is coloured.
      {"Owed <<Debt>> paid <<Paid>>\r<<Empty>>\rnote", "Owed -12.50 paid 7.25\rnote",
       {{5, 6, kRed}},
       {{0, kObjectColour}, {5, kRed}, {11, kObjectColour}}},
      // The empty line's removal before it moves the coloured value along.
      {"<<Empty>>\rOwed <<Debt>>", "Owed -12.50", {{5, 6, kRed}}, {{0, kObjectColour}, {5, kRed}}},
      {"<<Debt>> due", "-12.50 due", {{0, 6, kRed}}, {{0, kRed}, {6, kObjectColour}}},
      // Neighbours of one colour make one run; of another colour, two.
      {"<<Debt>><<Loss>>!", "-12.50(3)!", {{0, 6, kRed}, {6, 3, kRed}}, {{0, kRed}, {9, kObjectColour}}},
      {"<<Debt>><<Blue>>", "-12.50-1", {{0, 6, kRed}, {6, 2, kBlue}}, {{0, kRed}, {6, kBlue}}},
      // An empty value is no run even when coloured; a name of no field stays.
      {"a <<Zero>> b <<X>>", "a  b <<X>>", {}, {{0, kObjectColour}}},
      {"Paid <<Paid>>", "Paid 7.25", {}, {{0, kObjectColour}}},
  };
  for (const Case& c : cases) {
    std::vector<ColouredSpan> coloured;
    const std::string shown = SubstituteTextSymbols(c.text, NumberValues(), false, &coloured);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(coloured, c.coloured) << c.text;
    EXPECT_EQ(TextColourRuns(shown.size(), coloured, kObjectColour), c.runs) << c.text;
  }
  // Layout mode shows names between the brackets, never coloured (this
  // stand-in gives its value there, marked coloured all the same).
  std::vector<ColouredSpan> coloured;
  EXPECT_EQ(SubstituteTextSymbols("Owed <<Debt>>", NumberValues(), true, &coloured), "Owed <<-12.50>>");
  EXPECT_TRUE(coloured.empty());
}

TEST(TextSymbols, ColourRunsOfSpansAtTheEdges) {
  // A span in the text's own colour changes nothing; one past the end, or
  // empty, begins no run; one running past the end stops there.
  EXPECT_EQ(TextColourRuns(10, {{2, 3, kObjectColour}}, kObjectColour), (std::vector<ColourRun>{{0, kObjectColour}}));
  EXPECT_EQ(TextColourRuns(10, {{10, 2, kRed}, {4, 0, kRed}}, kObjectColour),
            (std::vector<ColourRun>{{0, kObjectColour}}));
  EXPECT_EQ(TextColourRuns(10, {{8, 5, kRed}}, kObjectColour),
            (std::vector<ColourRun>{{0, kObjectColour}, {8, kRed}}));
  EXPECT_EQ(TextColourRuns(0, {}, kObjectColour), (std::vector<ColourRun>{{0, kObjectColour}}));
}

TEST(TextSymbols, TextsHoldingSymbols) {
  for (const char* text : {"##", "a@@", "//", "x::y", "||", "<<Name>>", "<<"}) EXPECT_TRUE(HoldsTextSymbols(text)) << text;
  for (const char* text : {"", "#", "# #", "a/b", "Order book", "<>"}) EXPECT_FALSE(HoldsTextSymbols(text)) << text;
}

}  // namespace
}  // namespace tabulo::browse
