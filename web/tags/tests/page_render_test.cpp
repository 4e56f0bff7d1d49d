// Rendering whole format texts over a page of records: the default header,
// content types and header sections (and that no value can add a header
// line: every tag of the tag table, in a header section and on its own,
// over a request, a field and cookies whose values all carry CR LF), record sections at different skips with the record-number
// variables and tags, field values with their encodings, repetitions and related
// rows, fields the client may not view, "{clientpassword}" writing nothing,
// values that look like tags coming out as text, and a client that leaves
// in the middle of a long record section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_test_support.h"
#include "tag_table.h"

namespace tabulo::web {
namespace {

using testing::Page;

constexpr char kDefaultHeader[] = "HTTP/1.0 200 OK\r\nServer: TabuloPro/5.0\r\nMIME-Version: 1.0\r\n";

TEST(PageHeader, DefaultContentTypeAndHeaderSections) {
  struct Case {
    const char* format;
    std::string header;
  } cases[] = {
      {"plain text", std::string(kDefaultHeader) + "Content-type: text/html\r\n\r\n"},
      {"[qvp-contentmimetype: text/plain]x", std::string(kDefaultHeader) + "Content-type: text/plain\r\n\r\n"},
      {"[qvp-header]HTTP/1.0 302 Found\rLocation: x\r[/qvp-header]",
       "HTTP/1.0 302 Found\r\nLocation: x\r\nContent-type: text/html\r\n\r\n"},
      {"[qvp-header]HTTP/1.0 200 OK\r\nCONTENT-TYPE: a/b\r\n[/qvp-header]",
       "HTTP/1.0 200 OK\r\nCONTENT-TYPE: a/b\r\n\r\n"},
      // Values in header text lose CR, LF and controls; the template's own lines stay.
      {"[qvp-contentmimetype: text/{currenttoken}]",
       std::string(kDefaultHeader) + "Content-type: text/plainSet-Cookie: a=1\r\n\r\n"},
      {"[qvp-header]HTTP/1.0 200 OK\r\nX-Token: {currenttoken}\r\nX-Field: [qvp-field: Note, raw]\r\n[/qvp-header]",
       "HTTP/1.0 200 OK\r\nX-Token: {currenttoken}\r\nX-Field: evilSet-Cookie: b=2\r\nContent-type: text/html\r\n\r\n"},
  };
  for (const Case& c : cases) {
    Page page(1, "evil\r\nSet-Cookie: b=2\x01");
    page.request.SetToken(0, CharBuffer("plain\r\nSet-Cookie: a=1\x7f", 0));
    EXPECT_EQ(page.Header(c.format), c.header) << c.format;
  }
}

RequestItem InjectingItem(const char* name, uint32_t code) {
  RequestItem item;
  item.MutableName() = name;
  item.SetValue(CharBuffer("v\r\nX-Injected: find", 0));
  item.SetCode(code);
  return item;
}

// The header's lines when each ends with CR LF and none holds another CR or
// LF; a bare CR or LF gives a line "<bare line end>" that no header has.
std::vector<std::string> HeaderLines(const std::string& header) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = header.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = header.substr(start, end - start);
    lines.push_back(line.find_first_of("\r\n") == std::string::npos ? line : "<bare line end>");
  }
  if (start != header.size()) lines.push_back("<bare line end>");
  return lines;
}

