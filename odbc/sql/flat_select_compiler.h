// SELECT parsing: turns the text of a query into a tree of result-set
// operators. Accepted: SELECT [ALL | DISTINCT] select-list FROM table
// [alias] {(, | LEFT [OUTER] JOIN) table [alias] {ON condition}} [WHERE
// condition] [ORDER BY key [ASC|DESC] {, ...}] [FOR UPDATE OF columns],
// blocks joined by UNION [ALL], with ORDER BY only after the last block (by
// column position when the query is a union), GROUP BY and HAVING with
// the aggregate functions. Expressions may hold parameter markers and subqueries
// (EXISTS (SELECT ...), (SELECT ...) as a value or as the list of IN, ANY
// and ALL), each subquery compiled into a query info of its own.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flat_expression.h"
#include "flat_parse_table.h"
#include "flat_result_set.h"
#include "flat_subquery_values.h"

struct FlatColumnScope;

// What the caller of compileQuery allows or needs (bit set).
enum FlatCompileOptions : unsigned {
  kCompileRowNumbers = 0x001,     // rows are fetched by number: an ordinal node goes on top
  kCompileNoOrderBy = 0x002,      // ORDER BY is refused (3997)
  kCompileNoForUpdate = 0x004,    // FOR UPDATE OF is refused (3997)
  kCompileScalarSubquery = 0x125, // a subquery read as values
  kCompileOneColumn = 0x100,      // a subquery of one column (3995), each value once
  kCompileExistsSubquery = 0x006, // a subquery asked only whether it has rows
  kCompileValueParameters = 0x200, // a marker may be a result column (the values of INSERT and UPDATE)
};

// Tells a running query that its statement was asked to stop.
class FlatCancelSource {
 public:
  virtual ~FlatCancelSource() = default;
  virtual bool cancelWanted() const = 0;
};

class FlatResultSetGlobalInfo {
 public:
  explicit FlatResultSetGlobalInfo(FlatTableCatalog* catalog) : catalog_(catalog) {}
  ~FlatResultSetGlobalInfo();
  FlatResultSetGlobalInfo(const FlatResultSetGlobalInfo&) = delete;
  FlatResultSetGlobalInfo& operator=(const FlatResultSetGlobalInfo&) = delete;

  // Compiles the query; on success root() is the finished tree.
  QeStatus compileQuery(const std::string& text, unsigned options = 0);
  // Runs the query again from its first row: the answers of subqueries
  // kept from an earlier run are forgotten, then the root is opened.
  QeStatus execute();

