// The SELECT compiler: reads the query's blocks clause by clause, then
// builds each block's operators (tables joined left-deep, the WHERE filter,
// the projection, DISTINCT) and joins the blocks with union operators; the
// final ORDER BY sorts the whole result.
#include "flat_select_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base_error.h"
#include "flat_expr_compiler.h"
#include "flat_group_by.h"
#include "flat_join_order.h"
#include "flat_op_stream.h"
#include "flat_inmem_lookup.h"
#include "flat_old_outer_join.h"
#include "flat_operators.h"
#include "flat_optimizer.h"
#include "flat_statement_kind.h"
#include "flat_union_types.h"
#include "qe_scanner.h"
#include "qe_text.h"

namespace {

// LEN, MONTH, DAY, YEAR and DAYOFWEEK compute whole numbers: a result column
// that is one of them is described as INTEGER, though the evaluator carries
// it as a double like every number.
void describeWholeNumber(const FlatExpression& expression, FlatColumnDesc* column) {
  const unsigned char* stream = expression.stream();
  // Only a column still typed as a double is changed, and one whose expression has no stream is
  // left alone.
  if (stream == nullptr || column->sqlType != SQL_DOUBLE) return;
  switch (stream[2]) {
    case kOpLen: case kOpMonth: case kOpDay: case kOpYear: case kOpDayOfWeek:
      column->sqlType = SQL_INTEGER;
      column->precision = 10;
      break;
    default:
      break;
  }
}

// The column a select-list item names when it is a column reference alone
// (name, or qualifier "." name; quoted or not); empty otherwise.
std::string plainColumnName(const std::string& item) {
  QeScanner scanner(item.c_str(), item.size(), '\'', '"', '`');
  // NULL scans as a word but is a value, not a column. Single quotes make a string, so only
  // backquotes and double quotes can enclose a name, and the closing quote must be there.
  auto isName = [](const QeToken& token) {
    return (token.type == kTokenWord && strEqualCi(token.copy().c_str(), "NULL") == 0) ||
           (token.type == kTokenQuoted && (token.quote == '`' || token.quote == '"') && !token.unterminated);
  };
  auto nameOf = [](const QeToken& token) {
    std::string text = token.copy();
    return token.type == kTokenQuoted && text.size() >= 2 ? text.substr(1, text.size() - 2) : text;
  };
  QeToken first = scanner.next();
  if (!isName(first)) return std::string();
  QeToken after = scanner.next();
  if (after.type == kTokenEnd) return nameOf(first);
  if (!after.is('.')) return std::string();
  QeToken second = scanner.next();
  if (!isName(second) || scanner.next().type != kTokenEnd) return std::string();
  // The qualifier is dropped: "t.c" gives "c", while "t.c + 1" fails the test for the end of the
  // text and gives the empty string.
  return nameOf(second);
}

// A piece of the text with its offsets, so that callers can cut clauses out of the original by
// start and end. A name in backquotes sets both word and quoted, and its text keeps the quotes.
struct Token {
  std::string text;  // empty at the end of the text
  size_t start = 0;
  size_t end = 0;
  bool word = false;    // a name or keyword
  bool quoted = false;  // a quoted string or name
};

// The cast matters: isalnum is undefined for a negative char, which a letter above 0x7F can be.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

// Returns the token at or after the position and keeps no state, so a caller looks ahead by
// reading from token.end and goes back by reusing an older offset. Each token but the last has at
// least one character, which lets the loops over tokens end. An unterminated quote runs to the end
// of the text.
Token readToken(const std::string& text, size_t position) {
  while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])) != 0) ++position;
  Token token;
  token.start = position;
  if (position >= text.size()) {
    token.end = position;
    return token;
  }
  char first = text[position];
  size_t end = position + 1;
  if (first == '\'' || first == '"' || first == '`') {
    // A doubled quote stands for itself inside the quotes.
    while (end < text.size()) {
      if (text[end] == first) {
        if (end + 1 < text.size() && text[end + 1] == first) {
          end += 2;
          continue;
        }
        ++end;
        break;
      }
      ++end;
    }
    token.quoted = true;
    token.word = first == '`';
  } else if (isWordChar(first)) {
    // A token that begins with a digit also takes in dots, so "1.5" is one token, while "t.c" is
    // three: name, dot, name.
    while (end < text.size() && (isWordChar(text[end]) || (text[end] == '.' && std::isdigit(
                                                               static_cast<unsigned char>(first)) != 0)))
      ++end;
    token.word = std::isdigit(static_cast<unsigned char>(first)) == 0;
  }
  token.end = end;
  token.text = text.substr(position, end - position);
  return token;
}

// The text is compared with its quotes, so a column written `FROM` in backquotes does not pass for
// the keyword.
bool is(const Token& token, const char* keyword) { return token.word && strEqualCi(token.text.c_str(), keyword) != 0; }

