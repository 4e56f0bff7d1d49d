// Splits SQL text into tokens: words (identifiers and keywords), numbers,
// quoted texts (with their quotes, a doubled quote standing for itself) and
// single punctuation characters, each with its byte offset. Three quote
// characters are honoured so that markers and keywords inside quoted text
// are never seen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum QeTokenType : int16_t {
  kTokenEnd = 1,
  kTokenWord = 2,
  kTokenNumber = 3,
  kTokenQuoted = 4,
  kTokenPunctuation = 5,
};

struct QeToken {
  QeTokenType type = kTokenEnd;
  size_t offset = 0;          // of the first byte in the scanned text
  size_t length = 0;
  const char* text = nullptr;  // points into the scanned text
  bool unterminated = false;   // a quoted text that runs to the end
  char quote = 0;              // the quote character of a quoted text

  std::string copy() const { return std::string(text == nullptr ? "" : text, length); }
  bool is(char punctuation) const { return type == kTokenPunctuation && text[0] == punctuation; }
};

class QeScanner {
 public:
  QeScanner(const char* text, size_t length, char literalQuote = '\'', char identifierQuote = '"',
            char thirdQuote = '`');

  QeToken next();
  QeToken peek();
  size_t position() const { return position_; }
  void setPosition(size_t position) { position_ = position < length_ ? position : length_; }

  // True when token is a word equal to the first word of phrase (case
  // ignored) and the following tokens are the phrase's further words
  // ("FOR UPDATE", "WHERE CURRENT OF"); on a match those tokens are consumed.
  bool isEqualCi(const QeToken& token, const char* phrase);

 private:
  bool isQuote(char c) const { return c != 0 && (c == quotes_[0] || c == quotes_[1] || c == quotes_[2]); }

  const char* text_;
  size_t length_;
  size_t position_ = 0;
  char quotes_[3];
};
