// The ODBC statement handle of the base layer. The driver's exports call one
// operation of this object each; the statement runs the ODBC statement state
// machine, prepares and executes through the hooks that a SQL engine
// supplies (compile, execute, next row, row by number, one column's data),
// fetches rowsets in every orientation into row-wise or column-wise bound
// buffers, returns long values in pieces through SQLGetData, and keeps the
// statement attributes, the cursor name and the four descriptors.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_catalog.h"
#include "base_column_convert.h"
#include "base_descriptor.h"
#include "base_error.h"
#include "base_out_string.h"
#include "base_sql_string.h"
#include "qe_threads.h"

class BaseLogonConnection;

// A name in the identifier quote character (none when it is a blank), a
// quote inside the name doubled.
std::string baseQuotedIdentifier(const std::string& name, char quote);

// One parameter's value as the engine reads it: the C type (never
// SQL_C_DEFAULT), the bytes and their length; a NULL has no data.
struct BaseParamValue {
  SQLSMALLINT cType = SQL_C_CHAR;
  const void* data = nullptr;
  SQLLEN length = 0;
  bool isNull = true;
};

// What SQLPutData collected for one data-at-execution parameter.
struct BasePutDataValue {
  std::string bytes;
  bool isNull = false;
  bool started = false;   // a piece came
  bool complete = false;  // SQLParamData finished it
};

enum BaseStmtState : int32_t {
  STMT_ALLOCATED = 0,      // no statement text
  STMT_PREPARED = 1,       // prepared, not executing
  STMT_NEED_DATA = 2,      // waiting for a data-at-execution value
  STMT_MUST_PUT_DATA = 3,  // SQLParamData named a parameter
  STMT_CAN_PUT_DATA = 4,   // SQLPutData gave a piece
  STMT_EXECUTED = 5,       // executed, no result set
  STMT_CURSOR_OPEN = 6,    // executed with an open cursor
};

enum BasePrepareKind : int32_t {
  kPrepareNone = 0,
  kPrepareByPrepare = 1,
  kPrepareByExecDirect = 2,
  kPrepareCatalog = 3,
};

// The statement attributes kept in the statement itself; the array-related
// ones live in the descriptors' header fields.
struct BaseStmtOptions {
  SQLULEN maxLength = 0;
  SQLULEN queryTimeout = 0;
  SQLULEN maxRows = 0;
  SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
  SQLULEN concurrency = SQL_CONCUR_READ_ONLY;
  SQLULEN savedConcurrency = 0;  // set when a cursor was made read-only
  SQLULEN rowsetSize = 1;
  SQLULEN keysetSize = 0;
  SQLULEN useBookmarks = SQL_UB_OFF;
  SQLPOINTER fetchBookmarkPointer = nullptr;
  uint32_t flags = kOptionRetrieveData;

  static constexpr uint32_t kOptionAsync = 0x1;
  static constexpr uint32_t kOptionNoScan = 0x2;
  static constexpr uint32_t kOptionRetrieveData = 0x4;
  static constexpr uint32_t kOptionMetadataId = 0x10;
};

enum BaseStmtFlags : uint32_t {
  kStmtBindingsChanged = 0x2,
  kStmtGetDataExhausted = 0x4,
  kStmtEndOfData = 0x10,
  kStmtExtendedFetchRowset = 0x400,
};

// The driver's statement attribute that reports the number of rows of the
// open result through the pointer given as its value.
constexpr SQLINTEGER kAttrNumberOfRows = 1047;

enum BaseFetchCaller : int { kCallerFetch = 1, kCallerFetchScroll = 2, kCallerExtendedFetch = 3 };

class BaseStatement {
 public:
  explicit BaseStatement(BaseLogonConnection* connection);
  virtual ~BaseStatement();
  BaseStatement(const BaseStatement&) = delete;
  BaseStatement& operator=(const BaseStatement&) = delete;

  // Builds the implicit application descriptors and the implementation ones.
  virtual QeStatus initialize();

