// Reads the tab-separated tables under testdata/ that Python scripts write:
// one row per line, lines starting with "#" left out.
#pragma once
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> splitTabs(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(text.substr(start, tab - start));
  fields.push_back(text.substr(start));
  return fields;
}

// The rows of a table, each with its line for messages; empty when the file is missing.
struct TableRow {
  std::string line;
  std::vector<std::string> fields;
};

inline std::vector<TableRow> readTable(const std::string& path) {
  std::vector<TableRow> rows;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    rows.push_back({line, splitTabs(line)});
  }
  return rows;
}
