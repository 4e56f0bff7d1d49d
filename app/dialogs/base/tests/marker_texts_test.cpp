// Parameter texts replace the markers "^0".."^3" of dialog texts: tables of
// texts with their results and the answer whether a marker was met.
#include <gtest/gtest.h>

#include <string>

#include "marker_texts.h"

namespace {

// The length goes into a single byte, so the text may have at most 255 characters; "Orders"
// becomes the byte 6 and its six characters.
std::string Pascal(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

struct Case {
  const char* text;
  const char* expected;
  bool met;
};

std::string Substitute(const std::string& text, const unsigned char* const given[4], bool* met) {
  // Substitution works in place and is told no size, so the buffer has room for the longest
  // counted text: the length byte and 255 characters. Bytes behind the text stay unset, because
  // only the length byte says where it ends.
  unsigned char buffer[256];
  std::string pascal = Pascal(text);
  std::copy(pascal.begin(), pascal.end(), buffer);
  *met = SubstituteMarkerTexts(buffer, given[0], given[1], given[2], given[3]);
  return std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]);
}

TEST(MarkerTexts, ReplacesEachGivenMarkerOnce) {
  // These strings own the bytes that the pointers below refer to, so they must live as long as the
  // calls. The empty text c is not the same as null: it makes "^2" vanish, while the null pointer
  // leaves "^3" standing. Both count as a marker met.
  const std::string a = Pascal("Orders"), b = Pascal("12"), c = Pascal(""), recursive = Pascal("^1 and ^0");
  const unsigned char* given[4] = {reinterpret_cast<const unsigned char*>(a.data()),
                                   reinterpret_cast<const unsigned char*>(b.data()),
                                   reinterpret_cast<const unsigned char*>(c.data()), nullptr};
  // Only a caret followed by 0 to 3 is a marker. In "^^0" the first caret is followed by another
  // caret and stays, and the second one starts the marker, which gives "^Orders".
  const Case cases[] = {
      {"File ^0 has ^1 records", "File Orders has 12 records", true},
      {"^0^0", "OrdersOrders", true},
      {"empty ^2 text", "empty  text", true},
      {"null ^3 stays", "null ^3 stays", true},
      {"no markers", "no markers", false},
      {"^4 ^9 ^^ ^a", "^4 ^9 ^^ ^a", false},
      {"at the end ^", "at the end ^", false},
      {"^^0", "^Orders", true},
      {"%0 is not a marker", "%0 is not a marker", false},
  };
  for (const Case& test : cases) {
    bool met = false;
    EXPECT_EQ(Substitute(test.text, given, &met), test.expected) << test.text;
    EXPECT_EQ(met, test.met) << test.text;
  }
  // A marker inside an inserted text stays as it is.
  const unsigned char* nested[4] = {reinterpret_cast<const unsigned char*>(recursive.data()),
                                    reinterpret_cast<const unsigned char*>(b.data()), nullptr, nullptr};
  bool met = false;
  // "^1" has the text "12" here, so a second pass over the inserted text would show up as "12" in
  // the result.
  EXPECT_EQ(Substitute("<^0>", nested, &met), "<^1 and ^0>");
  EXPECT_TRUE(met);
}

TEST(MarkerTexts, EmptyTextIsLeftAndLongResultsAreCut) {
  const unsigned char* none[4] = {nullptr, nullptr, nullptr, nullptr};
  bool met = true;
  EXPECT_EQ(Substitute("", none, &met), "");
  EXPECT_FALSE(met);

  const std::string long200 = Pascal(std::string(200, 'x'));
  const unsigned char* given[4] = {reinterpret_cast<const unsigned char*>(long200.data()), nullptr, nullptr, nullptr};
  // Uncut, the result would have 200 + 1 + 200 + 1 + 200 = 602 characters. A length byte counts to
  // 255 at most, so 200 x, the hyphen and 54 x remain.
  const std::string result = Substitute("^0-^0-^0", given, &met);
  EXPECT_TRUE(met);
  ASSERT_EQ(result.size(), 255u);
  EXPECT_EQ(result, (std::string(200, 'x') + "-" + std::string(200, 'x')).substr(0, 255));
}

TEST(MarkerTexts, CopyParamTextTakesNullAsEmpty) {
  ParamTexts slot;
  const std::string text = Pascal("abc");
  CopyParamText(slot, reinterpret_cast<const unsigned char*>(text.data()));
  // Four bytes are compared, the length byte 3 and "abc", so a wrong count fails as well as wrong
  // characters.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(slot.text), 4), text);
  // The slot still holds "abc", so a length of 0 shows that null empties it rather than leaving
  // the old text.
  CopyParamText(slot, nullptr);
  EXPECT_EQ(slot.text[0], 0);
}

// A text becomes its length byte and characters; past 255 it is cut.
TEST(MarkerTexts, ParamTextOfCountsAndCuts) {
  struct Case {
    std::string text;
    size_t kept;
  };
  for (const Case& each : {Case{"", 0}, Case{"Shared.TQ5", 10}, Case{std::string(300, 'n'), 255}}) {
    const std::basic_string<unsigned char> made = ParamTextOf(each.text);
    // The size includes the length byte: 300 characters give 256 bytes, the first of them 255. The
    // assertion ends the test on a wrong size, before the range from begin() + 1 is formed, which
    // an empty result could not supply.
    ASSERT_EQ(made.size(), each.kept + 1);
    EXPECT_EQ(made[0], each.kept);
    EXPECT_EQ(std::string(made.begin() + 1, made.end()), each.text.substr(0, each.kept));
  }
}

}  // namespace
