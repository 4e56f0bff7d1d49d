// The base layer's scan of statement texts: verbs, markers and clauses, the
// FOR UPDATE and WHERE CURRENT OF positions. Works on tokens: words,
// quoted texts (hidden as a whole) and single punctuation characters.
#include "base_sql_string.h"

#include <cctype>

#include "qe_text.h"

namespace {

// Splits a statement into tokens and reads its verb, markers and clauses from them without a real
// parse. getVerb looks only at the start of the text and keeps its answer, while scanSql walks all
// the tokens and resets its own results on each call. stripForUpdate cuts at the offsets scanSql
// found, so the scan has to come first. A dot belongs to a word, so owner.table is one token and
// matches no keyword.
bool isWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_' || c == '$' || c == '#' || c == '.' || u >= 0x80;
}

struct VerbName {
  const char* word;
  QeSqlVerb verb;
};
constexpr VerbName kVerbs[] = {{"ALTER", kVerbAlter},   {"CREATE", kVerbCreate}, {"DELETE", kVerbDelete},
                               {"DROP", kVerbDrop},     {"GRANT", kVerbGrant},   {"INSERT", kVerbInsert},
                               {"REVOKE", kVerbRevoke}, {"SELECT", kVerbSelect}, {"UPDATE", kVerbUpdate}};

struct KindName {
  const char* word;
  BaseObjectKind kind;
};
constexpr KindName kKinds[] = {
    {"TABLE", kObjectTable}, {"INDEX", kObjectIndex}, {"VIEW", kObjectView}, {"SYNONYM", kObjectSynonym}};

}  // namespace

std::vector<BaseSqlString::Token> BaseSqlString::tokens() const {
  std::vector<Token> result;
  size_t i = 0;
  size_t n = text_.size();
  while (i < n) {
    char c = text_[i];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
    } else if (isQuote(c)) {
      // A doubled quote closes one token and opens the next at once: 'it''s' becomes two quoted
      // tokens, and its content stays hidden.
      size_t start = i++;
      while (i < n && text_[i] != c) ++i;
      if (i < n) ++i;  // an unclosed quote runs to the end
      result.push_back({start, i - start, false});
    } else if (isWordChar(c)) {
      size_t start = i;
      while (i < n && isWordChar(text_[i])) ++i;
      result.push_back({start, i - start, true});
    } else {
      result.push_back({i, 1, false});
      ++i;
    }
  }
  return result;
}

QeSqlVerb BaseSqlString::getVerb() {
  // kVerbNone and kVerbOther differ from kVerbUnknown, so even a text without a known verb is
  // examined only once.
  if (verb_ != kVerbUnknown) return verb_;
  std::vector<Token> list = tokens();
  size_t i = 0;
  while (i < list.size() && !list[i].word && text_[list[i].offset] == '(') ++i;
  verb_ = kVerbNone;
  objectKind_ = kObjectNone;
  if (i >= list.size() || !list[i].word) return verb_;
  std::string first = text_.substr(list[i].offset, list[i].length);
  verb_ = kVerbOther;
  for (const VerbName& name : kVerbs) {
    if (strEqualCi(first.c_str(), name.word)) verb_ = name.verb;
  }
  // Only the word right after the verb counts: "DROP TABLE t" gives kObjectTable, "SELECT a" gives
  // kObjectOther, and "SELECT * FROM t" stays at kObjectNone because the star is not a word.
  if (i + 1 < list.size() && list[i + 1].word) {
    std::string second = text_.substr(list[i + 1].offset, list[i + 1].length);
    objectKind_ = kObjectOther;
    for (const KindName& name : kKinds) {
      if (strEqualCi(second.c_str(), name.word)) objectKind_ = name.kind;
    }
  }
  return verb_;
}

QeStatus BaseSqlString::scanSql() {
  getVerb();
  markers_.clear();
  // Zero means not found, since neither clause begins a statement.
  forUpdate_ = forUpdateEnd_ = currentOf_ = 0;
  currentOfCursor_.clear();
  groupBy_ = union_ = intersect_ = having_ = multiTable_ = false;
  std::vector<Token> list = tokens();
  auto wordIs = [&](size_t index, const char* word) {
    return index < list.size() && list[index].word &&
           strEqualCi(text_.substr(list[index].offset, list[index].length).c_str(), word);
  };
  int depth = 0;
  bool inFrom = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const Token& token = list[i];
    char c = text_[token.offset];
    if (!token.word) {
      // Markers are collected before the depth test, so those inside parentheses count too.
      if (c == '?') markers_.push_back(token.offset);
      if (c == '(') ++depth;
      if (c == ')') --depth;
      // "FROM a, b" sets the flag; "FROM f(a, b)" does not, and the commas of the select list come
      // before inFrom is set.
      if (c == ',' && inFrom && depth == 0) multiTable_ = true;
      continue;
    }
    // Words in parentheses are skipped, so a subquery's FROM or GROUP BY does not affect the outer
    // statement's flags.
    if (depth != 0) continue;
    if (wordIs(i, "FROM")) inFrom = true;
    else if (wordIs(i, "WHERE") || wordIs(i, "ORDER") || wordIs(i, "GROUP") || wordIs(i, "HAVING") ||
             wordIs(i, "UNION") || wordIs(i, "FOR"))
      inFrom = false;
    if (inFrom && wordIs(i, "JOIN")) multiTable_ = true;
    if (wordIs(i, "GROUP") && wordIs(i + 1, "BY")) groupBy_ = true;
    if (wordIs(i, "UNION")) union_ = true;
    if (wordIs(i, "INTERSECT")) intersect_ = true;
    if (wordIs(i, "HAVING")) having_ = true;
    if (forUpdate_ != 0 && forUpdateEnd_ == 0 &&
        (wordIs(i, "ORDER") || wordIs(i, "GROUP") || wordIs(i, "HAVING") || wordIs(i, "WHERE") || wordIs(i, "UNION")))
      forUpdateEnd_ = token.offset;
    if (wordIs(i, "FOR") && wordIs(i + 1, "UPDATE")) forUpdate_ = token.offset;
    if (wordIs(i, "WHERE") && wordIs(i + 1, "CURRENT") && wordIs(i + 2, "OF") && i + 3 < list.size()) {
      // The position is that of CURRENT, not WHERE. A quoted cursor name keeps its quotes, because
      // the token includes them.
      currentOf_ = list[i + 1].offset;
      currentOfCursor_ = text_.substr(list[i + 3].offset, list[i + 3].length);
    }
  }
  return kQeSuccess;
}

void BaseSqlString::stripForUpdate() {
  if (forUpdate_ == 0) return;
  size_t end = forUpdate_;
  while (end > 0 && std::isspace(static_cast<unsigned char>(text_[end - 1])) != 0) --end;
  // In "SELECT a FROM t FOR UPDATE OF a ORDER BY a" the clause starts at 16 and ORDER at 32; end
  // moves back to 15, and the 17 characters from there become one space.
  if (forUpdateEnd_ > forUpdate_) {
    text_.replace(end, forUpdateEnd_ - end, " ");
    forUpdateEnd_ = 0;
  } else {
    text_.resize(end);
  }
}

void BaseSqlString::addForUpdate() {
  // The added 1 steps over the space, so the offset points at the F of FOR.
  forUpdate_ = text_.size() + 1;
  text_ += " FOR UPDATE";
}
