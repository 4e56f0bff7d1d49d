// The request record: initial values and Clear, tokens, the find and sort
// lists' getters, the values to store into a field, cookies and the client's
// host name.
#include <gtest/gtest.h>

#include <string>

#include "fake_web_host.h"
#include "web_request_parms.h"

namespace tabulo::web {
namespace {

// Checks the record that carries one web request: its defaults, its size limits, and the getters
// and setters over its tokens, find items, sort items and cookies. Tests fill the public lists
// directly or through the setters and read them back through the getters. Field names are compared
// without regard to case, cookie names with it. The client's host name is looked up through the
// installed test seams, so no real resolver is needed.
std::string Text(const CharBuffer& b) { return b.CStr(); }

// Serves both a new record and a cleared one, so Clear has to restore these defaults and not just
// zeros: 25 for maximum, 1 for normalise and -1 for the modification count.
void ExpectInitial(const WebRequestParms& r) {
  EXPECT_EQ(r.action, kActionNone);
  EXPECT_EQ(r.logicalOperator, kLogicalAnd);
  EXPECT_EQ(r.skip, 0);
  EXPECT_EQ(r.maximum, 25);
  EXPECT_EQ(r.normalise, 1);
  EXPECT_EQ(r.modificationCount, -1);
  EXPECT_EQ(r.modificationCountGiven, 0);
  EXPECT_EQ(r.clientIPv4Address, 0u);
  EXPECT_EQ(r.databaseName.Length() + r.layoutName.Length() + r.recordId.Length() + r.clientAddress.Length(), 0);
  EXPECT_TRUE(r.findItems.empty() && r.sortItems.empty() && r.cookies.empty() && r.recipients.empty());
  EXPECT_FALSE(r.contentType || r.styleHref || r.styleType || r.xmlFragment);
  for (int n = 0; n < kTokenCount; ++n) EXPECT_FALSE(r.HasToken(n));
}

TEST(WebRequestParms, InitialValuesAndClear) {
  WebRequestParms request;
  ExpectInitial(request);
  // Each value set here differs from its default, so a member that Clear forgets shows up in the
  // second ExpectInitial.
  request.action = kActionEdit;
  request.logicalOperator = kLogicalOr;
  request.databaseName = "a database name far longer than nothing";
  request.clientAddress = "10.0.0.1";
  request.clientIPv4Address = 7;
  request.SetToken(4, CharBuffer("t", 0));
  request.SetXMLFragment(CharBuffer("x", 0));
  request.findItems.emplace_back("a", "1");
  request.sortItems.emplace_back("b", "");
  request.recipients.push_back(CharBuffer("r", 0));
  request.cookies[CharBuffer("c", 0)] = CharBuffer("v", 0);
  request.skip = 10;
  request.maximum = 3;
  request.normalise = 0;
  request.modificationCount = 9;
  request.modificationCountGiven = 1;
  request.recordId = "5";
  request.Clear();
  ExpectInitial(request);

  WebRequestParms guard("web security.tq5", "web users");
  EXPECT_EQ(Text(guard.databaseName), "web security.tq5");
  EXPECT_EQ(Text(guard.layoutName), "web users");
}

TEST(WebRequestParms, FixedTextsCut) {
  WebRequestParms request;
  // The limit belongs to the buffer and survives assignment: a longer text is cut without an
  // error, to 63 characters here and 129 for the sender.
  request.layoutName = std::string(100, 'l').c_str();
  EXPECT_EQ(request.layoutName.Length(), 63);
  request.mailSender = std::string(200, 's').c_str();
  EXPECT_EQ(request.mailSender.Length(), 129);
}

TEST(WebRequestParms, Tokens) {
  WebRequestParms request;
  EXPECT_EQ(request.GetToken(3).Length(), 0);
  // An index outside the range yields an empty text, the same answer as a token that was never
  // set.
  EXPECT_EQ(request.GetToken(12).Length(), 0);
  EXPECT_EQ(request.GetToken(-1).Length(), 0);
  request.SetToken(3, CharBuffer("three", 0));
  request.SetToken(10, CharBuffer("ignored", 0));
  EXPECT_EQ(Text(request.GetToken(3)), "three");
  // Storing an empty text is the way to remove a token.
  request.SetToken(3, CharBuffer());
  EXPECT_FALSE(request.HasToken(3));
}

TEST(WebRequestParms, FindAndSortItems) {
  WebRequestParms request;
  request.findItems.emplace_back("Color", "red");
  request.findItems.emplace_back("Size", "L");
  request.findItems.emplace_back("COLOR", "blue");
  // Only Size gets an operator of its own. Color keeps the default, begins with, which differs
  // from the kOpNone returned for a field that is not in the list.
  request.findItems[1].SetCode(kOpGreater);
  EXPECT_EQ(request.GetFindItem(-1), nullptr);
  EXPECT_EQ(request.GetFindItem(3), nullptr);
  EXPECT_EQ(Text(request.GetFindItem(2)->Value()), "blue");
  CharBuffer values(0, 16);
  // Both spellings of the field match, and their values are joined by a carriage return in list
  // order. When nothing matches, the output buffer is left as it was.
  EXPECT_TRUE(request.GetFindValues(CharBuffer("color", 0), values));
  EXPECT_EQ(Text(values), "red\rblue");
  CharBuffer untouched("keep", 0);
  EXPECT_FALSE(request.GetFindValues(CharBuffer("weight", 0), untouched));
  EXPECT_EQ(Text(untouched), "keep");
  EXPECT_EQ(request.GetFindOperator(CharBuffer("size", 0)), kOpGreater);
  EXPECT_EQ(request.GetFindOperator(CharBuffer("color", 0)), kOpBeginsWith);
  EXPECT_EQ(request.GetFindOperator(CharBuffer("weight", 0)), kOpNone);

  TextList one, two;
  // With false, all values of the field become one joined text; with true, each becomes an entry
  // of its own. The result is the number of entries, 0 for an unknown field.
  EXPECT_EQ(request.CollectFieldValues(false, CharBuffer("color", 0), one), 1);
  EXPECT_EQ(Text(one.at(0)), "red\rblue");
  EXPECT_EQ(request.CollectFieldValues(true, CharBuffer("color", 0), two), 2);
  EXPECT_EQ(Text(two.at(1)), "blue");
  TextList none;
  EXPECT_EQ(request.CollectFieldValues(false, CharBuffer("weight", 0), none), 0);
  EXPECT_TRUE(none.empty());

  request.SetLastSortOrder(1);  // no sort item: nothing
  EXPECT_EQ(request.GetSortItem(0), nullptr);
  request.sortItems.emplace_back("Name", "");
  // These setters act on the sort item added last, so the item must be appended first. The order
  // lands in its code, the value list in its value and the language in its number.
  request.SetLastSortOrder(2);
  request.SetLastSortValueList(CharBuffer());
  request.SetLastSortValueList(CharBuffer("Colours", 0));
  request.SetLastSortLanguage(9);
  EXPECT_EQ(request.GetSortItem(0)->Code(), 2u);
  EXPECT_EQ(Text(request.GetSortItem(0)->Value()), "Colours");
  EXPECT_EQ(request.GetSortItem(0)->Number(), 9);
}

TEST(WebRequestParms, Cookies) {
  struct Case {
    const char* header;
    std::vector<std::pair<std::string, std::string>> cookies;
  } cases[] = {
      {"GET / HTTP/1.0\r\nCookie: a=1; b=x%20y\r\nHost: h\r\n", {{"a", "1"}, {"b", "x y"}}},
      {"GET / HTTP/1.0\r\ncookie:  a=1;a=2\r\n", {{"a", "2"}}},
      {"Cookie: a=1\r\n", {}},  // at position 0: not a header line
      {"GET / HTTP/1.0\r\nHost: h\r\n", {}},
      {"GET /\r\nCookie: n=%E9t%E9\r\n", {{"n", "\x8Et\x8E"}}},  // Windows e acute to the Macintosh one
      // Cookies are not form data: '&', '+', '=' and a leading '<' stay as sent.
      {"GET /\r\nCookie: a=x&y=z; b=<script>; c=1+1\r\n", {{"a", "x&y=z"}, {"b", "<script>"}, {"c", "1+1"}}},
      {"GET /\r\nCookie: q=\"quoted value\";  t = tab\t\r\n", {{"q", "quoted value"}, {"t", "tab"}}},
      {"GET /\r\nCookie: bare; =nameless; m=%3c%zz%\r\n", {{"m", "<%zz%"}}},
      // Only a line named Cookie counts, every one of them; other headers never.
      {"GET /\r\nX-Cookie: a=1\r\nSet-Cookie: b=2\r\nCookie: c=3\r\ncookie: d=4\n", {{"c", "3"}, {"d", "4"}}},
      {"GET /\r\nReferer: /?Cookie: e=5\r\n", {}},
  };
  for (const Case& c : cases) {
    WebRequestParms request;
    // Pairs are split at semicolons, blanks around names and values and enclosing quotes are
    // removed, and a piece without a name or an equals sign is skipped. A repeated name keeps the
    // last value. Percent codes are decoded and then translated to the Macintosh character set, so
    // %E9 becomes 0x8E; a malformed code such as %zz stays as sent.
    request.ParseCookies(CharBuffer(c.header, 0));
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [name, value] : request.cookies) got.emplace_back(name.CStr(), value.CStr());
    EXPECT_EQ(got, c.cookies) << c.header;
  }
  WebRequestParms request;
  request.ParseCookies(CharBuffer("GET /\r\nCookie: a=1\r\n", 0));
  ASSERT_NE(request.GetCookie(CharBuffer("a", 0)), nullptr);
  EXPECT_EQ(Text(*request.GetCookie(CharBuffer("a", 0))), "1");
  EXPECT_EQ(request.GetCookie(CharBuffer("A", 0)), nullptr);
}

TEST(WebRequestParms, ClientHostName) {
  testing::InstalledSeams installed;
  // The address holds its first octet in the lowest byte: 0x0100007F is 127.0.0.1. The dot that
  // ends the looked-up name is dropped from the result.
  installed.seams.hostNames[0x0100007F] = "client.example.";
  WebRequestParms request;
  request.clientIPv4Address = 0x0100007F;
  request.clientAddress = "127.0.0.1";
  EXPECT_EQ(Text(request.GetClientHostName()), "client.example");
  WebRequestParms unknown;
  unknown.clientIPv4Address = 0x0200007F;
  unknown.clientAddress = "127.0.0.2";
  // No name is registered for this address, so the address text is returned instead.
  EXPECT_EQ(Text(unknown.GetClientHostName()), "127.0.0.2");
  WebRequestParms relayed;
  // A host name already in the record is returned as it is, even with no address set.
  relayed.clientHostName = "relay.example";
  EXPECT_EQ(Text(relayed.GetClientHostName()), "relay.example");
}

}  // namespace
}  // namespace tabulo::web
