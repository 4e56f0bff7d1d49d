// The fixture of the tests that compile queries over the CSV tables of
// testdata/select and read their rows as printed lines.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv_table_source.h"
#include "expression_fixture.h"
#include "flat_select_compiler.h"
#include "query_rows.h"
#include "sql_test_connection.h"

// A query and its one-line answer ("error <message number>" for a failure).
struct QueryCase {
  const char* query;
  const char* result;
};

// Runs queries over any catalog with exact text comparison.
class QueryTest : public EngineTest {
 protected:
  // The rows as printed lines, or "error <message number>"; the plan goes
  // to *plan.
  std::vector<std::string> run(FlatTableCatalog* catalog, const std::string& query, std::string* plan = nullptr) {
    FlatResultSetGlobalInfo info(catalog);
    info.context.flags = kFlatExactComparison;
    if (info.compileQuery(query) != kQeSuccess) return {"error " + lastMessage()};
    if (plan != nullptr) *plan = info.dump();
    std::vector<std::string> lines;
    if (info.execute() != kQeSuccess || !readOpenedRows(info.root(), &lines)) return {"error " + lastMessage()};
    return lines;
  }

  std::string lastMessage() {
    BaseErrorList& list = connection_.errorList();
    std::string number = list.count() > 0 ? std::to_string(list.at(0)->messageNumber()) : "none";
    list.clear();
    return number;
  }
};

class SelectTest : public QueryTest {
 protected:
  SelectTest() : catalog_(std::string(TABULO_TEST_DATA_DIR) + "/select") {}

  using QueryTest::run;
  std::vector<std::string> run(const std::string& query) { return run(&catalog_, query); }

  template <size_t n>
  void expectResults(const QueryCase (&cases)[n]) {
    for (const QueryCase& entry : cases)
      EXPECT_EQ(run(entry.query), std::vector<std::string>{entry.result}) << entry.query;
  }

  CsvCatalog catalog_;
};