  // The ODBC functions.
  virtual SQLRETURN SQLPrepareA(SQLCHAR* text, SQLINTEGER length);
  virtual SQLRETURN SQLExecute();
  virtual SQLRETURN SQLExecDirectA(SQLCHAR* text, SQLINTEGER length);
  virtual SQLRETURN SQLFreeStmt(SQLUSMALLINT option);
  virtual SQLRETURN SQLCloseCursor();
  virtual SQLRETURN SQLCancel();
  virtual SQLRETURN SQLRowCount(SQLLEN* count);
  virtual SQLRETURN SQLMoreResults();
  virtual SQLRETURN SQLNumResultCols(SQLSMALLINT* count);
  virtual SQLRETURN SQLNumParams(SQLSMALLINT* count);
  virtual SQLRETURN SQLDescribeColA(SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT bufferLength,
                                    SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                    SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
  virtual SQLRETURN SQLColAttributeA(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                     SQLSMALLINT bufferLength, SQLSMALLINT* textLength, SQLLEN* number);
  virtual SQLRETURN SQLBindCol(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                               SQLLEN* lengthOrIndicator);
  virtual SQLRETURN SQLFetch();
  virtual SQLRETURN SQLFetchScroll(SQLSMALLINT orientation, SQLLEN offset);
  virtual SQLRETURN SQLExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowsFetched,
                                     SQLUSMALLINT* rowStatus);
  virtual SQLRETURN SQLGetData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                               SQLLEN* lengthOrIndicator);
  virtual SQLRETURN SQLGetStmtAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                    SQLINTEGER* stringLength);
  virtual SQLRETURN SQLSetStmtAttrA(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
  virtual SQLRETURN SQLGetCursorNameA(SQLCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength);
  virtual SQLRETURN SQLSetCursorNameA(SQLCHAR* name, SQLSMALLINT length);
  // The catalog functions (base_catalog_functions.cpp, base_special_columns.cpp).
  SQLRETURN SQLTablesA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                       SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types, SQLSMALLINT typesLength);
  SQLRETURN SQLColumnsA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                        SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength);
  SQLRETURN SQLStatisticsA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                           SQLCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT unique, SQLUSMALLINT accuracy);
  SQLRETURN SQLSpecialColumnsA(SQLUSMALLINT identifierType, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                               SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                               SQLUSMALLINT scope, SQLUSMALLINT nullable);
  SQLRETURN SQLGetTypeInfo(SQLSMALLINT sqlType);
  // The key, privilege and procedure functions (base_catalog_empty.cpp).
  SQLRETURN SQLPrimaryKeysA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                            SQLCHAR* table, SQLSMALLINT tableLength);
  SQLRETURN SQLForeignKeysA(SQLCHAR* pkCatalog, SQLSMALLINT pkCatalogLength, SQLCHAR* pkSchema,
                            SQLSMALLINT pkSchemaLength, SQLCHAR* pkTable, SQLSMALLINT pkTableLength,
                            SQLCHAR* fkCatalog, SQLSMALLINT fkCatalogLength, SQLCHAR* fkSchema,
                            SQLSMALLINT fkSchemaLength, SQLCHAR* fkTable, SQLSMALLINT fkTableLength);
  SQLRETURN SQLColumnPrivilegesA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                                 SQLSMALLINT columnLength);
  SQLRETURN SQLTablePrivilegesA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength);
  SQLRETURN SQLProceduresA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                           SQLCHAR* procedure, SQLSMALLINT procedureLength);
  SQLRETURN SQLProcedureColumnsA(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                 SQLSMALLINT schemaLength, SQLCHAR* procedure, SQLSMALLINT procedureLength,
                                 SQLCHAR* column, SQLSMALLINT columnLength);
  // The wide forms (base_stmt_wide.cpp): texts as UTF-16.
  SQLRETURN SQLTablesW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema, SQLSMALLINT schemaLength,
                       SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* types, SQLSMALLINT typesLength);
  SQLRETURN SQLColumnsW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema, SQLSMALLINT schemaLength,
                        SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column, SQLSMALLINT columnLength);
  SQLRETURN SQLStatisticsW(SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema, SQLSMALLINT schemaLength,
                           SQLWCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT unique, SQLUSMALLINT accuracy);
  SQLRETURN SQLSpecialColumnsW(SQLUSMALLINT identifierType, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                               SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                               SQLUSMALLINT scope, SQLUSMALLINT nullable);
  SQLRETURN SQLExecDirectW(SQLWCHAR* text, SQLINTEGER length);
  SQLRETURN SQLPrepareW(SQLWCHAR* text, SQLINTEGER length);
  SQLRETURN SQLDescribeColW(SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength,
                            SQLSMALLINT* sqlType, SQLULEN* columnSize, SQLSMALLINT* decimalDigits,
                            SQLSMALLINT* nullable);
  SQLRETURN SQLGetCursorNameW(SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* nameLength);
  SQLRETURN SQLSetCursorNameW(SQLWCHAR* name, SQLSMALLINT length);
  virtual SQLRETURN SQLBindParameter(SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                                     SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER buffer, SQLLEN bufferLength,
                                     SQLLEN* lengthOrIndicator);
  virtual SQLRETURN SQLDescribeParam(SQLUSMALLINT number, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                     SQLSMALLINT* digits, SQLSMALLINT* nullable);
  virtual SQLRETURN SQLParamData(SQLPOINTER* token);
  virtual SQLRETURN SQLPutData(SQLPOINTER data, SQLLEN length);
  // Positioned operations on the rowset (base_stmt_set_pos.cpp).
  virtual SQLRETURN SQLSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock);
  virtual SQLRETURN SQLBulkOperations(SQLUSMALLINT operation);

  // What a SQL engine supplies.
  // Compiles the scanned text and describes the result columns
  // (setResultColumns and the IRD records).
  virtual QeStatus prepareCompile(const BaseSqlString& text) = 0;
  virtual QeStatus executePreparedStmt() = 0;
  // The next row of the result, sequentially.
  virtual QeStatus fetchRow(bool& endOfData) = 0;
  // Row `row` (from 1) of the result; SQL_ROW_NOROW beyond the end.
  virtual QeStatus fetchRandomRow(SQLLEN row, uint16_t& status, bool lock);
  // SQL_REFRESH of row `row` (from 1): the engine reads the row again from
  // its table, so that what other connections stored since shows; a row
  // gone from the table is then deleted for fetchRandomRow. By default the
  // rows stay as they were read.
  virtual QeStatus rereadRow(SQLLEN row) { return kQeSuccess; }
  // One column of the current row into the output, from the piece offset on.
  virtual QeStatus getData(uint16_t column, SQLSMALLINT cType, BaseOutString& out) = 0;
  // Rows affected by the last execution; -1 when unknown.
  virtual QeStatus rowCount(SQLLEN& count) = 0;
  virtual QeStatus moreResults(bool& noneLeft);
  virtual QeStatus getNumRows(SQLLEN& count);
  // The engine's description of parameter `number` (from 1); an engine
  // that does not describe parameters leaves `described` false.
  virtual QeStatus describeParam(uint16_t number, SQLSMALLINT* sqlType, SQLULEN* columnSize, SQLSMALLINT* digits,
                                 SQLSMALLINT* nullable, bool* described);
  // A change this cursor made through the child statement `changer`
  // (SQLSetPos, SQLBulkOperations): the engine may keep the rows it serves
  // in step: row `row` (from 1) updated or deleted, or for SQL_ADD a row
  // added, whose number goes to *added (0: the cursor does not show it).
  virtual QeStatus keepOwnChange(BaseStatement& changer, SQLUSMALLINT operation, SQLLEN row, SQLLEN* added);
  virtual QeStatus setToPreparedState() { return kQeSuccess; }
  virtual QeStatus setToAllocatedState(int flag) { return kQeSuccess; }
  virtual QeStatus getStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                 SQLINTEGER* stringLength);
  virtual QeStatus setStmtOption(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
  // The engine's catalog rows, in the layout of the function, appended to
  // the rows of `request` for its normalised arguments; the base layer
  // then completes, filters and sorts them. Without an engine answer they fail with no diagnostic;
  // executeSpecial instead succeeds with `handled` false.
  virtual QeStatus executeTables(BaseCatalogInfo& request);
  virtual QeStatus executeColumns(BaseCatalogInfo& request);
  virtual QeStatus executeStatistics(BaseCatalogInfo& request);
  virtual QeStatus executeSpecial(BaseCatalogInfo& request, bool& handled);
  // SQLTablePrivileges' rows; without an engine answer there are none.
  virtual QeStatus executeTablePrivileges(BaseCatalogInfo& request);
  // SQLPrimaryKeys' rows; without an engine answer there are none.
  virtual QeStatus executePrimaryKeys(BaseCatalogInfo& request);

  // The call frame: the connection's lock by thread mode and this
  // statement's diagnostics as the thread's current list.
  QeStatus standardEntrance(int16_t functionId);
  SQLRETURN standardExit(SQLRETURN code);

  // An explicit descriptor that goes away: a statement using it as its ARD
  // or APD goes back to its own.
  void descriptorFreed(const BaseDescriptor* descriptor);

  // The value of parameter `number` (from 1) in the parameter set being
  // executed, its length checked: a bound buffer's element, or the value
  // that SQLPutData collected for a data-at-execution parameter.
  QeStatus parameterValue(uint16_t number, BaseParamValue* value);
  SQLULEN parameterSetIndex() const { return paramSet_; }

  QeStatus resetToAllocated(int flag);
  QeStatus resetToPrepared();
  QeStatus closeCursor();
  // Ends a data-at-execution dialogue, and any result: the values sent so
  // far are dropped, a statement prepared by SQLPrepare stays prepared.
  QeStatus cancelDataAtExec();
  // The application's column bindings are forgotten.
  void unbindColumns();

  BaseStmtState state() const { return state_; }
  BaseLogonConnection* connection() const { return connection_; }
  BaseErrorList& errorList() { return errors_; }
  BaseStmtOptions& options() { return options_; }
  const std::string* cursorName() const { return cursorName_.get(); }
  BaseDescriptor* ard() const { return ard_; }
  BaseDescriptor* apd() const { return apd_; }
  BaseDescriptor* ird() const { return ird_.get(); }
  BaseDescriptor* ipd() const { return ipd_.get(); }
  uint16_t numResultCols() const { return numResultCols_; }
  SQLLEN rowsetPosition() const { return rowsetPosition_; }
  uint16_t currentRow() const { return currentRow_; }
  // How much of the current SQLGetData column was returned already.
  SQLLEN pieceOffset() const { return pieceOffset_; }
  // Set by SQLCancel from another thread; a long-running engine operation
  // polls it and stops.
  bool cancelRequested() const { return cancelRequested_; }
  bool isOdbc3() const;
  // A SELECT ... FOR UPDATE, whose current row a positioned UPDATE or DELETE
  // may name through the cursor name.
  bool isSelectForUpdate() const { return selectForUpdate_ || rowOperationChild_ != nullptr; }

 protected:
  // The engine describes its result: the number of columns, and each
  // column's IRD record (records 1 to count).
  void setResultColumns(uint16_t count);
  void setNumParams(uint16_t count) { numParams_ = count; }

 private:
  // The checks and the reset before a new text is prepared.
  QeStatus beginPreparation(SQLCHAR* text, SQLINTEGER length, BasePrepareKind kind, std::string& sql);
  QeStatus prepareInternal(const std::string& text);
  QeStatus executeStatement();
  // Runs the parameter sets from the current one; stops at a
  // data-at-execution parameter still without its value (needData_).
  QeStatus runParameterSets();
  QeStatus checkParamBinding(uint16_t number);
  bool isDataAtExec(uint16_t number, SQLULEN set);
  // The addresses of a bound parameter's element in a parameter set.
  void parameterElement(uint16_t number, SQLULEN set, void** data, SQLLEN** length, SQLLEN** indicator);
  SQLRETURN finishExecution();
  // Ends a data-at-execution dialogue that failed; returns SQL_ERROR.
  SQLRETURN abandonExecution();
  // The dialogue's work, inside the caller's call frame, so that a positioned
  // operation's child statement reports into its parent's diagnostics.
  SQLRETURN paramDataWork(SQLPOINTER* token);
  SQLRETURN putDataWork(SQLPOINTER data, SQLLEN length);

  // WHERE CURRENT OF (base_current_of.cpp): the statement's own text with
  // the cursor's current row turned into a search condition whose values are
  // parameters after the statement's own.
  struct CurrentOfColumn {
    uint16_t column = 0;          // in the cursor's result
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLLEN bufferLength = 0;
    size_t comparison = 0;        // offset of its 7-character comparison
    bool writtenAsNull = false;   // the text says IS NULL
    std::string value;
    bool isNull = false;
  };
  QeStatus resolveCurrentOfCursor(BaseSqlString& sql, std::string& text);
  // Reads the cursor's current values; rewrites and compiles the text again
  // when a NULL came or went.
  QeStatus refreshCurrentOfValues();
  bool currentOfParameter(uint16_t number, BaseParamValue* value) const;
  void checkCurrentOfRowCount();

  // SQLSetPos's work (base_stmt_set_pos.cpp): the checks of an operation
  // and lock against the cursor, its concurrency and bindings.
  QeStatus checkRowOperation(SQLUSMALLINT operation, SQLUSMALLINT lock);
  // Visits rows first to last (from 0) of the rowset; stops at a row whose
  // change waits for data at execution.
  QeStatus runRowOperation(SQLULEN first, SQLULEN last, SQLUSMALLINT operation, bool& needData);
  // SQLBulkOperations by bookmark (base_stmt_bulk.cpp): each row of the
  // bound arrays from `first` on names its row by the bookmark in its
  // column 0; the cursor stands on that row while it is fetched, updated or
  // deleted, and returns to its own row afterwards.
  QeStatus runBookmarkOperation(SQLULEN first, SQLUSMALLINT operation, bool& needData);
  QeStatus readBookmark(SQLULEN row, SQLLEN* number);
  QeStatus writeBookmark(SQLULEN row, SQLLEN number);
  void leaveBookmarkRow();
  // Where row `row` (from 0) of a bound column lies.
  void boundElement(size_t column, SQLULEN row, void** data, SQLLEN** length, SQLLEN** indicator);
  QeStatus emulateRowChange(SQLULEN row, SQLUSMALLINT operation, bool& needData);
  // Ends the operation of a child statement that ran (or failed): row status,
  // the child gone, the cursor open again.
  QeStatus finishRowOperation(bool succeeded);
  std::string cursorTableName() const;
  void executeFinalize();
  // An updatable cursor that the result cannot support becomes read-only.
  void changeCursorConcurrency();
  void makeCursorName();
  QeStatus fetchPreamble();
  QeStatus fetchRowset(SQLSMALLINT orientation, SQLLEN offset, SQLULEN rowsetSize, BaseFetchCaller caller,
                       SQLULEN* rowsFetched, bool& noData);
  QeStatus newRowsetPosition(SQLSMALLINT orientation, SQLLEN offset, SQLLEN rowsetSize, BaseFetchCaller caller,
                             SQLLEN& position, bool& noData);
  QeStatus fetchNextRow(bool& endOfData);
  QeStatus fetchRowNumber(SQLLEN row, uint16_t& status, bool lock);
  QeStatus getCachedNumRows(SQLLEN& count);
  QeStatus transferBoundColumns(SQLULEN row);
  QeStatus baseGetData(uint16_t column, SQLSMALLINT cType, BaseOutString& out);
  void setRowStatus(SQLULEN row, uint16_t status);
  QeStatus adjustCursorType(SQLULEN& value);
  QeStatus adjustConcurrency(SQLULEN& value);
  QeStatus getAttributeNumber(SQLINTEGER attribute, SQLULEN& value);
  SQLRETURN fetchResult(QeStatus status, bool noData);
  BaseDescRecord* describedColumn(SQLUSMALLINT column);
  // One column of the current row: the catalog result's when one is open,
  // else the engine's.
  QeStatus columnData(uint16_t column, SQLSMALLINT cType, BaseOutString& out);

  // Catalog machinery (base_catalog_functions.cpp).
  QeStatus enterCatalogFunction();
  QeStatus prepareCatalogArgument(SQLCHAR* text, SQLSMALLINT length, uint16_t kind, bool pattern, bool unescape,
                                  BaseCatalogArgument& argument);
  bool matchCatalogPattern(const BaseCatalogValue& value, const BaseCatalogArgument& argument, bool tableFlag);
  uint32_t catalogInfoNumber(uint16_t infoType);
  // Describes the result's columns, opens it as the statement's cursor.
  QeStatus finishCatalogExecute(std::unique_ptr<BaseCatalogInfo> result);
  SQLRETURN catalogExit(QeStatus status);
  SQLRETURN emptyCatalogResult(uint16_t function, const BaseCatalogColumn* layout, uint16_t columnCount,
                               const std::vector<BaseCatalogName>& names);
  QeStatus tablesInternal(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                          SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types, SQLSMALLINT typesLength,
                          bool internal, std::unique_ptr<BaseCatalogInfo>& result);
  QeStatus columnsInternal(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                           SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column, SQLSMALLINT columnLength,
                           std::unique_ptr<BaseCatalogInfo>& result);
  QeStatus describeUnlistedTables(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                                  SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                  std::vector<BaseCatalogRow>& rows);
  QeStatus statisticsInternal(SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema, SQLSMALLINT schemaLength,
                              SQLCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT unique,
                              std::unique_ptr<BaseCatalogInfo>& result);
  QeStatus specialColumnsInternal(SQLUSMALLINT identifierType, SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                  SQLCHAR* schema, SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength,
                                  SQLUSMALLINT scope, SQLUSMALLINT nullable, std::unique_ptr<BaseCatalogInfo>& result);
  QeStatus typeInfoInternal(SQLSMALLINT sqlType, std::unique_ptr<BaseCatalogInfo>& result);

  BaseLogonConnection* connection_;
  BaseErrorList errors_;
  BaseStmtOptions options_;
  std::unique_ptr<std::string> cursorName_;
  BasePrepareKind prepareKind_ = kPrepareNone;
  BaseStmtState state_ = STMT_ALLOCATED;
  uint16_t numResultCols_ = 0;
  uint16_t numParams_ = 0;
  uint32_t flags_ = 0;
  bool unsuitableForUpdate_ = false;  // GROUP BY, UNION, INTERSECT
  bool multipleTables_ = false;
  SQLLEN pieceOffset_ = 0;
  SQLLEN numRows_ = -1;
  SQLLEN rowCount_ = -1;
  SQLLEN rowsetPosition_ = 0;
  uint16_t currentRow_ = 0;
  SQLULEN lastRowsetSize_ = 0;
  uint16_t lastGetDataColumn_ = 0;
  SQLSMALLINT lastGetDataCType_ = 0;
  uint16_t highestBoundColumn_ = 0;
  int32_t diagnosticRow_ = 0;
  int32_t diagnosticColumn_ = 0;
  std::atomic<bool> cancelRequested_{false};
  std::unique_ptr<std::string> savedText_;
  std::vector<uint16_t> rowStatuses_;
  SQLUSMALLINT* extendedFetchStatus_ = nullptr;
  std::unique_ptr<BaseDescriptor> implicitArd_;
  std::unique_ptr<BaseDescriptor> implicitApd_;
  std::unique_ptr<BaseDescriptor> ird_;
  std::unique_ptr<BaseDescriptor> ipd_;
  BaseDescriptor* ard_ = nullptr;
  BaseDescriptor* apd_ = nullptr;
  QeCriticalSection* heldLock_ = nullptr;
  // The open catalog result, served instead of the engine's rows.
  std::unique_ptr<BaseCatalogInfo> catalog_;
  // Parameters: the set being executed, the data-at-execution values
  // (by parameter number), the one waiting for its data.
  SQLULEN paramSet_ = 0;
  SQLLEN rowCountTotal_ = 0;
  std::vector<BasePutDataValue> putData_;
  uint16_t needDataParameter_ = 0;
  bool needData_ = false;
  // Parameters at the first execution after preparation: a later execution
  // that binds another type is refused (6000).
  struct FirstExecutionType {
    SQLSMALLINT conciseType = 0;
    SQLSMALLINT precision = 0;
    SQLSMALLINT scale = 0;
    SQLSMALLINT parameterType = 0;
    bool saved = false;
  };
  // Refuses a parameter whose type differs from its first execution's.
  QeStatus checkParameterTypes();
  std::vector<FirstExecutionType> firstExecution_;
  bool executedSincePrepare_ = false;
  bool selectForUpdate_ = false;
  // WHERE CURRENT OF: the cursor statement, the text being compiled and the
  // columns compared.
  BaseStatement* currentOfCursor_ = nullptr;
  std::string currentOfName_;
  std::string currentOfText_;
  std::vector<CurrentOfColumn> currentOfColumns_;
  bool currentOfCompiled_ = false;
  // SQLSetPos: the child statement that runs an emulated change, the row
  // (from 0) and operation in progress.
  BaseStatement* rowOperationChild_ = nullptr;
  SQLULEN rowOperationRow_ = 0;
  SQLULEN rowOperationLast_ = 0;
  SQLUSMALLINT rowOperation_ = 0;
  SQLLEN rowOperationNumber_ = 0;  // the result row the change names
  // SQLBulkOperations by bookmark: the cursor's own place while it stands on
  // the bookmarked rows.
  bool bookmarkOperation_ = false;
  SQLLEN savedRowsetPosition_ = 0;
  uint16_t savedCurrentRow_ = 0;
  std::vector<uint16_t> savedRowStatuses_;
};
