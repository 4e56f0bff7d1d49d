// The fixture of the tests that compile queries over the CSV tables of
// testdata/select and read their rows as printed lines.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "csv_table_source.h"
#include "expression_fixture.h"
#include "flat_select_compiler.h"
#include "sql_test_connection.h"

inline std::string show(const FlatRowValue& value) {
  if (value.isNull) return "NULL";
  if (value.internalType == kInternalDouble && value.bytes.size() == 8) {
    double number;
    std::memcpy(&number, value.bytes.data(), sizeof number);
    return printNumber(number);
  }
  return value.bytes;
}

// A query and its one-line answer ("error <message number>" for a failure).
struct QueryCase {
  const char* query;
  const char* result;
};

class SelectTest : public EngineTest {
 protected:
  SelectTest() : catalog_(std::string(TABULO_TEST_DATA_DIR) + "/select") {}

  // The rows as printed lines, or "error <message number>".
  std::vector<std::string> run(const std::string& query) {
    FlatResultSetGlobalInfo info(&catalog_);
    info.context.flags = kFlatExactComparison;
    if (info.compileQuery(query) != kQeSuccess) return {"error " + lastMessage()};
    FlatResultSet* root = info.root();
    std::vector<std::string> lines;
    if (info.execute() != kQeSuccess) return {"error " + lastMessage()};
    for (;;) {
      bool end = false;
      if (root->fetch(&end) != kQeSuccess) return {"error " + lastMessage()};
      if (end) break;
      std::string line;
      for (size_t i = 0; i < root->row().size(); ++i) line += (i == 0 ? "" : "\t") + show(root->row()[i]);
      lines.push_back(line);
    }
    return lines;
  }

  template <size_t n>
  void expectResults(const QueryCase (&cases)[n]) {
    for (const QueryCase& entry : cases)
      EXPECT_EQ(run(entry.query), std::vector<std::string>{entry.result}) << entry.query;
  }

  std::string lastMessage() {
    BaseErrorList& list = connection_.errorList();
    std::string number = list.count() > 0 ? std::to_string(list.at(0)->messageNumber()) : "none";
    list.clear();
    return number;
  }

  CsvCatalog catalog_;
};

inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