TEST(PageHeader, NoTagWritesAHeaderLineFromAValue) {
  // Arguments that make each kind of tag write a value: a token, a field,
  // a cookie, a variable, raw and URL forms; a section's body writes the
  // items only it knows.
  const char* arguments[] = {"", ": 0, raw", ": Note, raw", ": Note", ": raw", ": {currenttoken}, raw",
                             ": Note={currenttoken}, path={currenttoken}", ": who, raw", ": text/{currenttoken}",
                             ": currenttoken .cn. X", ": -db=people.tq5, -token={currenttoken}, -findall", ": Lines"};
  const std::string body =
      "[qvp-findfielditem: raw][qvp-findvalueitem: raw][qvp-sortfielditem: raw][qvp-sortorderitem: raw]"
      "[qvp-valuelistitem: raw][qvp-currenttoken: 0, raw][qvp-field: Note, raw]{currenttoken}[qvp-record]"
      "[qvp-field: Note, raw][/qvp-record]";
  const std::vector<std::string> names = TagTable::Instance().Names();
  ASSERT_GT(names.size(), 50u);
  for (const std::string& name : names) {
    for (const char* argument : arguments) {
      const std::string tag = "[" + name + argument + "]" + body + "[/" + name + "]";
      for (bool inSection : {true, false}) {
        Page page(2, "n\r\nX-Injected: field\rX-Injected: cr\nX-Injected: lf");
        const char* injected = "t\r\nX-Injected: token";
        for (int n = 0; n < 10; ++n) page.request.SetToken(n, CharBuffer(injected, 0));
        for (CharBuffer* text : {&page.request.layoutName, &page.request.clientUserName, &page.request.formatFileName,
                                 &page.request.clientHostName, &page.request.clientAddress, &page.request.clientType})
          *text = "r\r\nX-Injected: request";
        page.request.findItems = {InjectingItem("Note", kOpContains), InjectingItem("x\r\nX-Injected: name", 0)};
        page.request.sortItems = {InjectingItem("Note", 2), InjectingItem("y\r\nX-Injected: sort", 1)};
        page.request.cookies[CharBuffer("who", 0)] = CharBuffer("c\r\nX-Injected: cookie", 0);
        const std::string format =
            inSection ? "[qvp-header]HTTP/1.0 200 OK\r\nX-V: " + tag + "\r\n[/qvp-header]" : tag;
        for (const std::string& line : HeaderLines(page.Header(format))) {
          EXPECT_NE(line, "<bare line end>") << format;
          EXPECT_NE(line.rfind("X-Injected", 0), 0u) << format << "\n" << line;
        }
      }
    }
  }
}

TEST(PageRecords, SectionsAtEachSkip) {
  // Over 60 records, 25 a page: each section writes its page's records with their numbers.
  for (int32_t skip : {0, 25, 50}) {
    Page page(60);
    const std::string body =
        page.Body("[qvp-record]{currentrecordnumber}[qvp-field: Name];[/qvp-record]", skip);
    std::string expected;
    for (int n = skip + 1; n <= std::min(skip + 25, 60); ++n)
      expected += "{currentrecordnumber}Person " + std::to_string(n) + ";";
    EXPECT_EQ(body, expected) << skip;
  }
}

TEST(PageRecords, RecordNumberTags) {
  struct Case {
    int records;
    int32_t skip;
    const char* format;
    const char* body;
  } cases[] = {
      {60, 50, "[qvp-rangestart]-[qvp-rangeend]-[qvp-rangesize]/[qvp-currentfoundcount]/[qvp-currentrecordcount]",
       "51-60-10/60/60"},
      {60, 50, "[qvp-record][qvp-if: currentrecordnumber .eq. 53][qvp-currentrecordnumber] [qvp-currentskip] "
               "[qvp-currentrecid][/qvp-if][/qvp-record]", "53 52 53"},
      {60, 25, "[QVP-CurrentRecordNumber] [qvp-currentrecid] [qvp-currentmax] [qvp-currenterror]", "26 26 25 0"},
      {0, 0, "[qvp-rangestart],[qvp-rangeend],[qvp-rangesize],[qvp-currentrecordnumber],[qvp-currentrecid],"
             "[qvp-currentmodid],[qvp-currentfoundcount]", "0,0,0,0,-1,-1,0"},
      {3, 0, "[QVP-RangeStart: x]|[qvp-currentrepeatnumber]", "|[qvp-currentrepeatnumber]"},
  };
  for (const Case& c : cases) {
    Page page(c.records);
    EXPECT_EQ(page.Body(c.format, c.skip), c.body) << c.format;
  }
}

TEST(PageRecords, ARecordFoundByItsIdIsRecordOneOfOne) {
  // The third record of 60 shown by its ID: numbers within its found set of one,
  // while the skip (what links page on from) keeps its place in the file.
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"Record [qvp-currentrecordnumber] of [qvp-currentfoundcount] ([qvp-currentrecordcount] in all)",
       "Record 1 of 1 (60 in all)"},
      {"[qvp-rangestart] to [qvp-rangeend], skip [qvp-currentskip], id [qvp-currentrecid]", "1 to 1, skip 2, id 3"},
      {"[qvp-if: currentrecordnumber .eq. 1]first[/qvp-if][qvp-if: rangeend .eq. 1] alone[/qvp-if]", "first alone"},
      {"[qvp-record][qvp-currentrecordnumber]:[qvp-field: Name][/qvp-record]", "1:Person 3"},
  };
  for (const Case& c : cases) {
    Page page(60);
    page.singleRecordAt = 3;
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
}

