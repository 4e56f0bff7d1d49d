// The field tag's "format" option over the layout's objects: numbers go
// through the host's value formatting (the fake marks them with "$") in the
// object's font and style, a negative number takes the format's negative
// colour only when its flags ask and parentheses do not, zero is left out
// under the blank-zero flag, dates and times are formatted too, text takes
// the object's style and is encoded with line breaks, and fields not on the
// layout (or not in the result) fall back to encoded text. Header text
// loses the line breaks a formatted value brings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "page_test_support.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::Page;

// A style record: font, size, style bits, colour; number flags and negative colour.
std::vector<uint8_t> Style(uint16_t font, int16_t size, uint16_t bits, uint32_t colour, uint16_t numberFlags,
                           uint32_t negative) {
  std::vector<uint8_t> s(54, 0);
  std::memcpy(&s[0], &font, 2);
  std::memcpy(&s[2], &size, 2);
  std::memcpy(&s[4], &bits, 2);
  std::memcpy(&s[10], &colour, 4);
  std::memcpy(&s[18], &numberFlags, 2);
  std::memcpy(&s[32], &negative, 4);
  return s;
}

FakeField& FieldNamed(Page& page, const char* name) {
  for (FakeField& f : page.host.document.fields)
    if (f.name == name) return f;
  throw std::runtime_error(name);
}

TEST(FormattedValue, NumbersByTheirFlags) {
  constexpr uint32_t kRed = 0x0000FF;
  struct Case {
    uint16_t flags;
    const char* body;  // records 1..4: Amount -2, -1, 0, 1
  } cases[] = {
      {0x1000 | 0x2000,
       "<FONT FACE=\"Geneva\" COLOR=#FF0000><B>$-2</B></FONT>|<FONT FACE=\"Geneva\" COLOR=#FF0000><B>$-1</B></FONT>||"
       "<FONT FACE=\"Geneva\"><B>$1</B></FONT>|"},
      // Negatives in parentheses keep the object's colour.
      {0x1000 | 0x0001, "<FONT FACE=\"Geneva\"><B>$-2</B></FONT>|<FONT FACE=\"Geneva\"><B>$-1</B></FONT>|"
                        "<FONT FACE=\"Geneva\"><B>$0</B></FONT>|<FONT FACE=\"Geneva\"><B>$1</B></FONT>|"},
      {0x2000, "<FONT FACE=\"Geneva\"><B>$-2</B></FONT>|<FONT FACE=\"Geneva\"><B>$-1</B></FONT>||"
               "<FONT FACE=\"Geneva\"><B>$1</B></FONT>|"},
  };
  for (const Case& c : cases) {
    Page page(4);
    page.host.fontNames[3] = "Geneva";
    FieldNamed(page, "Amount").style = Style(3, 12, 0x0100, 0, c.flags, kRed);
    EXPECT_EQ(page.Body("[qvp-record][qvp-field: Amount, format]|[/qvp-record]"), c.body) << c.flags;
    ASSERT_NE(page.host.formattedStyle, nullptr);
  }
}

TEST(FormattedValue, DatesTimesTextAndFallbacks) {
  Page page(1, "a<b\r\nc");
  page.host.fontNames[5] = "Courier";
  FakeField& note = FieldNamed(page, "Note");
  note.style = Style(5, 18, 0x0200 | 0x0010, 0x00FF00, 0, 0);
  FakeField& amount = FieldNamed(page, "Amount");
  amount.style = Style(0, 9, 0, 0, 0, 0);
  FakeField& name = FieldNamed(page, "Name");
  name.dataType = kTypeDate;
  name.style = Style(0, 12, 0x0400, 0, 0, 0);
  FakeField& phone = FieldNamed(page, "Phone");
  phone.dataType = kTypeTime;
  phone.onLayout = false;
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-field: Note, format]", "<FONT FACE=\"Courier\" SIZE=\"+2\" COLOR=#00FF00><I>A&#60;B<br><br>C</I></FONT>"},
      {"[qvp-field: Amount, format]", "<FONT SIZE=\"-2\">$-2</FONT>"},
      {"[qvp-field: Name, format]", "<U>D Person 1</U>"},
      // Not on the layout: the value as it stands, encoded.
      {"[qvp-field: Phone, format]", "111-1"},
      {"[qvp-field: Note, html]", "a&#60;b\r\nc"},
  };
  for (const Case& c : cases) EXPECT_EQ(page.Body(std::string("[qvp-record]") + c.format + "[/qvp-record]"), c.body) << c.format;
}

}  // namespace
}  // namespace tabulo::web
