// Included texts, Info log lines, client facts and the local date and time:
// includes of Web folder files and field texts through the dispatcher's page
// path (nested, with their own record indexes, their fields fetched, their
// content types dropped, comments kept), the load-error text (from the
// plug-in's own string list file) for missing, empty, "../" and database
// names, for self-inclusion past the depth limit and for hidden fields;
// "[qvp-log]" messages as written with their variables, never the password;
// the client tags' names, HTML encoding and the password writing nothing;
// the date tags' kinds and styles.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "page_path_fixture.h"
#include "string_lists.h"
#include "web_log.h"

namespace tabulo::web {
namespace {

using testing::Page;
using testing::PagePath;

// The plug-in's list files as they are built into its resources: one entry a line.
struct ListFiles : PluginStringLists {
  bool GetPluginListString(int list, int index, CharBuffer& out) override {
    std::ifstream file(std::string(TABULO_SOURCE_DIR) + "/web/plugin/lists/" + std::to_string(list) + ".txt");
    std::string line;
    for (int n = 1; std::getline(file, line); ++n)
      if (n == index) {
        out = line.c_str();
        return true;
      }
    return false;
  }
};

struct Includes : PagePath {
  ListFiles lists;
  Includes() { InstallPluginStringLists(&lists); }
  ~Includes() override { InstallPluginStringLists(nullptr); }
  std::string Body(const std::string& format) {
    webFiles["page.htm"] = format;
    return BodyOf(RenderFormat("page.htm"));
  }
};

TEST_F(Includes, FilesAndTheLoadErrorText) {
  // Each include's text, or the load-error text naming the request folder and the name as read.
  webFiles["part.htm"] = "<i>[qvp-field: name]</i>";
  webFiles["outer.htm"] = "(<!-- kept -->[qvp-include: part.htm])";
  webFiles["sub/deep.htm"] = "deep";
  webFiles["empty.htm"] = "";
  webFiles["typed.htm"] = "[qvp-contentmimetype: text/plain]typed";
  webFiles["Error/FormatNotFound.htm"] = "x";
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-include: part.htm]", "<i>Person 1</i>"},
      {"[QVP-Include: PART.HTM]", "<i>Person 1</i>"},  // the name arrives lower-cased
      {"[qvp-include: outer.htm]", "(<!-- kept --><i>Person 1</i>)"},
      {"[qvp-include: sub/deep.htm]", "deep"},
      {"[qvp-include: nofile.htm]", "[Error reading format file: /shop/nofile.htm]"},
      {"[qvp-include: /nofile.htm]", "[Error reading format file: /shop/nofile.htm]"},
      {"[qvp-include: ../secret.txt]", "[Error reading format file: /shop/../secret.txt]"},
      {"[qvp-include: ..\\secret.txt]", "[Error reading format file: /shop/..\\secret.txt]"},
      {"[qvp-include: people.tq5]", "[Error reading format file: /shop/people.tq5]"},
      {"[qvp-include: empty.htm]", "[Error reading format file: /shop/empty.htm]"},
      {"[qvp-include: &lt;b&gt;.htm]", "[Error reading format file: /shop/&#60;b&#62;.htm]"},
      {"[qvp-include: typed.htm]", "typed"},
      {"a[qvp-include]b", "aqvp-include]b"},  // no argument: the "[" is stepped over, the rest is text
      {"[qvp-record][qvp-include: part.htm];[/qvp-record]", "<i>Person 1</i>;<i>Person 1</i>;<i>Person 1</i>;"},
  };
  for (const Case& c : cases) {
    reads.clear();
    EXPECT_EQ(Body(c.format), c.body) << c.format;
  }
}

TEST_F(Includes, NamesOutsideTheWebFolderAreNeverRead) {
  // Only names inside the Web folder reach the file reader.
  for (const char* name : {"../secret.txt", "a/../../x.htm", "c:x.htm", "people.tq5"}) {
    reads.clear();
    Body(std::string("[qvp-include: ") + name + "]");
    EXPECT_EQ(reads, std::vector<std::string>{"/shop|page.htm"}) << name;
  }
}

