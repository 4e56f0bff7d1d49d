// The dispatcher's page path over files held in memory: error number lists
// and ranges, which format names may be read, a format file rendered with
// its header, format names that leave the Web folder or name a database
// refused with the format-not-found page (no file read), and the error page
// of each source in its order of preference: -error within -errnum, the Web
// folder's "Error/" page, the built-in page of the language letter, and the
// "internal resources missing" page. A client leaving ends in a drop. The
// built-in homepage: its templates around a start link for a shared file.
// Under "/QVRes" the format, its includes and -error come from the built-in
// files by their names in capitals, never from the Web folder. The request's mail: its format rendered over the found records, "field:"
// recipients and subject fetched with the page's fields, the message in the
// Windows character set; read after the action when no page format was;
// a mail format that cannot be read logs 952 and sends nothing. The
// plug-in's security page names the requested database.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "format_pages.h"
#include "page_path_fixture.h"
#include "request_dispatcher.h"
#include "web_errors.h"
#include "web_security_guard.h"

namespace tabulo::web {
namespace {

using testing::Page;
using testing::PagePath;

TEST(ErrorNumbers, ListsAndRanges) {
  struct Case {
    std::vector<const char*> list;
    int32_t status;
    bool matches;
  } cases[] = {
      {{}, 401, true},          {{"401"}, 401, true},        {{"100-105"}, 401, false},
      {{"100-105"}, 101, true}, {{" 400 - 402"}, 401, true},  {{"", "5", "401"}, 401, true},
      {{"12345678901"}, 1234567890, true},  // entries are cut at ten characters
  };
  for (const Case& c : cases) {
    WebRequestParms request;
    for (const char* entry : c.list) request.errorNumbers.push_back(ListText(CharBuffer(entry, 0)));
    EXPECT_EQ(ErrorNumberMatches(request, c.status), c.matches) << c.status;
  }
}

TEST(FormatNames, OnlyNamesInsideTheWebFolder) {
  for (const char* good : {"list.htm", "sub/list.htm", "..x.htm", "a..b/c.htm"})
    EXPECT_TRUE(IsServableFormatName(CharBuffer(good, 0))) << good;
  for (const char* bad : {"", "../x.htm", "a/../../b.htm", "..", "C:x.htm", "a\\b.htm", "x.TQ5", "db.tq5", "a\rb"})
    EXPECT_FALSE(IsServableFormatName(CharBuffer(bad, 0))) << bad;
}


TEST_F(PagePath, FormatFileRendersWithItsHeader) {
  webFiles["list.htm"] = "[qvp-contentmimetype: text/plain][qvp-record][qvp-field: name];[/qvp-record]";
  page.request.formatFileName = "list.htm";
  CharBuffer reply(0, 1024), header(0, 64);
  ASSERT_EQ(pages.LoadFormats(page.request, *result, reply), kWebNoError);
  static const uint8_t kLayoutKey[] = {2, 1, 1};
  ASSERT_EQ(result->LoadLayout(page.host.Doc(), kLayoutKey, false), kWebNoError);
  ASSERT_EQ(result->LoadRecords(page.request, page.host.Doc()), kWebNoError);
  EXPECT_EQ(result->FieldCount(), 1);  // the format's one field was noted and alone fetched
  ASSERT_TRUE(pages.RenderPage(page.request, *result, header, reply));
  EXPECT_EQ(std::string(reply.CStr()),
            "HTTP/1.0 200 OK\r\nServer: TabuloPro/5.0\r\nMIME-Version: 1.0\r\nContent-type: text/plain\r\n\r\n"
            "Person 1;Person 2;Person 3;");
  EXPECT_EQ(reads, std::vector<std::string>{"/shop|list.htm"});
  EXPECT_FALSE(pages.RenderPage(page.request, *result, header, reply));  // the tree was emptied
}

TEST_F(PagePath, RequestsUnderQVResTakeEmbeddedFiles) {
  folder = "/QVRes";
  // A Web folder file of the same name is never read in its place.
  webFiles["zformvwcss.htm"] = "from the web folder";
  builtIn["ZFORMVWCSS.HTM"] = "[qvp-record][qvp-field: name] [/qvp-record][qvp-include: QVP-KVRVars.js]";
  builtIn["QVP-KVRVARS.JS"] = "vars of [qvp-currentrecordcount]";
  EXPECT_EQ(BodyOf(RenderFormat("zformvwcss.htm")), "Person 1 Person 2 Person 3 vars of 3");
  EXPECT_EQ(reads, (std::vector<std::string>{"built-in|ZFORMVWCSS.HTM", "built-in|QVP-KVRVARS.JS"}));
  // -error names an embedded page too; a name that is none gives format-not-found, the Web folder unread.
  builtIn["ZERR.HTM"] = "error [qvp-currenterror]";
  page.request.errorFormatFileName = "zerr.htm";
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "error 401");
  reads.clear();
  builtIn["ZNOFORMAT.HTM"] = "no format";
  EXPECT_EQ(BodyOf(RenderFormat("list.htm")), "no format");
  EXPECT_EQ(std::count(reads.begin(), reads.end(), std::string("/QVRes|list.htm")), 0);
  EXPECT_EQ(reads.front(), "built-in|LIST.HTM");
}

TEST_F(PagePath, ConditionsNoteTheFieldsOfEveryComparison) {
  webFiles["if.htm"] = "[qvp-if: (amount .lt. 0) .and. ((phone .cn. 1) .or. (x .eq. field: note))]y[/qvp-if]";
  page.request.formatFileName = "if.htm";
  CharBuffer reply(0, 1024);
  ASSERT_EQ(pages.LoadFormats(page.request, *result, reply), kWebNoError);
  std::set<std::string> noted;
  for (const CharBuffer& name : result->notedFieldNames) noted.insert(name.CStr());
  EXPECT_EQ(noted, (std::set<std::string>{"amount", "phone", "x", "note"}));
}

// The plug-in's own security page names the database the request asked
// for, HTML-encoded: a hostile name shows as text.
TEST_F(PagePath, TheSecurityPageNamesTheDatabase) {
  std::ifstream file(std::string(TABULO_SOURCE_DIR) + "/web/plugin/pages/ZDBVIOLATION.HTM", std::ios::binary);
  builtIn["ZDBVIOLATION.HTM"] = std::string(std::istreambuf_iterator<char>(file), {});
  ASSERT_NE(builtIn["ZDBVIOLATION.HTM"], "");
  struct Case {
    const char* database;
    const char* shown;
  } cases[] = {
      {"people.tq5", "on the database \"people.tq5\".</P>"},
      {"<img src=x onerror=document.title=1>.tq5", "on the database \"&#60;img src=x onerror=document.title=1&#62;.tq5\"."},
  };
  for (const Case& c : cases) {
    page.request.databaseName = c.database;
    const std::string body = BodyOf(ErrorPage(972));
    EXPECT_NE(body.find("<TITLE>Database security violation</TITLE>"), std::string::npos) << body;
    EXPECT_NE(body.find(c.shown), std::string::npos) << body;
    EXPECT_EQ(body.find("<img"), std::string::npos) << body;
  }
}

TEST_F(PagePath, RefusedFormatNamesGiveFormatNotFound) {
  builtIn["ZNOFORMAT.HTM"] = "no format ({currenterror})[qvp-if: currenterror .eq. 972] database[/qvp-if]";
  for (const char* name : {"../sentinel.txt", "C:\\x.htm", "shop.tq5", "Shop.Tq5", "missing.htm"}) {
    reads.clear();
    // Names keep their letters from the request, so a database name in any case is refused as one.
    const bool database = std::string(name) == "shop.tq5" || std::string(name) == "Shop.Tq5";
    page.request.formatFileName = name;
    CharBuffer reply(0, 1024);
    const int16_t code = pages.LoadFormats(page.request, *result, reply);
    EXPECT_NE(code, kWebNoError) << name;
    EXPECT_EQ(result->lastError, code);
    const std::string body = BodyOf(reply.CStr());
    EXPECT_EQ(body, database ? "no format ({currenterror}) database" : "no format ({currenterror})")
        << name;
    // Only the plain missing name was looked up (and the Web folder's own error page).
    const bool looked = std::find(reads.begin(), reads.end(), std::string("/shop|") + name) != reads.end();
    EXPECT_EQ(looked, std::string(name) == "missing.htm") << name;
  }
}

TEST_F(PagePath, FormatsFromFieldsOnlyWhenTheClientMaySeeThem) {
  builtIn["ZNOFORMAT.HTM"] = "no format";
  page.host.document.records[1].values["Note"] = {"from the field: [qvp-field: name]"};
  page.host.document.records[1].values["Secret"] = {"secret format"};
  page.request.recordId = "2";
  struct Case {
    const char* field;
    bool browse;
    const char* body;
  } cases[] = {
      {"Note", true, "from the field: Person 1"},
      {"Note", false, "no format"},     // records may not be browsed
      {"Secret", true, "no format"},    // the field may not be viewed
      {"Phone", true, "no format"},     // an empty value in that record
      {"Nothing", true, "no format"},
  };
  page.host.document.records[1].values["Phone"] = {"", "x", "y"};
  page.services.hiddenFields = {"secret"};
  for (const Case& c : cases) {
    page.services.privileges = c.browse ? std::set<int>{kActionFind} : std::set<int>{};
    page.request.formatFieldName = c.field;
    CharBuffer reply(0, 1024), header(0, 64);
    std::string body;
    if (pages.LoadFormats(page.request, *result, reply) == kWebNoError) {
      static const uint8_t kLayoutKey[] = {2, 1, 1};
      ASSERT_EQ(result->LoadLayout(page.host.Doc(), kLayoutKey, true), kWebNoError);
      ASSERT_EQ(result->LoadRecords(page.request, page.host.Doc()), kWebNoError);
      ASSERT_TRUE(pages.RenderPage(page.request, *result, header, reply));
    }
    EXPECT_EQ(BodyOf(reply.CStr()), c.body) << c.field << " " << c.browse;
  }
}

TEST_F(PagePath, ErrorPagesInOrderOfPreference) {
  builtIn["ZNORESULTS.HTM"] = "built-in no results";
  builtIn["ZNORECORD.HTM"] = "built-in no record";
  builtIn["TNORESULTS.HTM"] = "T no results";
  builtIn["ZDBNOTOPEN.HTM"] = "built-in not open";
  webFiles["err.htm"] = "custom [qvp-if: currenterror .eq. 401]none found[qvp-else]other[/qvp-if]";
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "built-in no results");
  EXPECT_EQ(BodyOf(ErrorPage(kWebBadRecordId)), "built-in no record");
  letter = 'T';
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "T no results");
  EXPECT_NE(ErrorPage(kWebBadRecordId).find("internal resources missing"), std::string::npos);
  letter = 'Z';
  webFiles["Error/NoResults.htm"] = "folder no results";
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "folder no results");
  EXPECT_EQ(BodyOf(ErrorPage(kWebBadRecordId)), "folder no results");
  page.request.errorFormatFileName = "err.htm";
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "custom none found");
  page.request.errorNumbers.push_back(ListText(CharBuffer("100-105", 0)));
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "folder no results");
  EXPECT_EQ(BodyOf(ErrorPage(kWebBadRecordId)), "custom other");
  // -error is never used for a database that is not open.
  page.request.errorNumbers.clear();
  EXPECT_EQ(BodyOf(ErrorPage(kActionDatabaseClosed)), "built-in not open");
  // An -error that cannot be read gives the format-not-found page.
  page.request.errorFormatFileName = "../err.htm";
  EXPECT_NE(ErrorPage(kWebNoRecordsFound).find("internal resources missing"), std::string::npos);
  // -errorfmtfield: the field's text in the record of -recid, for a client that may view it.
  page.request.errorFormatFileName.Clear();
  page.request.errorFormatFieldName = "Note";
  page.request.recordId = "3";
  page.host.document.records[2].values["Note"] = {"field error [qvp-if: currenterror .eq. 401]none[/qvp-if]"};
  page.services.privileges = {kActionFind};
  EXPECT_EQ(BodyOf(ErrorPage(kWebNoRecordsFound)), "field error none");
  page.services.hiddenFields = {"note"};
  EXPECT_NE(ErrorPage(kWebNoRecordsFound).find("internal resources missing"), std::string::npos);
}

