// Cookies: "[qvp-cookie]" writes a cookie of the request HTML-encoded (as
// text, whatever it holds), URL-encoded with "url" and as sent with "raw";
// "[qvp-setcookie]" lines with literal, variable and field names and values
// (URL-encoded, hidden fields empty), expiry minutes ahead and behind the
// UTC clock, path, domain and secure, and no value that can end the line or
// add an attribute; expiry dates held at the ends of the file-time range.
#include <gtest/gtest.h>

#include <string>

#include "cookie_formatter.h"
#include "page_test_support.h"

namespace tabulo::web {
namespace {

using testing::Page;

constexpr char kHeaderStart[] = "HTTP/1.0 200 OK\r\nServer: TabuloPro/5.0\r\nMIME-Version: 1.0\r\n";

std::string SetCookieLines(const std::string& header) {
  std::string lines;
  for (size_t at = 0; at < header.size();) {
    const size_t end = header.find("\r\n", at);
    if (end == std::string::npos) break;
    if (header.compare(at, 12, "Set-Cookie: ") == 0) lines += header.substr(at, end + 2 - at);
    at = end + 2;
  }
  return lines;
}

TEST(Cookies, ReadingTheRequestsCookies) {
  // Values come out as text unless raw is asked; names are matched exactly after lower-casing.
  struct Case {
    const char* format;
    const char* body;
  } cases[] = {
      {"[qvp-cookie: who]", "&#60;script&#62;x&#38;y"},
      {"[qvp-cookie: who, url]", "%3cscript%3ex%26y"},
      {"[qvp-cookie: who, raw]", "<script>x&y"},
      {"[qvp-cookie: Who]", "&#60;script&#62;x&#38;y"},
      {"[qvp-cookie: Upper]", ""},  // the cookie "Upper" is not found by the lower-cased name
      {"[qvp-cookie: missing]|[qvp-cookie: empty]|[qvp-cookie]", "||qvp-cookie]"},
      {"[qvp-cookie: {currenttoken}]", "&#60;script&#62;x&#38;y"},
  };
  for (const Case& c : cases) {
    Page page(1);
    page.request.cookies[ListText(CharBuffer("who", 0))] = CharBuffer("<script>x&y", 0);
    page.request.cookies[ListText(CharBuffer("Upper", 0))] = CharBuffer("up", 0);
    page.request.cookies[ListText(CharBuffer("empty", 0))] = CharBuffer("", 0);
    page.request.SetToken(0, CharBuffer("who", 0));
    EXPECT_EQ(page.Body(c.format), c.body) << c.format;
  }
}

TEST(Cookies, SetCookieLines) {
  // The clock stands at Fri, 18 Dec 2026 08:05:30 GMT.
  struct Case {
    const char* format;
    const char* lines;
  } cases[] = {
      {"[qvp-setcookie: Name=Value]", "Set-Cookie: name=value\r\n"},
      {"[qvp-setcookie: who={field:note}, expires=60, path=/]",
       "Set-Cookie: who=a%3bb%0d%0aX%3a%20y; expires=Fri, 18 Dec 2026 09:05:30 GMT; path=/\r\n"},
      // The options are read as written: a browser sends the cookie back only
      // under the path with its case; option keys are still matched in any case.
      {"[qvp-setcookie: Who=X, PATH=/QVPro/Sub, Domain=Example.org, EXPIRES=60, Secure]",
       "Set-Cookie: who=x; expires=Fri, 18 Dec 2026 09:05:30 GMT; path=/QVPro/Sub; domain=Example.org; secure\r\n"},
      {"[qvp-setcookie: gone=1, expires=-5]", "Set-Cookie: gone=1; expires=Fri, 18 Dec 2026 08:00:30 GMT\r\n"},
      {"[qvp-setcookie: now=1, expires=soon]", "Set-Cookie: now=1; expires=Fri, 18 Dec 2026 08:05:30 GMT\r\n"},
      {"[qvp-setcookie: year=1, expires=525600]", "Set-Cookie: year=1; expires=Sat, 18 Dec 2027 08:05:30 GMT\r\n"},
      {"[qvp-setcookie: far=1, expires=99999999999999999999]",
       "Set-Cookie: far=1; expires=Fri, 31 Dec 9999 23:59:59 GMT\r\n"},
      {"[qvp-setcookie: past=1, expires=-99999999999999]", "Set-Cookie: past=1; expires=Mon, 01 Jan 1601 00:00:00 GMT\r\n"},
      {"[qvp-setcookie: id=currentrecid, domain=example.org, secure]",
       "Set-Cookie: id=1; domain=example.org; secure\r\n"},
      {"[qvp-setcookie: n=field: name]", "Set-Cookie: n=Person%201\r\n"},
      {"[qvp-setcookie: s=field: secret]|[qvp-setcookie: s={field:secret}]",
       "Set-Cookie: s=\r\nSet-Cookie: s=\r\n"},  // a denied field leaves its part empty
      {"[qvp-setcookie: {currenttoken}={currenttoken}, path={currenttoken}, domain={currenttoken}]",
       "Set-Cookie: a%3b%20secure%0d%0aSet-Cookie%3a%20b=a%3b%20secure%0d%0aSet-Cookie%3a%20b"
       "; path=a secureSet-Cookie: b; domain=a secureSet-Cookie: b\r\n"},
      {"[qvp-setcookie: novalue=]|[qvp-setcookie]|[qvp-cookie: x]", ""},
      {"[qvp-record][qvp-setcookie: r=currentrecid][/qvp-record]",
       "Set-Cookie: r=1\r\nSet-Cookie: r=2\r\nSet-Cookie: r=3\r\n"},
  };
  for (const Case& c : cases) {
    Page page(3, "a;b\r\nX: y");
    page.services.hiddenFields = {"secret"};
    page.request.SetToken(0, CharBuffer("a; secure\r\nSet-Cookie: b", 0));
    const std::string header = page.Header(c.format);
    EXPECT_EQ(SetCookieLines(header), c.lines) << c.format;
    EXPECT_EQ(header.rfind(kHeaderStart, 0), 0u) << c.format;
  }
}

TEST(Cookies, ExpiryDates) {
  // File times to dates across leap years, centuries and the ends of the range.
  struct Case {
    FileTime time;
    int64_t minutes;
    const char* date;
  } cases[] = {
      {0, 0, "Mon, 01 Jan 1601 00:00:00 GMT"},
      {116444736000000000, 0, "Thu, 01 Jan 1970 00:00:00 GMT"},
      {116444736000000000, -1, "Wed, 31 Dec 1969 23:59:00 GMT"},
      {125962560000000000, 0, "Tue, 29 Feb 2000 00:00:00 GMT"},
      {125962560000000000, 44640, "Fri, 31 Mar 2000 00:00:00 GMT"},
      {134420547300000000, INT64_MAX, "Fri, 31 Dec 9999 23:59:59 GMT"},
      {134420547300000000, INT64_MIN, "Mon, 01 Jan 1601 00:00:00 GMT"},
      {-5, 0, "Mon, 01 Jan 1601 00:00:00 GMT"},
  };
  for (const Case& c : cases) {
    const HttpDateParts parts = DatePartsOfFileTime(CookieExpiry(c.time, c.minutes));
    EXPECT_EQ(FormatHTTPDate(&parts), c.date) << c.time << " " << c.minutes;
  }
}

}  // namespace
}  // namespace tabulo::web
