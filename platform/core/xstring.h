// The core library's two string classes: XString, a length-prefixed string
// of at most 255 bytes (the form of stored names and resource strings), and
// XCString, a growable zero-terminated string. Texts are bytes in whatever
// character set the caller uses; nothing here maps characters.
#pragma once
#include <cstdint>
#include <string>

class XString {
 public:
  XString() { fText[0] = 0; }
  explicit XString(const unsigned char* pascalText);
  explicit XString(const char* text);

  // Copies or appends `length` bytes, cut so the string stays within
  // `maximum` (at most 255) bytes.
  void DoStrCopy(const void* text, int32_t length, int32_t maximum = 255);
  void DoStrAppend(const void* text, int32_t length, int32_t maximum = 255);
  // 0 when equal, else negative or positive. `exact` non-zero compares the
  // bytes; 0 ignores the case of the letters A to Z.
  int DoCompare(const void* text, int32_t length, int exact) const;
  int DoCompare(const XString& other, int exact) const { return DoCompare(other.Text(), other.Length(), exact); }

  int32_t Length() const { return fText[0]; }
  const unsigned char* Text() const { return fText + 1; }
  unsigned char* Text() { return fText + 1; }  // for mapping the text in place
  void Clear() { fText[0] = 0; }
  unsigned char* Pascal() { return fText; }  // the length byte, then the text
  const unsigned char* Pascal() const { return fText; }

 private:
  unsigned char fText[256];
};

class XCString {
 public:
  XCString() = default;
  XCString(const char* text) : fText(text != nullptr ? text : "") {}  // NOLINT: converts like a C string
  XCString(const char* text, int32_t length) : fText(text, static_cast<size_t>(length > 0 ? length : 0)) {}

  XCString& operator=(const char* text);
  XCString& operator+=(const XCString& more);
  XCString& operator+=(char more);

  // Room for at least `minimumLength` bytes plus the terminator; after
  // writing, ReleaseBuffer sets the length (-1: up to the first zero byte).
  char* GetBuffer(int32_t minimumLength);
  void ReleaseBuffer(int32_t newLength = -1);

  // Loads string `id` from a resource module; true when found and not empty.
  bool LoadStringA(void* module, uint32_t id);

  int Compare(const char* other) const;  // byte order: negative, 0 or positive
  XCString Left(int32_t count) const;
  int32_t ReverseFind(char character) const;  // index of the last one, -1 when absent
  char operator[](int32_t index) const { return fText[static_cast<size_t>(index)]; }
  void Empty() { fText.clear(); }
  bool IsEmpty() const { return fText.empty(); }
  int32_t GetLength() const { return static_cast<int32_t>(fText.size()); }
  operator const char*() const { return fText.c_str(); }  // NOLINT: used as a C string

 private:
  std::string fText;
};

XCString operator+(const XCString& first, const char* second);

// Reads string resources for XCString::LoadStringA: writes at most size - 1
// bytes and a terminator, returns the length (0 when missing). The Windows
// build reads the module's string table; elsewhere a loader is installed by
// whoever stands in for the resource library.
using XStringLoader = int32_t (*)(void* module, uint32_t id, char* buffer, int32_t size);
void XSetStringLoader(XStringLoader loader);

// Copies a C string into length-prefixed `out` of `size` bytes (length byte
// included), cut to size - 1 bytes and never more than 255.
void XCStringToPStr(const char* text, unsigned char* out, int32_t size);
