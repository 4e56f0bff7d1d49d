// How the server tells, from the bytes received so far, whether a
// request is complete: where the request line's target is, where the header
// ends, whether a body is still missing. The trusted servers' limits are
// applied here, before anything is allocated for the body: a request line
// that grows past its limit answers 414; a header line or all of them past
// their limits, a Content-Length that is not a plain number, two different
// ones, or one beside a Transfer-Encoding 400, as does a request line with
// a control character in it; a method other than GET,
// HEAD, POST and PUT 501 (400 when it is no token), a version other than
// HTTP/1.x 505 (400 when it is not one); a POST or PUT without a
// length 411; a body larger than the limit 413. A body sent in chunks
// (Transfer-Encoding: chunked) is walked as it arrives: a chunk size that
// is not hexadecimal, a chunk without its line end, or trailer lines past
// the header limit answer 400, more bytes than the body limit 413, and a
// coding other than chunked 501. Platform-free, so every case is tested
// natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "server_settings.h"

namespace tabulo::web {

// The size of a connection's own buffer: a request whose header and body
// together fit in it keeps its body there.
constexpr size_t kConnectionBufferSize = 1024;

enum class ReadOutcome {
  kNeedMore,  // receive more (frame.header_complete says which deadline applies)
  kReady,     // the request is complete
  kEnd,       // end the connection without a reply
  kRefuse,    // answer `status` and end the connection
};

struct RequestFrame {
  bool header_complete = false;
  size_t header_length = 0;  // offset of the body
  size_t target_offset = 0;
  size_t target_length = 0;
  bool has_body = false;  // a POST or PUT: its body is handed on
  bool length_given = false;
  int64_t content_length = 0;  // the body's bytes (read for every method)
  bool head_only = false;      // a HEAD: the reply goes without its body
  bool http11 = false;         // the request line ends in "HTTP/1.1"
  bool keep_alive_asked = false;  // the client would send more requests on the connection
  // The body comes in chunks: once ready, `content_length` is its decoded
  // length and `coded_length` the bytes it took after the header.
  bool chunked = false;
  size_t coded_length = 0;
  // Header and body fit in the connection's own buffer.
  bool body_in_buffer() const { return header_length + size_t(content_length) <= kConnectionBufferSize; }
};

// Examines the `size` bytes received so far. On kRefuse `status` holds 400,
// 411, 413, 414, 501 or 505.
ReadOutcome ExamineRequest(const char* data, size_t size, const ServerLimits& limits, RequestFrame& frame,
                           int& status);

// Rewrites a ready request whose body came in chunks (`frame` as
// ExamineRequest left it) as one with a Content-Length: the header without
// its Transfer-Encoding lines and with the length, then the decoded body,
// then whatever followed the request. The request is then examined afresh.
void DecodeChunkedRequest(std::vector<char>& data, const RequestFrame& frame);

// The value of a Content-Length header line: blanks or tabs, 1 to 18
// decimal digits, blanks or tabs; -1 for anything else.
int64_t ParseContentLength(const char* value, size_t length);

}  // namespace tabulo::web
