// Request paths as browsers send them: escapes decoded with '+' kept a plus,
// UTF-8 names read as UTF-8 only when they are well-formed (overlong forms
// and surrogates fall back to Windows-1252 bytes and can never spell a
// climbing ".."), and every Macintosh character surviving the trip to a
// UTF-8 file name and back.
#include <gtest/gtest.h>

#include <string>

#include "char_translation.h"
#include "request_path.h"

namespace tabulo::web {
namespace {

std::string Escaped(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    out += '%';
    out += kHex[uint8_t(c) >> 4];
    out += kHex[uint8_t(c) & 15];
  }
  return out;
}

// Bytes read as Windows-1252, in the Macintosh set.
std::string FromAnsi(const std::string& bytes) {
  std::string mac;
  for (const char c : bytes) mac += char(AnsiToMacTable[uint8_t(c)]);
  return mac;
}

TEST(RequestPath, DecodedAsBrowsersSendThem) {
  const struct {
    const char* sent;
    std::string path;
  } cases[] = {
      {"/a+b.htm", "/a+b.htm"},
      {"/Items%20List.HTM", "/Items List.HTM"},
      {"/a&b.htm", "/a&b.htm"},
      {"/caf%C3%A9.htm", "/caf\x8e.htm"},       // é sent as UTF-8, in the Macintosh set
      {"/caf%c3%a9.htm", "/caf\x8e.htm"},       // hex digits in either case
      {"/caf%E9.htm", "/caf\x8e.htm"},          // é sent as Windows-1252
      {"/%E2%82%AC.htm", "/\xdb.htm"},          // the euro sign
      {"/%E4%B8%AD.htm", "/" + FromAnsi("\xe4\xb8\xad") + ".htm"},  // a character the set lacks
      {"/%C0%AE%C0%AE/x", "/" + FromAnsi("\xc0\xae\xc0\xae") + "/x"},  // overlong dots stay other characters
      {"/%ED%A0%80.htm", "/" + FromAnsi("\xed\xa0\x80") + ".htm"},    // a surrogate is not UTF-8
      {"/%F5%80%80%80", "/" + FromAnsi("\xf5\x80\x80\x80")},          // beyond U+10FFFF
      {"/%C3", "/" + FromAnsi("\xc3")},                                // a truncated sequence
      {"/50%", "/50%"},
      {"/%zz%4", "/%zz%4"},
      {"/%2e%2e/x", "/../x"},  // climbing is the Web folder's check, not the decoder's
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeRequestPath(c.sent), c.path) << c.sent;
}

TEST(RequestPath, EveryMacintoshCharacterSurvivesAUtf8Name) {
  EXPECT_EQ(MacTextAsUtf8("caf\x8e"), "caf\xc3\xa9");
  EXPECT_EQ(MacTextAsUtf8("\xdb"), "\xe2\x82\xac");
  int survived = 0;
  for (int c = 32; c < 256; ++c) {
    const std::string mac(1, char(c));
    const std::string utf8 = MacTextAsUtf8(mac);
    if (DecodeRequestPath(Escaped(utf8)) == mac) ++survived;
    else ADD_FAILURE() << "Macintosh character " << c << " as " << Escaped(utf8);
  }
  EXPECT_EQ(survived, 224);
}

}  // namespace
}  // namespace tabulo::web