TEST_F(Includes, ContentTypeOfAnIncludedTextIsDropped) {
  // The reply's type comes from the page's own text only.
  webFiles["typed.htm"] = "[qvp-contentmimetype: text/plain]typed[qvp-header]HTTP/1.0 302 Found\r\n[/qvp-header]";
  webFiles["page.htm"] = "[qvp-include: typed.htm]";
  const std::string reply = RenderFormat("page.htm");
  EXPECT_NE(reply.find("Content-type: text/html\r\n"), std::string::npos) << reply;
  EXPECT_EQ(reply.find("text/plain"), std::string::npos) << reply;
  // A header section of an included text still writes the header.
  EXPECT_EQ(reply.rfind("HTTP/1.0 302 Found\r\n", 0), 0u) << reply;
}

TEST_F(Includes, FieldsOfIncludedTextsAreFetched) {
  // Fields named only in an included text are noted while the page parses, so the page fetches them.
  webFiles["part.htm"] = "[qvp-record][qvp-field: amount]/[qvp-field: phone];[/qvp-record]";
  EXPECT_EQ(Body("[qvp-include: part.htm]"), "-2/111-1;-1/111-2;0/111-3;");
  std::set<std::string> noted;
  for (const CharBuffer& name : result->notedFieldNames) noted.insert(name.CStr());
  EXPECT_EQ(noted, (std::set<std::string>{"amount", "phone"}));
}

TEST_F(Includes, NestingStopsAtTheDepthLimit) {
  // A chain of includes renders up to the limit; a text including itself, directly or through
  // another, stops there with the load-error text.
  for (int n = 1; n <= 20; ++n)
    webFiles["n" + std::to_string(n) + ".htm"] = std::to_string(n) + "[qvp-include: n" + std::to_string(n + 1) + ".htm]";
  webFiles["self.htm"] = "s[qvp-include: self.htm]";
  webFiles["a.htm"] = "a[qvp-include: b.htm]";
  webFiles["b.htm"] = "b[qvp-include: a.htm]";
  std::string chain;
  for (int n = 1; n <= kIncludeDepthLimit; ++n) chain += std::to_string(n);
  const std::string error = "[Error reading format file: /shop/";
  EXPECT_EQ(Body("[qvp-include: n1.htm]"), chain + error + "n" + std::to_string(kIncludeDepthLimit + 1) + ".htm]");
  EXPECT_EQ(Body("[qvp-include: self.htm]"), std::string(kIncludeDepthLimit, 's') + error + "self.htm]");
  std::string ab;
  for (int n = 0; n < kIncludeDepthLimit; ++n) ab += n % 2 ? "b" : "a";
  EXPECT_EQ(Body("[qvp-include: a.htm]"), ab + error + "a.htm]");
}

TEST_F(Includes, LoadsPerPageAreLimited) {
  // Two includes at every level would load 2^16 texts; past the page's limit each include gives
  // the load-error text, and every load after the first page's starts a fresh count.
  webFiles["two.htm"] = "([qvp-include: two.htm][qvp-include: two.htm])";
  for (int run = 0; run < 2; ++run) {
    reads.clear();
    const std::string body = Body("[qvp-include: two.htm]");
    EXPECT_EQ(reads.size(), size_t(kIncludeLoadLimit) + 1) << run;  // the page and its includes
    size_t errors = 0;
    for (size_t at = body.find("[Error reading"); at != std::string::npos; at = body.find("[Error reading", at + 1))
      ++errors;
    EXPECT_GT(errors, 0u);
  }
}

TEST_F(Includes, FieldTextsOnlyWhenTheClientMaySeeThem) {
  // "[qvp-includefield]" reads the field of the -recid record as -fmtfield does.
  page.host.document.records[1].values["Note"] = {"note of [qvp-field: name] <b>"};
  page.host.document.records[1].values["Phone"] = {"", "x", "y"};
  page.request.recordId = "2";
  page.services.hiddenFields = {"secret"};
  struct Case {
    const char* field;
    bool browse;
    const char* body;
  } cases[] = {
      {"Note", true, "note of Person 1 <b>"},
      {"Note", false, "[Error reading format file: /shop/note]"},
      {"Secret", true, "[Error reading format file: /shop/secret]"},
      {"Phone", true, "[Error reading format file: /shop/phone]"},
      {"Nothing", true, "[Error reading format file: /shop/nothing]"},
  };
  for (const Case& c : cases) {
    page.services.privileges = c.browse ? std::set<int>{kActionFind} : std::set<int>{};
    EXPECT_EQ(Body(std::string("[qvp-includefield: ") + c.field + "]"), c.body) << c.field;
  }
}

