// Choosing the compiled statement by the statement's first two words.
#include "flat_statement_kind.h"

#include <cstring>

#include "qe_text.h"

// Sorts a statement by its leading words into the kind to compile, or queues the diagnostic that
// explains why it cannot be compiled. One word settles queries, data changes and USE; otherwise a
// second word is read to tell a refused definition statement from an unknown one. A separate check
// scans the rest of a text from a given position once a statement is complete.
QeError& addFlatSyntaxError(uint16_t message) { return addOdbcError(kState42000, message); }

bool flatIsKeyword(const QeToken& token, const char* keyword) {
  return token.type == kTokenWord && strCompareCi(token.text, token.length, keyword, std::strlen(keyword)) == 0;
}

namespace {

QeStatus refuse(uint16_t message) {
  addOdbcError(kStateHYC00, message);
  return kQeFailure;
}

}  // namespace

// On failure *kind is left as it was, so it may be read after success alone.
QeStatus flatStatementKind(const std::string& text, const FlatDispatchContext& context, FlatStatementKind* kind) {
  QeScanner scanner(text.c_str(), text.size(), '\'', '"', '`');
  QeToken first = scanner.next();
  if (first.is('(') || flatIsKeyword(first, "SELECT")) {
    *kind = FlatStatementKind::kQuery;
    return kQeSuccess;
  }
  const struct {
    const char* word;
    FlatStatementKind kind;
  } verbs[] = {{"INSERT", FlatStatementKind::kInsert},
               {"UPDATE", FlatStatementKind::kUpdate},
               {"DELETE", FlatStatementKind::kDelete},
               {"USE", FlatStatementKind::kUse}};
  for (const auto& verb : verbs) {
    if (flatIsKeyword(first, verb.word)) {
      *kind = verb.kind;
      return kQeSuccess;
    }
  }
  QeToken second = scanner.next();
  // A lone word that starts no known statement is itself reported as the unexpected token, so
  // "COMMIT" fails with 3803 naming COMMIT.
  if (second.type == kTokenEnd) {
    addFlatSyntaxError(3803) << first.copy();
    return kQeFailure;
  }
  if (flatIsKeyword(first, "ALTER") && flatIsKeyword(second, "TABLE")) return refuse(3896);
  if (flatIsKeyword(first, "DROP") && flatIsKeyword(second, "TABLE")) return refuse(3871);
  if (flatIsKeyword(first, "DROP") && flatIsKeyword(second, "INDEX")) return refuse(3882);
  if (flatIsKeyword(first, "CREATE") && flatIsKeyword(second, "TABLE")) return refuse(3819);
  if (flatIsKeyword(first, "CREATE") && (flatIsKeyword(second, "UNIQUE") || flatIsKeyword(second, "INDEX"))) {
    // Inside a transaction that bars index definitions the diagnostic is 3836 under 42000 instead
    // of 3839 under HYC00; the statement fails either way.
    if (!context.noIndexDefinitionNow) return refuse(3839);
    addFlatSyntaxError(3836);
    return kQeFailure;
  }
  addFlatSyntaxError(3800);
  return kQeFailure;
}

QeStatus flatCheckTrashAtEnd(const std::string& text, size_t position) {
  QeScanner scanner(text.c_str(), text.size(), '\'', '"', '`');
  scanner.setPosition(position);
  for (QeToken token = scanner.next(); token.type != kTokenEnd; token = scanner.next()) {
    // Repeated semicolons pass, so ";;" is accepted, while "; SELECT" fails naming SELECT.
    if (token.is(';')) continue;
    addFlatSyntaxError(3803) << token.copy();
    return kQeFailure;
  }
  return kQeSuccess;
}
