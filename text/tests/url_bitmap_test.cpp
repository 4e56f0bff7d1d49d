// URL finding, splitting and the guarded launch (a recording shell), and the
// bitmap quarter turns, masks and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bitmap_turning.h"
#include "editing_fixture.h"
#include "url_finding.h"

namespace {

struct FoundUrl {
  bool found;
  std::string range;
};

// The two positions arrive by value, so XFindURL rewrites these local copies and the caller's
// numbers stay as they were. The text is cut out after the call, so a search that answers false
// still shows the range it left behind.
FoundUrl Find(const std::string& text, int32_t start, int32_t end) {
  bool found = XFindURL(text.data(), static_cast<int32_t>(text.size()), 0, &start, &end) != 0;
  return {found, text.substr(start, end - start)};
}

TEST(UrlFinding, ACaretWidensToTheUrlBetweenBlanks) {
  std::string text = "see http://example.org/a/b.html now";
  // Position 10 is the second slash after the scheme's colon. The widening must go both ways, back
  // to 4 after the blank and on to 31 before the next one.
  FoundUrl url = Find(text, 10, 10);
  EXPECT_TRUE(url.found);
  EXPECT_EQ("http://example.org/a/b.html", url.range);
  int16_t scheme = 0;
  char host[256], path[256];
  // Starting at -1 makes the later check for 0 prove that the parser wrote a port, here the value
  // for a URL that names none.
  int32_t port = -1;
  ASSERT_EQ(1, XParseURL(url.range.c_str(), &scheme, host, path, &port));
  EXPECT_EQ(3, scheme);
  EXPECT_STREQ("example.org", host);
  EXPECT_STREQ("/a/b.html", path);
  EXPECT_EQ(0, port);
}

// The table pins where each scheme puts its remainder. Web, ftp and afs URLs split at the first
// slash after the host, mailto keeps the whole address as the host, and file leaves the host empty
// and keeps everything, drive letter included, as the path. https shares code 3 with http, and the
// host keeps its capitals although the scheme matches in any case.
TEST(UrlFinding, SchemesTheirCodesHostsPathsAndPorts) {
  struct Case {
    const char* url;
    int16_t scheme;
    const char* host;
    const char* path;
    int32_t port;
  } cases[] = {
      {"HTTP://Example.org:8080/x", 3, "Example.org", "/x", 8080},
      {"https://secure.example/", 3, "secure.example", "/", 0},
      {"mailto:someone@example.org", 0x1002, "someone@example.org", "", 0},
      {"ftp://files.example", 1, "files.example", "", 0},
      {"file://C:/dir/readme.txt", 0x1001, "", "C:/dir/readme.txt", 0},
      {"telnet://host:23", 0x1008, "host", "", 23},
      {"afs://cell/x", 0x100A, "cell", "/x", 0},
  };
  for (const Case& c : cases) {
    int16_t scheme = 0;
    char host[256], path[256];
    int32_t port = -1;
    ASSERT_EQ(1, XParseURL(c.url, &scheme, host, path, &port)) << c.url;
    EXPECT_EQ(c.scheme, scheme) << c.url;
    EXPECT_STREQ(c.host, host) << c.url;
    EXPECT_STREQ(c.path, path) << c.url;
    EXPECT_EQ(c.port, port) << c.url;
  }
  int16_t scheme = 0;
  // Without a scheme the answer is 0, yet the code is still written, as 0x1000. The null arguments
  // show that a caller may leave out the outputs it does not need.
  EXPECT_EQ(0, XParseURL("www.example.org", &scheme, nullptr, nullptr, nullptr));
  EXPECT_EQ(0x1000, scheme);
}

TEST(UrlFinding, AngleBracketsBoundTheUrlAndUnknownTextKeepsItsRange) {
  EXPECT_EQ("http://a.example/x", Find("<http://a.example/x>", 5, 5).range);
  // The caret at 8 lies in a word from 6 to 21 that has no scheme. The search fails, but the range
  // has already been widened to that word.
  FoundUrl none = Find("go to www.example.org today", 8, 8);
  EXPECT_FALSE(none.found);
  EXPECT_EQ("www.example.org", none.range);
  std::string text = "  http://x.example  ";
  int32_t start = 0, end = static_cast<int32_t>(text.size());
  EXPECT_EQ(1, XFindURL(text.data(), end, 0, &start, &end));  // a range is trimmed, not widened
  EXPECT_EQ(2, start);
  EXPECT_EQ(18, end);
  EXPECT_EQ(0, XFindURL(text.data(), 20, 1, &start, &end));   // a flag answers false at once
}

// Each call is noted before it is answered, so a declined question still leaves a trace. Open
// reports success every time, which means a launch that answers 0 was stopped by the policy, by
// the user's answer or by the lack of a shell.
class RecordingShell : public XUrlShell {
 public:
  std::vector<std::string> confirmations, opened;
  bool answer = false;
  bool Confirm(const std::string& target) override {
    confirmations.push_back(target);
    return answer;
  }
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return true;
  }
};

