// The outer-join escape rewritten into the older join syntaxes. The body
// and the text after the escape are worked on as tokens that remember
// whether white space stood before them, so that the rewritten text keeps
// the application's spacing where it is not changed.
#include <cstring>

#include "base_error.h"
#include "base_escape_tools.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

constexpr uint16_t kUnsupportedEscape = 6022;
constexpr uint16_t kNoOuterJoin = 6046;
constexpr uint16_t kNoOn = 6047;

struct Token {
  std::string text;
  QeTokenType type = kTokenWord;
  bool spaceBefore = true;
};
using Tokens = std::vector<Token>;

// Two-character comparison operators are one token here.
Tokens tokenize(const std::string& text) {
  Tokens tokens;
  QeScanner scanner(text.data(), text.size(), '\'', '`', '"');
  size_t end = 0;
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) {
    bool joined = !tokens.empty() && token.offset == end && token.type == kTokenPunctuation &&
                  tokens.back().type == kTokenPunctuation && tokens.back().text.size() == 1 &&
                  std::strchr("<>!", tokens.back().text[0]) != nullptr && std::strchr("=>", token.text[0]) != nullptr &&
                  !(tokens.back().text[0] == '>' && token.text[0] == '>');
    if (joined) {
      tokens.back().text += token.text[0];
    } else {
      tokens.push_back({token.copy(), token.type, token.offset > end});
    }
    end = token.offset + token.length;
  }
  return tokens;
}

std::string joined(const Tokens& tokens) {
  std::string text;
  for (const Token& token : tokens) {
    if (!text.empty() && token.spaceBefore) text += ' ';
    text += token.text;
  }
  return text;
}

bool isWord(const Tokens& tokens, size_t at, const char* word) {
  return at < tokens.size() && tokens[at].type == kTokenWord && strEqualCi(tokens[at].text.c_str(), word);
}

bool isPunctuation(const Token& token, const char* text) { return token.type == kTokenPunctuation && token.text == text; }

enum JoinKind { kNoJoin, kLeft, kRight, kFull };

// The outer join whose three keywords start at `at`.
JoinKind joinAt(const Tokens& tokens, size_t at) {
  if (!isWord(tokens, at + 1, "OUTER") || !isWord(tokens, at + 2, "JOIN")) return kNoJoin;
  if (isWord(tokens, at, "LEFT")) return kLeft;
  if (isWord(tokens, at, "RIGHT")) return kRight;
  if (isWord(tokens, at, "FULL")) return kFull;
  return kNoJoin;
}

Token inserted(const char* text, QeTokenType type = kTokenPunctuation) { return {text, type, true}; }

void append(Tokens* to, const Tokens& from, size_t begin, size_t end) {
  to->insert(to->end(), from.begin() + static_cast<long>(begin), from.begin() + static_cast<long>(end));
}

bool isComparison(const Token& token) {
  static const char* const kOperators[] = {"=", ">=", "<=", ">", "<", "!=", "<>"};
  for (const char* op : kOperators)
    if (isPunctuation(token, op)) return true;
  return false;
}

// The search condition with its outer side marked by the style.
Tokens markedCondition(const Tokens& condition, JoinKind kind, int style) {
  Tokens out;
  bool onlyFirst = style == kOuterJoinFirstPlusMark;
  bool marked = false;
  int depth = 0;
  // A predicate ends before AND or OR at its level and at the end; its
  // outer side is marked after it unless it ends in a literal or
  // punctuation.
  auto endPredicate = [&]() {
    if (kind != kLeft || out.empty() || (onlyFirst && marked)) return;
    QeTokenType last = out.back().type;
    if (last == kTokenQuoted || last == kTokenNumber || last == kTokenPunctuation) return;
    out.push_back(inserted("(+)"));
    marked = true;
  };
  for (const Token& token : condition) {
    if (isPunctuation(token, "(")) ++depth;
    if (isPunctuation(token, ")")) --depth;
    bool connective = depth == 0 && token.type == kTokenWord &&
                      (strEqualCi(token.text.c_str(), "AND") || strEqualCi(token.text.c_str(), "OR"));
    if (style == kOuterJoinStarEquals) {
      if (isPunctuation(token, "=")) {
        out.push_back({kind == kLeft ? "*=" : "=*", kTokenPunctuation, token.spaceBefore});
        continue;
      }
    } else if (connective) {
      endPredicate();
    } else if (kind == kRight && isComparison(token) && !(onlyFirst && marked)) {
      out.push_back(inserted("(+)"));
      marked = true;
    }
    out.push_back(token);
  }
  if (style != kOuterJoinStarEquals) endPredicate();
  return out;
}

bool endsClause(const Tokens& tokens, size_t at, const BaseOuterJoinOptions& options) {
  if ((isWord(tokens, at, "GROUP") || isWord(tokens, at, "ORDER")) && isWord(tokens, at + 1, "BY")) return true;
  if (isWord(tokens, at, "HAVING") || isWord(tokens, at, "UNION")) return true;
  for (const std::string& keyword : options.clauseKeywords)
    if (isWord(tokens, at, keyword.c_str())) return true;
  return false;
}

