// Two tools for a driver's own escape expansion. copyEscapeArgument copies
// the arguments of a function escape into the native form being written.
// processOuterJoinEscape rewrites an {oj ...} escape into an older join
// syntax for data sources without LEFT/RIGHT OUTER JOIN: the join becomes a
// FROM list and its ON condition moves into the statement's WHERE clause,
// the outer side marked in one of four ways:
//   kOuterJoinPlusMarks   " (+)" on the outer side of every predicate
//   kOuterJoinStarEquals  "*=" (left) or "=*" (right) for each "="
//   kOuterJoinOuterGroup  the inner table as ", OUTER (table)"
//   kOuterJoinFirstPlusMark  as the first, for the first predicate only
// A FULL OUTER JOIN has no older form: it stays as written where the data
// source takes it, and is refused (6022) where it does not.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qe_status.h"

class BaseConnection;

enum BaseOuterJoinStyle : int {
  kOuterJoinPlusMarks = 0,
  kOuterJoinStarEquals = 1,
  kOuterJoinOuterGroup = 2,
  kOuterJoinFirstPlusMark = 3,
};

struct BaseOuterJoinOptions {
  // The connection's flag for full outer joins.
  bool fullOuterJoins = false;
  // WorkArounds 0x40000: the joins are rewritten in the order first found,
  // without looking for joins again in the rewritten text.
  bool noRescan = false;
  // Words that end a WHERE clause besides GROUP BY, HAVING, ORDER BY and
  // UNION (and a parenthesis closing the clause's level).
  std::vector<std::string> clauseKeywords;
};

// body is the escape's text after "oj"; following the statement's text
// after the escape, whose WHERE clause receives the join conditions.
// output receives the rewritten join and the rewritten following text.
// Refusals (42000): 6046 no LEFT, RIGHT or FULL OUTER JOIN in the body,
// 6047 a join without its ON, 6022 a full outer join the data source lacks.
[[nodiscard]] QeStatus baseProcessOuterJoinEscape(const std::string& body, const std::string& following, int style,
                                                  const BaseOuterJoinOptions& options, std::string* output);

// Flags of baseCopyEscapeArgument, in the order they act.
enum BaseCopyArgumentFlag : uint32_t {
  kCopyOpenFirst = 0x1,       // "(" first
  kCopyCommaFirst = 0x10,     // "," first
  kCopyParenthesised = 0x2,   // "(" before the arguments and ")" after them
  kCopyNoArgument = 0x20,     // copy none
  kCopyRaw = 0x40,            // escapes inside the arguments stay unexpanded
  kCopyCloseAfter = 0x4,      // ")" after
  kCopyMustEnd = 0x8,         // the rest of the escape is one token, consumed
};

// Copies `count` arguments from `remaining` (the function escape's text
// from its "(" or the "," before the next argument) into `output`, by the
// flags; `remaining` keeps what follows the last argument copied. Escapes
// inside the arguments are expanded through the connection unless kCopyRaw.
// Refusals (42000): 6040 fewer arguments than `count`, 6041 more than one
// token after them with kCopyMustEnd.
[[nodiscard]] QeStatus baseCopyEscapeArgument(std::string* output, std::string* remaining, int count, uint32_t flags,
                                              BaseConnection* connection);