TEST_F(PagePath, ClientLeavingDropsTheRequest) {
  webFiles["long.htm"] = "[qvp-record]<[qvp-field: name]>[/qvp-record]";
  page.request.formatFileName = "long.htm";
  page.services.overHttp = true;
  page.services.connectionTestsBeforeLeaving = 0;
  page.host.document.records.resize(1);
  CharBuffer reply(0, 1024), header(0, 64);
  ASSERT_EQ(pages.LoadFormats(page.request, *result, reply), kWebNoError);
  static const uint8_t kLayoutKey[] = {2, 1, 1};
  ASSERT_EQ(result->LoadLayout(page.host.Doc(), kLayoutKey, true), kWebNoError);
  Page big(40);
  page.host.document = big.host.document;
  ASSERT_EQ(result->LoadRecords(page.request, page.host.Doc()), kWebNoError);
  EXPECT_THROW(pages.RenderPage(page.request, *result, header, reply), session_dropped);
  EXPECT_EQ(page.services.connectionTests, 1);
  EXPECT_FALSE(pages.RenderPage(page.request, *result, header, reply));  // nothing left to render
}

TEST_F(PagePath, HomePageLinksSharedFilesToTheirThemes) {
  builtIn = {{"ZHome1.htm", "<T>"}, {"ZHome2.htm", "</T>"}, {"ZHome3.htm", "<end>"}, {"ZHome4.htm", "<none>"},
             {"ZHomeImg.htm", "<img>"}, {"EHome1.htm", "<E>"}};
  // The form view theme opening with layout 3 ("List").
  uint8_t* setup = page.host.document.viewSetup;
  setup[1] = 1;
  setup[10] = 2, setup[11] = 1, setup[12] = 3;
  setup[22] = 1;
  const std::string row =
      "\t\t\t\t\t\t\t\t\t<TR>\n\t\t\t\t\t\t\t\t\t\t<TD>\n\t\t\t\t\t\t\t\t\t\t\t<img>&nbsp;\n\t\t\t\t\t\t\t\t\t\t\t"
      "<A HREF=\"QVRes/QVPro?-DB=people.tq5&-Lay=List&-Token=25&-Max=1&-Format=ZFormVwCSS.htm&-Error=ZErr.htm"
      "&-Findall\">people.tq5</A>\n\t\t\t\t\t\t\t\t\t\t</TD>\n\t\t\t\t\t\t\t\t\t</TR>\n";
  const auto home = [this] {
    CharBuffer reply(0, 1024);
    pages.WriteHomePage(reply);
    return std::string(reply.CStr(), size_t(reply.Length()));
  };
  const std::string shared = home();
  EXPECT_EQ(0u, shared.find("HTTP/1.0 200 OK\r\n"));
  EXPECT_NE(std::string::npos, shared.find("\r\nExpires: Tue, 12 Nov 1963 00:36:00 GMT\r\n\r\n"));
  EXPECT_EQ("<T>Tabulo Pro</T>" + row + "<end>", BodyOf(shared));
  page.host.document.sharedWithWeb = false;
  EXPECT_EQ("<T>Tabulo Pro</T><none><end>", BodyOf(home()));
  page.host.document.sharedWithWeb = true;
  page.host.openDocumentNames = {"kept_"};
  EXPECT_EQ("<T>Tabulo Pro</T><none><end>", BodyOf(home()));
  // Sort mode 2 names the web sort fields; mode 1 does not.
  page.host.openDocumentNames = {"people.tq5"};
  page.host.document.webSortFields = {{"Name", 1, 1, ""}, {"Kind", 1, 2, "Kinds"}};
  const std::string sorted = "&-SortField=Name&-SortOrder=Descend&-SortField=Kind&-SortOrder=Custom=Kinds&-Findall";
  setup[2] = 2;
  EXPECT_NE(std::string::npos, BodyOf(home()).find("ZErr.htm" + sorted + "\">people.tq5</A>"));
  setup[2] = 1;
  EXPECT_NE(std::string::npos, BodyOf(home()).find("ZErr.htm&-Findall\">people.tq5</A>"));
  // The language's templates only; the missing ones left out.
  letter = 'E';
  page.host.openDocumentNames.clear();
  EXPECT_EQ("<E>Tabulo Pro", BodyOf(home()));
}

