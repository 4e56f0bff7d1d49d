// The pieces of an XML reply: the encoder's bytes for the escapes, the
// upper half (the codes the plug-in writes differently from the standard
// Macintosh set among them) and the controls XML forbids; attributes in
// byte order of their names whatever order they came in; empty and absent
// values; style-sheet texts that could end their instruction; fragment
// names that could leave the Web folder; date and time patterns from a
// file's conventions.
#include <gtest/gtest.h>

#include <string>

#include "file_format.h"
#include "qvp_xml_generators.h"
#include "xml_element.h"
#include "xml_encoder.h"
#include "xml_generator.h"

namespace tabulo::web {
namespace {

std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

std::string Encoded(const std::string& text) {
  CharBuffer out(0, 64);
  MacUTF8Encoder().Encode(text.data(), int(text.size()), out);
  return Text(out);
}

TEST(MacUTF8Encoder, Bytes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a<b&c\"d'e>f", "a&lt;b&amp;c&quot;d&apos;e&gt;f"},
      {"\xdb", "\xe2\x82\xac"},   // euro sign
      {"\xbd", "\xe2\x84\xa6"},   // ohm sign, not omega
      {"\xa5", "\xe2\x80\xa2"},   // bullet
      {"\xad", "\xc2\xa4"},       // currency sign, not "not equal"
      {"\xf0", "\xc2\xbd"},       // one half, not the maker's mark
      {"\x8e", "\xc3\xa9"},       // e acute
      {"\xff", "\xc3\xbe"},       // small thorn
      {"x\r\ny\tz", "x\r\ny\tz"},
      {std::string("a\0b\x0b" "c\x01\x1f" "d\x7f", 9), "abcd\x7f"},
      {"]]>", "]]&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, Encoded(c.in)) << c.in;
  EXPECT_STREQ("UTF-8", MacUTF8Encoder().GetEncodingName());
  for (int code = 0x80; code < 0x100; ++code) EXPECT_NE(0, MacCodePoint(uint8_t(code))) << code;
}

TEST(XMLElement, AttributesInByteOrderAndValues) {
  MacUTF8Encoder encoder;
  XMLElement element(encoder, "ROW", false, XMLNames::kRaw);
  element.AddAttribute("RECORDID", "7");
  element.AddAttribute("MODID", "2");
  element.AddAttribute("MODIDX", "<");
  element.AddAttribute("MODID", "3");
  CharBuffer out(0, 64);
  element.Write(out);
  EXPECT_EQ("<ROW MODID=\"3\" MODIDX=\"&lt;\" RECORDID=\"7\"></ROW>", Text(out));
  out.Clear();
  element.SetName("DATA", false);
  element.SetValue(std::string());
  element.Write(out);
  element.SetValue(std::nullopt);
  element.Write(out);
  element.SetName("PRODUCT", true);
  element.SetValue(std::string("ignored"));
  element.Write(out);
  EXPECT_EQ("<DATA></DATA><DATA></DATA><PRODUCT/>", Text(out));
  out.Clear();
  XMLElement encoded(encoder, "a<b", std::string("v"), XMLNames::kEncoded);
  encoded.Write(out);
  EXPECT_EQ("<a&lt;b>v</a&lt;b>", Text(out));
}

TEST(XMLGenerator, StyleSheetTexts) {
  const struct {
    const char* text;
    bool safe;
  } cases[] = {{"style.xsl", true}, {"text/xsl", true}, {"http://h/a.xsl?x=1", true}, {"a\"b", false},
               {"a<b", false},      {"a&b", false},     {"a?>b", false},              {"a\r\nb", false}};
  for (const auto& c : cases) EXPECT_EQ(c.safe, IsSafeStyleText(c.text)) << c.text;
}

TEST(XMLGenerator, FragmentPaths) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"/sub/part.xml", "sub\\part.xml"}, {"sub/part.xml", "sub\\part.xml"}, {"part.xml", "part.xml"},
      {"../x", ""},  {"..\\x", ""},       {"sub/../../x", ""},               {"sub/.../x", ""},
      {"a/.. /x", ""}, {"C:x", ""},       {"c:\\x", ""},                     {"\\\\server\\share\\x", "server\\share\\x"},
      {"", ""},      {"/", ""},           {"a\r\nb", ""},                    {"data.TQ5", ""},
      {"sub/Sales.tq5", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path, FragmentPath(c.name)) << c.name;
}

TEST(QVPXMLResult, DateAndTimePatterns) {
  TFileFormatRec format = PlainFileFormat();
  const struct {
    uint8_t order, dateSeparator, timeSeparator, twelveHour;
    const char *date, *time;
  } cases[] = {
      {kDateOrderMonthDayYear, '/', ':', 1, "M/d/yyyy", "h:mm:ss a"},
      {kDateOrderDayMonthYear, '.', ':', 0, "d.M.yyyy", "k:mm:ss"},
      {kDateOrderYearMonthDay, '-', '.', 0, "d-M-yyyy", "k.mm.ss"},
  };
  for (const auto& c : cases) {
    format.dateOrder = c.order;
    format.dateSeparator = c.dateSeparator;
    format.timeSeparator = c.timeSeparator;
    format.twelveHourClock = c.twelveHour;
    EXPECT_EQ(c.date, DateFormatPattern(format));
    EXPECT_EQ(c.time, TimeFormatPattern(format));
  }
}

}  // namespace
}  // namespace tabulo::web
