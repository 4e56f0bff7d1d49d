// The field tag's "format" option over the layout's objects: numbers go
// through the host's value formatting (the fake marks them with "$") in the
// object's font and style, a negative number takes the format's negative
// colour only when its flags ask and parentheses do not, zero is left out
// under the blank-zero flag, dates and times are formatted too, text takes
// the object's style and is encoded with line breaks, and fields not on the
// layout (or not in the result) fall back to encoded text. Header text
// loses the line breaks a formatted value brings.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "database_actions.h"
#include "page_test_support.h"
#include "request_parser.h"
#include "styled_value.h"
#include "url_args.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::HiddenFields;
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

// A run array in host order: each run's start, face, size and colour.
std::string RunArray(const std::vector<std::array<uint16_t, 6>>& runs) {
  std::string bytes(2 + 20 * runs.size(), '\0');
  const uint16_t count = uint16_t(runs.size());
  std::memcpy(&bytes[0], &count, 2);
  for (size_t i = 0; i < runs.size(); ++i) {
    const int32_t start = runs[i][0];
    std::memcpy(&bytes[2 + 20 * i], &start, 4);
    std::memcpy(&bytes[2 + 20 * i + 10], &runs[i][1], 10);  // face, size, red, green, blue
  }
  return bytes;
}

// A text value carrying style runs of its own: each run in a FONT of the
// object's face name with the run's size code and colour, its face as B or
// I, where the value says the runs set face, size and colour; the runs set
// only the face: the object's size and colour stay. A value without runs
// (record 2) is written in the object's style; every value buffer is given
// back.
TEST(FormattedValue, TextWithItsOwnStyleRuns) {
  Page page(2);
  page.host.fontNames[5] = "Courier";
  FieldNamed(page, "Name").style = Style(5, 12, 0, 0x00FF00, 0, 0);
  ValueStyleRuns runs;
  runs.runArray = RunArray({{0, 0x0100, 18, 0xFFFF, 0, 0}, {7, 0x0200, 10, 0, 0, 0xFFFF}});
  struct Case {
    int16_t modes;
    const char* body;
  } cases[] = {
      {int16_t(layout::kRunStyle | layout::kRunSize | layout::kRunColour),
       "<FONT FACE=\"Courier\" SIZE=\"+2\" COLOR=#FF0000><B>Person </B></FONT>"
       "<FONT FACE=\"Courier\" SIZE=\"-1\" COLOR=#0000FF><I>1</I></FONT>|"
       "<FONT FACE=\"Courier\" COLOR=#00FF00>Person 2</FONT>|"},
      {layout::kRunStyle,
       "<FONT FACE=\"Courier\" COLOR=#00FF00><B>Person </B></FONT><FONT FACE=\"Courier\" COLOR=#00FF00><I>1</I></FONT>|"
       "<FONT FACE=\"Courier\" COLOR=#00FF00>Person 2</FONT>|"},
  };
  for (const Case& c : cases) {
    runs.modeFlags = c.modes;
    page.host.document.records[0].styleRuns["Name"] = runs;
    EXPECT_EQ(page.Body("[qvp-record][qvp-field: Name, format]|[/qvp-record]"), c.body) << c.modes;
  }
  EXPECT_EQ(page.host.openBuffers, 1) << "the result's own buffer only";
}

// The picture a page's image source names, asked of the image action as a
// browser would: the URL's query parsed by the request parser.
std::string PictureOfSource(Page& page, const std::string& tag) {
  const size_t from = tag.find("SRC=\"QVPro?");
  if (from == std::string::npos) return "no source";
  const size_t start = from + 11, end = tag.find('"', start);
  std::string query = tag.substr(start, end - start);
  URLArgs args(int(query.size()), query.data(), 0);
  args.Decode();
  WebRequestParms request;
  WebResultSet parsed(page.host);
  if (!ParseRequest(args, request, parsed, &page.host)) return "unparsed";
  HiddenFields access;
  DatabaseActions actions(page.host, access);
  WebResultSet image(page.host);
  if (actions.LoadRequestImage(request, image) != 0 || !image.hasImage) return "no picture";
  return image.imageBytes;
}

// Containers as IMG tags: a JPEG, GIF or PICT picture through the plug-in's
// picture URL by record ID, field and row (which the image action answers
// with the stored bytes, a PICT with the host's drawing of it as JPEG), sized by the picture's frame (the fake's 40 x 30)
// held to the object's box when the object reduces pictures, the box turned
// with the object; a movie, or a value naming no stored object, writes
// nothing. Expected sizes from the rules: 40 x 30 in a 20 x 100 box gives
// 20 x 15, in that box turned a quarter (100 x 20) 26 x 20.
TEST(FormattedValue, ContainersAsPictureTags) {
  const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
  struct Case {
    uint16_t flags;
    int16_t rotation;
    bool onLayout;
    std::string stored;  // record 2's picture (ID 34)
    const char* body;
  } cases[] = {
      {0, 0, true, "JPEG", "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=40 HEIGHT=30>"},
      {0x0001, 0, true, "JPEG", "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=20 HEIGHT=15>"},
      {0x0001, 900, true, "JPEG", "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=26 HEIGHT=20>"},
      {0x0002, 0, false, "JPEG", "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=40 HEIGHT=30>"},
      {0, 0, true, "PICT", "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=40 HEIGHT=30>"},
      {0, 0, true, "PATH", ""},
      {0, 0, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + " " + std::to_string(c.flags) + " " + std::to_string(c.rotation));
    Page page(2);
    FakeField photo("Photo");
    photo.dataType = kTypeContainer;
    photo.right = 20;
    photo.bottom = 100;
    photo.rotation = c.rotation;
    photo.pictureFormat = c.flags;
    photo.onLayout = c.onLayout;
    page.host.document.fields.push_back(photo);
    page.host.document.records[1].values["Photo"] = {"\x01\x22"};  // ID 34
    const uint32_t pict = ContainerItemType("PICT");
    // A PICT item before the JPEG: the JPEG names the kind.
    if (c.stored == "JPEG") page.host.document.pictures["\x01\x22"] = {{pict, "pict"}, {ContainerItemType("JPEG"), kJpeg}};
    if (c.stored == "PICT") page.host.document.pictures["\x01\x22"] = {{pict, "pict"}};
    if (c.stored == "PATH") page.host.document.pictures["\x01\x22"] = {{pict, "pict"}, {ContainerItemType("PATH"), "x"}};
    const std::string body = page.Body("[qvp-record][qvp-field: Photo, format][/qvp-record]");
    EXPECT_EQ(body, c.body);
    if (c.stored == "JPEG") EXPECT_EQ(PictureOfSource(page, body), kJpeg);
    // Kept in no web format: the host's drawing at the frame's size.
    if (c.stored == "PICT") EXPECT_EQ(PictureOfSource(page, body), "drawn 40 x 30:pict");
  }
}

