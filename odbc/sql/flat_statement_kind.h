// Which compiled statement a text becomes, chosen by its leading words, and
// the check that nothing but ";" follows a complete statement. A query
// starts with "(" or SELECT; INSERT, UPDATE, DELETE and USE name their own
// statements; the definition statements are refused here as a driver
// without table definitions refuses them (CREATE TABLE 3819, CREATE INDEX
// 3839, DROP TABLE 3871, DROP INDEX 3882, ALTER TABLE 3896, all HYC00), and
// anything else is an unknown statement.
#pragma once
#include <cstddef>
#include <string>

#include "base_error.h"
#include "qe_scanner.h"
#include "qe_status.h"

enum class FlatStatementKind {
  kQuery,
  kInsert,
  kUpdate,
  kDelete,
  kUse,
};

struct FlatDispatchContext {
  // The connection is inside a transaction (manual commit) and does not
  // allow index definitions there.
  bool noIndexDefinitionNow = false;
};

// Reads the statement's leading words; a refused or unknown statement
// fails with its diagnostic queued.
QeStatus flatStatementKind(const std::string& text, const FlatDispatchContext& context, FlatStatementKind* kind);

// From the position to the end only ";" may follow; the first other token
// fails with 3803 naming it.
QeStatus flatCheckTrashAtEnd(const std::string& text, size_t position);

// Queues a syntax error (SQLSTATE 42000) with the engine's message and
// returns it, so that its placeholders can be filled.
QeError& addFlatSyntaxError(uint16_t message);
// A word token equal to the keyword, letter case aside.
bool flatIsKeyword(const QeToken& token, const char* keyword);
