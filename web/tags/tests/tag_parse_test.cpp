// The formatter tree over a format text: how one tag's text is read
// (lower-cased, white space collapsed, entities decoded, cut at the buffer),
// tag names, the tag table's names and its rebuilding, and a table of whole
// texts parsed and rendered at document level and inside record sections
// (literal text, unknown and stray tags, comments kept or dropped, missing
// closing tags).
#include <gtest/gtest.h>

#include <string>

#include "page_test_support.h"
#include "tag_table.h"
#include "tag_text.h"

namespace tabulo::web {
namespace {

std::string Read(const std::string& text, int& position, int capacity = 255) {
  const CharBuffer format(int(text.size()), text.data(), 0);
  CharBuffer out(capacity, 0);
  ReadTagText(format, position, out);
  return std::string(out.CStr(), size_t(out.Length()));
}

TEST(TagText, ReadsOneTag) {
  struct Case {
    const char* text;
    const char* tag;
    int end;
  } cases[] = {
      {"[QVP-Field : Name]x", "qvp-field : name", 18},
      {"[a&AMP;b]", "a&b", 9},
      {"[&#65;]", "A", 7},                      // a decoded character is not lower-cased
      {"[x&#0;y]", "xy", 8},                    // code 0 gives no character
      {"[&#321;]", "A", 8},                     // the low 8 bits of the code
      {"[&foo;]", "&foo;", 7},                  // not an entity the table knows
      {"[a&amp b]", "a&amp b", 9},              // no ";" within the tag
      {"[&amp;amp;]", "&amp;", 11},             // a decoded "&" is not decoded again
      {"[ <tag  \r\n  x\t]", "tag x", 15},      // leading "<", runs of white space
      {"[abc", "abc", 5},                       // no "]": to the end, one past it
      {"[a[b]c]", "a[b", 5},                    // no nesting
      {"[]", "", 2},
      {"[&eacute;&Eacute;]", "\x8E\x8E", 18},   // Latin-1 entities, in Mac Roman characters
  };
  for (const Case& c : cases) {
    int position = 0;
    EXPECT_EQ(Read(c.text, position), c.tag) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
  }
  int position = 0;
  EXPECT_EQ(Read("[abcdefghij]", position, 4), "abcd");  // cut at the capacity, position past "]"
  EXPECT_EQ(position, 12);
}

TEST(TagText, TagNames) {
  struct Case {
    const char* tag;
    const char* name;
  } cases[] = {
      {"qvp-field : name", "qvp-field"}, {"qvp-currentdate, long", "qvp-currentdate"},
      {"/qvp-record", "/qvp-record"},    {":x", ":x"},
      {"a,b:c", "a,b"},
  };
  for (const Case& c : cases) {
    CharBuffer name(63, 0);
    TagNameOf(CharBuffer(c.tag, 0), name);
    EXPECT_STREQ(name.CStr(), c.name) << c.tag;
  }
}

TEST(TagTable, NamesAndRebuilding) {
  for (const char* name : {"qvp-field", "qvp-if", "qvp-header", "qvp-contentmimetype", "qvp-rangestart",
                           "qvp-currentmodid", "qvp-currentrecid"})
    EXPECT_NE(TagTable::Instance().Create(CharBuffer(name, 0)), nullptr) << name;
  for (const char* name : {"qvp-record", "qvp-else", "qvp-elseif", "/qvp-if", "/qvp-record", "QVP-FIELD", "",
                           "qvp-currentrepeatnumber", "qvp-currentportalrownumber"})
    EXPECT_EQ(TagTable::Instance().Create(CharBuffer(name, 0)), nullptr) << name;
  TagTable::Destroy();
  EXPECT_NE(TagTable::Instance().Create(CharBuffer("qvp-field", 0)), nullptr);
}

TEST(FormatText, ParseCases) {
  struct Case {
    const char* format;
    const char* body;  // over a page of three records
  } cases[] = {
      {"", ""},
      {"x", "x"},
      {"a[b]c", "a[b]c"},
      {"[qvp-foo: x]", "[qvp-foo: x]"},
      {"a[/qvp-record]b[qvp-else]c", "a[/qvp-record]b[qvp-else]c"},
      {"<!-- c -->\r\n<b>", "<!-- c --><b>"},
      {"<!-->x", "<!-->x"},
      {"<!-- open", "<!-- open"},
      {"[qvp-record]<!-- c -->\n<b>[/qvp-record]", "<b><b><b>"},
      {"[QVP-RECORD]r[/QVP-Record]", "rrr"},
      {"[qvp-record]r", "rrr"},                                   // missing closing tag
      {"[qvp-record]a[qvp-record]b[/qvp-record]c", "a[qvp-record]ba[qvp-record]ba[qvp-record]bc"},
      {"[qvp-record]{currentrecordnumber}[/qvp-record]", "{currentrecordnumber}{currentrecordnumber}{currentrecordnumber}"},
      {"[qvp-field]", "qvp-field]"},                              // no ":" anywhere: the tag writes nothing, its rest is text
      {"[qvp-field] [x: y]z", "z"},                              // its argument from the first ":" after it
      {"[qvp-field: Name", "Person 1"},
      {"[qvp-record][qvp-field: name][/qvp-record]", "Person 1Person 2Person 3"},
      {"[qvp-field: Name\r\n ]!", "Person 1!"},
  };
  for (const Case& c : cases) {
    testing::Page page;
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
}

}  // namespace
}  // namespace tabulo::web
