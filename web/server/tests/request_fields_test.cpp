// What the router reads of a request: the address filter, content types,
// the three date forms, byte ranges of a file, Basic credentials, paths, queries, character sets,
// and the values a redirect may carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "address_filter.h"
#include "content_types.h"
#include "header_values.h"
#include "http_request.h"
#include "http_router.h"

namespace tabulo::web {
namespace {

// Runs the parsers behind the router on fixed inputs, mostly as tables whose rows pair an input
// with the expected answer, and a failing row prints its input. The address, content type, date,
// range and redirect tests call free functions directly. The HTTPRequest tests build their object
// through a small helper from literal header text and then ask it for credentials, path, query or
// body. No state passes from one test to another, so they can run in any order.
TEST(AddressFilter, Table) {
  struct Case {
    const char* address;
    const char* list;
    bool allowed;
  };
  const Case cases[] = {
      {"5.5.5.5", "5.5.5.5, 6.6.6.6", true},
      {"6.6.6.6", "5.5.5.5, 6.6.6.6", true},
      {"6.6.6.7", "5.5.5.5, 6.6.6.6", false},
      {"5.5.5.200", "5.5.5.*", true},
      {"5.5.50.1", "5.5.5.*", false},
      {"5.5.50.1", "5.5.*", true},
      {"10.0.0.1", "*", false},
      {"10.0.0.1", "", false},
      {"127.0.0.1", " \t<127.0.0.1 \t", true},
      {"127.0.0.1", "127.0.0.10", false},
      {"127.0.0.1", "127.0.0.*,", true},
      {"1.2.3.4", "1.2.3.4.5.6.7.8.9", false},
      {"5.5", "5.5.5.*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressMatchesFilter(c.address, c.list), c.allowed) << c.address << " in " << c.list;
}

TEST(ContentTypes, TableAndDefault) {
  EXPECT_STREQ(ContentTypeForExtension("gif"), "image/gif");
  EXPECT_STREQ(ContentTypeForExtension("jpeg"), "image/jpeg");
  EXPECT_STREQ(ContentTypeForExtension("tq5"), "application/tabulo5");
  EXPECT_STREQ(ContentTypeForExtension("pdf"), "application/pdf");
  // Gets the same default as a name without an extension.
  EXPECT_STREQ(ContentTypeForExtension("css"), "text/html");
  EXPECT_STREQ(ContentTypeForExtension(""), "text/html");
  EXPECT_TRUE(NeedsAdminRights("tq3"));
  // No extension is treated like a restricted one, so such a name needs the rights a tq3 file
  // needs.
  EXPECT_TRUE(NeedsAdminRights(""));
  EXPECT_FALSE(NeedsAdminRights("htm"));
}

TEST(HttpDates, ThreeForms) {
  // Year, month, weekday (0 for Sunday), day, hour, minute, second: the order in which UtcParts of
  // plain_web_files.cpp fills them too.
  const HttpDateParts expected{1994, 11, 0, 6, 8, 49, 37};
  for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                           "Sun Nov  6 08:49:37 1994"}) {
    HttpDateParts parts{};
    ASSERT_TRUE(ParseHttpDate(text, parts)) << text;
    EXPECT_EQ(CompareHttpDates(parts, expected), 0) << text;
  }
  // The weekday is not checked against the date: 1 January 2070 is a Wednesday and 1 January 1991
  // was a Tuesday, yet both texts parse.
  HttpDateParts parts{};
  ASSERT_TRUE(ParseHttpDate("Thursday, 01-Jan-70 00:00:00 GMT", parts));
  EXPECT_EQ(parts.year, 2070) << "two-digit years of 90 or less are in this century";
  ASSERT_TRUE(ParseHttpDate("Monday, 01-Jan-91 00:00:00 GMT", parts));
  EXPECT_EQ(parts.year, 1991);
  // Month names must match in letter case, day 32 and hour 25 are out of range, and the last text
  // has no time of day.
  for (const char* bad : {"", "yesterday", "Sun, 06 nov 1994 08:49:37 GMT", "Sun, 32 Nov 1994 08:49:37 GMT",
                          "Sun, 06 Nov 1994 25:49:37 GMT", "Sun Nov 6 1994"})
    EXPECT_FALSE(ParseHttpDate(bad, parts)) << bad;
  // One second later than `expected`, so the comparison has to reach the last field.
  const HttpDateParts later{1994, 11, 0, 6, 8, 49, 38};
  EXPECT_EQ(CompareHttpDates(expected, later), -1);
  EXPECT_EQ(CompareHttpDates(later, expected), 1);
}

TEST(ByteRanges, OfAFileOfTenBytes) {
  // Offsets run from 0 to 9 and `last` is included. "-3" means the final three bytes, 10 - 3 = 7
  // to 9; "-30" is cut to the whole file and "5-99" ends at 9. A well-formed range that starts at
  // 10 or asks for no bytes is unsatisfiable. Faulty ones, such as 4-2, another unit or a 19-digit
  // number, make the header count as absent, and so does a list, which this function does not
  // take.
  const struct {
    const char* value;
    RangeAnswer answer;
    int64_t first, last;
  } cases[] = {
      {"bytes=0-4", RangeAnswer::kPart, 0, 4},
      {"bytes=2-", RangeAnswer::kPart, 2, 9},
      {"bytes=-3", RangeAnswer::kPart, 7, 9},
      {"bytes=-30", RangeAnswer::kPart, 0, 9},
      {"bytes=5-99", RangeAnswer::kPart, 5, 9},
      {" bytes=9-9", RangeAnswer::kPart, 9, 9},
      {"bytes=10-", RangeAnswer::kUnsatisfiable, 0, 0},
      {"bytes=10-12", RangeAnswer::kUnsatisfiable, 0, 0},
      {"bytes=-0", RangeAnswer::kUnsatisfiable, 0, 0},
      {"bytes=4-2", RangeAnswer::kWhole, 0, 0},
      {"bytes=0-1,4-5", RangeAnswer::kWhole, 0, 0},
      {"bytes=-", RangeAnswer::kWhole, 0, 0},
      {"items=0-1", RangeAnswer::kWhole, 0, 0},
      {"bytes=1234567890123456789-", RangeAnswer::kWhole, 0, 0},
  };
  for (const auto& c : cases) {
    int64_t first = 0, last = 0;
    EXPECT_EQ(ParseByteRange(c.value, 10, first, last), c.answer) << c.value;
    // The positions are compared for a part alone; the zeros in the other rows are fillers.
    if (c.answer == RangeAnswer::kPart) {
      EXPECT_EQ(first, c.first) << c.value;
      EXPECT_EQ(last, c.last) << c.value;
    }
  }
  int64_t first = 0, last = 0;
  EXPECT_EQ(ParseByteRange("bytes=-5", 0, first, last), RangeAnswer::kUnsatisfiable) << "an empty file has no bytes";
}

TEST(ByteRanges, SeveralOfAFileOfTenBytes) {
  // Ranges keep the order asked and may overlap: 0-1, 4-9 and 8-9 add up to 2 + 6 + 2 = 10 bytes,
  // no more than the file, and pass, while 0-9 twice makes 20 and does not. A range beyond the end
  // is dropped if another one can be served; if none can, the answer is unsatisfiable. One
  // malformed entry spoils the whole list.
  const struct {
    const char* value;
    RangeAnswer answer;
    std::vector<std::pair<int64_t, int64_t>> ranges;
  } cases[] = {
      {"bytes=0-1,4-5", RangeAnswer::kPart, {{0, 1}, {4, 5}}},
      {"bytes= 0-1 , 4- , -2", RangeAnswer::kPart, {{0, 1}, {4, 9}, {8, 9}}},
      {"bytes=0-1,20-30", RangeAnswer::kPart, {{0, 1}}},
      {"bytes=20-30,40-", RangeAnswer::kUnsatisfiable, {}},
      {"bytes=0-1,", RangeAnswer::kWhole, {}},
      {"bytes=0-1,x", RangeAnswer::kWhole, {}},
      {"bytes=0-1,5-4", RangeAnswer::kWhole, {}},
      {"bytes=0-9,0-9", RangeAnswer::kWhole, {}},  // twice the file: a reply multiplied
      {"bytes=0-0,1-1,2-2,3-3", RangeAnswer::kWhole, {}},  // past the most ranges (3 here)
  };
  for (const auto& c : cases) {
    std::vector<ByteRange> ranges;
    // 10 is the file's size, 3 the most ranges accepted.
    EXPECT_EQ(ParseByteRanges(c.value, 10, 3, ranges), c.answer) << c.value;
    if (c.answer != RangeAnswer::kPart) continue;
    // Must stop the test on a mismatch, since the loop below indexes both vectors by the size of
    // one.
    ASSERT_EQ(ranges.size(), c.ranges.size()) << c.value;
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].first, c.ranges[i].first) << c.value;
      EXPECT_EQ(ranges[i].last, c.ranges[i].second) << c.value;
    }
  }
}