  // Subqueries. The expression compiler offers every primary it does not
  // know itself: EXISTS (...) and a parenthesised SELECT are compiled here
  // as subqueries of this query (emitted stays 0 for anything else); scope
  // is the expression's, whose names the subquery may use.
  QeStatus subqueryPrimary(const FlatColumnScope* scope, const char* text, size_t* position, unsigned char* output,
                           size_t* emitted, int16_t* type, int32_t* length);
  QeStatus subqueryHasRows(uint16_t index, bool* hasRows);
  QeStatus subqueryRowCount(uint16_t index, size_t* count);
  QeStatus subqueryValue(uint16_t index, size_t row, FlatDataValue* value, int16_t* sqlType);
  QeStatus subqueryVisit(uint16_t index, FlatSubqueryVisitor* visitor, bool* decided);
  // The query uses a name of an enclosing query (column field of scope), so
  // it runs again for every row of that query instead of keeping its
  // answer; answers are kept per set of values of those names instead.
  void markCorrelated(const FlatColumnScope* scope, uint16_t field);
  bool isCorrelated() const { return correlated_; }
  bool isSubquery() const { return parent_ != nullptr; }
  // Points a join's ON scope at the join's columns and at this query.
  void attachJoinScope(class FlatJoin* join);
  // Parameter markers ("?"), numbered from 0 through the whole statement,
  // subqueries included. Each has the SQL type its use gave it (0 while
  // none did) and, for an execution, a bound value.
  size_t parameterCount() const { return statement()->parameterTypes_.size(); }
  int16_t parameterType(size_t index) const { return statement()->parameterTypes_[index]; }
  // The value of marker index for the next executions; sqlType is the type
  // the value is read as (numbers arrive as doubles, text as text).
  void setParameterValue(size_t index, const FlatRowValue& value, int16_t sqlType);
  // Types the latest marker still without a type; the undetermined types
  // cannot (3923) unless forced.
  QeStatus setParameterType(int16_t type, bool force);
  // Gives marker index the type of the column its value goes into.
  void setParameterTypeAt(size_t index, int16_t type) { statement()->parameterTypes_[index] = type; }
  QeStatus parameterValue(uint16_t index, FlatDataValue* value, int16_t* sqlType);
  // A "?" offered by the expression compiler becomes a marker item.
  QeStatus parameterPrimary(const char* text, size_t* position, unsigned char* output, size_t* emitted,
                            int16_t* type, int32_t* length);
  // The statement's cancel requests (not owned; none: never cancelled).
  void setCancelSource(const FlatCancelSource* source) { cancelSource_ = source; }
  // Run for every row that the query's expressions read: fails with 4018
  // "Operation aborted!" once the statement was asked to stop.
  QeStatus abortTest() const;
  size_t subqueryCount() const { return subqueries_.size(); }
  const FlatResultSetGlobalInfo& subquery(size_t index) const { return *subqueries_[index]; }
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
  // Reads the word that must follow a clause word (3900 naming it if not).
  QeStatus followingWord(size_t* at, const char* word);
  // Checks the columns of FOR UPDATE OF against the FROM tables.
  QeStatus parseForUpdateOf(const std::string& text, const FlatResultSet& from);
  QeStatus buildBlock(Block* block, bool lastOfSingle, FlatResultSetPtr* result);
  // group: the grouping below the projection, or null.
  // writtenTables: the FROM tables (alias or name) as written, the order "*" lists them in.
  QeStatus parseSelectList(const std::string& text, class FlatProjection* projection, FlatResultSet* from,
                           const class FlatGroupBy* group, const std::vector<std::string>& writtenTables);
  // Points a scope of this query's operators at the query and, inside a
  // subquery, at the enclosing expression's scope.
  void attachScope(FlatColumnScope* scope);
  // The last passes over the finished tree: redundant duplicate removal
  // goes, a subquery's result is checked and kept in order, fetching by
  // number gets its ordinal node.
  QeStatus finishPlan(FlatResultSetPtr* result);
  void forgetAnswers();
  // A result column that is a bare marker cannot be described (4001).
  QeStatus checkResultParameters(const FlatResultSet& root);

  FlatTableCatalog* catalog_;
  FlatParseTable parseTable_;
  std::string text_;
  FlatResultSetPtr root_;
  std::vector<std::string> columnNames_;
  unsigned options_ = 0;
  bool forUpdate_ = false;  // FOR UPDATE OF was given: rows are positioned on by number
  uint32_t executions_ = 0;  // counts execute, so that operators keeping rows read them again

  // Subqueries: the enclosing query and expression scope, the subqueries
  // compiled into this query (numbered in order), and what a run of this
  // query as a subquery answered (kept until the next execute unless the
  // query is correlated).
  FlatResultSetGlobalInfo* parent_ = nullptr;
  const FlatColumnScope* outerScope_ = nullptr;
  bool correlated_ = false;
  std::vector<std::unique_ptr<FlatResultSetGlobalInfo>> subqueries_;
  bool hasRowsKnown_ = false;
  bool hasRows_ = false;
  bool valuesKnown_ = false;
  std::shared_ptr<const FlatSubqueryValues> values_;
  // A correlated query's answers by the values of the enclosing names it
  // reads (until the next execute), so that outer rows with the same values
  // do not run it again.
  struct OuterLess {
    bool operator()(const FlatRow& left, const FlatRow& right) const;
  };
  std::vector<std::pair<const FlatColumnScope*, uint16_t>> outerReads_;
  std::map<FlatRow, bool, OuterLess> hasRowsByOuter_;
  std::map<FlatRow, std::shared_ptr<const FlatSubqueryValues>, OuterLess> valuesByOuter_;
  // The current values of the enclosing names; false when one cannot be read.
  bool outerValues(FlatRow* key) const;
  // Runs this query as a subquery read as values, showing each to the
  // visitor (if any) until *decided; read to its end, the values become
  // the current answer.
  QeStatus readValues(FlatSubqueryVisitor* visitor, bool* decided);
  // Keeps the current answer for these values of the enclosing names.
  void keepValues(FlatRow outer);

  // The outermost query holds the statement's markers.
  const FlatResultSetGlobalInfo* statement() const { return parent_ == nullptr ? this : parent_->statement(); }
  FlatResultSetGlobalInfo* statement() { return parent_ == nullptr ? this : parent_->statement(); }
  const FlatCancelSource* cancelSource_ = nullptr;
  std::vector<int16_t> parameterTypes_;
  std::vector<std::pair<FlatRowValue, int16_t>> parameterValues_;
};
