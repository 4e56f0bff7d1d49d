// SELECT parsing: turns the text of a query into a tree of result-set
// operators. Accepted: SELECT [ALL | DISTINCT] select-list FROM table
// [alias] {, table [alias]} [WHERE condition] [ORDER BY key [ASC|DESC]
// {, ...}], blocks joined by UNION [ALL], with ORDER BY only after the last
// block (by column position when the query is a union).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flat_expression.h"
#include "flat_parse_table.h"
#include "flat_result_set.h"

class FlatResultSetGlobalInfo {
 public:
  explicit FlatResultSetGlobalInfo(FlatTableCatalog* catalog) : catalog_(catalog) {}

  // Compiles the query; on success root() is the finished tree.
  QeStatus compileQuery(const std::string& text);
  FlatResultSet* root() const { return root_.get(); }
  // Hands the finished tree over to the caller; its expressions evaluate on
  // this info's context, so the info must outlive the tree.
  FlatResultSetPtr takeRoot() { return std::move(root_); }
  // The plan report of the compiled query.
  std::string dump() const;
  // The result's column names (aliases where given).
  const std::vector<std::string>& columnNames() const { return columnNames_; }

  FlatOpStreamGlobalInfo context;

 private:
  struct Block;
  QeStatus readBlock(size_t* position, Block* block);
  QeStatus buildBlock(Block* block, bool lastOfSingle, FlatResultSetPtr* result);
  QeStatus parseSelectList(const std::string& text, class FlatProjection* projection, FlatResultSet* from);

  FlatTableCatalog* catalog_;
  FlatParseTable parseTable_;
  std::string text_;
  FlatResultSetPtr root_;
  std::vector<std::string> columnNames_;
};