TEST(LogTag, MessagesAsWrittenWithTheirVariables) {
  // The message keeps its case, entities and inner blanks; variables are replaced; the
  // password and the page get nothing; an Info log that is off gets no line.
  struct Case {
    const char* format;
    std::vector<std::string> lines;
  } cases[] = {
      {"[qvp-log: Found {currentfoundcount} in {CurrentDatabase}]", {"Found 3 in people.tq5"}},
      {"[QVP-LOG,  <Hello &amp;  World\t ]", {"Hello &amp;  World"}},
      {"[qvp-log: user {clientusername} pass {clientpassword}.]", {"user ann pass ."}},
      {"[qvp-log: {field:secret} {field:name}]", {"{field:secret} Person 1"}},
      {"[qvp-record][qvp-log: rec {currentrecordnumber}][/qvp-record]", {"rec 1", "rec 2", "rec 3"}},
      {"[qvp-log]", {}},
      {"[qvp-log:]", {}},
  };
  for (const Case& c : cases) {
    Page page(3);
    page.services.hiddenFields = {"secret"};
    page.request.clientUserName = "ann";
    page.request.clientPassword = "pw-9981";
    EXPECT_EQ(page.Body(c.format), "") << c.format;
    EXPECT_EQ(page.services.infoLines, c.lines) << c.format;
    Page off(3);
    off.services.infoLogOn = false;
    off.Body(c.format);
    EXPECT_TRUE(off.services.infoLines.empty()) << c.format;
  }
}

TEST(LogTag, LinesOfTheInfoLog) {
  // What the tag gives the Info log becomes one line: the stamp '[DD/Mon/YYYY:HH:MM:SS +hhmm]',
  // two blanks, the text cut to 255 characters, CR LF; control characters cannot start a line.
  Page page(1);
  page.request.clientUserName = "e\r\n[1/Jan/2000]  forged";
  const std::string longWord(300, 'w');
  page.Body("[qvp-log: by {clientusername}][qvp-log: " + longWord + "]");
  ASSERT_EQ(page.services.infoLines.size(), 2u);
  std::string written;
  {
    WebLog log([&written](const char* bytes, size_t count) { written.append(bytes, count); }, WebLog::kInfoReserve);
    const std::string stamp = FormatLogTimeStamp({2026, 12, 18, 9, 5, 30, -60});
    for (const std::string& line : page.services.infoLines) log.LogInfo(stamp, line);
  }
  EXPECT_EQ(written, "[18/Dec/2026:09:05:30 +0100]  by e\\x0D\\x0A[1/Jan/2000]  forged\r\n"
                     "[18/Dec/2026:09:05:30 +0100]  " + std::string(255, 'w') + "\r\n");
}

TEST(ClientTags, FactsOfTheClientAsText) {
  // Each name writes its fact HTML-encoded; the password, an argument and empty facts write nothing.
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-clientip]", "10.0.0.7"},
      {"[QVP-ClientIP]", "10.0.0.7"},
      {"[qvp-clientip: x]", ""},
      {"[qvp-clienttype]", "Agent &#60;script&#62;&#38;"},
      {"[qvp-clientusername]", "&#60;b&#62;ann"},
      {"[qvp-clientpassword]", ""},
      {"[qvp-clientaddress]", "10.0.0.7"},
  };
  for (const Case& c : cases) {
    Page page(1);
    page.request.clientAddress = "10.0.0.7";
    page.request.clientType = "Agent <script>&";
    page.request.clientUserName = "<b>ann";
    page.request.clientPassword = "pw-9981";
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
  Page empty(1);
  EXPECT_EQ(empty.Body("[qvp-clienttype][qvp-clientusername]|"), "|");
}

TEST(DateTags, KindsAndStyles) {
  // Short, long and abbreviated styles of the date, weekday and time of the page's clock
  // (Friday 18 December 2026, 9:05:30).
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-currentdate]", "12/18/2026"},
      {"[qvp-currentdate: long]", "Friday, December 18, 2026"},
      {"[qvp-currentdate: abbrev]", "12/18/2026"},
      {"[QVP-CurrentDate, Long]", "Friday, December 18, 2026"},
      {"[qvp-currentday]", "Fri"},
      {"[qvp-currentday: long]", "Friday"},
      {"[qvp-currentday: abbrev]", "Fri"},
      {"[qvp-currenttime]", "9:05 AM"},
      {"[qvp-currenttime: long]", "9:05:30 AM"},
      {"[qvp-currenttime: longer]", "9:05 AM"},
  };
  for (const Case& c : cases) {
    Page page(1);
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
}

}  // namespace
}  // namespace tabulo::web
