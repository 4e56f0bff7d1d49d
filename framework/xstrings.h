// The two string classes the framework takes from the core library: the
// length-prefixed XString (a length byte and at most 255 characters) and the
// counted XCString. The core library does not provide them yet; these are the
// framework's stand-ins with the operations it uses, to be replaced by the
// core library's own when it has them.
#pragma once
#include <afx.h>

#include <cstdint>

using XCString = CString;

class XString {
 public:
  static constexpr int kMaxLength = 255;

  XString() { fText[0] = 0; }
  explicit XString(const char* text) { DoStrCopy(reinterpret_cast<const unsigned char*>(text), CLength(text)); }

  int Length() const { return fText[0]; }
  const unsigned char* Text() const { return fText + 1; }
  unsigned char* Text() { return fText + 1; }
  const unsigned char* PString() const { return fText; }
  unsigned char* PString() { return fText; }
  void SetLength(int length) { fText[0] = static_cast<unsigned char>(length < 0 ? 0 : length > 255 ? 255 : length); }

  // Copies or appends length bytes, cut at maximum (at most 255).
  void DoStrCopy(const unsigned char* text, int length, int maximum = kMaxLength);
  void DoStrAppend(const unsigned char* text, int length, int maximum = kMaxLength);
  // 0 when both hold the same bytes; else the sign of the first difference
  // (a proper prefix sorts first). The option is the core library's
  // comparison kind; 1, the only one used here, compares bytes.
  int DoCompare(const XString& other, int option) const;

 private:
  static int CLength(const char* text);
  unsigned char fText[256];
};
