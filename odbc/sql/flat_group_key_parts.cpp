// Replacing the parts of an expression that equal group keys: the tokens
// with the binding strength of the operator on each side of each token.
#include "flat_group_key_parts.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "flat_parse_table.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

// Binding strengths as the operator table numbers them: 1 binds tightest.
constexpr int kBoundary = 99;  // "(", ",", the ends, CASE words: nothing binds across
constexpr int kUnaryStrength = 1;
constexpr int kNotStrength = 5;

struct Token {
  std::string normalised;
  size_t offset = 0;
  size_t end = 0;
  int leftStrength = 0;   // how the operator before this token binds (kBoundary: none)
  int rightStrength = 0;  // how an operator starting at this token binds (0: none)
  bool matchable = true;  // outside aggregate arguments and subqueries
};

bool wordIs(const QeToken& token, const char* word) {
  return token.type == kTokenWord && strCompareCi(token.text, token.length, word, std::strlen(word)) == 0;
}

bool isAggregateName(const QeToken& token) {
  for (const char* name : {"SUM", "MIN", "MAX", "AVG", "COUNT"})
    if (wordIs(token, name)) return true;
  return false;
}

bool isAny(const QeToken& token, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (wordIs(token, word)) return true;
  return false;
}

// The tokens with their binding strengths; *loosest is the loosest binary
// operator outside parentheses (0 when there is none).
std::vector<Token> analyse(const std::string& text, int* loosest) {
  std::vector<QeToken> raw;
  QeScanner scanner(text.c_str(), text.size());
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) raw.push_back(token);
  std::vector<Token> tokens(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    std::string part = raw[i].copy();
    if (raw[i].type == kTokenWord)
      for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    tokens[i].normalised = part;
    tokens[i].offset = raw[i].offset;
    tokens[i].end = raw[i].offset + raw[i].length;
  }
  *loosest = 0;
  bool expectOperand = true;
  int depth = 0;
  int before = kBoundary;  // the strength binding to the left of the next token
  for (size_t i = 0; i < raw.size();) {
    const QeToken& token = raw[i];
    tokens[i].leftStrength = before;
    if (token.is('(') && i + 1 < raw.size() && wordIs(raw[i + 1], "SELECT")) {
      // A subquery is one operand whose inside is its own.
      size_t j = i + 1;
      for (int inner = 1; j < raw.size() && inner > 0; ++j) {
        if (raw[j].is('(')) ++inner;
        if (raw[j].is(')')) --inner;
        tokens[j].matchable = false;
      }
      i = j;
      expectOperand = false;
      before = 0;
      continue;
    }
    if (token.is('(') || token.is(',') || isAny(token, {"CASE", "WHEN", "THEN", "ELSE"})) {
      tokens[i].rightStrength = kBoundary;
      depth += token.is('(') ? 1 : 0;
      expectOperand = true;
      before = kBoundary;
      ++i;
      continue;
    }
    if (token.is(')') || wordIs(token, "END")) {
      tokens[i].rightStrength = kBoundary;
      depth -= token.is(')') ? 1 : 0;
      expectOperand = false;
      before = 0;
      ++i;
      continue;
    }
    if (expectOperand) {
      if (token.is('-') || token.is('+') || wordIs(token, "NOT")) {
        before = wordIs(token, "NOT") ? kNotStrength : kUnaryStrength;
        ++i;
        continue;
      }
      expectOperand = false;
      before = 0;
      if (isAggregateName(token) && i + 1 < raw.size() && raw[i + 1].is('(')) {
        size_t j = i + 2;
        for (int inner = 1; j < raw.size() && inner > 0; ++j) {
          if (raw[j].is('(')) ++inner;
          if (raw[j].is(')')) --inner;
          tokens[j - 1].matchable = false;
        }
        tokens[i].matchable = false;
        i = j;
        continue;
      }
      ++i;
      continue;
    }
    // After an operand: a binary operator, which may take several tokens.
    size_t position = token.offset;
    int op = flatFindBinaryOperator(text.c_str(), &position);
    if (op < 0) {
      tokens[i].rightStrength = isAny(token, {"ASC", "DESC"}) ? kBoundary : 0;
      before = 0;
      ++i;
      continue;
    }
    int strength = flatOperator(op).flags & kOpPrecedenceMask;
    tokens[i].rightStrength = strength;
    if (depth == 0) *loosest = std::max(*loosest, strength);
    size_t j = i + 1;
    while (j < raw.size() && tokens[j].offset < position) tokens[j++].leftStrength = kBoundary;
    i = j;
    // IS NULL and IS NOT NULL take no right operand.
    expectOperand = flatOperator(op).rightType != 0;
    before = strength;
  }
  return tokens;
}

bool equalAt(const std::vector<Token>& tokens, size_t at, const std::vector<Token>& key) {
  if (at + key.size() > tokens.size()) return false;
  for (size_t k = 0; k < key.size(); ++k)
    if (!tokens[at + k].matchable || tokens[at + k].normalised != key[k].normalised) return false;
  return true;
}

}  // namespace

std::string flatReplaceKeyParts(const std::string& text, std::vector<FlatKeyReference> keys) {
  struct Key {
    std::vector<Token> tokens;
    int loosest = 0;
    std::string reference;
  };
  std::vector<Key> parsed;
  for (const FlatKeyReference& key : keys) {
    Key entry;
    entry.tokens = analyse(key.keyText, &entry.loosest);
    entry.reference = key.reference;
    if (entry.tokens.size() > 1 && !entry.reference.empty()) parsed.push_back(std::move(entry));
  }
  if (parsed.empty()) return text;
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const Key& left, const Key& right) { return left.tokens.size() > right.tokens.size(); });
  int unused = 0;
  std::vector<Token> tokens = analyse(text, &unused);
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < tokens.size();) {
    const Key* found = nullptr;
    for (const Key& key : parsed) {
      if (!equalAt(tokens, i, key.tokens) || tokens[i].leftStrength <= key.loosest) continue;
      size_t after = i + key.tokens.size();
      int right = after < tokens.size() ? tokens[after].rightStrength : kBoundary;
      if (right < key.loosest || right == 0) continue;
      found = &key;
      break;
    }
    if (found == nullptr) {
      ++i;
      continue;
    }
    size_t last = i + found->tokens.size() - 1;
    out += text.substr(copied, tokens[i].offset - copied) + found->reference;
    copied = tokens[last].end;
    i = last + 1;
  }
  return out + text.substr(copied);
}