// Sets the header alone; a test that needs a body calls SetBody on the result.
HTTPRequest RequestOf(const std::string& header) {
  HTTPRequest request;
  request.SetHeader(header.data(), int(header.size()));
  return request;
}

TEST(HTTPRequest, CredentialsSplitAtTheFirstColon) {
  std::string user, password;
  // "Chief:A:B" in Base64.
  HTTPRequest request = RequestOf("PUT /x HTTP/1.0\r\nAuthorization: Basic Q2hpZWY6QTpC\r\n\r\n");
  ASSERT_TRUE(request.GetBasicCredentials(user, password));
  EXPECT_EQ(user, "Chief");
  EXPECT_EQ(password, "A:B");
  // A decoded value without a colon, a missing header and text that is not Base64 are all reported
  // the same way, by false.
  HTTPRequest no_colon = RequestOf("GET / HTTP/1.0\r\nAuthorization: Basic Q2hpZWY=\r\n\r\n");
  EXPECT_FALSE(no_colon.GetBasicCredentials(user, password));
  HTTPRequest none = RequestOf("GET / HTTP/1.0\r\n\r\n");
  EXPECT_FALSE(none.GetBasicCredentials(user, password));
  HTTPRequest bad = RequestOf("GET / HTTP/1.0\r\nAuthorization: Basic !!!!\r\n\r\n");
  EXPECT_FALSE(bad.GetBasicCredentials(user, password));
}

