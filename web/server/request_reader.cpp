// Framing of a received request; see request_reader.h.
#include "request_reader.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tabulo::web {
namespace {

// The first position of `needle` in data[from, size), case-insensitive; size when absent.
size_t FindNoCase(const char* data, size_t size, size_t from, const char* needle) {
  const size_t n = std::strlen(needle);
  for (size_t i = from; i + n <= size; ++i) {
    size_t k = 0;
    while (k < n && std::tolower(static_cast<unsigned char>(data[i + k])) ==
                        std::tolower(static_cast<unsigned char>(needle[k])))
      ++k;
    if (k == n) return i;
  }
  return size;
}

size_t Find(const char* data, size_t size, size_t from, const char* needle) {
  const size_t n = std::strlen(needle);
  for (size_t i = from; i + n <= size; ++i)
    if (std::memcmp(data + i, needle, n) == 0) return i;
  return size;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters of a method name (a token).
bool IsTokenChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// The methods the server serves; any other method name is not implemented.
bool IsServedMethod(const char* method, size_t length) {
  for (const char* served : {"GET", "HEAD", "POST", "PUT"})
    if (std::strlen(served) == length && std::memcmp(method, served, length) == 0) return true;
  return false;
}

// The status for a request line's method: 0 when served, 400 for a name
// that is no token, 501 for one the server does not implement.
int MethodStatus(const char* method, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (!IsTokenChar(method[i])) return 400;
  return IsServedMethod(method, length) ? 0 : 501;
}

// The status for the version after the target (" HTTP" and what follows
// to the line end): 0 for HTTP/1.x, 505 for another major version, 400 for
// anything that is not "HTTP/" digit "." digit.
int VersionStatus(const char* version, size_t length, bool& http11) {
  const bool formed = length == 9 && version[5] == '/' && std::isdigit(static_cast<unsigned char>(version[6])) &&
                      version[7] == '.' && std::isdigit(static_cast<unsigned char>(version[8]));
  if (!formed) return 400;
  // A later minor version of HTTP/1 is answered as HTTP/1.1.
  http11 = version[6] == '1' && version[8] >= '1';
  return version[6] == '1' ? 0 : 505;
}

}  // namespace

int64_t ParseContentLength(const char* value, size_t length) {
  size_t i = 0;
  while (i < length && IsBlank(value[i])) ++i;
  int64_t number = 0;
  size_t digits = 0;
  while (i < length && value[i] >= '0' && value[i] <= '9') {
    if (++digits > 18) return -1;
    number = number * 10 + (value[i] - '0');
    ++i;
  }
  while (i < length && IsBlank(value[i])) ++i;
  if (digits == 0 || i != length) return -1;
  return number;
}

namespace {

bool NameIs(const char* line, size_t length, const char* name) {
  const size_t n = std::strlen(name);
  return length > n && line[n] == ':' && FindNoCase(line, n, 0, name) == 0;
}

// Whether a comma-separated header value holds `token` (letter case ignored).
bool HasToken(const char* value, size_t length, const char* token) {
  const size_t n = std::strlen(token);
  for (size_t start = 0; start < length;) {
    size_t end = start;
    while (end < length && value[end] != ',') ++end;
    size_t a = start, b = end;
    while (a < b && IsBlank(value[a])) ++a;
    while (b > a && IsBlank(value[b - 1])) --b;
    if (b - a == n && FindNoCase(value + a, n, 0, token) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Looks at the header lines (from `from` to the empty line at `end`): the
// framing headers, which must leave no doubt where the body ends.
ReadOutcome ExamineHeaderLines(const char* data, size_t from, size_t end, RequestFrame& frame, int& status) {
  bool length_seen = false, transfer_coding = false, other_coding = false, close_asked = false, keep_asked = false;
  for (size_t line = from; line < end;) {
    const size_t line_end = Find(data, end, line, "\r\n");
    const size_t length = line_end - line;
    if (NameIs(data + line, length, "Content-Length")) {
      const size_t value = line + std::strlen("Content-Length:");
      const int64_t number = ParseContentLength(data + value, line_end - value);
      // Two different lengths leave the body's end in doubt: refused, as HTTP says.
      if (number < 0 || (length_seen && number != frame.content_length)) {
        status = 400;
        return ReadOutcome::kRefuse;
      }
      frame.content_length = number;
      length_seen = true;
    } else if (NameIs(data + line, length, "Transfer-Encoding")) {
      const size_t value = line + std::strlen("Transfer-Encoding:");
      // Only chunks are understood, and only as the one coding.
      size_t a = value, b = line_end;
      while (a < b && IsBlank(data[a])) ++a;
      while (b > a && IsBlank(data[b - 1])) --b;
      const bool chunked = b - a == 7 && FindNoCase(data + a, 7, 0, "chunked") == 0;
      if (!chunked) other_coding = true;
      transfer_coding = true;
    } else if (NameIs(data + line, length, "Connection")) {
      const size_t value = line + std::strlen("Connection:");
      close_asked = close_asked || HasToken(data + value, line_end - value, "close");
      keep_asked = keep_asked || HasToken(data + value, line_end - value, "keep-alive");
    }
    line = line_end + 2;
  }
  if (transfer_coding) {
    // With a length too the framing is ambiguous (400); a coding other than
    // chunks is not understood (501).
    if (length_seen || other_coding) {
      status = length_seen ? 400 : 501;
      return ReadOutcome::kRefuse;
    }
    frame.chunked = true;
  }
  frame.length_given = length_seen;
  // HTTP/1.1 keeps a connection unless told to close it; HTTP/1.0 only when asked.
  frame.keep_alive_asked = !close_asked && (frame.http11 || keep_asked);
  return ReadOutcome::kNeedMore;
}

// The longest chunk-size line (size and extensions) taken.
constexpr size_t kMaxChunkLine = 4096;

// Walks the chunks after the header: kReady once the last chunk and its
// trailer lines are all here, with the decoded and the coded lengths.
ReadOutcome ExamineChunks(const char* data, size_t size, const ServerLimits& limits, RequestFrame& frame,
                          int& status) {
  int64_t decoded = 0;
  size_t at = frame.header_length;
  const auto refuse = [&status](int code) {
    status = code;
    return ReadOutcome::kRefuse;
  };
  for (;;) {
    const size_t line_end = Find(data, size, at, "\r\n");
    if (line_end == size) return size - at > kMaxChunkLine ? refuse(400) : ReadOutcome::kNeedMore;
    if (line_end - at > kMaxChunkLine) return refuse(400);
    int64_t chunk = 0;
    size_t digits = 0;
    for (size_t i = at; i < line_end && std::isxdigit(static_cast<unsigned char>(data[i])); ++i, ++digits) {
      if (digits >= 15) return refuse(413);
      const unsigned char c = static_cast<unsigned char>(data[i]);
      chunk = chunk * 16 + (std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    // After the size only blanks and extensions (";name=value") may follow.
    size_t rest = at + digits;
    while (rest < line_end && IsBlank(data[rest])) ++rest;
    if (digits == 0 || (rest < line_end && data[rest] != ';')) return refuse(400);
    decoded += chunk;
    if (decoded > limits.max_body) return refuse(413);
    at = line_end + 2;
    if (chunk == 0) break;
    if (size - at < size_t(chunk) + 2) return ReadOutcome::kNeedMore;
    if (data[at + size_t(chunk)] != '\r' || data[at + size_t(chunk) + 1] != '\n') return refuse(400);
    at += size_t(chunk) + 2;
  }
  // Trailer lines, then the empty line that ends the request.
  const size_t trailer = at;
  for (;;) {
    const size_t line_end = Find(data, size, at, "\r\n");
    if (line_end == size) return size - trailer > limits.max_header ? refuse(400) : ReadOutcome::kNeedMore;
    if (line_end - trailer > limits.max_header) return refuse(400);
    const bool empty = line_end == at;
    at = line_end + 2;
    if (empty) break;
  }
  frame.content_length = decoded;
  frame.coded_length = at - frame.header_length;
  return ReadOutcome::kReady;
}

}  // namespace

void DecodeChunkedRequest(std::vector<char>& data, const RequestFrame& frame) {
  std::vector<char> plain;
  plain.reserve(frame.header_length + size_t(frame.content_length) + 32 + (data.size() - frame.header_length));
  // The header's lines but the Transfer-Encoding ones, then the length.
  const char* bytes = data.data();
  const size_t header_end = frame.header_length - 2;  // the empty line's start
  for (size_t line = 0; line < header_end;) {
    const size_t line_end = Find(bytes, header_end, line, "\r\n");
    if (line == 0 || !NameIs(bytes + line, line_end - line, "Transfer-Encoding"))
      plain.insert(plain.end(), bytes + line, bytes + line_end + 2);
    line = line_end + 2;
  }
  const std::string length = "Content-Length: " + std::to_string(frame.content_length) + "\r\n\r\n";
  plain.insert(plain.end(), length.begin(), length.end());
  // The chunks' data, each after its size line.
  size_t at = frame.header_length;
  for (;;) {
    const size_t line_end = Find(bytes, data.size(), at, "\r\n");
    const size_t chunk = size_t(std::strtoll(bytes + at, nullptr, 16));
    at = line_end + 2;
    if (chunk == 0) break;
    plain.insert(plain.end(), bytes + at, bytes + at + chunk);
    at += chunk + 2;
  }
  const size_t after = frame.header_length + frame.coded_length;
  plain.insert(plain.end(), bytes + after, bytes + data.size());
  data.swap(plain);
}

ReadOutcome ExamineRequest(const char* data, size_t size, const ServerLimits& limits, RequestFrame& frame,
                           int& status) {
  frame = RequestFrame();
  const size_t line_end = Find(data, size, 0, "\r\n");
  if (line_end == size) {
    if (size > limits.max_request_line) {
      status = 414;
      return ReadOutcome::kRefuse;
    }
    return ReadOutcome::kNeedMore;
  }
  if (line_end > limits.max_request_line) {
    status = 414;
    return ReadOutcome::kRefuse;
  }
  // A control character has no place in a request line (a NUL would end
  // the target early for everything that reads it as a C string).
  for (size_t i = 0; i < line_end; ++i)
    if (static_cast<unsigned char>(data[i]) < 32 || data[i] == 127) {
      status = 400;
      return ReadOutcome::kRefuse;
    }
  const size_t blank = Find(data, line_end, 0, " ");
  if (blank == line_end) return ReadOutcome::kEnd;  // no method
  if ((status = MethodStatus(data, blank)) != 0) return ReadOutcome::kRefuse;
  frame.head_only = blank == 4 && std::memcmp(data, "HEAD", 4) == 0;
  frame.target_offset = blank + 1;
  const size_t version = FindNoCase(data, line_end, frame.target_offset, " HTTP");
  if (version < line_end) {
    frame.target_length = version - frame.target_offset;
    if ((status = VersionStatus(data + version, line_end - version, frame.http11)) != 0) return ReadOutcome::kRefuse;
    // Each header line within its own limit, all of them within theirs.
    size_t line = line_end + 2;
    for (size_t next; line < size && (next = Find(data, size, line, "\r\n")) < size && next > line; line = next + 2)
      if (next - line > limits.max_header_line) {
        status = 400;
        return ReadOutcome::kRefuse;
      }
    const bool ended = line + 2 <= size && data[line] == '\r' && data[line + 1] == '\n';
    if (!ended) {
      if (size - line > limits.max_header_line || size > limits.max_header) {
        status = 400;
        return ReadOutcome::kRefuse;
      }
      return ReadOutcome::kNeedMore;
    }
    frame.header_length = line + 2;
    if (frame.header_length > limits.max_header) {
      status = 400;
      return ReadOutcome::kRefuse;
    }
    if (ExamineHeaderLines(data, line_end + 2, line, frame, status) == ReadOutcome::kRefuse)
      return ReadOutcome::kRefuse;
  } else {
    // A request line without a version (HTTP/0.9): the body follows the line.
    frame.target_length = line_end - frame.target_offset;
    frame.header_length = line_end + 2;
  }
  frame.header_complete = true;
  frame.has_body = (blank == 4 && std::memcmp(data, "POST", 4) == 0) || (blank == 3 && std::memcmp(data, "PUT", 3) == 0);
  if (frame.has_body && !frame.length_given && !frame.chunked) {
    status = 411;
    return ReadOutcome::kRefuse;
  }
  if (frame.chunked) return ExamineChunks(data, size, limits, frame, status);
  if (frame.content_length > limits.max_body) {
    status = 413;
    return ReadOutcome::kRefuse;
  }
  // Any other request's body is read too, and dropped, so that its bytes
  // are never taken for a request of their own.
  if (size - frame.header_length < size_t(frame.content_length)) return ReadOutcome::kNeedMore;
  return ReadOutcome::kReady;
}

}  // namespace tabulo::web
