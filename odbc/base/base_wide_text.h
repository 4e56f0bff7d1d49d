// Text between the wide (UTF-16) forms of the ODBC functions and their ANSI
// forms, where all the work is done: arguments going in become ANSI copies,
// text coming out is written by the ANSI form into an ANSI buffer and
// copied back as UTF-16 within the caller's buffer.
#pragma once
#include <vector>

#include "base_odbc.h"
#include "qe_unicode.h"

// How many of count UTF-16 units became "?" in their ANSI conversion
// although they were no "?".
inline size_t baseReplacedCharacters(const uint16_t* wide, const char* ansi, size_t count) {
  size_t replaced = 0;
  for (size_t i = 0; i < count; ++i)
    if (ansi[i] == '?' && wide[i] != u'?') ++replaced;
  return replaced;
}

// One argument in ANSI: null stays null with length 0; SQL_NTS counts the
// characters up to the terminator. With byteLength the length counts bytes
// (attribute and descriptor values): SQL_NTS stays SQL_NTS.
class AnsiArgument {
 public:
  AnsiArgument(const SQLWCHAR* text, SQLINTEGER length, bool byteLength = false) {
    if (text == nullptr) return;
    const auto* wide = reinterpret_cast<const uint16_t*>(text);
    bool terminated = length == SQL_NTS;
    if (byteLength && !terminated) length /= 2;
    size_t count = terminated ? xwUnicodeLen(wide) : static_cast<size_t>(length < 0 ? 0 : length);
    bytes_.assign(count + 1, 0);
    length_ = static_cast<SQLINTEGER>(xwUnicodeToAnsi(bytes_.data(), bytes_.size(), wide, static_cast<long>(count)));
    replaced_ = baseReplacedCharacters(wide, bytes_.data(), count);
    if (byteLength && terminated) length_ = SQL_NTS;
    present_ = true;
  }
  SQLCHAR* text() { return present_ ? reinterpret_cast<SQLCHAR*>(bytes_.data()) : nullptr; }
  SQLINTEGER length() const { return length_; }
  SQLSMALLINT shortLength() const { return static_cast<SQLSMALLINT>(length_); }
  // How many characters the code page has no place for (each became "?").
  size_t replaced() const { return replaced_; }

 private:
  std::vector<char> bytes_;
  SQLINTEGER length_ = 0;
  size_t replaced_ = 0;
  bool present_ = false;
};

// A statement text or value whose characters the code page could not all
// hold goes on with "?" in their places, and the caller is told: the
// warning 01S07 is queued and SQL_SUCCESS becomes SQL_SUCCESS_WITH_INFO.
SQLRETURN baseWarnReplacedCharacters(SQLRETURN code, size_t replaced);

// A text coming out. In characters: the ANSI form writes into a buffer of
// as many bytes as the caller's has characters, and its length is reported
// as it is. In bytes (information, attribute and descriptor values): the
// caller's buffer of L bytes takes L / 2 characters and the reported length
// is doubled. On success the text is copied back as UTF-16, terminator
// included, within the caller's buffer.
class WideOutput {
 public:
  WideOutput(SQLPOINTER buffer, SQLINTEGER length, bool byteLength = false)
      : buffer_(static_cast<SQLWCHAR*>(buffer)), characters_(byteLength ? length / 2 : length), bytes_(byteLength) {
    if (buffer != nullptr && characters_ > 0) ansi_.assign(static_cast<size_t>(characters_), 0);
  }
  SQLCHAR* ansi() { return ansi_.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(ansi_.data()); }
  SQLSMALLINT ansiLength() const { return static_cast<SQLSMALLINT>(ansi_.size()); }
  SQLINTEGER ansiLength32() const { return static_cast<SQLINTEGER>(ansi_.size()); }
  SQLRETURN finish(SQLRETURN code) {
    if (SQL_SUCCEEDED(code) && !ansi_.empty())
      xwAnsiToUnicode(reinterpret_cast<uint16_t*>(buffer_), static_cast<size_t>(characters_), ansi_.data(), -1);
    return code;
  }
  // The length the caller reads, from the one the ANSI form reported.
  template <typename Length>
  void reportLength(Length* length) const {
    if (length != nullptr && bytes_ && *length > 0) *length = static_cast<Length>(*length * 2);
  }

 private:
  SQLWCHAR* buffer_;
  SQLINTEGER characters_;
  bool bytes_;
  std::vector<char> ansi_;
};