TEST(HTTPRequest, LineParts) {
  HTTPRequest request = RequestOf(
      "GET /Shop/Items%20List.HTM?-db=a+b&x=%41 HTTP/1.0\r\nHost: example:8080\r\nUser-Agent: t/1\r\n"
      "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n");
  // The request line stays as sent, while the path and query below are decoded from it.
  EXPECT_EQ(request.GetRequestLine(), "GET /Shop/Items%20List.HTM?-db=a+b&x=%41 HTTP/1.0");
  EXPECT_EQ(request.GetMethod(), "GET");
  EXPECT_EQ(request.GetPath(), "/Shop/Items List.HTM");
  std::string extension, query;
  ASSERT_TRUE(request.GetExtension(extension));
  // Given in small letters although the path keeps its "HTM", so it can be looked up directly in
  // the content type table.
  EXPECT_EQ(extension, "htm");
  ASSERT_TRUE(request.GetQuery(query));
  // Each '&' becomes a line end, '+' a blank and %41 an A.
  EXPECT_EQ(query, "-db=a b\nx=A");
  EXPECT_EQ(request.GetHost(), "example:8080");
  EXPECT_EQ(request.GetUserAgent(), "t/1");
  HttpDateParts since{};
  ASSERT_TRUE(request.GetIfModifiedSince(since));
  EXPECT_EQ(since.year, 1994);
  // Neither a dot nor a '?': both getters say so by returning false.
  HTTPRequest plain = RequestOf("GET /readme HTTP/1.0\r\n\r\n");
  EXPECT_FALSE(plain.GetExtension(extension));
  EXPECT_FALSE(plain.GetQuery(query));
}

TEST(HTTPRequest, BodyTextByCharacterSet) {
  HTTPRequest latin = RequestOf("POST /qvpro HTTP/1.0\r\nContent-Length: 9\r\n\r\n");
  const std::string latin_body = "a=%E9t%E9";  // é in Windows-1252
  latin.SetBody(latin_body.data(), int(latin_body.size()));
  EXPECT_EQ(latin.ContentLength(), 9);
  CharBuffer text(0, 256);
  ASSERT_TRUE(latin.GetBodyText(text));
  EXPECT_EQ(std::string(text.CStr()), "a=\x8et\x8e");  // é in the Macintosh set
  HTTPRequest utf8 = RequestOf(
      "POST /qvpro HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
      "Content-Length: 12\r\n\r\n");
  const std::string utf8_body = "a=%C3%A9t%C3%A9";
  utf8.SetBody(utf8_body.data(), int(utf8_body.size()));
  EXPECT_EQ(utf8.BodyCharacterSet(), uint32_t(kUtf8CharacterSet));
  // `text` still holds the first request's result, so the match below also shows that GetBodyText
  // replaces the buffer's content instead of appending.
  ASSERT_TRUE(utf8.GetBodyText(text));
  EXPECT_EQ(std::string(text.CStr()), "a=\x8et\x8e");
  // Afterwards -1 stands for a length that is not known, as distinct from a length of 0.
  utf8.Reset();
  EXPECT_EQ(utf8.HeaderLength(), -1);
  EXPECT_EQ(utf8.ContentLength(), -1);
  EXPECT_FALSE(utf8.GetBodyText(text));
}

TEST(Redirects, HostValuesAndPathEncoding) {
  for (const char* good : {"localhost", "127.0.0.1:8080", "www.example.org", "[::1]:80", "a-b.c"})
    EXPECT_TRUE(IsPlainHostValue(good)) << good;
  // A port needs one to five digits here: "h:", "h:123456" and "h:8o" fail. A line end would let
  // the value start a header line of its own in the redirect.
  for (const char* bad : {"", "evil.com/x", "a b", "h:", "h:123456", "h\r\nSet-Cookie: x", "user@host", "[]",
                          "h:8o"})
    EXPECT_FALSE(IsPlainHostValue(bad)) << bad;
  // Slashes stay as separators; the blank, the colon and the line end are escaped, so the path
  // cannot break out of its header line.
  EXPECT_EQ(PercentEncodePath("/a b/\r\nX:y/"), "/a%20b/%0D%0AX%3Ay/");
  EXPECT_EQ(PercentEncodePath("/docs-1/x_y.~/"), "/docs-1/x_y.~/");
}

}  // namespace
}  // namespace tabulo::web
