// The translation tables and the UTF-8 decoder on the cases their users rely
// on (the whole tables are checked against Python's codecs by
// web_core_oracle.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "char_buffer.h"
#include "char_translation.h"

namespace tabulo::web {
namespace {

std::string Decoded(const std::string& utf8) {
  char* mac = DecodeUTF8ToMac(reinterpret_cast<const uint8_t*>(utf8.data()), int(utf8.size()));
  std::string text(mac);
  std::free(mac);
  return text;
}

TEST(CharTranslation, EveryByteSurvivesBothRoundTrips) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  CharBuffer text(all.c_str(), 0);
  text.MacToAnsi();
  EXPECT_NE(std::string(text.CStr()), all);
  text.AnsiToMac();
  EXPECT_EQ(std::string(text.CStr()), all);
  text.AnsiToMac();
  text.MacToAnsi();
  EXPECT_EQ(std::string(text.CStr()), all);
}

TEST(CharTranslation, KnownPairs) {
  EXPECT_EQ(MacToAnsiTable[142], 233);
  EXPECT_EQ(MacToAnsiTable[219], 128);
  EXPECT_EQ(MacToAnsiTable[165], 149);
  EXPECT_EQ(AnsiToMacTable[164], 173);
  EXPECT_EQ(AnsiToMacTable[129], 176);
  EXPECT_EQ(AnsiToMacTable[196], 128);
}

TEST(CharTranslation, DecodesUtf8IntoMacintoshCharacters) {
  struct Case {
    std::string utf8;
    std::string mac;
  } cases[] = {
      {"\xC3\xA9", "\x8E"},          // e acute
      {"\xE2\x82\xAC", "\xDB"},      // euro sign
      {"\xE2\x84\xA2", "\xAA"},      // trade mark
      {"\xC5\xBD", "?"},             // Z with caron has no Macintosh character
      {"\xE2\x84\xA6", "\xBD"},      // ohm sign
      {"\xCE\xA9", "\xBD"},          // Greek capital omega, what browsers send for the Macintosh omega
      {"abc", "abc"},
      {"\xC3", "\xCB"},              // a lead at the end reads its missing byte as 0: U+00C0
      {"\xC2\xA4", "\xAD"},          // currency sign
      {"\xC5\xA0", "\xB2"},          // S with caron
      {"\xE2\x88\x9E", "\xB0"},      // infinity
      {"\xF0\x9F\x98\x80", "??"},    // a four-byte sequence reads as a three-byte one, then a stray byte
      {std::string("a\0b", 3), "a"},  // a 0 byte ends the text
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.utf8), c.mac) << c.utf8;
  // 121 characters of the upper half, seven others and the Greek omega.
  EXPECT_EQ(UnicodeToMacMap().size(), 129u);
}

}  // namespace
}  // namespace tabulo::web
