// Dialog control text without a window: parameter texts, line ends and line
// counts, as tables.
#include <gtest/gtest.h>

#include "dialog_text.h"

namespace {

TEST(DialogText, ParameterTextReplacesOnlyGivenParameters) {
  const std::string name = "Sales", count = "12", empty;
  struct Case {
    const char* text;
    // A null entry leaves its marker in the text, while a pointer to an empty string removes the
    // marker, as the "[%3]" row shows.
    const std::string* params[4];
    const char* expected;
  };
  // In "%%0" the first percent sign has no digit after it and is copied, then "%0" is replaced,
  // giving "%Sales".
  const Case cases[] = {
      {"File %0 has %1 records", {&name, &count, nullptr, nullptr}, "File Sales has 12 records"},
      {"%1%0%1", {&name, &count, nullptr, nullptr}, "12Sales12"},
      {"%2 stays, %4 stays, %", {&name, &count, nullptr, nullptr}, "%2 stays, %4 stays, %"},
      {"100% of %0", {&name, nullptr, nullptr, nullptr}, "100% of Sales"},
      {"%%0", {&name, nullptr, nullptr, nullptr}, "%Sales"},
      {"[%3]", {nullptr, nullptr, nullptr, &empty}, "[]"},
      {"%0 inside %0", {&count, nullptr, nullptr, nullptr}, "12 inside 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(XExpandParamText(c.text, c.params), c.expected) << c.text;
}

TEST(DialogText, ParameterTextIsCutTo255Characters) {
  // Together 400 characters: all 200 of the first and 55 of the second fill the limit of 255, so
  // the cut falls inside a replacement.
  const std::string long1(200, 'a'), long2(200, 'b');
  const std::string* params[4] = {&long1, &long2, nullptr, nullptr};
  std::string result = XExpandParamText("%0%1", params);
  EXPECT_EQ(result.size(), 255u);
  EXPECT_EQ(result, long1 + std::string(55, 'b'));
}

TEST(DialogText, LineEndsGoBothWays) {
  struct Case { const char* internal; const char* window; };
  // Rows must convert back unchanged, so the window column holds no lone CR or LF.
  const Case cases[] = {{"a\rb", "a\r\nb"}, {"\r\r", "\r\n\r\n"}, {"plain", "plain"}, {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(XCRToCRLF(c.internal), c.window) << c.internal;
    EXPECT_EQ(XCRLFToCR(c.window), c.internal) << c.window;
  }
  EXPECT_EQ(XCRLFToCR("a\nb\r"), "a\nb\r");  // lone LF and a trailing CR stay
}

TEST(DialogText, LinesAreCountedInTheWholeTextOrARange) {
  const std::string text = "one\r\ntwo\r\nthree\r\n";
  struct Case { int first, count, expected; };
  // The pairs start at offsets 3, 8 and 15. Count 0 means through the end; {0, 4} stops between CR
  // and LF and counts none; {5, 100} is clipped to the text.
  const Case cases[] = {{0, 0, 3}, {0, 5, 1}, {0, 4, 0}, {3, 7, 2}, {5, 100, 2}, {40, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(XCountCRLF(text, c.first, c.count), c.expected) << c.first << "+" << c.count;
}

}  // namespace