struct MailPath : PagePath {
  std::vector<MailMessage> sent;
  testing::InstalledSeams seams;

  MailPath() {
    pages.SetMailServices(MailServices{[] { return MailSettings{"smtp.example", {"shop@example.org"}}; },
                                       [this](MailMessage message) { sent.push_back(std::move(message)); }});
    webFiles["mail.txt"] = "Orders:[qvp-record] [qvp-field: name];[/qvp-record]\r.\rUn caf\x8e.";
    WebRequestParms& request = page.request;
    request.mailFormatFileName = "mail.txt";
    request.mailHost = "smtp.example";
    request.mailSender = "web@example.org";
    request.mailSubject = "field:Name";
    request.recipients.push_back(CharBuffer("shop@example.org", 0));
    request.recipients.push_back(CharBuffer("field:Phone", 0));
    request.blindCopyRecipients.push_back(CharBuffer("shop@example.org", 0));
  }
  // The action's records after the formats were read (or not).
  void Find(bool loadFormats) {
    CharBuffer reply(0, 1024);
    if (loadFormats) {
      ASSERT_EQ(pages.LoadFormats(page.request, *result, reply), kWebNoError);
    }
    static const uint8_t kLayoutKey[] = {2, 1, 1};
    ASSERT_EQ(result->LoadLayout(page.host.Doc(), kLayoutKey, false), kWebNoError);
    ASSERT_EQ(result->LoadRecords(page.request, page.host.Doc()), kWebNoError);
  }
};

