// CharBuffer: the one text type of the web plug-in. A growable,
// zero-terminated byte string with a fixed-size mode (a grow step of 0 or
// less: appends stop silently at the capacity), five virtual operations that
// derived buffers override (the HTTP answer sends instead of storing; URLArgs
// keeps a scan position), and the text operations the web code needs: tokens,
// case-insensitive searches, URL and HTML encoding with the Macintosh to
// Windows translation, Pascal strings, numbers, white space and headers.
//
// When storage exists it holds capacity + 1 bytes and the byte after the
// last character in use is always 0. A buffer may have no storage at all;
// assignments, ReadFromFile and growth create it. Growth goes by whole grow
// steps, except the encoders and ReplaceNoCase, which grow by exactly what
// they need, on fixed-size buffers too. The two encoded flags say the text
// was encoded once; either stops both encoders, and only SetLength(0) (so
// Clear) resets them.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::web {

#ifdef _WIN32
using WebFileHandle = void*;  // a Win32 file handle
#else
using WebFileHandle = int;    // a file descriptor
#endif

class CharBuffer {
 public:
  CharBuffer() { Init(0); }
  CharBuffer(int capacity, int growStep);
  CharBuffer(int count, const char* bytes, int growStep);
  CharBuffer(const char* s, int growStep);
  CharBuffer(const unsigned char* lengthPrefixed, int growStep);
  CharBuffer(const CharBuffer& other);
  virtual ~CharBuffer();

  CharBuffer& operator=(const char* s);
  CharBuffer& operator=(const CharBuffer& other);
  // The characters of a vector, copied as they are (NULs included).
  CharBuffer& operator=(const std::vector<char>& range);
  void Assign(const char* s);
  void Clear();

  // Virtual operations, in their order of the derived buffers' tables.
  virtual void SetLength(int n);
  virtual CharBuffer& operator+=(const CharBuffer& other);
  virtual CharBuffer& operator+=(const char* s);
  virtual CharBuffer& operator+=(char c);

  void Append(const char* s);
  void AppendBytes(const char* bytes, int count);
  void AppendChar(char c);
  void AppendNumber(int n);
  void AppendIndString(int list, int index);
  void AppendRange(const CharBuffer& source, int from, int to);
  void PutRange(int pos, const CharBuffer& source, int from, int to);

  char CharAt(int pos) const;
  uint8_t ByteAt(int pos) const { return uint8_t(CharAt(pos)); }
  void GetPString(unsigned char* out) const;
  void CopyRange(int& pos, CharBuffer& out, int end, bool trim) const;
  void NextToken(int& pos, CharBuffer& out, char delimiter) const;
  int ToInteger() const;
  double ToDouble() const;
  bool IsBlank() const;
  int TakeNumberSuffix();

  int FindNoCase(const char* s, int start, int count) const;
  int FindCharNoCase(char c, int start, int count) const;
  int ReverseFindCharNoCase(char c, int start) const;

  void ToLower();
  void ToUpper();
  void CollapseSpaces();
  void Trim();
  void ReplaceChars(const char* set, char c);
  void ReplaceNoCase(const char* find, const char* with);
  void ReplaceNoCase(const char* find, const CharBuffer& with);
  void MacToAnsi();
  void AnsiToMac();
  void URLEncode();
  void HTMLEncode(bool lineBreaks);
  void NormalizeHeader();
  // 0, or -50 for an empty file (or one whose size cannot be read); the
  // handle is always closed.
  int16_t ReadFromFile(WebFileHandle file);

  bool operator==(const char* s) const;
  bool operator==(const CharBuffer& other) const;
  bool operator!=(const char* s) const { return !(*this == s); }
  bool operator!=(const CharBuffer& other) const { return !(*this == other); }
  bool operator<(const CharBuffer& other) const;

  // The text; null for a buffer without storage.
  const char* Text() const { return text_; }
  // The text, "" for a buffer without storage.
  const char* CStr() const { return text_ ? text_ : ""; }
  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  int GrowStep() const { return growStep_; }
  bool HasStorage() const { return text_ != nullptr; }
  bool IsEmpty() const { return length_ == 0; }
  bool UrlEncoded() const { return urlEncoded_ != 0; }
  bool HtmlEncoded() const { return htmlEncoded_ != 0; }

 protected:
  void Init(int growStep);
  // Makes the storage hold newCapacity characters, keeping the text.
  void Grow(int newCapacity);
  // Grows by the smallest whole number of grow steps that gives n more.
  void GrowBySteps(int n);
  // How many of n more characters fit, growing a growing buffer to fit all.
  int MakeRoom(int n);
  void Terminate() { if (text_) text_[length_] = 0; }

  char* text_;
  int32_t capacity_;
  int32_t length_;
  uint8_t urlEncoded_;
  uint8_t htmlEncoded_;
  int32_t growStep_;

 private:
  // Inserts count bytes at pos, growing by exactly what is missing.
  void InsertExactly(int pos, const char* bytes, int count);
};

bool operator==(const char* s, const CharBuffer& buffer);
bool operator!=(const char* s, const CharBuffer& buffer);

// The character code of a named HTML entity (case-sensitive), 0 when the name
// is not one of the 101 the plug-in knows.
int LookupEntity(const char* name);

// The plug-in's own numbered string lists, which AppendIndString reads;
// installed by the plug-in's application object (none: nothing is appended).
class PluginStringLists {
 public:
  virtual ~PluginStringLists() = default;
  // Entry index (from 1) of list `list`; false when there is none.
  virtual bool GetPluginListString(int list, int index, CharBuffer& out) = 0;
};
void InstallPluginStringLists(PluginStringLists* lists);
// The installed lists, or null.
PluginStringLists* InstalledPluginStringLists();

}  // namespace tabulo::web
