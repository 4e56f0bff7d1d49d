// Framing of a received request; see request_reader.h.
#include "request_reader.h"

#include <cctype>
#include <cstring>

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
  const size_t blank = Find(data, line_end, 0, " ");
  if (blank == line_end) return ReadOutcome::kEnd;  // no method
  frame.target_offset = blank + 1;
  const size_t version = FindNoCase(data, line_end, frame.target_offset, " HTTP");
  if (version < line_end) {
    frame.target_length = version - frame.target_offset;
    const size_t empty_line = Find(data, size, line_end, "\r\n\r\n");
    if (empty_line == size) {
      if (size > limits.max_header) {
        status = 400;
        return ReadOutcome::kRefuse;
      }
      return ReadOutcome::kNeedMore;
    }
    frame.header_length = empty_line + 4;
    if (frame.header_length > limits.max_header) {
      status = 400;
      return ReadOutcome::kRefuse;
    }
  } else {
    // A request line without a version (HTTP/0.9): the body follows the line.
    frame.target_length = line_end - frame.target_offset;
    frame.header_length = line_end + 2;
  }
  frame.header_complete = true;
  frame.has_body = (size >= 4 && std::memcmp(data, "POST", 4) == 0) || (size >= 4 && std::memcmp(data, "PUT ", 4) == 0);
  if (!frame.has_body) return ReadOutcome::kReady;

  // Content-Length must be a header line of its own within the header.
  const char* const kName = "\r\nCONTENT-LENGTH:";
  const size_t name = FindNoCase(data, frame.header_length, 0, kName);
  if (name == frame.header_length) return ReadOutcome::kEnd;
  const size_t value = name + std::strlen(kName);
  const size_t value_end = Find(data, frame.header_length, value, "\r\n");
  frame.content_length = ParseContentLength(data + value, value_end - value);
  if (frame.content_length < 0) {
    status = 400;
    return ReadOutcome::kRefuse;
  }
  if (frame.content_length > limits.max_body) {
    status = 413;
    return ReadOutcome::kRefuse;
  }
  if (size - frame.header_length < size_t(frame.content_length)) return ReadOutcome::kNeedMore;
  return ReadOutcome::kReady;
}

}  // namespace tabulo::web
