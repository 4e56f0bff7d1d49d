// The core library's string classes (see xstring.h).
#include "core/xstring.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/xcore.h"

namespace {

// Implements a length-prefixed string with a fixed limit, a growable string, and a copy from C
// text to a length-prefixed buffer. CutLength, which turns negative lengths into 0 and limits
// others to the room given, is the shared guard on copied lengths. XString's constructors and
// DoStrCopy empty the string and let DoStrAppend do the copying. LoadStringA goes through one
// process-wide loader, which XSetStringLoader replaces.
int32_t CutLength(int32_t length, int32_t room) {
  if (length < 0) return 0;
  return length < room ? length : room;
}

#ifdef _WIN32
int32_t LoadFromModule(void* module, uint32_t id, char* buffer, int32_t size) {
  return ::LoadStringA(static_cast<HINSTANCE>(module), id, buffer, size);
}
XStringLoader gStringLoader = LoadFromModule;
#else
XStringLoader gStringLoader = nullptr;
#endif

unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

XString::XString(const unsigned char* pascalText) { DoStrCopy(pascalText + 1, pascalText[0]); }

XString::XString(const char* text) {
  fText[0] = 0;
  if (text != nullptr) DoStrCopy(text, static_cast<int32_t>(std::strlen(text)));
}

void XString::DoStrCopy(const void* text, int32_t length, int32_t maximum) {
  fText[0] = 0;
  DoStrAppend(text, length, maximum);
}

void XString::DoStrAppend(const void* text, int32_t length, int32_t maximum) {
  // Room is negative when the string is already longer than maximum: 200 bytes held and a maximum
  // of 100 give -100, and nothing is added or cut.
  int32_t room = CutLength(maximum, 255) - fText[0];
  int32_t count = CutLength(length, room);
  if (count <= 0) return;
  // memmove, because the text may come from this same string.
  std::memmove(fText + 1 + fText[0], text, static_cast<size_t>(count));
  fText[0] = static_cast<unsigned char>(fText[0] + count);
}

int XString::DoCompare(const void* text, int32_t length, int exact) const {
  if (exact != 0) return XCompareBytes(Text(), text, Length(), length < 0 ? 0 : length);
  const auto* other = static_cast<const unsigned char*>(text);
  int32_t common = CutLength(length, Length());
  for (int32_t i = 0; i < common; ++i) {
    int difference = FoldAscii(fText[1 + i]) - FoldAscii(other[i]);
    if (difference != 0) return difference < 0 ? -1 : 1;
  }
  // With the common part equal, the longer text is greater: "abc" against "ABCD" gives -1.
  return (Length() > common) - (CutLength(length, 255) > common);
}

XCString& XCString::operator=(const char* text) {
  fText = text != nullptr ? text : "";
  return *this;
}

XCString& XCString::operator+=(const XCString& more) {
  fText += more.fText;
  return *this;
}

XCString& XCString::operator+=(char more) {
  fText += more;
  return *this;
}

char* XCString::GetBuffer(int32_t minimumLength) {
  // Growing changes the length too, so GetLength counts the added zero bytes until ReleaseBuffer
  // cuts them off.
  if (minimumLength > GetLength()) fText.resize(static_cast<size_t>(minimumLength));
  return &fText[0];
}

void XCString::ReleaseBuffer(int32_t newLength) {
  if (newLength < 0) newLength = static_cast<int32_t>(std::strlen(fText.c_str()));
  // Can only shorten: a length beyond what GetBuffer provided is cut to it.
  fText.resize(static_cast<size_t>(CutLength(newLength, GetLength())));
}

bool XCString::LoadStringA(void* module, uint32_t id) {
  fText.clear();
  if (gStringLoader == nullptr) return false;
  char buffer[1024];
  int32_t length = gStringLoader(module, id, buffer, static_cast<int32_t>(sizeof buffer));
  if (length <= 0) return false;
  // Limits the copy to 1023 bytes even if the loader reports a longer text.
  fText.assign(buffer, static_cast<size_t>(CutLength(length, sizeof buffer - 1)));
  return true;
}

int XCString::Compare(const char* other) const {
  // Comparison ends at the first zero byte, even when the string holds more after it.
  int order = std::strcmp(fText.c_str(), other);
  return (order > 0) - (order < 0);
}

XCString XCString::Left(int32_t count) const {
  return XCString(fText.data(), CutLength(count, GetLength()));
}

int32_t XCString::ReverseFind(char character) const {
  size_t at = fText.rfind(character);
  return at == std::string::npos ? -1 : static_cast<int32_t>(at);
}

XCString operator+(const XCString& first, const char* second) {
  XCString joined = first;
  joined += XCString(second);
  return joined;
}

void XSetStringLoader(XStringLoader loader) { gStringLoader = loader; }

void XCStringToPStr(const char* text, unsigned char* out, int32_t size) {
  if (size <= 0) return;
  // The length byte takes one of the size bytes, so a size of 32 leaves 31 for text.
  int32_t length = CutLength(static_cast<int32_t>(std::strlen(text)), size - 1);
  if (length > 255) length = 255;
  std::memmove(out + 1, text, static_cast<size_t>(length));
  // Written after the move, so text may begin at out itself.
  out[0] = static_cast<unsigned char>(length);
}