TEST_F(MailPath, PageRequestSendsItsRenderedMail) {
  webFiles["list.htm"] = "[qvp-record][qvp-field: amount];[/qvp-record]";
  page.request.formatFileName = "list.htm";
  Find(true);
  CharBuffer header(0, 64), reply(0, 1024);
  ASSERT_TRUE(pages.RenderPage(page.request, *result, header, reply));
  pages.SendMail(page.request, *result);
  ASSERT_EQ(sent.size(), 1u);
  const MailMessage& mail = sent[0];
  EXPECT_EQ(mail.host, "smtp.example");
  EXPECT_EQ(mail.to, (std::vector<std::string>{"shop@example.org", "111-1", "333", "111-2", "333", "111-3", "333"}));
  EXPECT_EQ(mail.bcc, std::vector<std::string>{"shop@example.org"});
  EXPECT_EQ(mail.subject, "Person 1");
  EXPECT_EQ(mail.body, "Orders: Person 1; Person 2; Person 3;\r.\rUn caf\xe9.");
  EXPECT_EQ(reads, (std::vector<std::string>{"/shop|list.htm", "/shop|mail.txt"}));
  EXPECT_TRUE(seams.seams.logged.empty());
}

TEST_F(MailPath, RawRequestReadsTheMailFormatAfterTheAction) {
  Find(false);
  pages.SendMail(page.request, *result);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].subject, "Person 1");
  EXPECT_EQ(reads, std::vector<std::string>{"/shop|mail.txt"});
}

