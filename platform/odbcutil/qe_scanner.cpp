// The token rules: a word starts with a letter, "_", "#", "$", "@" or a byte
// above 127 and goes on with those and digits; a number starts with a digit
// (or a point before a digit) and takes digits, points and an exponent.
#include "qe_scanner.h"

#include <cstring>
#include <vector>

#include "qe_text.h"

namespace {

// Walks counted SQL text one token at a time, keeping its place in position_. The first character
// after white space picks the token type, and a loop for that type then finds the end. Tokens
// point into the caller's text, so that text must outlive them. Looking ahead and matching phrases
// both run next and put position_ back when the tokens are not to be consumed.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool startsWord(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '#' || u == '$' || u == '@' || u >= 0x80;
}

bool continuesWord(char c) { return startsWord(c) || isDigit(c); }

}  // namespace

QeScanner::QeScanner(const char* text, size_t length, char literalQuote, char identifierQuote, char thirdQuote)
    : text_(text == nullptr ? "" : text), length_(text == nullptr ? 0 : length),
      quotes_{literalQuote, identifierQuote, thirdQuote} {}

QeToken QeScanner::next() {
  size_t at = position_;
  while (at < length_ && isSpace(text_[at])) ++at;
  QeToken token;
  token.offset = at;
  token.text = text_ + at;
  // At the end the token keeps its default type kTokenEnd and length 0, and further calls return
  // the same again.
  if (at >= length_) {
    position_ = length_;
    return token;
  }
  char c = text_[at];
  size_t end = at + 1;
  if (isQuote(c)) {
    token.type = kTokenQuoted;
    token.quote = c;
    // Assumed until a closing quote is found, so text that runs out leaves it set.
    token.unterminated = true;
    while (end < length_) {
      if (text_[end] == c) {
        // The pair is tested before the close: 'a''b' is one token of 6 bytes, while 'a'' ends in
        // a pair and stays unterminated.
        if (end + 1 < length_ && text_[end + 1] == c) {
          end += 2;  // a doubled quote stands for itself
          continue;
        }
        ++end;
        token.unterminated = false;
        break;
      }
      ++end;
    }
  } else if (startsWord(c)) {
    token.type = kTokenWord;
    while (end < length_ && continuesWord(text_[end])) ++end;
  } else if (isDigit(c) || (c == '.' && at + 1 < length_ && isDigit(text_[at + 1]))) {
    token.type = kTokenNumber;
    while (end < length_ && (isDigit(text_[end]) || text_[end] == '.')) ++end;
    // The exponent is taken only if a digit follows it. 1e+5 is one number, but 1em gives the
    // number 1 and then the word em.
    if (end < length_ && (text_[end] == 'e' || text_[end] == 'E')) {
      size_t exponent = end + 1;
      if (exponent < length_ && (text_[exponent] == '+' || text_[exponent] == '-')) ++exponent;
      if (exponent < length_ && isDigit(text_[exponent])) {
        end = exponent;
        while (end < length_ && isDigit(text_[end])) ++end;
      }
    }
  } else {
    token.type = kTokenPunctuation;
  }
  token.length = end - at;
  position_ = end;
  return token;
}

QeToken QeScanner::peek() {
  size_t saved = position_;
  QeToken token = next();
  position_ = saved;
  return token;
}

// The position must stand just after token, as next leaves it; after a peek, the first token read
// here would be token itself again. Quoted tokens do not match, even if their content equals the
// word.
bool QeScanner::isEqualCi(const QeToken& token, const char* phrase) {
  std::vector<std::string> words;
  const char* at = phrase;
  while (*at != '\0') {
    while (*at == ' ') ++at;
    const char* start = at;
    while (*at != '\0' && *at != ' ') ++at;
    if (at > start) words.emplace_back(start, static_cast<size_t>(at - start));
  }
  if (words.empty() || token.type != kTokenWord ||
      strCompareCi(token.text, token.length, words[0].data(), words[0].size()) != 0)
    return false;
  size_t saved = position_;
  for (size_t i = 1; i < words.size(); ++i) {
    QeToken more = next();
    if (more.type != kTokenWord || strCompareCi(more.text, more.length, words[i].data(), words[i].size()) != 0) {
      // A partial match gives back what it read: for FOR UPDATE against "FOR READ ONLY", UPDATE is
      // still the next token.
      position_ = saved;
      return false;
    }
  }
  return true;
}
