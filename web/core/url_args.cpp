// Decoding and reading the pairs of a request text.
//
// Decode works in place (the write position never passes the read
// position). Pair separators are made from the raw '&' before any escape is
// decoded, so a decoded %26 stays inside its value and a decoded %0A is a
// line end inside a value. An '&' with a blank written before it and a blank
// after it is kept, so "Smith & Jones" sent raw keeps its ampersand. Every
// line end becomes one CR; the pair separator is LF.
#include "url_args.h"

namespace tabulo::web {
namespace {

int DigitValue(char c) {
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - '0';
}

}  // namespace

void URLArgs::SetLength(int n) {
  scan_ = 0;
  CharBuffer::SetLength(n);
}

void URLArgs::Decode() {
  int out = 0;
  auto write = [&](char c) {
    if (c == '\n') {
      if (out > 0 && text_[out - 1] == '\r') return;
      c = '\r';
    }
    text_[out++] = c;
  };
  for (int in = 0; in < length_;) {
    const char c = text_[in];
    if (c == '+') {
      write(' ');
      ++in;
    } else if (c == '%' && in + 2 < length_) {
      const int byte = 16 * DigitValue(text_[in + 1]) + DigitValue(text_[in + 2]);
      if (byte >= 0 && byte <= 255) {
        write(char(byte));
        in += 3;
      } else {
        write('%');
        ++in;
      }
    } else if (c == '&') {
      const bool blanksAround = out > 0 && text_[out - 1] == ' ' && in + 1 < length_ && text_[in + 1] == ' ';
      text_[out++] = blanksAround ? '&' : '\n';
      ++in;
    } else {
      write(c);
      ++in;
    }
  }
  if (text_) {
    length_ = out;
    Terminate();
  }
}

int16_t URLArgs::NextItem(RequestItem& item) {
  if (scan_ >= length_) return kNoItemLeft;
  const CharBuffer& itemName = item.Name();
  CharBuffer name(itemName.Capacity() > 0 ? itemName.Capacity() : 63, itemName.Capacity() > 0 ? itemName.GrowStep() : 0);
  bool sawEquals = false;
  while (scan_ < length_) {
    const char c = text_[scan_++];
    if (c == '=') {
      sawEquals = true;
      break;
    }
    if (c == '\n') {
      // A bare name ("-normal&-findall") is a pair with an empty value,
      // as it is at the end of the text.
      --scan_;
      break;
    }
    name += c;
  }
  const int valueStart = scan_;
  if (sawEquals)
    while (scan_ < length_ && text_[scan_] != '\n') ++scan_;
  const int valueEnd = scan_;
  const bool lineEnded = scan_ < length_;
  if (lineEnded) ++scan_;  // the line feed is consumed, not kept
  if (name.Length() > 0) {
    item.SetName(name);
    item.SetValue(text_ + valueStart, valueEnd - valueStart);
    return kItemRead;
  }
  // "=value": an empty pair in the middle is read as an empty item.
  if (lineEnded) {
    item.Clear();
    return kItemRead;
  }
  return kNoItemLeft;
}

}  // namespace tabulo::web