bool isOneOf(const Token& token, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (is(token, word)) return true;
  return false;
}

const std::initializer_list<const char*> kClauseWords = {"WHERE", "ORDER", "GROUP", "HAVING", "FOR", "UNION"};
// Words that cannot be a table name or an alias. Without LEFT in this list, "FROM a LEFT JOIN b"
// would give a the alias LEFT.
const std::initializer_list<const char*> kTableEndWords = {"ON",    "LEFT",  "RIGHT", "INNER",  "CROSS",
                                                           "NATURAL", "FULL", "WHERE", "ORDER", "GROUP",
                                                           "HAVING", "FOR",   "UNION"};

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Removes backquotes only; a name in double quotes comes back unchanged.
std::string unquoted(const std::string& name) {
  if (name.size() >= 2 && name.front() == '`' && name.back() == '`') return name.substr(1, name.size() - 2);
  return name;
}

// Whether the token ends an ON condition: a join word or "," (LEFT or
// RIGHT followed by "(" are the functions of those names).
bool endsOnClause(const std::string& text, const Token& token) {
  if (token.text == ",") return true;
  if (!isOneOf(token, {"ON", "LEFT", "RIGHT", "INNER", "CROSS", "NATURAL", "FULL"})) return false;
  return !(isOneOf(token, {"LEFT", "RIGHT"}) && readToken(text, token.end).text == "(");
}

// Cuts one clause: from the position up to the end, a ")" or ";" at depth 0
// or a clause word at depth 0 (in ON mode also a join word), which is left
// unread.
QeStatus collectClause(const std::string& text, size_t* position, std::string* clause, bool onMode = false) {
  // Parentheses hide clause words: in "x IN (SELECT y FROM u WHERE z = 1) ORDER BY x" the inner
  // WHERE is at depth 1 and is passed over, and ORDER ends the clause. Quoted text is a single
  // token, so a parenthesis inside it does not count.
  int depth = 0;
  size_t start = *position, end = *position;
  for (;;) {
    Token token = readToken(text, end);
    if (token.text.empty()) break;
    if (depth == 0 && (token.text == ")" || token.text == ";" || isOneOf(token, kClauseWords) ||
                       (onMode && endsOnClause(text, token)))) {
      end = token.start;
      break;
    }
    if (token.text == "(") ++depth;
    if (token.text == ")") --depth;
    end = token.end;
  }
  *clause = trimmed(text.substr(start, end - start));
  *position = end;
  // Success therefore means a clause with text in it; readBlock relies on this to detect a clause
  // given twice.
  if (clause->empty()) {
    addOdbcError(kState42000, 3905);
    return kQeFailure;
  }
  return kQeSuccess;
}

// Splits a list at the commas of depth 0.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> items;
  int depth = 0;
  size_t start = 0, position = 0;
  for (;;) {
    Token token = readToken(text, position);
    if (token.text.empty()) break;
    if (token.text == "(") ++depth;
    if (token.text == ")") --depth;
    if (depth == 0 && token.text == ",") {
      items.push_back(trimmed(text.substr(start, token.start - start)));
      start = token.end;
    }
    position = token.end;
  }
  items.push_back(trimmed(text.substr(start)));
  return items;
}

// The offsets of the tokens count from the start of the text passed in, so they must be applied to
// that same string.
std::vector<Token> tokensOf(const std::string& text) {
  std::vector<Token> tokens;
  for (size_t position = 0;;) {
    Token token = readToken(text, position);
    if (token.text.empty()) return tokens;
    tokens.push_back(token);
    position = token.end;
  }
}

QeStatus missingClause(const char* word) {
  addOdbcError(kState42000, 3900) << word;
  return kQeFailure;
}

}  // namespace

// One SELECT as text, filled by readBlock and compiled by buildBlock. The vectors tables, outer
// and on have the same length and share their index; the first table has an entry too, with outer
// false and on empty.
struct FlatResultSetGlobalInfo::Block {
  bool distinct = false;
  std::string selectList;
  std::vector<std::pair<std::string, std::string>> tables;  // name, alias
  // For each table after the first: whether LEFT [OUTER] JOIN brought it
  // in, and the ON condition of that join.
  std::vector<bool> outer;
  std::vector<std::string> on;
  std::string where;
  std::string orderBy;
  std::string groupBy;
  std::string having;
  std::string forUpdate;  // the column list of FOR UPDATE OF
};

// Moves *at past the word only if the word is there; otherwise the error names the word that was
// expected.
QeStatus FlatResultSetGlobalInfo::followingWord(size_t* at, const char* word) {
  Token token = readToken(text_, *at);
  if (!is(token, word)) return missingClause(word);
  *at = token.end;
  return kQeSuccess;
}

