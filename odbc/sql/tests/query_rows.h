// Shared by the query tests: printing result rows in the normalised form
// of the Python-written expectations, reading the query corpora and their
// expected rows, and running a compiled query to its end.
#pragma once
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "expression_fixture.h"
#include "flat_result_set.h"

// NULL; numbers without a fraction as integers, others with 12 significant
// digits; text as it is.
inline std::string show(const FlatRowValue& value) {
  if (value.isNull) return "NULL";
  if (value.internalType == kInternalDouble && value.bytes.size() == 8) {
    double number;
    std::memcpy(&number, value.bytes.data(), sizeof number);
    return printNumber(number);
  }
  return value.bytes;
}

// The lines of a file that are not empty.
inline std::vector<std::string> readLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The expected rows per query number: "#<n>" lines followed by the rows.
inline std::map<size_t, std::vector<std::string>> readExpectedRows(const std::string& path) {
  std::map<size_t, std::vector<std::string>> expected;
  size_t current = 0;
  for (const std::string& line : readLines(path)) {
    if (line[0] == '#')
      current = std::stoul(line.substr(1));
    else
      expected[current].push_back(line);
  }
  return expected;
}

// Prints the rows of an opened root tab-separated; false on a failure.
inline bool readOpenedRows(FlatResultSet* root, std::vector<std::string>* lines) {
  for (;;) {
    bool end = false;
    if (root->fetch(&end) != kQeSuccess) return false;
    if (end) return true;
    std::string line;
    for (size_t i = 0; i < root->row().size(); ++i) line += (i == 0 ? "" : "\t") + show(root->row()[i]);
    lines->push_back(line);
  }
}

// Opens the root and prints its rows; false on a failure.
inline bool readAllRows(FlatResultSet* root, std::vector<std::string>* lines) {
  return root->open() == kQeSuccess && readOpenedRows(root, lines);
}
