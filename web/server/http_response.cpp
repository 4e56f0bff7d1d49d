// The streaming reply buffer; see http_response.h.
#include "http_response.h"

#include <cstring>

namespace tabulo::web {

void HTTPResponse::SendBytes(const char* bytes, int count) {
  if (sink_ && count > 0) sink_->SendToClient(bytes, count);
}

void HTTPResponse::Send() {
  SendBytes(CStr(), Length());
  SetLength(0);
}

bool HTTPResponse::SendFile(std::unique_ptr<WebFile>& file, int64_t length) {
  Send();
  return sink_ && sink_->SendFileToClient(file, length);
}

CharBuffer& HTTPResponse::operator+=(const CharBuffer& other) {
  Send();
  SendBytes(other.CStr(), other.Length());
  return *this;
}

CharBuffer& HTTPResponse::operator+=(const char* s) {
  Send();
  if (s) SendBytes(s, int(std::strlen(s)));
  return *this;
}

CharBuffer& HTTPResponse::operator+=(char c) {
  Send();
  SendBytes(&c, 1);
  return *this;
}

void HTTPResponse::ResetAfterRequest() {
  SetLength(0);
  if (capacity_ > kCapacity) {
    // A long reply made the storage grow: give it back (storage is new[]'d).
    delete[] text_;
    text_ = new char[size_t(kCapacity) + 1]();
    capacity_ = kCapacity;
  }
}

}  // namespace tabulo::web