TEST(PageRecords, RecordNumbersThroughConditionsAndTokens) {
  // Variables reach the page through arguments: a content type names the range, a condition each number.
  Page page(60);
  std::string header, body;
  page.Render("[qvp-contentmimetype: x/{rangestart}-{rangeend}-{rangesize}-{currentfoundcount}]"
              "[qvp-record][qvp-if: currentrecordnumber .eq. 53]53 is [qvp-field: name][/qvp-if][/qvp-record]",
              header, body, 50);
  EXPECT_NE(header.find("Content-type: x/51-60-10-60\r\n"), std::string::npos) << header;
  EXPECT_EQ(body, "53 is Person 53");
}

TEST(PageFields, EncodingsRepetitionsAndRows) {
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-field: Note]", "a&#60;b &#38; &#34;q&#34; &#62;\r\n&#233;"},
      {"[QVP-Field: Note, BREAK]", "a&#60;b &#38; &#34;q&#34; &#62;<br><br>&#233;"},
      {"[qvp-field: note, raw]", "a<b & \"q\" >\r\n\xE9"},
      {"[qvp-field: note, url]", "a%3cb%20%26%20%22q%22%20%3e%0d%0a%e9"},
      {"[qvp-field: note, bold]", "a&#60;b &#38; &#34;q&#34; &#62;\r\n&#233;"},
      {"[qvp-field: phone]", "111-1"},
      {"[qvp-field: lines::item]", "item 1.0"},
      {"[qvp-field: Secret]", ""},        // may not be viewed
      {"[qvp-field: Nothing]", ""},       // not a field
      {"[qvp-field: {currenttoken}]", "111-1"},
      {"{clientpassword}[qvp-contentmimetype: {clientpassword}]", "{clientpassword}"},
  };
  for (const Case& c : cases) {
    Page page(1, "a<b & \"q\" >\r\n\x8E");  // 0x8E is the Macintosh e-acute
    page.services.hiddenFields = {"secret"};
    page.request.SetToken(0, CharBuffer("Phone", 0));
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
}

TEST(PageFields, ValuesThatLookLikeTagsStayText) {
  Page page(1, "[qvp-field: Secret]{field:Secret}[qvp-include: x]");
  page.services.hiddenFields = {"secret"};
  EXPECT_EQ(page.Body("[qvp-field: note, raw]|[qvp-contentmimetype: {field:note}]"),
            "[qvp-field: Secret]{field:Secret}[qvp-include: x]|");
  // Denied references come out as their own group, never the value.
  EXPECT_EQ(page.Header("[qvp-contentmimetype: {field:secret}]").find("s3cret"), std::string::npos);
}

TEST(PageFields, ClientPasswordIsNeverWritten) {
  Page page(1);
  page.request.clientPassword = "hunter2";
  std::string header, body;
  page.Render("[qvp-contentmimetype: a/{clientpassword}b][qvp-if: clientpassword .eq. hunter2]yes[/qvp-if]",
              header, body);
  EXPECT_NE(header.find("Content-type: a/b\r\n"), std::string::npos) << header;
  EXPECT_EQ(body, "yes");  // a condition may still compare it
}

TEST(PageRecords, ClientLeavingStopsThePage) {
  Page page(60);
  page.services.overHttp = true;
  page.services.connectionTestsBeforeLeaving = 2;
  const std::string body = page.Body("[qvp-record]<[qvp-field: name]>[/qvp-record]", 0, 60);
  // Three children a record, a test after every 10th: the third test (30 children) finds it gone.
  EXPECT_EQ(page.services.connectionTests, 3);
  EXPECT_EQ(body.size(), std::string("<Person 1>").size() * 9 + std::string("<Person 10>").size());
  EXPECT_TRUE(page.context.stopped);
}

}  // namespace
}  // namespace tabulo::web