// Files a container refers to by path: one in the Web folder is linked by the
// server's own URL of it (a movie as EMBED, its height 32 more for the
// controller), one elsewhere as a stored picture is (a movie elsewhere writes
// nothing). The fake's Web folder is C:\Tabulo\Web, the server 192.0.2.7.
TEST(FormattedValue, ReferredFilesOfTheWebFolderByTheirOwnURL) {
  struct Case {
    const char* kind;
    const char* path;  // empty: the host cannot resolve the reference
    int port;
    const char* body;
  } cases[] = {
      {"PTFR", "C:\\Tabulo\\Web\\Img\\A.GIF", 8080, "<IMG SRC=\"http://192.0.2.7:8080/img/a.gif\" WIDTH=40 HEIGHT=30>"},
      {"PTFR", "c:/tabulo/web/Pictures/My Cat.jpg", 80,
       "<IMG SRC=\"http://192.0.2.7/pictures/my%20cat.jpg\" WIDTH=40 HEIGHT=30>"},
      {"PTFR", "C:\\Elsewhere\\A.GIF", 80, "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=40 HEIGHT=30>"},
      {"PTFR", "", 80, "<IMG SRC=\"QVPro?-db=people.tq5&-recid=2&photo.1=&-img\" WIDTH=40 HEIGHT=30>"},
      {"PATH", "C:\\Tabulo\\Web\\Films\\Walk.MOV", 80,
       "<EMBED SRC=\"http://192.0.2.7/films/walk.mov\" PLUGINSPACE=\"about:blank\" WIDTH=40 HEIGHT=62 CONTROLLER=TRUE>"},
      {"PATH", "C:\\Tabulo\\Webby\\Walk.mov", 80, ""},
      {"PATH", "C:\\Tabulo\\Web\\..\\Walk.mov", 80, ""},
      {"PATH", "", 80, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.path);
    Page page(2);
    page.services.port = c.port;
    FakeField photo("Photo");
    photo.dataType = kTypeContainer;
    page.host.document.fields.push_back(photo);
    page.host.document.records[1].values["Photo"] = {"\x01\x22"};  // ID 34
    page.host.document.pictures["\x01\x22"] = {{ContainerItemType(c.kind[1] == 'T' ? "PTFR" : "PATH"), "ref"}};
    if (*c.path) page.host.referencePaths["\x01\x22"] = c.path;
    EXPECT_EQ(page.Body("[qvp-record][qvp-field: Photo, format][/qvp-record]"), c.body);
  }
}

// The Web folder's URLs: the path below the folder, either slash, any case;
// nothing for a path beside the folder, the folder itself or one climbing out.
TEST(FormattedValue, WebFolderURLs) {
  struct Case {
    const char* path;
    int port;
    const char* url;  // empty: not in the Web folder
  } cases[] = {
      {"C:\\Pub\\Web\\Img\\A.GIF", 8080, "http://10.0.0.2:8080/img/a.gif"},
      {"C:\\Pub\\Web\\Img\\A.GIF", 80, "http://10.0.0.2/img/a.gif"},
      {"c:/PUB/web/a b.gif", 80, "http://10.0.0.2/a%20b.gif"},
      {"C:\\Pub\\Webs\\a.gif", 80, ""},
      {"C:\\Pub\\Web\\", 80, ""},
      {"C:\\Pub\\Web\\img\\..\\..\\secret.txt", 80, ""},
      {"D:\\Web\\a.gif", 80, ""},
  };
  for (const Case& c : cases) {
    std::string url;
    const bool inside = MakeWebFolderURL(c.path, "C:\\Pub\\Web\\", "10.0.0.2", c.port, url);
    EXPECT_EQ(inside ? url : std::string(), c.url) << c.path;
  }
}

// A hidden container field writes no tag; one the client may see is linked
// by its own record's ID.
TEST(FormattedValue, HiddenContainersWriteNothing) {
  Page page(1);
  FakeField photo("Photo");
  photo.dataType = kTypeContainer;
  page.host.document.fields.push_back(photo);
  page.host.document.records[0].values["Photo"] = {"\x01\x22"};
  page.host.document.pictures["\x01\x22"] = {{ContainerItemType("GIFf"), "GIF89a"}};
  EXPECT_EQ(page.Body("[qvp-field: Photo, format]"), "<IMG SRC=\"QVPro?-db=people.tq5&-recid=1&photo.1=&-img\" WIDTH=40 HEIGHT=30>");
  page.services.hiddenFields = {"photo"};
  EXPECT_EQ(page.Body("[qvp-field: Photo, format]"), "");
}

}  // namespace
}  // namespace tabulo::web
