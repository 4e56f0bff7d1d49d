// The name/value pairs of a web request: the query text of a URL, the body
// of a posted form, or the query part of a DDE execute string. URLArgs holds
// the whole pair text and a scan position; Decode turns it into one pair per
// line (pairs end at a line feed; line ends inside values become CR), and
// NextItem reads one pair at a time.
#pragma once
#include <cstdint>

#include "char_buffer.h"
#include "request_item.h"

namespace tabulo::web {

enum NextItemResult : int16_t {
  kItemRead = 0,
  kNoItemLeft = -1,
  kBadlyFormatted = -2,
};

class URLArgs : public CharBuffer {
 public:
  URLArgs(int capacity, int growStep = 0) : CharBuffer(capacity, growStep) {}
  URLArgs(int count, const char* bytes, int growStep) : CharBuffer(count, bytes, growStep) {}
  URLArgs(const char* s, int growStep) : CharBuffer(s, growStep) {}
  URLArgs(const unsigned char* lengthPrefixed, int growStep) : CharBuffer(lengthPrefixed, growStep) {}
  ~URLArgs() override = default;

  void SetLength(int n) override;
  void Rewind() { SetLength(0); }

  // Decodes '+', %xx escapes and the '&' separators in place.
  void Decode();
  // Reads the next pair into item. A name without '=' is a pair with an
  // empty value wherever it stands; an empty name an empty item.
  int16_t NextItem(RequestItem& item);

  int ScanPosition() const { return scan_; }

 private:
  int32_t scan_ = 0;
};

}  // namespace tabulo::web
