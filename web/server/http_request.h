// HTTPRequest: the request the server hands to the host's thread, its header
// text and body as received, and the questions the router and the
// dispatcher ask of it (method, path, query, credentials, dates, character
// set). One object lives as long as the plug-in and is reset after every
// request.
#pragma once
#include <memory>
#include <string>

#include "char_buffer.h"
#include "http_date.h"

namespace tabulo::web {

enum BodyCharacterSet : uint32_t { kDefaultCharacterSet = 0, kUtf8CharacterSet = 1 };

class HTTPRequest {
 public:
  static constexpr int kBufferCapacity = 4096;
  static constexpr int kBufferGrowStep = 1024;
  static constexpr int kPathPrefixCapacity = 255;

  HTTPRequest();

  // Copies the header and reads Content-length and the body's character set.
  void SetHeader(const char* text, int length);
  void SetBody(const char* bytes, int length);
  // Empties header and body (fresh buffers when they grew) and marks both lengths -1.
  void Reset();

  // The value after `name` (searched anywhere, without regard to case) up to
  // `delimiter`, or with 0 the next word; false when the name is absent.
  bool FindHeaderValue(CharBuffer& out, const char* name, int name_length, char delimiter) const;
  std::string GetRequestLine() const;
  std::string GetMethod() const;
  std::string GetTarget() const;
  // The target up to '?', its escapes decoded ('+' stays a plus), read as
  // UTF-8 where it is that, in the Macintosh character set.
  std::string GetPath() const;
  // After the path's last '.', lower-cased; false without one.
  bool GetExtension(std::string& out) const;
  // After '?', decoded as the path; false when empty.
  bool GetQuery(std::string& out) const;
  // "Authorization: Basic" decoded and split at the first ':'.
  bool GetBasicCredentials(std::string& user, std::string& password) const;
  std::string GetUserAgent() const;
  std::string GetHost() const;
  // The body decoded as form text, in the Macintosh character set; false when empty.
  bool GetBodyText(CharBuffer& out) const;
  bool GetIfModifiedSince(HttpDateParts& out) const;
  bool CopyHeaderTo(CharBuffer& out) const;

  CharBuffer& PathPrefix() { return path_prefix_; }
  const CharBuffer& Header() const { return *header_; }
  const CharBuffer& Body() const { return *body_; }
  int HeaderLength() const { return header_length_; }
  int ContentLength() const { return content_length_; }
  uint32_t BodyCharacterSet() const { return body_charset_; }
  // The value of a header line by its name with the colon; empty when none.
  std::string HeaderLineValue(const char* name) const;

 private:
  std::unique_ptr<CharBuffer> header_;
  std::unique_ptr<CharBuffer> body_;
  CharBuffer path_prefix_;
  int32_t header_length_ = -1;
  int32_t content_length_ = -1;
  uint32_t body_charset_ = kDefaultCharacterSet;
  uint32_t default_charset_ = kDefaultCharacterSet;
};

}  // namespace tabulo::web