// Cuts one SELECT into its clauses without compiling them. On success *position is at the token
// that stopped it: the end of the text, a ";" or UNION, which compileQuery then looks at.
QeStatus FlatResultSetGlobalInfo::readBlock(size_t* position, Block* block) {
  Token token = readToken(text_, *position);
  // One opening parenthesis before SELECT is accepted and remembered until its partner turns up
  // among the clauses.
  bool parenthesis = token.text == "(";
  if (parenthesis) token = readToken(text_, token.end);
  if (!is(token, "SELECT")) {
    addOdbcError(kState42000, 3800);
    return kQeFailure;
  }
  size_t listStart = token.end;
  token = readToken(text_, token.end);
  if (is(token, "DISTINCT") || is(token, "ALL")) {
    block->distinct = is(token, "DISTINCT");
    listStart = token.end;
  }
  // The depth keeps the FROM of a subquery in the select list from ending the list.
  int depth = 0;
  for (token = readToken(text_, listStart); !(depth == 0 && is(token, "FROM")); token = readToken(text_, token.end)) {
    if (token.text.empty()) return missingClause("FROM");
    if (token.text == "(") ++depth;
    if (token.text == ")") --depth;
  }
  block->selectList = trimmed(text_.substr(listStart, token.start - listStart));
  if (block->selectList.empty()) {
    addOdbcError(kState42000, 3905);
    return kQeFailure;
  }
  // The FROM list: tables joined by "," or LEFT [OUTER] JOIN; each ON
  // closes the latest LEFT JOIN still open.
  std::vector<size_t> openJoins;
  bool outer = false;
  size_t at = token.end;
  for (;;) {
    token = readToken(text_, at);
    if (!token.word || isOneOf(token, kTableEndWords)) {
      addOdbcError(kState42000, 3909);
      return kQeFailure;
    }
    std::pair<std::string, std::string> table{unquoted(token.text), ""};
    // One token of lookahead decides what follows the table name: options, an alias, ON, or the
    // link to the next table.
    Token next = readToken(text_, token.end);
    if (next.text == "(") {
      // Options for the table's cursor, which takes none (3805).
      size_t end = next.end;
      std::string options;
      if (collectClause(text_, &end, &options) != kQeSuccess) return kQeFailure;
      addOdbcError(kState42000, 3805) << options;
      return kQeFailure;
    }
    if (next.word && !isOneOf(next, kTableEndWords)) {
      table.second = unquoted(next.text);
      next = readToken(text_, next.end);
    }
    // The table is not in the list yet, so size() is the index it is about to get.
    if (outer) openJoins.push_back(block->tables.size());
    block->tables.push_back(table);
    block->outer.push_back(outer);
    block->on.emplace_back();
    // In "a LEFT JOIN b LEFT JOIN c ON x ON y" the open joins are 1 and 2. The first ON takes the
    // latest, so x goes to c and y to b.
    while (is(next, "ON")) {
      if (openJoins.empty()) return missingClause("LEFT OUTER JOIN");
      at = next.end;
      if (collectClause(text_, &at, &block->on[openJoins.back()], true) != kQeSuccess) return kQeFailure;
      openJoins.pop_back();
      next = readToken(text_, at);
    }
    // Goes back to the start of the token, so that one which does not continue the FROM list is
    // read again as a clause word. A join word other than LEFT ends up there as well and gets
    // error 3902.
    at = next.start;
    outer = is(next, "LEFT");
    if (next.text != "," && !outer) break;
    at = next.end;
    if (outer) {
      Token word = readToken(text_, at);
      if (is(word, "OUTER")) word = readToken(text_, word.end);
      if (!is(word, "JOIN")) return missingClause("JOIN");
      at = word.end;
    }
  }
  if (!openJoins.empty()) return missingClause("ON");
  // The clauses, each at most once.
  for (;;) {
    token = readToken(text_, at);
    if (token.text.empty() || token.text == ";" || is(token, "UNION")) break;
    // Clauses may still follow the closing parenthesis, as in "(SELECT a FROM t) ORDER BY a". A
    // second ")" no longer matches here and is reported as unexpected text.
    if (token.text == ")" && parenthesis) {
      parenthesis = false;
      at = token.end;
      continue;
    }
    std::string* target = nullptr;
    at = token.end;
    if (is(token, "WHERE")) {
      target = &block->where;
    } else if (is(token, "ORDER") || is(token, "GROUP")) {
      if (followingWord(&at, "BY") != kQeSuccess) return kQeFailure;
      target = is(token, "ORDER") ? &block->orderBy : &block->groupBy;
    } else if (is(token, "HAVING")) {
      target = &block->having;
    } else if (is(token, "FOR")) {
      if (followingWord(&at, "UPDATE") != kQeSuccess || followingWord(&at, "OF") != kQeSuccess) return kQeFailure;
      target = &block->forUpdate;
    } else {
      addOdbcError(kState42000, 3902) << text_.substr(token.start);
      return kQeFailure;
    }
    // Each clause has its own string, and a filled one means that the clause was already read.
    if (!target->empty()) {
      addOdbcError(kState42000, 3804) << token.text;
      return kQeFailure;
    }
    if (collectClause(text_, &at, target) != kQeSuccess) return kQeFailure;
  }
  if (parenthesis) {
    addOdbcError(kState42000, 3922);
    return kQeFailure;
  }
  *position = token.start;
  return kQeSuccess;
}