TEST_F(MailPath, UnreadableMailFormatOrAnotherHostSendsNothing) {
  page.request.mailFormatFileName = "missing.txt";
  Find(true);
  pages.SendMail(page.request, *result);
  page.request.mailFormatFileName = "mail.txt";
  page.request.mailHost = "relay.elsewhere.example";
  pages.SendMail(page.request, *result);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(seams.seams.logged, (std::vector<std::vector<int>>{{23000, 16, 952}, {23000, 15, 953}}));
}

// Every status of the error page table from every source: for each status
// its kind's page from the request's -error (kinds 2, 3, 5 and 9 only, 3 not
// under "/QVRes", within or outside an -errnum range), from the Web folder's
// "Error/" page, from the built-in page of the language letter ('Z', and 'T'
// with and without its own pages), and the "internal resources missing"
// page. Each page shows the status it was rendered for.
TEST_F(PagePath, EveryStatusGivesItsPageFromEverySource) {
  struct Row {
    std::vector<int32_t> statuses;
    const char* folderPage;
    const char* builtInPage;
    bool takesCustomPage;
  } table[] = {
      {{401}, "NoResults.htm", "NORESULTS.HTM", true},
      {{101}, "NoResults.htm", "NORECORD.HTM", true},
      {{509}, "ReqFieldMissing.htm", "REQFIELDMISSING.HTM", true},
      {{950}, "RepRelatedField.htm", "REPRELERR.HTM", false},
      {{4, 3, -108, 12345}, "UnexpectedError.htm", "UNEXPECTEDERR.HTM", true},
      {{100, 973}, "DatabaseNotOpen.htm", "DBNOTOPEN.HTM", false},
      {{105}, "LayoutNotFound.htm", "LAYNOTFOUND.HTM", false},
      {{102, 306, 500, 503, 507, 510}, "DataEntryError.htm", "UPDERR.HTM", true},
      {{971, 972, 974}, "DatabaseViolation.htm", "DBVIOLATION.HTM", false},
      {{200, 201, 202, 975}, "FieldViolation.htm", "FIELDVIOLATION.HTM", false},
      {{976}, "SecurityDisabled.htm", "SECDISABLED.HTM", false},
      {{977}, "InvalidAddress.htm", "INVALIDADDR.HTM", false},
  };
  const auto pageText = [](const std::string& source, const std::string& name) {
    return source + " " + name + " [qvp-currenterror]";
  };
  const auto shown = [](const std::string& source, const std::string& name, int32_t status) {
    return source + " " + name + " " + std::to_string(status);
  };
  const std::string missing = "Tabulo Pro Web Adjunct internal resources missing.";
  enum Source { kBuiltInZ, kBuiltInT, kNoTPage, kFolder, kCustom, kCustomInRange, kCustomOutOfRange, kCustomQVRes };
  size_t checked = 0, statuses = 0;
  for (const Row& row : table) statuses += row.statuses.size();
  for (const Row& row : table) {
    for (const int32_t status : row.statuses) {
      for (const Source source : {kBuiltInZ, kBuiltInT, kNoTPage, kFolder, kCustom, kCustomInRange,
                                  kCustomOutOfRange, kCustomQVRes}) {
        webFiles.clear();
        builtIn.clear();
        page.request.errorFormatFileName.Clear();
        page.request.errorNumbers.clear();
        letter = source == kBuiltInT || source == kNoTPage ? 'T' : 'Z';
        folder = source == kCustomQVRes ? "/QVRes" : "/shop";
        for (const Row& other : table) {
          builtIn[std::string("Z") + other.builtInPage] = pageText("built-in", std::string("Z") + other.builtInPage);
          if (source != kNoTPage)
            builtIn[std::string("T") + other.builtInPage] = pageText("built-in", std::string("T") + other.builtInPage);
        }
        if (source != kBuiltInZ && source != kBuiltInT && source != kNoTPage)
          webFiles[std::string("Error/") + row.folderPage] = pageText("folder", row.folderPage);
        if (source >= kCustom) {
          page.request.errorFormatFileName = "err.htm";
          webFiles["err.htm"] = pageText("custom", "err.htm");
          builtIn["ERR.HTM"] = pageText("custom", "ERR.HTM");  // under "/QVRes" -error is a built-in file
        }
        // Entries are read as ten characters: a longer range is listed as its
        // number. A negative status reads as a range from 0 and is never held.
        std::string within = std::to_string(status - 1) + "-" + std::to_string(status + 1);
        if (within.size() > 10 || status < 0) within = std::to_string(status);
        if (source == kCustomInRange) page.request.errorNumbers.push_back(ListText(CharBuffer(within.c_str(), 0)));
        if (source == kCustomOutOfRange) {
          page.request.errorNumbers.push_back(ListText(CharBuffer(std::to_string(status + 1).c_str(), 0)));
          page.request.errorNumbers.push_back(ListText(CharBuffer("1-2", 0)));
        }
        std::string expected;
        const bool inRange = source != kCustomOutOfRange && !(source == kCustomInRange && status < 0);
        const bool qvres = source == kCustomQVRes;
        const bool custom = source >= kCustom && inRange &&
                            (row.takesCustomPage && !(qvres && std::string(row.folderPage) == "ReqFieldMissing.htm"));
        if (custom)
          expected = shown("custom", qvres ? "ERR.HTM" : "err.htm", status);
        else if (source >= kFolder)
          expected = shown("folder", row.folderPage, status);
        else if (source == kNoTPage)
          expected = missing;
        else
          expected = shown("built-in", std::string(1, letter) + row.builtInPage, status);
        const std::string reply = ErrorPage(status);
        const std::string body = BodyOf(reply);
        if (expected == missing)
          EXPECT_NE(body.find(missing), std::string::npos) << status << " source " << source << ": " << body;
        else
          EXPECT_EQ(body, expected) << status << " source " << source;
        EXPECT_EQ(0u, reply.find("HTTP/1.0 200 OK\r\n")) << status << " source " << source;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 8 * statuses);
  // The format-not-found page (a format file that cannot be read) from the
  // Web folder, the built-in page and the missing-resources page; never from
  // -error.
  for (const char* source : {"folder", "built-in", "missing"}) {
    webFiles.clear();
    builtIn.clear();
    letter = 'Z';
    folder = "/shop";
    page.request.errorFormatFileName = "err.htm";
    page.request.errorNumbers.clear();
    webFiles["err.htm"] = pageText("custom", "err.htm");
    if (std::string(source) == "folder") webFiles["Error/FormatNotFound.htm"] = pageText("folder", "FormatNotFound.htm");
    if (std::string(source) != "missing") builtIn["ZNOFORMAT.HTM"] = pageText("built-in", "ZNOFORMAT.HTM");
    page.request.formatFileName = "absent.htm";
    CharBuffer reply(0, 1024);
    EXPECT_NE(pages.LoadFormats(page.request, *result, reply), kWebNoError);
    const std::string body = BodyOf(std::string(reply.CStr(), size_t(reply.Length())));
    if (std::string(source) == "missing")
      EXPECT_NE(body.find(missing), std::string::npos) << body;
    else
      EXPECT_EQ(body, shown(source, std::string(source) == "folder" ? "FormatNotFound.htm" : "ZNOFORMAT.HTM", -1));
  }
}

// A file a URL names that is not there: the built-in page names it as text,
// the Web folder's "Error/" page takes its place, the missing-resources page
// stands in for both; each is a 404 reply.
TEST_F(PagePath, FileNotFoundPageNamesTheFile) {
  std::ifstream file(std::string(TABULO_SOURCE_DIR) + "/web/plugin/pages/ZFILENOTFOUND.HTM", std::ios::binary);
  const std::string builtInPage(std::istreambuf_iterator<char>(file), {});
  ASSERT_NE(builtInPage, "");
  const auto missingPage = [this](const std::string& name) {
    CharBuffer reply(0, 1024);
    pages.FileNotFoundPage(name, reply);
    return std::string(reply.CStr(), size_t(reply.Length()));
  };
  builtIn["ZFILENOTFOUND.HTM"] = builtInPage;
  std::string reply = missingPage("<img src=x>.htm");
  EXPECT_EQ(0u, reply.find("HTTP/1.0 404 Not Found\r\n")) << reply;
  EXPECT_NE(BodyOf(reply).find("<TITLE>File Not Found</TITLE>"), std::string::npos) << reply;
  EXPECT_NE(BodyOf(reply).find("The file \"&#60;img src=x&#62;.htm\" is not in the web folder."), std::string::npos)
      << reply;
  webFiles["Error/FileNotFound.htm"] = "folder: [qvp-currentformat]";
  reply = missingPage("gone.htm");
  EXPECT_EQ(0u, reply.find("HTTP/1.0 404 Not Found\r\n")) << reply;
  EXPECT_EQ(BodyOf(reply), "folder: gone.htm");
  webFiles.clear();
  builtIn.clear();
  reply = missingPage("gone.htm");
  EXPECT_EQ(0u, reply.find("HTTP/1.0 404 Not Found\r\n")) << reply;
  EXPECT_NE(BodyOf(reply).find("internal resources missing"), std::string::npos) << reply;
}

// Format pages through the dispatcher under the Web Security guard, over a
// file whose Code is ExactSearch: a find all gets the built-in
// field-violation page, an exact find of Code its record (a Note holding
// markup shown as text) and, in its inline actions, a find all refused
// (975) and an exact find answered; a wrong password and an unlisted user the
// database-violation page naming the database, a browse-only user's edit
// that page too, a climbing database name the database-not-open page; no
// refusal shows a value.
TEST_F(PagePath, WebSecurityRefusalsGiveTheirPages) {
  for (const char* name : {"ZFIELDVIOLATION.HTM", "ZDBVIOLATION.HTM", "ZDBNOTOPEN.HTM"}) {
    std::ifstream file(std::string(TABULO_SOURCE_DIR) + "/web/plugin/pages/" + name, std::ios::binary);
    builtIn[name] = std::string(std::istreambuf_iterator<char>(file), {});
    ASSERT_NE(builtIn[name], "") << name;
  }
  // The page's inline actions ask the same guard with the page's credentials.
  webFiles["list.htm"] = "[qvp-record]<li>[qvp-field: Code] [qvp-field: Note]</li>[/qvp-record]"
                         "[qvp-inlineaction: -db=sales.tq5, -findall]<all [qvp-currenterror]>[/qvp-inlineaction]"
                         "[qvp-inlineaction: -db=sales.tq5, -op=eq, Code=abc, -find]<exact [qvp-currenterror]"
                         "[qvp-record] [qvp-field: Note][/qvp-record]>[/qvp-inlineaction]";
  testing::FakeDocument& document = page.host.document;
  page.host.openDocumentNames = {"Web Security.tq5", "Sales.tq5"};
  document.layouts = {"Main"};
  document.passwords = {{"", 0x63}};
  document.fields = testing::WebSecurityFields();
  document.fields.push_back(testing::FakeField("Code"));
  document.fields.push_back(testing::FakeField("Note"));
  testing::FakeRecord security, tagged, plain;
  security.segment = {1};
  security.values = {{"Database Name", {"Sales.tq5"}},       {"Database Password", {""}},
                     {"Web Users::User Name", {"Ann", "Bob"}}, {"Web Users::Password", {"pw", "bpw"}},
                     {"Web Users::Permissions", {"Browse, Edit", "Browse"}},
                     {"Web Fields::Field Name", {"Code"}},    {"Web Fields::Restrictions", {"ExactSearch"}}};
  tagged.segment = {2};
  tagged.values = {{"Code", {"abc"}}, {"Note", {"<img src=x>"}}};
  plain.segment = {3};
  plain.values = {{"Code", {"xyz"}}, {"Note", {"n"}}};
  document.records = {security, tagged, plain};
  document.foundSet = {0, 1, 2};
  GuardSettings settings;
  GuardNames names;
  WebSecurityGuard guard{page.host, settings, names, SecurityVocabulary(), [] {}};
  page.services.nestedGuard = &guard;
  RequestItem exact("Code", "abc");
  exact.SetCode(kOpEquals);
  const struct {
    const char *user, *password, *database;
    int action;
    std::vector<RequestItem> items;
    const char* shown;  // the page's title, or the listed value
  } cases[] = {
      {"ann", "pw", "sales.tq5", kActionFindAll, {}, "<TITLE>Field security violation</TITLE>"},
      {"ann", "pw", "sales.tq5", kActionFind, {exact},
       "<li>abc &#60;img src=x&#62;</li><all 975><exact 0 &#60;img src=x&#62;>"},
      {"ann", "wrong", "sales.tq5", kActionFind, {exact}, "<TITLE>Database security violation</TITLE>"},
      {"eve", "pw", "sales.tq5", kActionFind, {exact}, "<TITLE>Database security violation</TITLE>"},
      {"bob", "bpw", "sales.tq5", kActionEdit, {}, "<TITLE>Database security violation</TITLE>"},
      {"ann", "pw", "../sales.tq5", kActionFind, {exact}, "<TITLE>Database not open</TITLE>"},
  };
  for (const auto& c : cases) {
    WebRequestParms& request = page.request;
    request.action = c.action;
    request.databaseName = c.database;
    request.formatFileName = "list.htm";
    request.clientUserName = c.user;
    request.clientPassword = c.password;
    request.findItems = c.items;
    result = std::make_unique<WebResultSet>(page.host);
    CharBuffer reply(0, 1024);
    WebRequestDispatcher(page.host, pages).Dispatch(request, *result, &guard, names, reply, DispatchOptions());
    const std::string body = BodyOf(std::string(reply.CStr(), size_t(reply.Length())));
    EXPECT_NE(body.find(c.shown), std::string::npos) << c.user << "/" << c.password << ": " << body;
    EXPECT_EQ(body.find("<img"), std::string::npos) << body;
    EXPECT_EQ(body.find("xyz"), std::string::npos) << body;
    if (c.items.empty() || std::string(c.password) != "pw" || std::string(c.database) != "sales.tq5") {
      EXPECT_EQ(body.find("img src"), std::string::npos) << c.user << "/" << c.password << ": " << body;
    }
  }
}

}  // namespace
}  // namespace tabulo::web
