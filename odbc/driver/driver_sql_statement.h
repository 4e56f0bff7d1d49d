// The driver's statement over the SQL engine: the text is compiled into an
// operator tree by the SELECT compiler, executing opens the tree and each
// fetch moves its root to the next row, or, on a scrollable cursor, to the
// row of the number asked for. Parameter markers take the values bound in
// the parameter descriptors at each execution. The tables come from a catalog the
// connection chooses: the application's open databases, or in the test
// build the test data source of CSV files in a folder.
#pragma once
#include <memory>

#include "base_statement.h"
#include "flat_change_statement.h"
#include "flat_ordinal_result_set.h"
#include "flat_result_set.h"
#include "flat_select_compiler.h"

constexpr SQLINTEGER kAttrPlanReport = 1052;

// The standard name of a SQL type, for result descriptions.
const char* driverSqlTypeName(int16_t sqlType);

class DriverSqlStatement : public BaseStatement {
 public:
  // The catalog must outlive the statement. Without deferred evaluation the
  // whole result is computed when the statement is executed.
  DriverSqlStatement(BaseLogonConnection* connection, FlatTableCatalog* catalog, bool deferEvaluation = true)
      : BaseStatement(connection), catalog_(catalog), deferEvaluation_(deferEvaluation) {}

  // Sorting, duplicate removal and grouping keep up to this many bytes of
  // rows in memory and spill the rest to temporary files.
  void setSortMemoryLimit(size_t bytes) { sortMemoryLimit_ = bytes; }

  QeStatus prepareCompile(const BaseSqlString& text) override;
  QeStatus executePreparedStmt() override;
  QeStatus fetchRow(bool& endOfData) override;
  // Scrollable cursors: the query was compiled for fetching by number, so
  // its root is an ordinal result set that keeps the rows already read.
  QeStatus fetchRandomRow(SQLLEN row, uint16_t& status, bool lock) override;
  QeStatus getNumRows(SQLLEN& count) override;
  // The rows this cursor changed through SQLSetPos or SQLBulkOperations
  // read as the changing statement stored them: its values replace the
  // recorded row's columns that read those fields, a deleted row stays a
  // hole, an added row is recorded after the last.
  QeStatus keepOwnChange(BaseStatement& changer, SQLUSMALLINT operation, SQLLEN row, SQLLEN* added) override;
  // A cursor over one table read row by row (no join, grouping or sort
  // between the table and the rows it numbers) reads the row's record again
  // from a new opening of the table: the values stored since, by this
  // connection's transaction or by others, show; a record gone is a deleted
  // row. Computed columns keep their values; other cursors show rows as read.
  QeStatus rereadRow(SQLLEN row) override;
  // The query timeout and asynchronous execution are not offered, nor the
  // driver's row operations (the test tables are read-only).
  QeStatus setStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) override;
  QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) override;
  QeStatus rowCount(SQLLEN& count) override;
  // A marker is described by its use in the statement (compared with a
  // column, the column's type); one the statement leaves open is text.
  QeStatus describeParam(uint16_t number, SQLSMALLINT* sqlType, SQLULEN* columnSize, SQLSMALLINT* digits,
                         SQLSMALLINT* nullable, bool* described) override;
  // Statement attribute 1052 reads the plan report of the compiled query
  // (empty before a query is prepared); the others are the base layer's.
  QeStatus getStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                         SQLINTEGER* stringLength) override;
  // The catalog functions over the catalog's tables (driver_catalog.cpp).
  QeStatus executeTables(BaseCatalogInfo& request) override;
  QeStatus executeColumns(BaseCatalogInfo& request) override;
  QeStatus executeStatistics(BaseCatalogInfo& request) override;
  // Each table grants the connection's user what the data source lets its
  // cursors do: SELECT, and INSERT, UPDATE and DELETE where it allows them.
  QeStatus executeTablePrivileges(BaseCatalogInfo& request) override;
  // The key parts of the table's primary-key index, where it has one.
  QeStatus executePrimaryKeys(BaseCatalogInfo& request) override;

 private:
  FlatTableCatalog* catalog_;
  bool deferEvaluation_;
  size_t sortMemoryLimit_ = FlatSpillSettings{}.memoryLimit;
  // The compiled query; the tree refers to the info, which owns it.
  std::unique_ptr<FlatResultSetGlobalInfo> query_;
  bool onRow_ = false;
  // A cursor through which rows may change (FOR UPDATE, or scrollable and
  // not read-only) reads all its rows at execution, so that changes made
  // through it cannot shift the pages it has still to read.
  bool readWhole_ = false;
  // INSERT, UPDATE and DELETE: the statement compiled when prepared (it
  // describes the markers), compiled again at each execution so that it
  // reads the tables as they are then, and the records it changed.
  std::unique_ptr<FlatChangeStatement> change_;
  std::string changeText_;
  FlatStatementKind changeKind_ = FlatStatementKind::kQuery;
  SQLLEN rowsAffected_ = -1;
  FlatChangeStatement::NamedValues storedValues_;
  QeStatus prepareChange(const std::string& text, FlatStatementKind kind);
  QeStatus executeChange();
  // The statement's markers, in the query or the change statement.
  FlatResultSetGlobalInfo* markers() const { return change_ != nullptr ? &change_->query() : query_.get(); }

  FlatOrdinalResultSet* numberedRoot() const;
  // Where a cursor's rows come from when each is one record of one table:
  // the table's name and, per visible column, the table's field it shows
  // (-1 for a computed column); no name when the rows are made otherwise.
  std::string rereadTable_;
  std::vector<int> rereadFields_;
  // Makes the numbered root keep each row's record key when the plan reads
  // one table row by row.
  void keepRecordKeys();
  // SQLCancel from another thread stops the query at its next row.
  struct CancelRelay : FlatCancelSource {
    explicit CancelRelay(const BaseStatement* statement) : statement(statement) {}
    bool cancelWanted() const override { return statement->cancelRequested(); }
    const BaseStatement* statement;
  } cancelRelay_{this};
  // Hands the values the application bound for the markers (application
  // and implementation parameter descriptors) to the query.
  QeStatus bindParameters(FlatResultSetGlobalInfo* query);
  // The catalog's tables whose names match `table` (all without one); the
  // names the base layer filters exactly afterwards.
  QeStatus matchingTables(const BaseCatalogArgument& table, std::vector<std::string>* names);
  // The one table named `table`, letter case aside; null with no failure
  // when there is none.
  QeStatus findTable(const BaseCatalogArgument& table, std::unique_ptr<FlatTableSource>* source, std::string* name);
  // Qualifiers and owners: the tables have neither.
  QeStatus refuseQualifierAndOwner(const BaseCatalogInfo& request);
};