// Compiles the select list into the projection. Each item becomes one expression, or one for each
// matching column if it is a star, and columns, expressions and columnNames_ grow together, so one
// index means the same column in all three.
QeStatus FlatResultSetGlobalInfo::parseSelectList(const std::string& text, FlatProjection* projection,
                                                  FlatResultSet* from, const FlatGroupBy* group,
                                                  const std::vector<std::string>& writtenTables) {
  for (const std::string& item : splitList(text)) {
    std::vector<Token> tokens = tokensOf(item);
    if (tokens.empty()) {
      addOdbcError(kState42000, 3905);
      return kQeFailure;
    }
    std::vector<std::pair<std::string, std::string>> expansions;  // text, name
    bool star = tokens.size() == 1 && tokens[0].text == "*";
    bool tableStar = tokens.size() == 3 && tokens[1].text == "." && tokens[2].text == "*";
    if ((star || tableStar) && group != nullptr && group->kind() == kGroupTraditional) {
      // The rows of groups have no table columns to list.
      addOdbcError(kState42000, 3800);
      return kQeFailure;
    }
    if (star || tableStar) {
      std::string table = tableStar ? unquoted(tokens[0].text) : "";
      // Going by written table first gives the columns in FROM order even after the tables were
      // reordered. The names are put in backquotes so that one that is also a keyword, or has
      // unusual characters, still compiles as a name.
      for (const std::string& written : writtenTables)
        for (const FlatColumnDesc& column : from->columns)
          if (strEqualCi(column.table.c_str(), written.c_str()) != 0 &&
              (star || strEqualCi(column.table.c_str(), table.c_str()) != 0))
            expansions.push_back({"`" + column.table + "`.`" + column.name + "`", column.name});
      if (expansions.empty()) {
        addOdbcError(kState42S22, 3903) << table;
        return kQeFailure;
      }
    } else {
      std::string expression = item, name;
      size_t count = tokens.size();
      const Token& last = tokens[count - 1];
      // A last word may be an alias, with or without AS. Without AS the token before it must be
      // able to end an expression and must not be an operator: "price * 2 total" is named total,
      // but in "a AND b" the b is an operand.
      if (count > 1 && last.word) {
        const Token& before = tokens[count - 2];
        if (is(before, "AS") && count > 2) {
          name = unquoted(last.text);
          expression = trimmed(item.substr(0, before.start));
        } else if ((before.word || before.quoted || before.text == ")" || std::isdigit(static_cast<unsigned char>(
                                                                              before.text[0])) != 0) &&
                   parseTable_.isOperator(before.text.c_str(), before.text.size()) == 0) {
          name = unquoted(last.text);
          expression = trimmed(item.substr(0, last.start));
        }
      }
      // Without an alias, a single token names itself, "t.c" is named c, and anything longer takes
      // its whole text as the name.
      if (name.empty()) name = count == 1 ? unquoted(last.text) : (count == 3 && tokens[1].text == "." ? unquoted(last.text) : item);
      expansions.push_back({expression, name});
    }
    for (const auto& [expressionText, name] : expansions) {
      auto expression = std::make_unique<FlatStmtExpression>(&context, &projection->scope);
      // An expression written as a group key reads that key.
      std::string text = group != nullptr ? group->withGroupKeyReferences(expressionText) : expressionText;
      if (flatCompileText(expression.get(), &parseTable_, nullptr, text.c_str()) != kQeSuccess)
        return kQeFailure;
      FlatColumnDesc column;
      column.name = name;
      // Only an ungrouped column reference has a base name; computed items get an empty one from
      // plainColumnName.
      column.baseName = group == nullptr ? plainColumnName(expressionText) : std::string();
      column.sqlType = expression->resultType;
      column.precision = expression->resultLength;
      describeWholeNumber(*expression, &column);
      projection->columns.push_back(column);
      projection->expressions.push_back(std::move(expression));
      columnNames_.push_back(name);
    }
  }
  // Fixed before buildBlock appends columns for sort keys, so those stay behind this count and are
  // not part of the result.
  projection->visibleColumns = projection->columns.size();
  return kQeSuccess;
}