// Puts the condition into the WHERE clause of `following` at its level:
// before the old condition (which is parenthesised), or as a new WHERE
// clause where the clause would stand.
void moveIntoWhere(Tokens condition, Tokens* following, const BaseOuterJoinOptions& options) {
  condition.front().spaceBefore = true;
  int depth = 0;
  size_t where = std::string::npos;
  size_t stop = following->size();
  for (size_t i = 0; i < following->size(); ++i) {
    const Token& token = (*following)[i];
    if (isPunctuation(token, "(")) ++depth;
    if (isPunctuation(token, ")") && --depth < 0) {
      stop = i;
      break;
    }
    if (depth != 0) continue;
    if (endsClause(*following, i, options)) {
      stop = i;
      break;
    }
    if (where == std::string::npos && isWord(*following, i, "WHERE")) where = i;
  }
  Tokens out;
  if (where == std::string::npos) {
    append(&out, *following, 0, stop);
    out.push_back(inserted("WHERE", kTokenWord));
    append(&out, condition, 0, condition.size());
  } else {
    append(&out, *following, 0, where + 1);
    append(&out, condition, 0, condition.size());
    out.push_back(inserted("AND", kTokenWord));
    out.push_back(inserted("("));
    size_t first = out.size();
    append(&out, *following, where + 1, stop);
    if (out.size() > first) out[first].spaceBefore = false;
    out.push_back({")", kTokenPunctuation, false});
  }
  append(&out, *following, stop, following->size());
  *following = std::move(out);
}

QeStatus refuse(uint16_t message) {
  addOdbcError(kState42000, message);
  return kQeFailure;
}

// Rewrites the join whose keywords start at `at`; `resume` is where the
// search for the next join may go on.
QeStatus rewriteOuterJoin(Tokens* body, size_t at, JoinKind kind, int style, Tokens* following,
                          const BaseOuterJoinOptions& options, size_t* resume) {
  const Tokens& tokens = *body;
  // This join's ON: each join nested in its right operand takes the first
  // ON after it.
  size_t on = std::string::npos;
  int nested = 0;
  for (size_t i = at + 3; i < tokens.size() && on == std::string::npos; ++i) {
    if (joinAt(tokens, i) != kNoJoin) {
      ++nested;
      i += 2;
    } else if (isWord(tokens, i, "ON") && nested-- == 0) {
      on = i;
    }
  }
  if (on == std::string::npos) return refuse(kNoOn);
  // The condition runs to the next join or ON of an enclosing join, or to
  // a parenthesis that closes its level.
  size_t end = on + 1;
  for (int depth = 0; end < tokens.size(); ++end) {
    if (joinAt(tokens, end) != kNoJoin || isWord(tokens, end, "ON")) break;
    if (isPunctuation(tokens[end], "(")) ++depth;
    if (isPunctuation(tokens[end], ")") && --depth < 0) break;
  }
  Tokens condition(tokens.begin() + static_cast<long>(on + 1), tokens.begin() + static_cast<long>(end));
  if (condition.empty()) return refuse(kNoOn);
  Tokens out;
  if (style == kOuterJoinOuterGroup) {
    // The inner table in an OUTER group; a right join's inner table is
    // everything before the keywords, which then follows the other one.
    bool right = kind == kRight;
    size_t innerBegin = right ? 0 : at + 3;
    size_t innerEnd = right ? at : on;
    if (right) {
      append(&out, tokens, at + 3, on);
    } else {
      append(&out, tokens, 0, at);
    }
    out.push_back({",", kTokenPunctuation, false});
    out.push_back(inserted("OUTER", kTokenWord));
    out.push_back(inserted("("));
    size_t first = out.size();
    append(&out, tokens, innerBegin, innerEnd);
    if (out.size() > first) out[first].spaceBefore = false;
    out.push_back({")", kTokenPunctuation, false});
    *resume = out.size();
  } else {
    append(&out, tokens, 0, at);
    out.push_back({",", kTokenPunctuation, false});
    *resume = out.size();
    append(&out, tokens, at + 3, on);
    condition = markedCondition(condition, kind, style);
  }
  append(&out, tokens, end, tokens.size());
  *body = std::move(out);
  moveIntoWhere(std::move(condition), following, options);
  return kQeSuccess;
}

}  // namespace

QeStatus baseProcessOuterJoinEscape(const std::string& bodyText, const std::string& followingText, int style,
                                    const BaseOuterJoinOptions& options, std::string* output) {
  Tokens body = tokenize(bodyText);
  Tokens following = tokenize(followingText);
  bool found = false;
  for (size_t i = 0; i < body.size(); ++i) {
    JoinKind kind = joinAt(body, i);
    if (kind == kFull && !options.fullOuterJoins) return refuse(kUnsupportedEscape);
    found = found || kind != kNoJoin;
  }
  if (!found) return refuse(kNoOuterJoin);
  size_t from = 0;
  for (;;) {
    size_t at = from;
    JoinKind kind = kNoJoin;
    // A full outer join is the data source's own and stays.
    for (; at < body.size(); ++at) {
      kind = joinAt(body, at);
      if (kind == kLeft || kind == kRight) break;
    }
    if (at >= body.size()) break;
    size_t resume = 0;
    if (rewriteOuterJoin(&body, at, kind, style, &following, options, &resume) != kQeSuccess) return kQeFailure;
    from = options.noRescan ? resume : 0;
  }
  *output = joined(body);
  if (!following.empty()) *output += (following.front().spaceBefore ? " " : "") + joined(following);
  return kQeSuccess;
}
