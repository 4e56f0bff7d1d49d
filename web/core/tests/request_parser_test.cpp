// The request language: typical requests as a table of cases,
// each parsed into a fresh request record and checked field by field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fake_web_host.h"
#include "request_parser.h"

namespace tabulo::web {
namespace {

// Takes one raw request string through the same steps as a request: split into arguments, decode,
// convert the character set, parse. The outcome stays in ok, request and result, which the tests
// read afterwards. The table test pairs each string with a function that checks its own Parsed, so
// nothing carries over between cases; the two tests after it cover the database name's extension
// and the cutting of long names. The host is declared before result, which is built on it.
struct Parsed {
  testing::FakeWebHost host;
  WebRequestParms request;
  WebResultSet result{host};
  bool ok = false;

  explicit Parsed(const std::string& raw, std::vector<std::string> open = {"sales"}) {
    // Set before parsing, since the parser looks up the open documents to complete the database
    // name.
    host.openDocumentNames = std::move(open);
    URLArgs args(int(raw.size()), raw.data(), 0);
    // Decoding comes first so that a character sent as a percent escape is a single byte by the
    // time the character set is converted.
    args.Decode();
    args.AnsiToMac();
    ok = ParseRequest(args, request, result, &host);
  }
};

// Reads up to the first zero byte, so checks that care about emptiness or length ask the buffer
// for its Length instead.
std::string Text(const CharBuffer& b) { return b.CStr(); }

TEST(RequestParser, Requests) {
  // The order of pairs within a string matters: some words act on a neighbouring field, and of
  // several action words the last one sent decides, as the closing row with -findall shows.
  struct Case {
    const char* raw;
    // Returns void because the ASSERT macros need it; a failed one leaves just this function, and
    // the loop goes on to the next case.
    std::function<void(const Parsed&)> check;
  } cases[] = {
      {"-db=Sales&-lay=Form&-find",
       [](const Parsed& p) {
         EXPECT_TRUE(p.ok);
         EXPECT_EQ(p.request.action, kActionFind);
         EXPECT_EQ(Text(p.request.databaseName), "sales");
         EXPECT_EQ(Text(p.request.layoutName), "Form");  // shown back in pages and XML as sent
       }},
      // A bare action word may stand before other pairs.
      {"-find&-db=Sales",
       [](const Parsed& p) {
         EXPECT_TRUE(p.ok);
         EXPECT_EQ(p.request.action, kActionFind);
         EXPECT_EQ(Text(p.request.databaseName), "sales");
       }},
      {"-db=Sales&-normal&-findall",
       [](const Parsed& p) {
         EXPECT_TRUE(p.ok);
         EXPECT_EQ(p.request.action, kActionFindAll);
         EXPECT_EQ(p.request.normalise, 1);
       }},
      {"-db=Sales&-normal=false&-findall", [](const Parsed& p) { EXPECT_EQ(p.request.normalise, 0); }},
      {"a=1&&b=2",
       [](const Parsed& p) {
         EXPECT_TRUE(p.ok);
         // The empty stretch between the two ampersands takes a place of its own, so b is item 2,
         // not 1.
         ASSERT_EQ(p.request.findItems.size(), 3u);
         EXPECT_EQ(Text(p.request.findItems[2].Name()), "b");
       }},
      {"a=1&=x&b=2",
       [](const Parsed& p) {
         ASSERT_EQ(p.request.findItems.size(), 3u);
         EXPECT_EQ(Text(p.request.findItems[0].Name()), "a");
         EXPECT_EQ(p.request.findItems[1].Name().Length(), 0);
         // A pair without a name keeps its place but loses its value, the "x".
         EXPECT_EQ(p.request.findItems[1].Value().Length(), 0);
         EXPECT_EQ(Text(p.request.findItems[2].Value()), "2");
       }},
      {"Name=Smith+%26+Jones&Other=Smith & Jones",
       [](const Parsed& p) {
         EXPECT_EQ(Text(p.request.findItems[0].Value()), "Smith & Jones");
         // An unescaped ampersand with blanks around it stays in the value and does not start a
         // new pair.
         EXPECT_EQ(Text(p.request.findItems[1].Value()), "Smith & Jones");
         EXPECT_EQ(Text(p.request.findItems[0].Name()), "Name");  // field names keep their case
       }},
      {"-op=gt&Age=30&City=Rome&-op=nonsense&Zip=1&-op=NEQ",
       [](const Parsed& p) {
         EXPECT_EQ(p.request.GetFindItem(0)->Code(), kOpGreater);
         // An operator serves the next field and is then spent: gt goes to Age, and City falls
         // back to begins-with. An unknown word gives begins-with too, and the final -op has no
         // field after it, so it neither adds an item nor alters Zip.
         EXPECT_EQ(p.request.GetFindItem(1)->Code(), kOpBeginsWith);
         EXPECT_EQ(p.request.GetFindItem(2)->Code(), kOpBeginsWith);
         EXPECT_EQ(p.request.GetFindItem(3), nullptr);
       }},
      {"-op=equals&a=1&-op=cn&b=1&-op=ew&c=1&-op=gte&d=1&-op=less than&e=1&-op=lte&f=1&-op=not equals&g=1",
       [](const Parsed& p) {
         const uint32_t codes[] = {kOpEquals, kOpContains, kOpEndsWith, kOpGreaterOrEqual, kOpLess, kOpLessOrEqual,
                                   kOpNotEqual};
         for (int i = 0; i < 7; ++i) EXPECT_EQ(p.request.GetFindItem(i)->Code(), codes[i]) << i;
       }},
      {"-skip=all&-max=12345678901",
       [](const Parsed& p) {
         EXPECT_EQ(p.request.skip, 2147483647);
         // 12345678901 does not fit 32 bits; it gives -1 instead of wrapping to -539222987.
         EXPECT_EQ(p.request.maximum, -1);
       }},
      {"-skip=-5&-max=abc",
       [](const Parsed& p) {
         EXPECT_EQ(p.request.skip, -1);
         // Text without digits reads as 0, unlike the -1 for a number too large.
         EXPECT_EQ(p.request.maximum, 0);
       }},
      {"-skip=&-max=7x", [](const Parsed& p) {
         EXPECT_EQ(p.request.skip, -1);
         // Leading digits count and the rest is dropped.
         EXPECT_EQ(p.request.maximum, 7);
       }},
      {"-sortorder=descend&-sortlang=5",
       [](const Parsed& p) { EXPECT_TRUE(p.request.sortItems.empty()); }},
      {"-sortfield=Name&-sortorder=custom=Colours]&-sortfield=Age&-SortOrder=Descend&-sortlang=7&-sortlang=200",
       [](const Parsed& p) {
         ASSERT_EQ(p.request.sortItems.size(), 2u);
         EXPECT_EQ(Text(p.request.GetSortItem(0)->Name()), "Name");
         EXPECT_EQ(p.request.GetSortItem(0)->Code(), uint32_t(kSortByValueList));
         // The text after "custom=" names the value list; it is lower-cased and loses its closing
         // bracket.
         EXPECT_EQ(Text(p.request.GetSortItem(0)->Value()), "colours");
         EXPECT_EQ(p.request.GetSortItem(1)->Code(), uint32_t(kSortDescending));
         // Order and language belong to the latest -sortfield. The 200 that follows is not taken,
         // so 7 stands.
         EXPECT_EQ(p.request.GetSortItem(1)->Number(), 7);
         EXPECT_EQ(p.request.GetSortItem(2), nullptr);
       }},
      {"-token.3=X&-token.12=Y&-token=Zed",
       [](const Parsed& p) {
         EXPECT_EQ(Text(p.request.GetToken(3)), "X");
         EXPECT_EQ(Text(p.request.GetToken(0)), "Zed");
         // The 12 is neither stored under its own number nor cut to token 1, as the next check
         // shows.
         EXPECT_EQ(p.request.GetToken(12).Length(), 0);
         EXPECT_FALSE(p.request.HasToken(1));
       }},
      {"-token.2=A&-token.2=", [](const Parsed& p) { EXPECT_FALSE(p.request.HasToken(2)); }},
      {"-normal=FALSE", [](const Parsed& p) { EXPECT_EQ(p.request.normalise, 0); }},
      {"-normal", [](const Parsed& p) { EXPECT_EQ(p.request.normalise, 1); }},
      {"-recid=32768&-modid=70000&-edit",
       [](const Parsed& p) {
         EXPECT_EQ(Text(p.request.recordId), "32768");
         // Above 65535 on purpose: a 16-bit count would come out as 4464.
         EXPECT_EQ(p.request.modificationCount, 70000);
         EXPECT_EQ(p.request.modificationCountGiven, 1);
         EXPECT_EQ(p.request.action, kActionEdit);
       }},
      {"-recid=abc&-findany",
       [](const Parsed& p) {
         // -findany is a find whose record ID is the word itself, replacing the ID sent before it.
         EXPECT_EQ(Text(p.request.recordId), "findany");
         EXPECT_EQ(p.request.action, kActionFind);
       }},
      {"-recid=abc", [](const Parsed& p) { EXPECT_EQ(Text(p.request.recordId), "ABC"); }},
      {"-script.prefind=One&-script.presort=Two&-script=Three&-script.x=Four&-script=",
       [](const Parsed& p) {
         EXPECT_EQ(Text(p.request.scriptsBeforeFind.at(0)), "one");
         EXPECT_EQ(Text(p.request.scriptsBeforeSort.at(0)), "two");
         // An unknown suffix such as ".x" counts as a script after the action, and the empty
         // -script adds nothing, which leaves two.
         ASSERT_EQ(p.request.scriptsAfterAction.size(), 2u);
         EXPECT_EQ(Text(p.request.scriptsAfterAction[1]), "four");
       }},
      {"-mailto=A@x&-mailto=B@x&-mailcc=C@x&-mailbcc=D@x&-mailfrom=Me@X&-mailsub=Hello There&-mailhost=SMTP"
       "&-mailformat=Mail.TXT",
       [](const Parsed& p) {
         EXPECT_EQ(p.request.recipients.size(), 2u);
         EXPECT_EQ(Text(p.request.recipients[1]), "B@x");
         EXPECT_EQ(Text(p.request.copyRecipients.at(0)), "C@x");
         EXPECT_EQ(Text(p.request.blindCopyRecipients.at(0)), "D@x");
         EXPECT_EQ(Text(p.request.mailSender), "Me@X");
         EXPECT_EQ(Text(p.request.mailSubject), "Hello There");
         // The host and the mail format file are lower-cased, while addresses and subject stay as
         // sent.
         EXPECT_EQ(Text(p.request.mailHost), "smtp");
         EXPECT_EQ(Text(p.request.mailFormatFileName), "mail.txt");
       }},
      {"-stylehref=A.css&-styletype=Text/CSS&-xmlfragment=Yes&-contenttype=Text/XML&-format=F.htm&-error=E.htm"
       "&-errnum=401&-password=PW&-fmtfield=FF&-errorfmtfield=EF&-mailfmtfield=MF&-lop=OR",
       [](const Parsed& p) {
         EXPECT_EQ(Text(*p.request.styleHref), "a.css");
         EXPECT_EQ(Text(*p.request.styleType), "text/css");
         EXPECT_EQ(Text(*p.request.xmlFragment), "yes");
         EXPECT_EQ(Text(*p.request.contentType), "text/xml");
         EXPECT_EQ(Text(p.request.formatFileName), "F.htm");
         // Lower-cased, unlike the -format name above it.
         EXPECT_EQ(Text(p.request.errorFormatFileName), "e.htm");
         EXPECT_EQ(Text(p.request.errorNumbers.at(0)), "401");
         EXPECT_EQ(Text(p.request.databasePassword), "pw");
         EXPECT_EQ(Text(p.request.formatFieldName), "ff");
         EXPECT_EQ(Text(p.request.errorFormatFieldName), "ef");
         EXPECT_EQ(Text(p.request.mailFormatFieldName), "mf");
         EXPECT_EQ(p.request.logicalOperator, kLogicalOr);
       }},
      {"-LAY=Web Users&-Format=-QVP_XML&-Error=Err.HTM",
       [](const Parsed& p) {
         EXPECT_EQ(Text(p.request.layoutName), "Web Users");
         EXPECT_EQ(Text(p.request.formatFileName), "-QVP_XML");
         EXPECT_TRUE(p.request.FormatNameIs("-qvp_xml"));
         // The whole name is compared, so a longer word with the same beginning does not match.
         EXPECT_FALSE(p.request.FormatNameIs("-qvp_xml_dtd"));
         EXPECT_EQ(Text(p.request.errorFormatFileName), "err.htm");
       }},
      {"-lop=or&-lop=maybe", [](const Parsed& p) { EXPECT_EQ(p.request.logicalOperator, kLogicalOr); }},
      {"-lop=or&-lop=", [](const Parsed& p) { EXPECT_EQ(p.request.logicalOperator, kLogicalAnd); }},
      {"-field=Phone&-field=&-FIELD=Name",
       [](const Parsed& p) {
         // Three -field pairs give two names, because the empty one is not noted.
         EXPECT_EQ(p.result.notedFieldNames.size(), 2u);
         EXPECT_EQ(p.result.notedFieldNames.count(CharBuffer("phone", 0)), 1u);
       }},
      {"-unknown=1&-dbnames", [](const Parsed& p) { EXPECT_EQ(p.request.action, kActionDatabaseNames); }},
      {"-new=&-dup=&-delete=&-view=&-img=&-layoutnames=&-scriptnames=&-dbopen=&-dbclose=&-productinfo=&-findall",
       [](const Parsed& p) { EXPECT_EQ(p.request.action, kActionFindAll); }},
  };
  for (const Case& c : cases) {
    // Names the request string in failure messages, which would otherwise point to a line in a
    // shared table.
    SCOPED_TRACE(c.raw);
    const Parsed parsed(c.raw);
    c.check(parsed);
  }
}

TEST(RequestParser, DatabaseNameTakesTheOpenFilesExtension) {
  // The extension comes from the open file and the result is lower-cased; a database that is not
  // open, like "other" below, gets none.
  EXPECT_EQ(Text(Parsed("-db=Sales", {"Sales.TQ5"}).request.databaseName), "sales.tq5");
  EXPECT_EQ(Text(Parsed("-db=Sales", {"sales"}).request.databaseName), "sales");
  EXPECT_EQ(Text(Parsed("-db=Other", {"sales"}).request.databaseName), "other");
}

TEST(RequestParser, LongNamesAreCutBeforeTheyAreCompared) {
  const std::string longField(70, 'f');
  const Parsed parsed(longField + "=1&-lay" + std::string(63, 'x') + "=L");
  // 70 letters are cut to 63.
  EXPECT_EQ(parsed.request.findItems.at(0).Name().Length(), 63);
  EXPECT_EQ(parsed.request.layoutName.Length(), 0);  // "-lay" and more is no word of the language
  // The five characters of "-find" and 58 blanks fill the 63 exactly, so "xyz" falls away, and the
  // trailing blanks do not stop the word from matching.
  const Parsed cut("-find" + std::string(58, ' ') + "xyz=1");  // cut to "-find" and blanks
  EXPECT_EQ(cut.request.action, kActionFind);
}

}  // namespace
}  // namespace tabulo::web