namespace {

// Reads a trailing ASC or DESC off an ORDER BY key.
std::string keyText(const std::string& key, bool* descending) {
  std::vector<Token> tokens = tokensOf(key);
  *descending = false;
  // A lone word is kept as the key, so a column that is itself called DESC can still be sorted by.
  if (tokens.size() > 1 && (is(tokens.back(), "ASC") || is(tokens.back(), "DESC"))) {
    *descending = is(tokens.back(), "DESC");
    return trimmed(key.substr(0, tokens.back().start));
  }
  return key;
}

// A key written as a column position (digits only).
bool isPosition(const std::string& key) {
  // At most five digits, which always fits the long of strtol.
  return !key.empty() && key.size() < 6 && key.find_first_not_of("0123456789") == std::string::npos;
}

// The index of a position key, or -1 when it names no column.
long positionOf(const std::string& key, size_t columnCount) {
  // Positions count from 1 in the text and from 0 here: with three columns "3" gives 2, while "0"
  // and "4" both give -1.
  long index = std::strtol(key.c_str(), nullptr, 10) - 1;
  return index >= 0 && static_cast<size_t>(index) < columnCount ? index : -1;
}

}  // namespace

QeStatus FlatResultSetGlobalInfo::parseForUpdateOf(const std::string& text, const FlatResultSet& from) {
  // Column names separated by blanks or commas, each a column of the FROM tables.
  size_t names = 0;
  // The names are only checked here, not stored; what compileQuery keeps of the clause is the
  // forUpdate_ flag.
  for (const Token& token : tokensOf(text)) {
    if (token.text == ",") continue;
    std::string name = unquoted(token.text);
    bool found = false;
    for (const FlatColumnDesc& column : from.columns) found = found || strEqualCi(column.name.c_str(), name.c_str()) != 0;
    if (!found) {
      addOdbcError(kState42S22, 3903) << name;
      return kQeFailure;
    }
    ++names;
  }
  // A list made of commas alone passes the loop without naming a column.
  if (names == 0) {
    addOdbcError(kState42000, 3858);
    return kQeFailure;
  }
  return kQeSuccess;
}

