// The statement text as the base layer sees it before the engine parses it:
// its verb, the kind of object a DDL statement names, the offsets of its "?"
// markers, FOR UPDATE and WHERE CURRENT OF, and the clauses that make a
// SELECT unsuitable for an updatable cursor. Quoted text (the connection's
// three quote characters) hides markers and keywords. Also the expansion of
// the ODBC escape clauses ({d ...}, {fn ...}, {oj ...}, {call ...} ...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qe_status.h"

enum QeSqlVerb : int32_t {
  kVerbUnknown = 0,
  kVerbAlter = 1,
  kVerbCreate = 2,
  kVerbDelete = 3,
  kVerbDrop = 4,
  kVerbGrant = 5,
  kVerbInsert = 6,
  kVerbRevoke = 7,
  kVerbSelect = 8,
  kVerbUpdate = 9,
  kVerbOther = 10,
  kVerbNone = 11,
};

enum BaseObjectKind : int32_t {
  kObjectTable = 1,
  kObjectIndex = 2,
  kObjectView = 3,
  kObjectSynonym = 4,
  kObjectOther = 5,
  kObjectNone = 6,
};

class BaseSqlString {
 public:
  explicit BaseSqlString(std::string text = std::string()) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  // The verb, from the first word after any opening parentheses.
  QeSqlVerb getVerb();
  BaseObjectKind objectKind() { getVerb(); return objectKind_; }
  void setQuoteChars(char literal, char identifier, char third) {
    quotes_[0] = literal;
    quotes_[1] = identifier;
    quotes_[2] = third;
  }
  // Finds the markers, FOR UPDATE, WHERE CURRENT OF and the clause flags.
  QeStatus scanSql();
  // Takes out the FOR UPDATE [OF ...] clause; clauses after it stay.
  void stripForUpdate();
  void addForUpdate();

  const std::vector<size_t>& markerOffsets() const { return markers_; }
  size_t forUpdatePosition() const { return forUpdate_; }
  size_t currentOfPosition() const { return currentOf_; }
  const std::string& currentOfCursor() const { return currentOfCursor_; }
  bool hasGroupBy() const { return groupBy_; }
  bool hasUnion() const { return union_; }
  bool hasIntersect() const { return intersect_; }
  bool hasHaving() const { return having_; }
  bool hasMultipleTables() const { return multiTable_; }

 private:
  struct Token {
    size_t offset;
    size_t length;
    bool word;
  };
  std::vector<Token> tokens() const;
  bool isQuote(char c) const { return c != 0 && (c == quotes_[0] || c == quotes_[1] || c == quotes_[2]); }

  std::string text_;
  QeSqlVerb verb_ = kVerbUnknown;
  BaseObjectKind objectKind_ = kObjectNone;
  char quotes_[3] = {'\'', '"', '`'};
  std::vector<size_t> markers_;
  size_t forUpdate_ = 0;
  size_t forUpdateEnd_ = 0;  // where the clause after FOR UPDATE starts (0: it runs to the end)
  size_t currentOf_ = 0;
  std::string currentOfCursor_;
  bool groupBy_ = false;
  bool union_ = false;
  bool intersect_ = false;
  bool having_ = false;
  bool multiTable_ = false;
};

// Rewrites the ODBC escape clauses of `text`: each is checked (the shape of
// a date, time or timestamp literal, a known scalar function) and the
// connection writes its own form of the dates, times, timestamps, scalar
// functions and LIKE escapes; {oj ...} becomes the join it holds and
// {[?=]call p(...)} a CALL. Without a connection the escapes are only
// stripped of their braces: literals in quotes, {fn f(x)} as f(x) and
// {escape 'c'} as an ESCAPE clause. Text inside quotes is left alone. Fails
// with 42000 on an unknown or unclosed escape, or the connection's failure.
struct BaseEscapeResult {
  bool procedureWithReturn = false;
  bool parametersInEscapes = false;
};
class BaseConnection;
QeStatus baseExpandEscapes(const std::string& text, std::string& out, BaseEscapeResult& result,
                           BaseConnection* connection = nullptr);
