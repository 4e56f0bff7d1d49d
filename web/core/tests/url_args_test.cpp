// Decoding request text and reading its pairs, with cases of
// ampersands, line ends, empty pairs and badly formatted text (Python's
// urllib.parse checks the general case in web_core_oracle.py).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_web_host.h"
#include "url_args.h"

namespace tabulo::web {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs of a raw text and the last NextItem result.
std::pair<Pairs, int> Read(const std::string& raw) {
  URLArgs args(int(raw.size()), raw.data(), 0);
  args.Decode();
  Pairs pairs;
  for (;;) {
    RequestItem item(63, 0);
    const int16_t result = args.NextItem(item);
    if (result != kItemRead) return {pairs, result};
    pairs.emplace_back(item.Name().CStr(), item.Value().CStr());
  }
}

std::string Decoded(const std::string& raw) {
  URLArgs args(int(raw.size()), raw.data(), 0);
  args.Decode();
  return std::string(args.CStr(), size_t(args.Length()));
}

TEST(URLArgs, Decode) {
  struct Case {
    const char* raw;
    const char* decoded;
  } cases[] = {
      {"a+b", "a b"},
      {"%41%6a%6A", "Ajj"},
      {"x=Smith+%26+Jones", "x=Smith & Jones"},
      {"x=Smith & Jones&y=1", "x=Smith & Jones\ny=1"},  // blanks on both sides keep the ampersand
      {"a=1&b=2", "a=1\nb=2"},
      {"v=l1%0D%0Al2%0Al3", "v=l1\rl2\rl3"},
      {"v=a\r\nb", "v=a\rb"},
      {"%", "%"},
      {"%4", "%4"},
      {"%zz", "%zz"},                // 'z' counts as its code minus '0': beyond a byte, so kept
      {"%26=x", "&=x"},              // a decoded ampersand never separates
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.raw), c.decoded) << c.raw;
}

TEST(URLArgs, NextItem) {
  struct Case {
    const char* raw;
    Pairs pairs;
    int last;
  } cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}, kNoItemLeft},
      // A bare name before another pair is a pair with an empty value; an
      // empty one between separators an empty item.
      {"-find&-db=Sales", {{"-find", ""}, {"-db", "Sales"}}, kNoItemLeft},
      {"-normal&-findall", {{"-normal", ""}, {"-findall", ""}}, kNoItemLeft},
      {"a=1&&b=2", {{"a", "1"}, {"", ""}, {"b", "2"}}, kNoItemLeft},
      {"a&b&c=", {{"a", ""}, {"b", ""}, {"c", ""}}, kNoItemLeft},
      {"a=1&=x&b=2", {{"a", "1"}, {"", ""}, {"b", "2"}}, kNoItemLeft},
      {"a=1&=x", {{"a", "1"}}, kNoItemLeft},
      {"-db=x&-find", {{"-db", "x"}, {"-find", ""}}, kNoItemLeft},
      {"", {}, kNoItemLeft},
      {"n=a=b", {{"n", "a=b"}}, kNoItemLeft},
  };
  testing::InstalledSeams installed;
  for (const Case& c : cases) {
    const auto [pairs, last] = Read(c.raw);
    EXPECT_EQ(pairs, c.pairs) << c.raw;
    EXPECT_EQ(last, c.last) << c.raw;
  }
  // None of them is logged as badly formatted.
  EXPECT_TRUE(installed.seams.logged.empty());
}

TEST(URLArgs, LongNamesAreCutAndSetLengthRewinds) {
  const std::string name(70, 'n');
  URLArgs args((name + "=v&b=2").c_str(), 0);
  args.Decode();
  RequestItem item(63, 0);
  ASSERT_EQ(args.NextItem(item), kItemRead);
  EXPECT_EQ(item.Name().Length(), 63);
  EXPECT_GT(args.ScanPosition(), 0);
  args.Rewind();
  EXPECT_EQ(args.ScanPosition(), 0);
  EXPECT_EQ(args.NextItem(item), kNoItemLeft);
}

}  // namespace
}  // namespace tabulo::web