// Builds the operators from the bottom up and compiles the texts of the block into them. With
// single false, the block belongs to a union, whose ORDER BY is left to compileQuery. The block's
// tables may be reordered, and *result is set only on success.
QeStatus FlatResultSetGlobalInfo::buildBlock(Block* block, bool single, FlatResultSetPtr* result) {
  if (!block->having.empty() && block->groupBy.empty()) {
    addOdbcError(kState42000, 3975);
    return kQeFailure;
  }
  FlatResultSetPtr head;
  // "*" lists the tables' columns in the written order, whatever order the
  // tables are read in.
  std::vector<std::string> writtenTables;
  // Taken before the reordering below, which replaces block->tables. An alias hides the table's
  // own name.
  for (const auto& [name, alias] : block->tables) writtenTables.push_back(alias.empty() ? name : alias);
  bool anyOuter = std::find(block->outer.begin(), block->outer.end(), true) != block->outer.end();
  // A plain text search: a match inside a quoted string counts too, and its only effect here is
  // that the written order is kept.
  bool oldStyleOuter = block->where.find("*=") != std::string::npos || block->where.find("=*") != std::string::npos;
  // The tables are opened as written; their statistics decide the order
  // they are read in.
  std::vector<std::unique_ptr<FlatTableSource>> sources;
  for (const auto& table : block->tables) {
    sources.push_back(catalog_->openTable(table.first));
    if (sources.back() == nullptr) return kQeFailure;
  }
  // Only plain joins are reordered. An outer join keeps unmatched rows of one side, so its tables
  // cannot be swapped freely, and outer and on are indexed by table position. They stay valid
  // after a reordering because without outer joins their entries are all the same.
  if (!anyOuter && !oldStyleOuter && block->forUpdate.empty()) {
    std::vector<FlatJoinTable> planned;
    for (size_t i = 0; i < sources.size(); ++i)
      planned.push_back(flatJoinTableOf(block->tables[i].first, block->tables[i].second, *sources[i]));
    std::vector<std::pair<std::string, std::string>> ordered;
    std::vector<std::unique_ptr<FlatTableSource>> orderedSources;
    // The positions refer to the written lists, so tables and sources are rebuilt in step and stay
    // paired by index.
    for (size_t position : flatJoinOrder(planned, block->where)) {
      ordered.push_back(block->tables[position]);
      orderedSources.push_back(std::move(sources[position]));
    }
    block->tables = std::move(ordered);
    sources = std::move(orderedSources);
  }
  std::vector<FlatJoin*> outerJoins;  // with the index of their table
  for (size_t i = 0; i < block->tables.size(); ++i) {
    const auto& [name, alias] = block->tables[i];
    FlatResultSetPtr access = std::make_unique<FlatTableAccess>(std::move(sources[i]), name, alias);
    if (head == nullptr) {
      head = std::move(access);
      continue;
    }
    // The tree built so far becomes the left side: tables a, b and c give a join of (a join b)
    // with c.
    auto join = std::make_unique<FlatJoin>(std::move(head), std::move(access));
    if (block->outer[i]) {
      join->makeOuter();
      // The join stays at its address while the unique_ptr that owns it moves up the tree, so the
      // plain pointer remains usable; filter, from and group below depend on the same.
      outerJoins.push_back(join.get());
    }
    head = std::move(join);
  }
  FlatFilter* filter = nullptr;
  if (!block->where.empty()) {
    // The filter takes its place in the tree now, but its condition stays empty until the select
    // list and the ON conditions have been compiled.
    auto made = std::make_unique<FlatFilter>(std::move(head));
    filter = made.get();
    attachScope(&filter->scope);
    head = std::move(made);
  }
  // The top of the FROM part, below grouping and projection. Star expansion, the FOR UPDATE check
  // and the join planning further down all work on this part.
  FlatResultSet* from = head.get();
  // Grouping sits between the rows of the FROM tables and the select list,
  // for a GROUP BY and for aggregates over all rows.
  FlatGroupBy* group = nullptr;
  bool grouped = !block->groupBy.empty();
  if (grouped || flatCallsAggregate(block->selectList)) {
    auto made = std::make_unique<FlatGroupBy>(std::move(head), &context, grouped);
    group = made.get();
    attachScope(&group->inputScope);
    attachScope(&group->outputScope);
    if (grouped)
      for (const std::string& item : splitList(block->groupBy))
        if (group->addGroupKey(&parseTable_, item) != kQeSuccess) return kQeFailure;
    head = std::move(made);
  }
  auto projection = std::make_unique<FlatProjection>(std::move(head));
  attachScope(&projection->scope);
  if (group != nullptr) {
    projection->scope.aggregates = group;
    // Without GROUP BY there are no grouped columns, so the scope gets a null pointer although a
    // group operator exists.
    projection->scope.grouped = grouped ? group->groupedColumns() : nullptr;
  }
  // The select list is compiled before the WHERE condition, so that
  // parameter markers are numbered in the order of the text.
  if (parseSelectList(block->selectList, projection.get(), from, group, writtenTables) != kQeSuccess)
    return kQeFailure;
  if (single && !block->forUpdate.empty() && parseForUpdateOf(block->forUpdate, *from) != kQeSuccess)
    return kQeFailure;
  // The ON conditions, in the order of the FROM list.
  size_t joinNumber = 0;
  // outerJoins holds only the outer joins, in table order, so a separate counter pairs them with
  // the tables. With outer false, true, false, true the tables 1 and 3 use the entries 0 and 1.
  for (size_t i = 1; i < block->tables.size(); ++i) {
    if (!block->outer[i]) continue;
    FlatJoin* join = outerJoins[joinNumber++];
    attachJoinScope(join);
    join->onCondition = std::make_unique<FlatStmtExpression>(&context, &join->onScope);
    if (flatCompileText(join->onCondition.get(), &parseTable_, nullptr, block->on[i].c_str()) != kQeSuccess)
      return kQeFailure;
    // A condition has to be a logical value; a number or a text is refused with the condition
    // quoted in the error.
    if (join->onCondition->resultType != SQL_BIT) {
      addOdbcError(kState42000, 3924) << block->on[i];
      return kQeFailure;
    }
  }
  if (filter != nullptr) {
    filter->condition = std::make_unique<FlatStmtExpression>(&context, &filter->scope);
    if (flatCompileText(filter->condition.get(), &parseTable_, nullptr, block->where.c_str()) != kQeSuccess)
      return kQeFailure;
    if (filter->condition->resultType != SQL_BIT) {
      addOdbcError(kState42000, 3924) << block->where;
      return kQeFailure;
    }
    // The old-style outer joins are taken care of first, so that flatPlaceWhereFilter works on
    // what is then left in the filter. With a single table there is no join for them to go to.
    if (block->tables.size() > 1 && flatMoveOldStyleOuterJoins(filter, this) != kQeSuccess) return kQeFailure;
    if (flatPlaceWhereFilter(&context, filter) != kQeSuccess) return kQeFailure;
  }
  // A HAVING implies a group here, since one without GROUP BY was refused at the start. It
  // compiles against the output scope, because it tests finished groups and not input rows.
  if (group != nullptr && !block->having.empty()) {
    group->having = std::make_unique<FlatStmtExpression>(&context, &group->outputScope);
    std::string having = group->withGroupKeyReferences(block->having);
    if (flatCompileText(group->having.get(), &parseTable_, nullptr, having.c_str()) != kQeSuccess)
      return kQeFailure;
    if (group->having->resultType != SQL_BIT) {
      addOdbcError(kState42000, 3924) << block->having;
      return kQeFailure;
    }
  }
  // These steps run only after the WHERE and ON conditions are compiled and placed, since they
  // work on the tree that holds them.
  if (flatPlaceJoinConditions(&context, from) != kQeSuccess) return kQeFailure;
  flatChooseAccessPaths(from, context.flags);
  flatConsiderInMemLookUps(from, &context, &statement()->executions_);
  std::vector<FlatSortKey> keys;
  if (single && !block->orderBy.empty()) {
    for (const std::string& item : splitList(block->orderBy)) {
      bool descending = false;
      std::string key = keyText(item, &descending);
      long index = -1;
      // A number is always taken as a position, and one out of range is an error, not a constant
      // to sort by.
      if (isPosition(key)) {
        index = positionOf(key, columnNames_.size());
        if (index < 0) {
          addOdbcError(kState42000, 3982);
          return kQeFailure;
        }
      }
      // The result names are tried before the expression is compiled, so in "SELECT a AS b FROM t
      // ORDER BY b" the alias wins over a table column b. If two result columns share a name, the
      // first is used.
      for (size_t i = 0; i < columnNames_.size() && index < 0; ++i)
        if (strEqualCi(columnNames_[i].c_str(), unquoted(key).c_str()) != 0) index = static_cast<long>(i);
      if (index < 0) {
        // Any other expression is computed beside the result columns.
        auto expression = std::make_unique<FlatStmtExpression>(&context, &projection->scope);
        std::string text = group != nullptr ? group->withGroupKeyReferences(key) : key;
        if (flatCompileText(expression.get(), &parseTable_, nullptr, text.c_str()) != kQeSuccess)
          return kQeFailure;
        // The index is read before the column is added. It lies at or beyond visibleColumns, and
        // columnNames_ does not grow, so later position keys cannot reach the extra column.
        index = static_cast<long>(projection->columns.size());
        projection->columns.push_back({"", key, expression->resultType, expression->resultLength});
        projection->expressions.push_back(std::move(expression));
      }
      keys.push_back({static_cast<size_t>(index), descending});
    }
  }
  if (group != nullptr) {
    std::vector<const FlatStmtExpression*> readers;
    // Only the visible expressions are handed over as readers, not those added for sorting.
    for (size_t i = 0; i < projection->visibleColumns; ++i) readers.push_back(projection->expressions[i].get());
    group->settleKind(readers);
    // One row needs no order.
    if (group->kind() == kGroupSimple) keys.clear();
  }
  // If the order can be had from the operators below, the keys are cleared and no sort is added.
  // With DISTINCT this is not tried, and the sort goes on top of it instead.
  if (!block->distinct && flatPushOrderBy(projection.get(), keys, context.flags)) keys.clear();
  head = std::move(projection);
  if (block->distinct) head = std::make_unique<FlatDistinct>(std::move(head), context.spill);
  if (!keys.empty()) head = std::make_unique<FlatOrderBy>(std::move(head), std::move(keys), context.spill);
  *result = std::move(head);
  return kQeSuccess;
}

