// The request object; see http_request.h.
#include "http_request.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "char_translation.h"
#include "header_values.h"
#include "request_path.h"
#include "url_args.h"

namespace tabulo::web {
namespace {

// The escapes are decoded before the character set conversion, so a letter sent as %XX is
// converted like one sent as a plain byte.
std::string DecodeFormText(const std::string& text) {
  URLArgs args(int(text.size()), text.data(), 1024);
  args.Decode();
  args.AnsiToMac();
  return std::string(args.CStr(), size_t(args.Length()));
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

HTTPRequest::HTTPRequest()
    : header_(std::make_unique<CharBuffer>(kBufferCapacity, kBufferGrowStep)),
      body_(std::make_unique<CharBuffer>(kBufferCapacity, kBufferGrowStep)),
      path_prefix_(kPathPrefixCapacity, 0) {}

// The header is copied first because FindHeaderValue searches header_, not the text given here.
void HTTPRequest::SetHeader(const char* text, int length) {
  header_->Clear();
  header_->AppendBytes(text, length);
  header_length_ = length;
  CharBuffer value(0, 256);
  // Stays -1 when there is no such line; a value that is not a number becomes 0 through std::atoi.
  content_length_ = -1;
  if (FindHeaderValue(value, "Content-length:", 15, ' ')) content_length_ = std::atoi(value.CStr());
  body_charset_ = default_charset_;
  CharBuffer type(0, 256);
  if (FindHeaderValue(type, "Content-Type:", 13, '\r')) {
    const int at = type.FindNoCase("charset=", 0, type.Length());
    if (at >= 0) {
      CharBuffer word(0, 256);
      // 8 is the length of "charset=", so the word behind the equals sign is read. A name that
      // matches neither test below leaves the default.
      int pos = at + 8;
      type.NextToken(pos, word, 0);
      word.ToLower();
      if (word == "utf-8") body_charset_ = kUtf8CharacterSet;
      else if (word == "iso-8859-1") body_charset_ = kDefaultCharacterSet;
    }
  }
}

void HTTPRequest::SetBody(const char* bytes, int length) {
  body_->Clear();
  body_->AppendBytes(bytes, length);
}

void HTTPRequest::Reset() {
  // The loop takes the members' addresses so that a grown buffer is replaced in place. A reference
  // from Header() or Body() must not be kept across this call.
  for (std::unique_ptr<CharBuffer>* buffer : {&header_, &body_}) {
    if ((*buffer)->Capacity() > kBufferCapacity) *buffer = std::make_unique<CharBuffer>(kBufferCapacity, kBufferGrowStep);
    else (*buffer)->Clear();
  }
  path_prefix_.Clear();
  header_length_ = -1;
  content_length_ = -1;
  body_charset_ = default_charset_;
}

// name_length must count all of name, colon included, since reading starts right behind the match.
// When the name is absent, out is left empty.
bool HTTPRequest::FindHeaderValue(CharBuffer& out, const char* name, int name_length, char delimiter) const {
  out.Clear();
  const int at = header_->FindNoCase(name, 0, header_->Length());
  if (at < 0) return false;
  int pos = at + name_length;
  header_->NextToken(pos, out, delimiter);
  return true;
}

std::string HTTPRequest::GetRequestLine() const {
  const std::string text(header_->CStr(), size_t(header_->Length()));
  // Without a '\r' find gives npos and the whole text is the line; the router's built-in request
  // relies on this, as it has no line end.
  return text.substr(0, text.find('\r'));
}

std::string HTTPRequest::GetMethod() const {
  const std::string line = GetRequestLine();
  return line.substr(0, line.find(' '));
}

std::string HTTPRequest::GetTarget() const {
  const std::string line = GetRequestLine();
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) return std::string();
  const size_t end = line.find(' ', blank + 1);
  // For "GET /a?b HTTP/1.0" blank is 3 and end is 8, so 4 characters from index 4 are taken:
  // "/a?b". Without a second blank the target runs to the end of the line.
  return line.substr(blank + 1, end == std::string::npos ? std::string::npos : end - blank - 1);
}

std::string HTTPRequest::GetPath() const {
  const std::string target = GetTarget();
  // The cut at '?' comes before decoding, so an escaped %3F stays part of the path.
  return DecodeRequestPath(target.substr(0, target.find('?')));
}

bool HTTPRequest::GetExtension(std::string& out) const {
  const std::string path = GetPath();
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  out = Lower(path.substr(dot + 1));
  return true;
}

bool HTTPRequest::GetQuery(std::string& out) const {
  const std::string target = GetTarget();
  const size_t mark = target.find('?');
  if (mark == std::string::npos || mark + 1 == target.size()) return false;
  out = DecodeFormText(target.substr(mark + 1));
  return true;
}

bool HTTPRequest::GetBasicCredentials(std::string& user, std::string& password) const {
  CharBuffer value(0, 256);
  if (!FindHeaderValue(value, "Authorization: Basic", 20, '\r')) return false;
  std::string text;
  if (!DecodeBase64(std::string(value.CStr(), size_t(value.Length())), text)) return false;
  // Only the first colon splits: "user:a:b" gives the name "user" and the password "a:b".
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  CharBuffer name(int(colon), text.data(), 64);
  CharBuffer secret(int(text.size() - colon - 1), text.data() + colon + 1, 64);
  name.AnsiToMac();
  secret.AnsiToMac();
  // Assigned only here, after the checks, so a false result leaves the caller's strings as they
  // were.
  user.assign(name.CStr(), size_t(name.Length()));
  password.assign(secret.CStr(), size_t(secret.Length()));
  return true;
}

std::string HTTPRequest::HeaderLineValue(const char* name) const {
  CharBuffer value(0, 256);
  if (!FindHeaderValue(value, name, int(std::strlen(name)), '\r')) return std::string();
  return std::string(value.CStr(), size_t(value.Length()));
}

std::string HTTPRequest::GetUserAgent() const { return HeaderLineValue("User-Agent:"); }
std::string HTTPRequest::GetHost() const { return HeaderLineValue("Host:"); }

bool HTTPRequest::GetBodyText(CharBuffer& out) const {
  out.Clear();
  if (body_->IsEmpty()) return false;
  URLArgs args(body_->Length(), body_->CStr(), 1024);
  args.Decode();
  if (body_charset_ == kUtf8CharacterSet) {
    char* mac = DecodeUTF8ToMac(reinterpret_cast<const uint8_t*>(args.CStr()), args.Length());
    // The converted text is released with std::free. When it is null, out stays empty and the
    // method still returns true.
    if (mac) {
      out.Append(mac);
      std::free(mac);
    }
  } else {
    args.AnsiToMac();
    out.AppendBytes(args.CStr(), args.Length());
  }
  return true;
}

bool HTTPRequest::GetIfModifiedSince(HttpDateParts& out) const {
  CharBuffer value(0, 256);
  if (!FindHeaderValue(value, "If-Modified-Since:", 18, '\r')) return false;
  return ParseHttpDate(std::string(value.CStr(), size_t(value.Length())), out);
}

bool HTTPRequest::CopyHeaderTo(CharBuffer& out) const {
  if (header_->IsEmpty()) return false;
  // Added to what out already holds; unlike GetBodyText, this does not clear it first.
  out.AppendBytes(header_->CStr(), header_->Length());
  return true;
}

}  // namespace tabulo::web
