// Framing of received requests: where the header ends, when the body is
// complete, the framing headers that answer 400, 411 and 501, request lines
// whose method is not served (501) or whose version is not HTTP/1.x (505),
// the limits that answer 400, 413 and 414 (a request line of 8 KB, header lines of
// 8 KB each and 32 KB in all, as the common servers allow); bodies in
// chunks: when they are complete, their faults, and the request rewritten
// with a length and the decoded body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request_reader.h"

namespace tabulo::web {
namespace {

// Hands byte strings to ExamineRequest as if they had just been received and checks its outcome,
// the HTTP status of a refusal and the frame it fills with offsets, lengths and flags. Most cases
// are rows of this type, run through one helper with the default limits. The chunk test goes
// further: it examines a coded request, passes the resulting frame to DecodeChunkedRequest, and
// examines the rewritten bytes again as an ordinary request. Content-Length parsing is also tested
// by itself.
struct FramingCase {
  const char* name;
  std::string bytes;
  ReadOutcome outcome;
  int status;
};

// Clears `status` first, so a 0 afterwards means that this examination set none, not that an
// earlier one left it.
ReadOutcome Examine(const std::string& bytes, RequestFrame& frame, int& status) {
  status = 0;
  return ExamineRequest(bytes.data(), bytes.size(), ServerLimits(), frame, status);
}

TEST(RequestReader, OutcomesOfReceivedBytes) {
  // 8 KB is 8192 bytes, so 8200 is just past the limit for a request line or a header line.
  const std::string long_target(8200, 'a');
  const std::string long_header(8200, 'h');
  // `count` header lines of `length` bytes each (line ends not counted).
  const auto header_lines = [](int count, size_t length) {
    std::string lines;
    // "X-0: " takes five bytes, so a value of `length` - 5 makes the line exactly `length` long.
    // This holds for one-digit numbers, that is for a `count` of up to 10.
    for (int i = 0; i < count; ++i) lines += "X-" + std::to_string(i) + ": " + std::string(length - 5, 'v') + "\r\n";
    return lines;
  };
  // A refusal comes as soon as the bytes at hand decide it: an unknown method is refused before
  // the header has ended, an overlong line before its line end. Five lines of 8000 bytes are each
  // allowed but make 40000, past the 32768 for all. The body limit is 1048576 bytes, and a length
  // one higher gives 413 before any body arrives. A line without a blank gives kEnd, with no
  // status to answer. The row with a NUL passes its length of 30, since a plain literal would stop
  // at the NUL.
  const FramingCase cases[] = {
      {"no line end yet", "GET /index.htm HTTP/1.0\r", ReadOutcome::kNeedMore, 0},
      {"header not ended", "GET / HTTP/1.0\r\nHost: x\r\n", ReadOutcome::kNeedMore, 0},
      {"complete GET", "GET / HTTP/1.0\r\nHost: x\r\n\r\n", ReadOutcome::kReady, 0},
      {"version in small letters", "GET / http/1.0\r\n\r\n", ReadOutcome::kReady, 0},
      {"no method blank", "GARBAGE\r\n\r\n", ReadOutcome::kEnd, 0},
      {"simple request", "GET /a.htm\r\n", ReadOutcome::kReady, 0},
      {"POST without length", "POST /x HTTP/1.0\r\n\r\n", ReadOutcome::kRefuse, 411},
      {"PUT without length", "PUT /x HTTP/1.1\r\nHost: h\r\n\r\n", ReadOutcome::kRefuse, 411},
      {"POST whose chunks are still to come", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
       ReadOutcome::kNeedMore, 0},
      {"coded body beside a length", "POST /x HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
       ReadOutcome::kRefuse, 400},
      {"two different lengths", "POST /x HTTP/1.0\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
       ReadOutcome::kRefuse, 400},
      {"two different lengths on a GET", "GET /x HTTP/1.0\r\nContent-Length: 0\r\ncontent-length: 1\r\n\r\n",
       ReadOutcome::kRefuse, 400},
      {"the same length twice", "POST /x HTTP/1.0\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
       ReadOutcome::kReady, 0},
      {"a GET's body is waited for", "GET /x HTTP/1.0\r\nContent-Length: 3\r\n\r\nab", ReadOutcome::kNeedMore, 0},
      {"a length inside another header's name is none", "POST /x HTTP/1.0\r\nX-Content-Length: 3\r\n\r\n",
       ReadOutcome::kRefuse, 411},
      {"POSTED is not POST", "POSTED /x HTTP/1.0\r\n\r\n", ReadOutcome::kRefuse, 501},
      // Request lines as RFC 9112 reads them: methods not served 501, other major versions 505.
      {"unknown method", "BREW / HTTP/1.1\r\nHost: h\r\n\r\n", ReadOutcome::kRefuse, 501},
      {"unknown method before the header has come", "BREW / HTTP/1.1\r\n", ReadOutcome::kRefuse, 501},
      {"a method in small letters", "get / HTTP/1.1\r\n\r\n", ReadOutcome::kRefuse, 501},
      {"a known method not served", "DELETE /a.htm HTTP/1.1\r\n\r\n", ReadOutcome::kRefuse, 501},
      {"a method that is no token", "GE\x01T / HTTP/1.1\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"a NUL in the target", std::string("GET /sec.TQ5\0.htm HTTP/1.1\r\n\r\n", 30), ReadOutcome::kRefuse, 400},
      {"a tab in the target", "GET /a\tb HTTP/1.1\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"version 3.7", "GET / HTTP/3.7\r\n\r\n", ReadOutcome::kRefuse, 505},
      {"version 2.0", "GET / HTTP/2.0\r\nHost: h\r\n\r\n", ReadOutcome::kRefuse, 505},
      {"a later minor version", "GET / HTTP/1.2\r\n\r\n", ReadOutcome::kReady, 0},
      {"a version without its minor", "GET / HTTP/1\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"a version of two digits", "GET / HTTP/1.10\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"a version that is no version", "GET / HTTPS\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"POST body missing", "POST /x HTTP/1.0\r\nContent-Length: 5\r\n\r\nab", ReadOutcome::kNeedMore, 0},
      {"POST body complete", "POST /x HTTP/1.0\r\ncontent-length: 5\r\n\r\nabcde", ReadOutcome::kReady, 0},
      {"PUT body complete", "PUT /x HTTP/1.0\r\nContent-Length:2\r\n\r\nab", ReadOutcome::kReady, 0},
      {"negative length", "POST /x HTTP/1.0\r\nContent-Length: -5\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"length with letters", "POST /x HTTP/1.0\r\nContent-Length: 1x2\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"length overflowing", "POST /x HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"body too large", "POST /x HTTP/1.0\r\nContent-Length: 1048577\r\n\r\n", ReadOutcome::kRefuse, 413},
      {"body at the limit", "POST /x HTTP/1.0\r\nContent-Length: 1048576\r\n\r\n", ReadOutcome::kNeedMore, 0},
      {"request line too long", "GET /" + long_target, ReadOutcome::kRefuse, 414},
      {"request line ended too long", "GET /" + long_target + " HTTP/1.0\r\n\r\n", ReadOutcome::kRefuse, 414},
      {"header too long", "GET / HTTP/1.0\r\nX: " + long_header, ReadOutcome::kRefuse, 400},
      {"header line too long", "GET / HTTP/1.0\r\nX: " + long_header + "\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"three header lines of 4 KB", "GET / HTTP/1.0\r\n" + header_lines(3, 4096) + "\r\n", ReadOutcome::kReady, 0},
      {"a header line of 8 KB", "GET / HTTP/1.0\r\n" + header_lines(1, 8192) + "\r\n", ReadOutcome::kReady, 0},
      {"header lines past 32 KB", "GET / HTTP/1.0\r\n" + header_lines(5, 8000) + "\r\n", ReadOutcome::kRefuse, 400},
      {"header lines past 32 KB, not ended", "GET / HTTP/1.0\r\n" + header_lines(5, 8000), ReadOutcome::kRefuse, 400},
  };
  for (const FramingCase& c : cases) {
    // Made anew for each row, so no field carries over from the row before.
    RequestFrame frame;
    int status = 0;
    EXPECT_EQ(Examine(c.bytes, frame, status), c.outcome) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

TEST(RequestReader, TargetAndBodyPositions) {
  RequestFrame frame;
  int status = 0;
  const std::string get = "GET /a/b.htm?x=1 HTTP/1.0\r\nHost: h\r\n\r\n";
  ASSERT_EQ(Examine(get, frame, status), ReadOutcome::kReady);
  EXPECT_EQ(get.substr(frame.target_offset, frame.target_length), "/a/b.htm?x=1");
  // The header's length includes the empty line that ends it, so the body starts right at this
  // offset.
  EXPECT_EQ(frame.header_length, get.size());
  EXPECT_FALSE(frame.has_body);

  // Without a version the request ends with its first line. The Content-Length line is therefore
  // not read as a header, and the POST counts as one without a length.
  const std::string simple = "POST /x\r\nContent-Length: 3\r\n\r\n";
  EXPECT_EQ(Examine(simple, frame, status), ReadOutcome::kRefuse) << "the header of a simple request is its line";
  EXPECT_EQ(status, 411);

  const std::string head = "HEAD /a.htm HTTP/1.1\r\nHost: h\r\n\r\n";
  ASSERT_EQ(Examine(head, frame, status), ReadOutcome::kReady);
  EXPECT_TRUE(frame.head_only);
  EXPECT_TRUE(frame.http11);
  // The same frame is used again after the HEAD request, so this also checks that both flags are
  // set back.
  ASSERT_EQ(Examine(get, frame, status), ReadOutcome::kReady);
  EXPECT_FALSE(frame.head_only);
  EXPECT_FALSE(frame.http11);

  // Whether the client would keep the connection: HTTP/1.1 unless it says
  // close, HTTP/1.0 only when it asks.
  const std::pair<const char*, bool> connections[] = {
      {"GET / HTTP/1.1\r\nHost: h\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nconnection: Upgrade, CLOSE\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
      {"GET / HTTP/1.0\r\nConnection: keep-alive-ish\r\n\r\n", false},
      {"GET /\r\n", false},
  };
  // Connection values are compared as whole words in any letter case: CLOSE counts even after
  // "Upgrade,", but "keep-alive-ish" is not keep-alive. A request without a version is never kept
  // open.
  for (const auto& [text, kept] : connections) {
    ASSERT_EQ(Examine(text, frame, status), ReadOutcome::kReady) << text;
    EXPECT_EQ(frame.keep_alive_asked, kept) << text;
  }

  // Bytes past the stated length do not disturb the request; "EXTRA" stays in the buffer behind
  // the body.
  const std::string post = "POST /qvpro HTTP/1.0\r\nContent-Length: 3\r\n\r\nabcEXTRA";
  ASSERT_EQ(Examine(post, frame, status), ReadOutcome::kReady);
  EXPECT_TRUE(frame.has_body);
  EXPECT_EQ(frame.content_length, 3);
  EXPECT_EQ(post.substr(frame.header_length, size_t(frame.content_length)), "abc");
}

TEST(RequestReader, BodyStaysInTheBufferUpToItsSize) {
  // Ends where the number goes. The number's own digits count towards the header's size, so the
  // fitting length is searched for below: with three digits the header takes 34 + 3 + 4 = 41
  // bytes, and the length sought is the buffer size less 41.
  const std::string header = "POST /x HTTP/1.0\r\nContent-Length: ";
  for (const int extra : {-1, 0, 1}) {
    // Find the length that makes header and body exactly fill the buffer.
    for (int length = 900; length < 1024; ++length) {
      const std::string text = header + std::to_string(length) + "\r\n\r\n";
      if (text.size() + size_t(length) != kConnectionBufferSize) continue;
      // While the number of digits stays the same, `extra` moves the total by just that much: one
      // byte short of the buffer, exactly full, or one byte over.
      const std::string with_extra = header + std::to_string(length + extra) + "\r\n\r\n";
      RequestFrame frame;
      int status = 0;
      // The outcome is of no interest, since no body byte has been given; the frame is already
      // filled from the header.
      Examine(with_extra, frame, status);
      // A request that fills the buffer exactly still counts as fitting.
      EXPECT_EQ(frame.body_in_buffer(), extra <= 0) << extra;
    }
  }
}

TEST(RequestReader, BodiesInChunks) {
  // Ends with the empty line, so whatever a row appends is read as chunks.
  const std::string header = "POST /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Sizes are hexadecimal: A announces ten bytes, and 100001 is 1048577, one over the body limit,
  // so it is refused with 413 before any data comes. A chunk must be followed by its line end,
  // which is how "helloXX" after a size of 5 is noticed. The body is complete only with the empty
  // line after the last chunk or its trailer. A size line that runs on for 5000 digits is a fault
  // of form and gives 400. Any coding besides chunked gives 501, even with chunked after it.
  const FramingCase cases[] = {
      {"one chunk and the last", header + "5\r\nhello\r\n0\r\n\r\n", ReadOutcome::kReady, 0},
      {"sizes in hexadecimal, an extension, a trailer",
       header + "5;name=v\r\nhello\r\nA\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n", ReadOutcome::kReady, 0},
      {"a chunk not all here", header + "5\r\nhel", ReadOutcome::kNeedMore, 0},
      {"the last chunk without the empty line", header + "5\r\nhello\r\n0\r\n", ReadOutcome::kNeedMore, 0},
      {"a trailer not ended", header + "0\r\nX-Sum: 1\r\n", ReadOutcome::kNeedMore, 0},
      {"a size that is no number", header + "zz\r\nhello\r\n", ReadOutcome::kRefuse, 400},
      {"a size with letters after it", header + "5x\r\nhello\r\n", ReadOutcome::kRefuse, 400},
      {"a chunk longer than its size", header + "5\r\nhelloXX\r\n0\r\n\r\n", ReadOutcome::kRefuse, 400},
      {"chunks over the body limit", header + "100001\r\n", ReadOutcome::kRefuse, 413},
      {"a size past any number", header + "1000000000000000\r\n", ReadOutcome::kRefuse, 413},
      {"a size line that never ends", header + std::string(5000, '1'), ReadOutcome::kRefuse, 400},
      {"another coding", "POST /x HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", ReadOutcome::kRefuse, 501},
      {"chunks after another coding", "POST /x HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n",
       ReadOutcome::kRefuse, 501},
      {"a GET's chunks are read too", "GET /x HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n",
       ReadOutcome::kNeedMore, 0},
  };
  for (const FramingCase& c : cases) {
    RequestFrame frame;
    int status = 0;
    EXPECT_EQ(Examine(c.bytes, frame, status), c.outcome) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }

  // Rewritten with a length, the decoded body and the next request after it.
  const std::string next = "GET /next HTTP/1.1\r\n\r\n";
  // Holds an extension, a trailer and a following request, the three things the rewriting has to
  // drop or leave alone.
  const std::string coded = header + "5;name=v\r\nhello\r\nA\r\n0123456789\r\n0\r\nX-Sum: 1\r\n\r\n" + next;
  RequestFrame frame;
  int status = 0;
  ASSERT_EQ(Examine(coded, frame, status), ReadOutcome::kReady);
  // The decoded size, 5 + 10, although the header states no length.
  EXPECT_EQ(frame.content_length, 15);
  // `coded_length` covers the body as sent, with size lines, extension, line ends and trailer: 47
  // bytes here for 15 decoded ones. Added to the header's length it gives the start of the next
  // request.
  EXPECT_EQ(frame.header_length + frame.coded_length, coded.size() - next.size());
  std::vector<char> data(coded.begin(), coded.end());
  // Changes the bytes in place and relies on the frame of a kReady examination of these same
  // bytes. The frame's offsets describe the coded form, so the result is examined afresh below.
  DecodeChunkedRequest(data, frame);
  const std::string plain(data.begin(), data.end());
  // Content-Length takes the place of the Transfer-Encoding line, as both together would be
  // refused with 400. The extension and the trailer are gone, and the next request follows the
  // body unchanged.
  EXPECT_EQ(plain, "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 15\r\n\r\nhello0123456789" + next);
  ASSERT_EQ(Examine(plain, frame, status), ReadOutcome::kReady);
  EXPECT_FALSE(frame.chunked);
  EXPECT_EQ(plain.substr(frame.header_length, size_t(frame.content_length)), "hello0123456789");
}

TEST(RequestReader, ContentLengthValues) {
  // Blanks and tabs around the digits are allowed; a sign, a gap between digits, a hexadecimal
  // prefix or no digit at all gives -1. A 0 is a valid length and must stay distinct from that.
  const std::pair<const char*, int64_t> cases[] = {
      {" 12", 12}, {"12 ", 12}, {"\t7\t", 7}, {"", -1}, {" ", -1}, {"+3", -1}, {"3 4", -1}, {"0x10", -1}, {"0", 0},
  };
  // The function takes a pointer and a count, so the value need not end in a NUL and can be read
  // straight from the received bytes.
  for (const auto& c : cases)
    EXPECT_EQ(ParseContentLength(c.first, std::char_traits<char>::length(c.first)), c.second) << c.first;
}

}  // namespace
}  // namespace tabulo::web