// Compiles a whole query: it splits the text into blocks, checks which clauses may stand where,
// builds each block, joins the results and hands the tree to finishPlan. root_ is emptied first
// and set last, so it stays empty after a failure.
QeStatus FlatResultSetGlobalInfo::compileQuery(const std::string& text, unsigned options) {
  text_ = text;
  options_ = options;
  forUpdate_ = false;
  root_.reset();
  columnNames_.clear();
  subqueries_.clear();
  correlated_ = false;
  outerReads_.clear();
  // Only the outer statement starts the parameter lists afresh; a subquery leaves them alone.
  if (!isSubquery()) {
    parameterTypes_.clear();
    parameterValues_.clear();
  }
  forgetAnswers();
  if (context.createStack() != kQeSuccess) return kQeFailure;
  std::vector<Block> blocks;
  std::vector<bool> unionAll;  // before each block after the first
  size_t position = 0;
  for (;;) {
    blocks.emplace_back();
    // The pointer is used for this call only, as the next emplace_back may move the blocks.
    if (readBlock(&position, &blocks.back()) != kQeSuccess) return kQeFailure;
    Token token = readToken(text_, position);
    if (!is(token, "UNION")) break;
    // ORDER BY applies to the whole union, so it may stand only after the last SELECT; an earlier
    // block that has one is refused.
    if (!blocks.back().orderBy.empty()) {
      addOdbcError(kState42000, 3981);
      return kQeFailure;
    }
    if (!blocks.back().forUpdate.empty()) {
      addOdbcError(kState42000, 3983);
      return kQeFailure;
    }
    Token next = readToken(text_, token.end);
    // The entry with index i - 1 tells how block i is joined to what comes before it.
    unionAll.push_back(is(next, "ALL"));
    position = is(next, "ALL") ? next.end : token.end;
  }
  // A statement may end in ";"; a subquery ends at its parenthesis.
  if (!isSubquery() && flatCheckTrashAtEnd(text_, position) != kQeSuccess) return kQeFailure;
  if (isSubquery() && !readToken(text_, position).text.empty()) {
    addOdbcError(kState42000, 3902) << text_.substr(position);
    return kQeFailure;
  }
  if ((options_ & kCompileNoOrderBy) != 0 && !blocks.back().orderBy.empty()) {
    addOdbcError(kState42000, 3997);
    return kQeFailure;
  }
  if (!blocks.back().forUpdate.empty()) {
    // Rows of a union cannot be changed; a subquery's are never positioned on.
    if (blocks.size() > 1 || (options_ & kCompileNoForUpdate) != 0) {
      addOdbcError(kState42000, blocks.size() > 1 ? 3983 : 3997);
      return kQeFailure;
    }
    forUpdate_ = true;
  }
  bool single = blocks.size() == 1;
  std::vector<FlatResultSetPtr> branches(blocks.size());
  if (buildBlock(&blocks[0], single, &branches[0]) != kQeSuccess) return kQeFailure;
  // A union takes its column names from the first SELECT. They are saved because columnNames_ is
  // emptied for each further block and put back afterwards.
  std::vector<std::string> names = columnNames_;
  // Every SELECT of a union has as many columns as the first, of types
  // that merge with the first's.
  std::vector<FlatColumnDesc> merged(branches[0]->columns.begin(),
                                     branches[0]->columns.begin() +
                                         static_cast<std::ptrdiff_t>(branches[0]->visibleColumns));
  for (size_t i = 1; i < blocks.size(); ++i) {
    // buildBlock appends to this list, so without clearing it the names of the blocks would run
    // together.
    columnNames_.clear();
    if (buildBlock(&blocks[i], false, &branches[i]) != kQeSuccess) return kQeFailure;
    if (branches[i]->visibleColumns != names.size()) {
      addOdbcError(kState42000, 3979);
      return kQeFailure;
    }
    for (size_t column = 0; column < merged.size(); ++column) {
      // The merged type carries over from branch to branch, so the third SELECT is compared with
      // the result of the first two, not with the first alone.
      if (!flatMergeUnionType(&merged[column], branches[i]->columns[column])) {
        addOdbcError(kState42000, 3980) << static_cast<int32_t>(column + 1);
        return kQeFailure;
      }
    }
  }
  // The merged types are written to the first branch before it goes into a union operator; the
  // descriptions of the other branches are not changed here.
  for (size_t column = 0; column < merged.size(); ++column) {
    branches[0]->columns[column].sqlType = merged[column].sqlType;
    branches[0]->columns[column].precision = merged[column].precision;
  }
  // Unions join left to right: UNION puts a DISTINCT over the union built
  // so far, UNION ALL adds to the open union unless a DISTINCT closed it.
  FlatResultSetPtr result = std::move(branches[0]);
  // The union that takes new branches; it is either result itself or lies directly under the
  // DISTINCT on top. "A UNION B UNION C" gives one DISTINCT over a union of three. "A UNION B
  // UNION ALL C" puts a second union over the DISTINCT, so the rows of C keep their duplicates.
  FlatUnionAll* open = nullptr;
  for (size_t i = 1; i < blocks.size(); ++i) {
    if (!unionAll[i - 1]) {
      // Another UNION right after a UNION reuses the DISTINCT already on top, since removing
      // duplicates once is enough. After a UNION ALL the open union is the top itself and gets
      // wrapped.
      if (open == nullptr || result.get() == open) {
        auto joined = std::make_unique<FlatUnionAll>(std::move(result));
        open = joined.get();
        result = std::make_unique<FlatDistinct>(std::move(joined), context.spill);
      }
    } else if (open == nullptr || result.get() != open) {
      auto joined = std::make_unique<FlatUnionAll>(std::move(result));
      open = joined.get();
      result = std::move(joined);
    }
    open->addBranch(std::move(branches[i]));
  }
  columnNames_ = names;
  if (!single && !blocks.back().orderBy.empty()) {
    // A union is sorted by column positions only.
    std::vector<FlatSortKey> keys;
    for (const std::string& item : splitList(blocks.back().orderBy)) {
      bool descending = false;
      std::string key = keyText(item, &descending);
      // A column name or an expression gives -1 and the same error as a position out of range.
      long index = isPosition(key) ? positionOf(key, names.size()) : -1;
      if (index < 0) {
        addOdbcError(kState42000, 3982);
        return kQeFailure;
      }
      keys.push_back({static_cast<size_t>(index), descending});
    }
    result = std::make_unique<FlatOrderBy>(std::move(result), std::move(keys), context.spill);
  }
  if (finishPlan(&result) != kQeSuccess) return kQeFailure;
  root_ = std::move(result);
  return kQeSuccess;
}

// Gives an empty text for the plan while root_ is not set. Each subquery adds its own plan through
// the same method, so nested ones follow their parent.
std::string FlatResultSetGlobalInfo::dump() const {
  std::string out;
  if (root_ != nullptr) root_->dump(&out, 0);
  // Then each subquery's plan, in the order they were met.
  for (const auto& subquery : subqueries_) out += subquery->dump();
  return out;
}