// The last rows fix the refusals: a program's ending counts in any case, and neither a query after
// it nor a trailing dot hides it. A blank refuses even a web address, and so does a missing
// scheme. The ending matters for file targets only, as the https row with setup.exe shows.
TEST(UrlLaunch, WebAndMailGoDirectlyOthersAskAndProgramsNever) {
  struct Case {
    const char* target;
    XUrlLaunch decision;
  } cases[] = {
      {"http://example.org/", XUrlLaunch::kDirect},
      {"HTTPS://example.org/setup.exe", XUrlLaunch::kDirect},  // the browser shows a download
      {"ftp://files.example/a.zip", XUrlLaunch::kDirect},
      {"mailto:a@example.org", XUrlLaunch::kDirect},
      {"file://C:/docs/readme.txt", XUrlLaunch::kAskFirst},
      {"telnet://host", XUrlLaunch::kAskFirst},
      {"news://server/group", XUrlLaunch::kAskFirst},
      {"file://C:/windows/system32/calc.exe", XUrlLaunch::kRefused},
      {"file://server/share/run.BAT", XUrlLaunch::kRefused},
      {"file://C:/x/script.vbs?open", XUrlLaunch::kRefused},
      {"file://C:/x/setup.exe.", XUrlLaunch::kRefused},
      {"http://example.org/a b", XUrlLaunch::kRefused},
      {"www.example.org", XUrlLaunch::kRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(c.decision, DecideUrlLaunch(c.target)) << c.target;
}

TEST(UrlLaunch, TheShellSeesOnlyWhatThePolicyLets) {
  RecordingShell shell;
  // The binding outlives this call and points at a local object, so the test has to unbind it
  // before returning. The checks in between are EXPECTs, which do not leave the function early and
  // skip that step.
  QTESetUrlShell(&shell);
  auto launch = [](const std::string& text) { return XOpenURL(text.data(), static_cast<int32_t>(text.size())); };
  EXPECT_EQ(1, launch("http://example.org/"));
  EXPECT_EQ(0, launch("file://C:/docs/readme.txt"));  // the user said no
  shell.answer = true;
  EXPECT_EQ(1, launch("file://C:/docs/readme.txt"));
  EXPECT_EQ(0, launch("file://C:/tools/tool.exe"));
  // The readme was asked about twice, once per launch, and opened once. The web address and the
  // program are missing here because neither leads to a question.
  EXPECT_EQ((std::vector<std::string>{"file://C:/docs/readme.txt", "file://C:/docs/readme.txt"}), shell.confirmations);
  EXPECT_EQ((std::vector<std::string>{"http://example.org/", "file://C:/docs/readme.txt"}), shell.opened);
  QTESetUrlShell(nullptr);
  EXPECT_EQ(0, launch("http://example.org/"));  // no shell bound: nothing opens
}

using RecordUrl = EditingFixture;

TEST_F(RecordUrl, TheUrlAroundTheCaretIsCopiedAndTheSelectionStays) {
  Put("Mail mailto:x@example.org please", 10, 10);
  // The handle starts empty and the call sizes it, so the text's length is read from the handle
  // and not from a terminator.
  XHandle handle = _XNewHandle(0);
  ASSERT_EQ(1, QTEGetURLText(record_, handle));
  EXPECT_EQ("mailto:x@example.org", std::string(*handle, XGetHandleSize(handle)));
  EXPECT_EQ(std::make_pair(10, 10), Selection());
  // The selection now covers only the word Mail, and a range is not widened to the address that
  // follows it.
  QTESetSelect(0, 4, record_);
  EXPECT_EQ(0, QTEGetURLText(record_, handle));
  XDisposeHandle(handle);
}

// ---- Bitmaps ----

TEST(Bitmaps, QuarterTurnsOfEightBitPixels) {
  // 3 wide, 2 high: 1 2 3 / 4 5 6.
  const uint8_t source[6] = {1, 2, 3, 4, 5, 6};
  // Rectangles run top, left, bottom, right, so the source is 2 high and 3 wide and the turned one
  // 3 high and 2 wide.
  QTERect sourceRect{0, 0, 2, 3}, turnedRect{0, 0, 3, 2};
  uint8_t turned[6] = {};
  // The destination's row bytes carry the high bit as a flag. The stride must still come out as 2,
  // or the rows would not fit the six-byte buffer.
  XRotateBitmapLeft(source, turned, &sourceRect, &turnedRect, 3, static_cast<int16_t>(0x8000 | 2), 8, 90);
  // The first row becomes the first column read from the bottom up.
  EXPECT_EQ((std::vector<uint8_t>{3, 6, 2, 5, 1, 4}), std::vector<uint8_t>(turned, turned + 6));
  uint8_t back[6] = {};
  XRotateBitmapLeft(turned, back, &turnedRect, &sourceRect, 2, 3, 8, 270);
  EXPECT_EQ(std::vector<uint8_t>(source, source + 6), std::vector<uint8_t>(back, back + 6));
  uint8_t half[6] = {};
  // A negative angle counts as its whole-turn equivalent, so -180 acts as 180. A half turn keeps
  // the shape, hence the same rectangle twice.
  XRotateBitmapLeft(source, half, &sourceRect, &sourceRect, 3, 3, 8, -180);
  EXPECT_EQ((std::vector<uint8_t>{6, 5, 4, 3, 2, 1}), std::vector<uint8_t>(half, half + 6));
}

TEST(Bitmaps, QuarterTurnsOfPackedAndWidePixels) {
  // 1 bit: 4 wide, 2 high, rows 1000 and 0110 (in the high bits).
  const uint8_t bits[2] = {0x80, 0x60};
  QTERect wide{0, 0, 2, 4}, tall{0, 0, 4, 2};
  uint8_t turned[4] = {};
  XRotateBitmapLeft(bits, turned, &wide, &tall, 1, 1, 1, 90);
  // Columns read from the right: x=3 (0,0), x=2 (0,1), x=1 (0,1), x=0 (1,0).
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x40, 0x40, 0x80}), std::vector<uint8_t>(turned, turned + 4));
  // 24 bits: one row of two pixels turned by 180 swaps them whole.
  const uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
  uint8_t out[6] = {};
  QTERect row{0, 0, 1, 2};
  // Reversing single bytes would give 6 5 4 3 2 1; the expected 4 5 6 1 2 3 keeps each pixel's
  // three bytes in order.
  XRotateBitmapLeft(rgb, out, &row, &row, 6, 6, 24, 180);
  EXPECT_EQ((std::vector<uint8_t>{4, 5, 6, 1, 2, 3}), std::vector<uint8_t>(out, out + 6));
  // Interleaved planes are left alone.
  uint8_t untouched[6] = {9, 9, 9, 9, 9, 9};
  XRotateBitmapLeft(rgb, untouched, &row, &row, 6, 6, 0x0208, 180);
  EXPECT_EQ(9, untouched[0]);
}

TEST(Bitmaps, MaskingReplacesOneValueAndMarksIt) {
  // 4-bit source, 4 pixels: 5 3 5 0.
  uint8_t source[2] = {0x53, 0x50};
  uint8_t mask[1] = {0xFF};
  QTERect rect{0, 0, 1, 4};
  // Pixels 5 3 5 0 become A 3 A 0, and the one-bit mask becomes 1010. The mask starts full of
  // ones, so its zeros prove that pixels without a match are cleared. Its low four bits lie beyond
  // the four pixels and are left out of the check.
  XMaskBitmap(source, mask, &rect, &rect, 2, 1, 4, 1, 0x15 /* cut to 5 */, 0xA);
  EXPECT_EQ(0xA3, source[0]);
  EXPECT_EQ(0xA0, source[1]);
  EXPECT_EQ(0xA0, mask[0] & 0xF0);  // marked where 5 was
  // A 2-bit mask gets the match where it matched, the replacement elsewhere.
  uint8_t again[2] = {0x53, 0x50};
  uint8_t deep[1] = {0};
  XMaskBitmap(again, deep, &rect, &rect, 2, 1, 4, 2, 3, 2);
  EXPECT_EQ(0xBA, deep[0]);  // 10 11 10 10: only the second pixel held 3
  EXPECT_EQ(0x52, again[0]);
}

TEST(Bitmaps, TheTwoColoursAreTheFirstAndSecondPixels) {
  const uint8_t bits[4] = {7, 9, 7, 7};
  QTERect rect{0, 0, 1, 4};
  uint32_t foreground = 0, background = 0;
  // The foreground is passed first although the background is the pixel met first: 7 opens the row
  // and 9 follows it.
  XGetBitmapColors(bits, &rect, 4, 8, &foreground, &background);
  EXPECT_EQ(7u, background);
  EXPECT_EQ(9u, foreground);
}

}  // namespace
